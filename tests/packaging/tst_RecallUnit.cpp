// The day-parting as shipped: the systemd user unit that recalls a preset and the README's timers pass
// systemd-analyze verify, with the program where systemd looks for it; and a recall through the unit against the
// emulated processor, in the test's own data folder: by systemd-run --user where a user manager runs, else the
// unit's ExecStart line run as it stands.
#include "CoreTestMain.h"
#include "CtlFixture.h"

#include "common/DataFolder.h"
#include "history/ChangeLog.h"
#include "presets/PresetStore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace CtlFixture;

namespace {

const QString Unit = QStringLiteral(UNIT_FILE);

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

// The unit files the README shows, by name: each indented block that starts "# ~/.config/systemd/user/NAME".
QMap<QString, QString> readmeUnits()
{
    QMap<QString, QString> units;
    QString name;
    static const QRegularExpression header(QStringLiteral("^    # ~/\\.config/systemd/user/(\\S+)$"));
    for (const QString &line : readText(QStringLiteral(README_FILE)).split(u'\n')) {
        if (const QRegularExpressionMatch m = header.match(line); m.hasMatch())
            name = m.captured(1);
        else if (!name.isEmpty() && (line.startsWith(QStringLiteral("    ")) || line.isEmpty()))
            units[name] += line.mid(4) + u'\n';
        else
            name.clear();
    }
    // A block ends at its last setting: what follows it (the commands shown after the units) is not of it.
    for (QString &text : units)
        text = text.left(text.lastIndexOf(QStringLiteral("WantedBy=timers.target")) + 23);
    return units;
}

// One setting of a unit file.
QString setting(const QString &unitText, const QString &key)
{
    const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(key), QRegularExpression::MultilineOption);
    return line.match(unitText).captured(1);
}

// What systemd-escape prints for `arguments`, without its newline.
QString systemdEscape(const QStringList &arguments)
{
    QProcess escape;
    escape.start(QStringLiteral("systemd-escape"), arguments);
    if (!escape.waitForFinished(10000) || escape.exitCode() != 0)
        return {};
    return QString::fromUtf8(escape.readAllStandardOutput()).chopped(1);
}

// The preset's name as the README says to make the instance: systemd-escape, "--" before a name that may begin
// with '-'.
QString instanceOf(const QString &name)
{
    return systemdEscape({QStringLiteral("--"), name});
}

// The ExecStart line as systemd runs it for `instance`: the words split as systemd splits them (double quotes keep
// a word together), %I put in each word after the split as systemd unescapes the instance.
QStringList execStart(const QString &instance)
{
    const QString unescaped = systemdEscape({QStringLiteral("--unescape"), QStringLiteral("--"), instance});
    QStringList words = QProcess::splitCommand(setting(readText(Unit), QStringLiteral("ExecStart")));
    for (QString &w : words)
        w.replace(QStringLiteral("%I"), unescaped);
    return words;
}

// A name that systemd would mangle unescaped ('-' read as '/') and that the program would take for an option.
const QString AwkwardName = QStringLiteral("-Late-night drive");

bool userManagerRuns()
{
    QProcess systemctl;
    systemctl.start(QStringLiteral("systemctl"), {"--user", "is-system-running"});
    if (!systemctl.waitForFinished(10000))
        return false;
    const QByteArray state = systemctl.readAllStandardOutput().trimmed();
    return state == "running" || state == "degraded";
}

} // namespace

class tst_RecallUnit : public QObject
{
    Q_OBJECT

    QTemporaryDir scratch;

private slots:
    // The README's two timers: Night at 22:00 and Day at 06:00, each starting the unit for its preset, each
    // making up for a time missed while the computer was off.
    void readmeTimers()
    {
        const QMap<QString, QString> units = readmeUnits();
        QCOMPARE(units.keys(), (QStringList{"sonarelle-day.timer", "sonarelle-night.timer"}));
        struct Timer
        {
            const char *file, *calendar, *unit;
        };
        for (const Timer &t : {Timer{"sonarelle-night.timer", "*-*-* 22:00:00", "sonarelle-recall@Night.service"},
                               Timer{"sonarelle-day.timer", "*-*-* 06:00:00", "sonarelle-recall@Day.service"}}) {
            const QString text = units.value(QLatin1String(t.file));
            QCOMPARE(setting(text, "OnCalendar"), QLatin1String(t.calendar));
            QCOMPARE(setting(text, "Unit"), QLatin1String(t.unit));
            QCOMPARE(setting(text, "Persistent"), "true");
            QCOMPARE(setting(text, "WantedBy"), "timers.target");
        }
    }

    // systemd-analyze verify on the shipped unit (an instance of it) and the README's timers, side by side as they
    // would be installed. The unit names the program without a folder, so systemd must find it where it looks
    // (/usr/local/bin among them): the built program is put there in a mount namespace of the check's own, and
    // the unit verified exactly as it is shipped. Where no namespace can be made, a copy naming the built program
    // is verified instead.
    void verify()
    {
        const QString units = scratch.filePath(QStringLiteral("units"));
        const QString bin = scratch.filePath(QStringLiteral("bin"));
        const QString runtime = scratch.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(units) && QDir().mkpath(bin) && QDir().mkpath(runtime));
        QVERIFY(QFile::copy(Unit, units + "/sonarelle-recall@.service"));
        QVERIFY(QFile::link(QStringLiteral(SONARELLE_CTL), bin + "/sonarelle-ctl"));
        const QMap<QString, QString> readme = readmeUnits();
        QStringList files{units + "/sonarelle-recall@Night.service", units + "/sonarelle-recall@Day.service",
                          units + "/sonarelle-recall@" + instanceOf(AwkwardName) + ".service"};
        for (auto u = readme.cbegin(); u != readme.cend(); ++u) {
            QVERIFY(writeText(units + u'/' + u.key(), u.value()));
            files << units + u'/' + u.key();
        }

