// A second program changing the presets file while a test changes it too: "save PREFIX COUNT" saves presets
// PREFIX 1 .. PREFIX COUNT, "delete PREFIX COUNT" deletes them, one change at a time, as the command line does.
// With BARRIER, a folder: it makes BARRIER/ready and waits for BARRIER/go before its first change, so that the
// test's changes and its own start together.
#include "presets/PresetStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5 && args.size() != 6)
        return 2;
    if (args.size() == 6) {
        QFile ready(args[5] + QStringLiteral("/ready"));
        if (!ready.open(QIODevice::WriteOnly))
            return 2;
        const QDeadlineTimer deadline(30000);
        while (!QFile::exists(args[5] + QStringLiteral("/go")))
            if (deadline.hasExpired())
                return 2;
            else
                QThread::usleep(200);
    }
    PresetStore store(args[1]);
    const bool saving = args[2] == u"save";
    const int count = args[4].toInt();
    for (int i = 1; i <= count; ++i) {
        const QString name = QStringLiteral("%1 %2").arg(args[3]).arg(i);
        const PresetStore::Outcome o = saving ? store.save({name, qint16(i % 8), 1, 2, 3}) : store.remove(name);
        if (!o.ok()) {
            qWarning("%s", qPrintable(o.message));
            return 1;
        }
    }
    return 0;
}
