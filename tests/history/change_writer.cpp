// A second program appending to the change record while a test appends too: COUNT changes from SOURCE, each
// naming its number as the preset, so that the test can tell every line was kept whole and none was lost. With
// FILE-SIZE-LIMIT, files it writes cannot grow past that many bytes, as on a full disk.
#include "history/ChangeLog.h"

#include <QCoreApplication>

#include <csignal>

#include <sys/resource.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && args.size() != 5)
        return 2;
    if (args.size() == 5) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{args[4].toULongLong(), RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
    }
    const ChangeLog log(args[1]);
    Change c;
    c.source = args[2];
    c.kind = Change::Kind::Recall;
    c.port = QStringLiteral("COM 2");
    c.target = QStringLiteral("/dev/ttyUSB0");
    c.before = {3, 5, 2, 2, 0};
    c.asked = c.after = {4, 6, 1, 3, 0};
    c.outcome = Change::Outcome::Answered;
    for (int i = 1, count = args[3].toInt(); i <= count; ++i) {
        c.time = QDateTime::currentDateTime();
        c.preset = QString::number(i);
        QString error;
        if (!log.append(c, &error)) {
            qWarning("%s", qPrintable(error));
            return 1;
        }
    }
    return 0;
}