        QProcess probe;
        probe.start(QStringLiteral("unshare"), {"-m", "--propagation", "private", "true"});
        const bool namespaces =
            probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
        QProcess verify;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        verify.setProcessEnvironment(env);
        const QStringList analyze = QStringList{"systemd-analyze", "verify", "--man=no", "--user"} + files;
        if (namespaces) {
            verify.start(QStringLiteral("unshare"),
                         QStringList{"-m", "--propagation", "private", "sh", "-c",
                                     "mount --bind \"$0\" /usr/local/bin && exec \"$@\"", bin}
                             + analyze);
        } else {
            qInfo("no mount namespace here: verifying a copy of the unit that names the built program");
            QString text = readText(Unit);
            text.replace(QStringLiteral("ExecStart=sonarelle-ctl"), QStringLiteral("ExecStart=" SONARELLE_CTL));
            QVERIFY(writeText(units + "/sonarelle-recall@.service", text));
            verify.start(analyze.first(), analyze.mid(1));
        }
        QVERIFY(verify.waitForFinished(30000));
        const QString said = QString::fromUtf8(verify.readAllStandardError() + verify.readAllStandardOutput());
        QVERIFY2(verify.exitStatus() == QProcess::NormalExit && verify.exitCode() == 0, qPrintable(said));
        QVERIFY2(said.trimmed().isEmpty(), qPrintable(said));

        // And verify does find a fault of this kind: a time of day that is none.
        QString broken = readme.value("sonarelle-night.timer");
        broken.replace(QStringLiteral("22:00:00"), QStringLiteral("25:00:00"));
        QVERIFY(writeText(units + "/sonarelle-broken.timer", broken));
        QProcess check;
        check.setProcessEnvironment(env);
        check.start(QStringLiteral("systemd-analyze"),
                    {"verify", "--man=no", "--user", units + "/sonarelle-broken.timer"});
        QVERIFY(check.waitForFinished(30000));
        QVERIFY(check.exitCode() != 0);
    }

    // The unit recalls a preset whose name begins with '-' and holds a '-' and a space, its instance made as the
    // README says: the status read, the whole set in one settings message, the confirmation; the change in the
    // record as the command line's, naming the preset.
    void recallThroughTheUnit()
    {
        FarEnd far(FarEnd::Kind::Processor, 1, DataFolder::path(), 1);
        QVERIFY(far.started);
        far.processor.setStatus("3x2x2x4x0x");
        QVERIFY(PresetStore().save({AwkwardName, 5, 2, 2, 1}).ok());

        const QString instance = instanceOf(AwkwardName);
        QCOMPARE(instance, QStringLiteral("\\x2dLate\\x2dnight\\x20drive"));
        const QStringList words = execStart(instance);
        QCOMPARE(words.mid(1), (QStringList{"--quiet", "preset", "recall", "--", AwkwardName}));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString ctlFolder = QFileInfo(QStringLiteral(SONARELLE_CTL)).absolutePath();
        env.insert(QStringLiteral("PATH"), ctlFolder + u':' + env.value(QStringLiteral("PATH")));
        Program program(qEnvironmentVariable("XDG_DATA_HOME"));
        if (userManagerRuns()) {
            qInfo("through systemd-run --user");
            program.start(QStringLiteral("systemd-run"),
                          QStringList{"--user", "--wait", "--collect", "--quiet", "--pipe",
                                      "--setenv=XDG_DATA_HOME=" + qEnvironmentVariable("XDG_DATA_HOME"),
                                      "--setenv=PATH=" + env.value(QStringLiteral("PATH")), "-p", "Type=oneshot"}
                              + words);
        } else {
            qInfo("no user manager here: the unit's ExecStart line as it stands");
            QProcessEnvironment runEnv = program.process.processEnvironment();
            runEnv.insert(QStringLiteral("PATH"), env.value(QStringLiteral("PATH")));
            program.process.setProcessEnvironment(runEnv);
            const QString executable = QStandardPaths::findExecutable(words.first(), {ctlFolder});
            QVERIFY2(!executable.isEmpty(), qPrintable(words.first()));
            program.start(executable, words.mid(1));
        }
        QVERIFY(program.finish(60000));

        QCOMPARE(program.result.err, QString());
        QCOMPARE(program.result.status, 0);
        QTRY_COMPARE(far.received, QByteArrayLiteral("90x91x8x5x2x2x1x0x777x"));
        QCOMPARE(far.processor.status(), QByteArrayLiteral("5x2x2x1x0x"));
        const QList<Change> changes = ChangeLog().read().changes;
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().sourceText(), "command line, preset " + AwkwardName);
        QVERIFY(changes.first().confirmed());
    }
};

SONARELLE_CORE_TEST_MAIN(tst_RecallUnit)
#include "tst_RecallUnit.moc"
