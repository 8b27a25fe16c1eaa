// A second program appending to the change record while a test appends too: COUNT changes from SOURCE, each
// naming its number as the preset, so that the test can tell every line was kept whole and none was lost.
//   change_writer PATH SOURCE COUNT [--limit BYTES] [--barrier FOLDER]
// --limit: files it writes cannot grow past that many bytes, as on a full disk. --barrier: it makes FOLDER/ready
// and waits for FOLDER/go before its first change, so that the test's changes and its own start together.
#include "history/ChangeLog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <csignal>

#include <sys/resource.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4 || args.size() % 2 != 0)
        return 2;
    for (int i = 4; i < args.size(); i += 2) {
        if (args[i] == u"--limit") {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{args[i + 1].toULongLong(), RLIM_INFINITY};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 2;
        } else if (args[i] == u"--barrier") {
            QFile ready(args[i + 1] + QStringLiteral("/ready"));
            if (!ready.open(QIODevice::WriteOnly))
                return 2;
            const QDeadlineTimer deadline(30000);
            while (!QFile::exists(args[i + 1] + QStringLiteral("/go")))
                if (deadline.hasExpired())
                    return 2;
                else
                    QThread::usleep(200);
        } else {
            return 2;
        }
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
