// Debian's Nagios Core runs `sonarelle-ctl check` as a service check against the device emulator: what the engine
// records in its status file (state, output, performance data) is what an operator's monitoring shows. Each case has
// a configuration of its own in a scratch folder, made here, and a Nagios started and stopped here.
#include "ChildProcess.h"
#include "CoreTestMain.h"
#include "EmulatorProcess.h"

#include <QScopeGuard>

#include <filesystem>
#include <grp.h>
#include <pwd.h>

namespace {

// The check's own time, last of its performance data: it varies from run to run.
const QString Time = QStringLiteral(R"(time=\d+\.\d\ds;;;0)");

// Debian puts the daemon in /usr/sbin, which a user's PATH may lack.
QString nagiosProgram()
{
    // Looks on the user's PATH first and falls back to /usr/sbin only when that search finds
    // nothing; an empty result means no nagios4 at all, which initTestCase reports.
    const QString found = QStandardPaths::findExecutable(QStringLiteral("nagios4"));
    return !found.isEmpty() ? found
                            : QStandardPaths::findExecutable(QStringLiteral("nagios4"), {QStringLiteral("/usr/sbin")});
}

// Returns true only when the file opened and every UTF-8 byte went out, so configure reports a
// short write as failure instead of handing Nagios a truncated configuration.
bool write(const QString &path, const QString &text)
{
    QFile file(path);
    // Compares byte counts rather than character counts, because a path with non-ASCII characters
    // takes more UTF-8 bytes than QChars.
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

// A standalone Nagios: every file it writes in `dir`, no notifications, the service checked at once on start-up
// (no spreading of the first checks) and its status written every second. It runs as the user that runs the test.
bool configure(const QDir &dir, const QString &expect)
{
    // The names of the effective user and group fill nagios_user and nagios_group below; a user or
    // group with no database entry makes configure return false before any file is written.
    const passwd *user = ::getpwuid(::geteuid());
    const group *userGroup = ::getgrgid(::getegid());
    if (!user || !userGroup)
        return false;
    // Every file Nagios is told to read or write is placed in dir through this helper, so cases
    // share no state and the QTemporaryDir removes it all.
    const auto at = [&dir](const char *name) { return dir.filePath(QLatin1String(name)); };
    // The text is built in several pieces because this first piece already uses all nine
    // placeholders, %1 to %9. With interval_length=1, the service's check_interval of 600 means
    // 600 seconds, so the service is checked once during a case and not again before the result is
    // read.
    const QString main = QStringLiteral("log_file=%1\n"
                                        "cfg_file=%2\n"
                                        "object_cache_file=%3\n"
                                        "precached_object_file=%4\n"
                                        "status_file=%5\n"
                                        "status_update_interval=1\n"
                                        "temp_file=%6\n"
                                        "temp_path=%7\n"
                                        "lock_file=%8\n"
                                        "query_socket=%9\n")
                             .arg(at("nagios.log"), at("objects.cfg"), at("objects.cache"), at("objects.precache"),
                                  at("status.dat"), at("nagios.tmp"), dir.path(), at("nagios.lock"), at("nagios.qh"))
                         + QStringLiteral("check_result_path=%1\n"
                                          "command_file=%2\n"
                                          "state_retention_file=%3\n"
                                          "log_archive_path=%4\n")
                               .arg(dir.path(), at("nagios.cmd"), at("retention.dat"), dir.path())
                         + QStringLiteral("nagios_user=%1\n"
                                          "nagios_group=%2\n")
                               .arg(QString::fromLocal8Bit(user->pw_name), QString::fromLocal8Bit(userGroup->gr_name))
                         + QStringLiteral("use_syslog=0\n"
                                          "check_external_commands=0\n"
                                          "retain_state_information=0\n"
                                          "check_for_updates=0\n"
                                          "enable_notifications=0\n"
                                          "interval_length=1\n"
                                          "service_inter_check_delay_method=n\n"
                                          "host_inter_check_delay_method=n\n"
                                          "check_result_reaper_frequency=1\n");
    // The check as an operator would define it, with the test's data folder, where the emulator's link is.
    const QString objects =
        QStringLiteral("define command {\n"
                       "    command_name check_sonarelle\n"
                       "    command_line /usr/bin/env XDG_DATA_HOME=%1 %2 check --port 1 --expect $ARG1$\n"
                       "}\n")
            .arg(qEnvironmentVariable("XDG_DATA_HOME"), QStringLiteral(CTL))
        + QStringLiteral("define command {\n"
                         "    command_name nothing\n"
                         "    command_line /bin/true\n"
                         "}\n"
                         "define timeperiod {\n"
                         "    timeperiod_name always\n"
                         "    alias always\n"
                         "    sunday 00:00-24:00\n"
                         "    monday 00:00-24:00\n"
                         "    tuesday 00:00-24:00\n"
                         "    wednesday 00:00-24:00\n"
                         "    thursday 00:00-24:00\n"
                         "    friday 00:00-24:00\n"
                         "    saturday 00:00-24:00\n"
                         "}\n"
                         "define contact {\n"
                         "    contact_name nobody\n"
                         "    host_notifications_enabled 0\n"
                         "    service_notifications_enabled 0\n"
                         "    host_notification_period always\n"
                         "    service_notification_period always\n"
                         "    host_notification_options n\n"
                         "    service_notification_options n\n"
                         "    host_notification_commands nothing\n"
                         "    service_notification_commands nothing\n"
                         "}\n"
                         "define host {\n"
                         "    host_name studio\n"
                         "    address 127.0.0.1\n"
                         "    max_check_attempts 1\n"
                         "    check_period always\n"
                         "    contacts nobody\n"
                         "    notification_period always\n"
                         "}\n"
                         "define service {\n"
                         "    host_name studio\n"
                         "    service_description Sonarelle\n"
                         "    check_command check_sonarelle!%1\n"
                         "    max_check_attempts 1\n"
                         "    check_interval 600\n"
                         "    retry_interval 600\n"
                         "    check_period always\n"
                         "    contacts nobody\n"
                         "    notification_period always\n"
                         "}\n")
              .arg(expect);
    // nagios.cfg names objects.cfg through cfg_file, so both must exist before nagios4 -v runs;
    // the && stops at the first failed write.
    return write(at("nagios.cfg"), main) && write(at("objects.cfg"), objects);
}

// The service's block of the status file ("servicestatus {", "\tkey=value" lines, "\t}"); empty before the first
// status is written.
QHash<QString, QString> serviceStatus(const QString &path)
{
    QFile file(path);
    QHash<QString, QString> status;
    // A status file that does not exist yet gives an empty hash, which the caller's polling loop
    // reads as not yet checked.
    if (!file.open(QIODevice::ReadOnly))
        return status;
    bool inService = false;
    // readLine keeps each line's newline, so a blank line in the file is "\n" and only the end of
    // the file gives an empty array. section(u'=', 1) keeps everything after the first '=', so a
    // value such as "peak_processing=4;;;1;8 ..." stays whole.
    for (QByteArray line = file.readLine(); !line.isEmpty(); line = file.readLine()) {
        // trimmed drops the leading tab and the newline, so the keys compare as plain names such
        // as "has_been_checked".
        const QString text = QString::fromUtf8(line).trimmed();
        // The configuration defines one service, so the hash holds that service's values. Lines of
        // hoststatus and other blocks are skipped because inService is false inside them.
        if (text == u"servicestatus {")
            inService = true;
        else if (text == u"}")
            inService = false;
        else if (inService)
            status.insert(text.section(u'=', 0, 0), text.section(u'=', 1));
    }
    return status;
}

} // namespace

// Each data row runs one Nagios from a fresh configuration and compares what it recorded for the
// service with the row's state, output and performance data.
class tst_NagiosCheck : public QObject
{
    Q_OBJECT

private slots:
    // Fails the whole run at once when the daemon is absent, instead of each row failing when it
    // tries to start it.
    void initTestCase() { QVERIFY2(!nagiosProgram().isEmpty(), "nagios4 is missing (scripts/install-deps)"); }

    void engineRecordsTheCheck_data()
    {
        QTest::addColumn<QString>("status"); // the processor's values; empty: nothing on the line
        QTest::addColumn<QString>("expect");
        // Nagios's numbering, as the row names show: 0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN.
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("perfdata"); // a regular expression

        // Escapes the fixed values so dots and semicolons match literally, then appends the Time
        // pattern after one space, since the check's own duration comes last and varies.
        const auto perf = [](const char *values) {
            return QRegularExpression::escape(QLatin1String(values)) + u' ' + Time;
        };
        QTest::newRow("as expected: OK")
            << "3x5x2x2x0x"
            << "peak=4,density=6,high=0,low=0" << 0
            << "SONARELLE OK - COM 1 (direct cable): Peak Processing 4, Program Density 6, High EQ 0 dB, Low EQ 0 dB, "
               "proof mode off"
            << perf("peak_processing=4;;;1;8 program_density=6;;;1;8 high_eq_db=0;;;-6;6 low_eq_db=0;;;-6;6 "
                    "proof=0;;;0;1");
        // The signed decibels and the commas pass through the engine's argument.
        QTest::newRow("a setting differs: CRITICAL")
            << "7x0x4x1x0x"
            << "peak=8,density=2,high=+6,low=-3" << 2
            << "SONARELLE CRITICAL - COM 1 (direct cable): Program Density 1, expected 2"
            << perf("peak_processing=8;;;1;8 program_density=1;;;1;8 high_eq_db=6;;;-6;6 low_eq_db=-3;;;-6;6 "
                    "proof=0;;;0;1");
        // The expected peak of 4 matches the reported Peak Processing 4, so proof mode alone
        // lowers the state to WARNING.
        QTest::newRow("proof mode on: WARNING")
            << "3x5x2x2x1x"
            << "peak=4" << 1
            << "SONARELLE WARNING - COM 1 (direct cable): Peak Processing 4, Program Density 6, High EQ 0 dB, Low EQ 0 "
               "dB, proof mode on"
            << perf("peak_processing=4;;;1;8 program_density=6;;;1;8 high_eq_db=0;;;-6;6 low_eq_db=0;;;-6;6 "
                    "proof=1;;;0;1");
        // What goes to the error stream stays out of the engine's record.
        QTest::newRow("no processor: CRITICAL")
            << QString() << "peak=4" << 2
            << QStringLiteral("SONARELLE CRITICAL - COM 1 (%1/absent) could not be opened: No "
                              "such file or directory.")
                   .arg(DataFolder::path())
            << Time;
        // A rejected expectation yields no performance data at all: the pattern is empty, and
        // anchored it matches only an empty record.
        QTest::newRow("a wrong expectation: UNKNOWN")
            << "3x5x2x2x0x"
            << "peak=9" << 3 << "SONARELLE UNKNOWN - --expect peak=9: a level is 1 to 8." << QString();
    }

    void engineRecordsTheCheck()
    {
        QFETCH(QString, status);
        QFETCH(QString, expect);
        QFETCH(int, state);
        QFETCH(QString, output);
        QFETCH(QString, perfdata);

        const QString folder = DataFolder::path();
        QVERIFY(DataFolder::ensure());
        std::optional<EmulatorProcess> emulator;
        // The check finds COM 1 through com1 in the data folder, the same folder configure passes
        // as XDG_DATA_HOME.
        const QString link = QDir(folder).filePath(QStringLiteral("com1"));
        if (!status.isEmpty()) {
            emulator.emplace(QStringLiteral(EMULATOR), 1, QStringList{QStringLiteral("--status"), status});
            // When the emulator fails to start, its output becomes the failure message.
            QVERIFY2(emulator->started, emulator->process.readAll().constData());
        } else {
            // COM 1 names a device that is not there, on any machine.
            std::error_code error;
            // The error_code overload does not throw. A com1 left over from an earlier run makes
            // it fail, and the row then fails with the system's message.
            std::filesystem::create_symlink(QDir(folder).filePath(QStringLiteral("absent")).toStdString(),
                                            link.toStdString(), error);
            QVERIFY2(!error, error.message().c_str());
        }
        // qScopeGuard runs when the scope ends, so the link made here is removed even when a later
        // QVERIFY returns early. When an emulator runs, the link is left alone.
        const auto unlink = qScopeGuard([&] {
            if (!emulator)
                QFile::remove(link);
        });

        // The scratch folder and everything Nagios wrote there are removed when the case ends.
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QDir dir(scratch.path());
        QVERIFY(configure(dir, expect));
        QProcess verify;
        verify.setProcessChannelMode(QProcess::MergedChannels);
        // nagios4 -v checks the configuration without starting the daemon. The merged channels put
        // its complaints into the failure message.
        verify.start(nagiosProgram(), {QStringLiteral("-v"), dir.filePath(QStringLiteral("nagios.cfg"))});
        QVERIFY(verify.waitForFinished(30000));
        QVERIFY2(verify.exitCode() == 0, verify.readAll().constData());

        ChildProcess nagios;
        QVERIFY(nagios.start(nagiosProgram(), {dir.filePath(QStringLiteral("nagios.cfg"))}));
        // The check takes about 3 s; a loaded machine may take much longer, which is no fault.
        QHash<QString, QString> result;
        // Polls every 100 ms for up to 90 s. The loop also ends if Nagios exits, so a daemon that
        // dies on start-up fails at once rather than at the deadline.
        for (QDeadlineTimer deadline(90000); !deadline.hasExpired() && nagios.running(); QTest::qWait(100)) {
            result = serviceStatus(dir.filePath(QStringLiteral("status.dat")));
            if (result.value(QStringLiteral("has_been_checked")) == u"1")
                break;
        }
        // Checked again after the loop, because the loop can also end at the deadline or when
        // Nagios exits without a result; the daemon's own output explains the failure.
        QVERIFY2(result.value(QStringLiteral("has_been_checked")) == u"1", nagios.process.readAll().constData());
        // Stopped before the comparisons, which all use the copy held in result.
        nagios.stop();

        // Confirms that the row's expect string reached Nagios unchanged after the '!' of the
        // service's check_command.
        QCOMPARE(result.value(QStringLiteral("check_command")), QStringLiteral("check_sonarelle!") + expect);
        QCOMPARE(result.value(QStringLiteral("current_state")).toInt(), state);
        QCOMPARE(result.value(QStringLiteral("plugin_output")), output);
        // Empty because the check writes a single line; only further lines of output would land
        // here.
        QCOMPARE(result.value(QStringLiteral("long_plugin_output")), QString());
        const QString recorded = result.value(QStringLiteral("performance_data"));
        // anchoredPattern makes the pattern cover the whole record, so extra or missing
        // performance data fails, and the record as recorded is printed.
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(perfdata)).match(recorded).hasMatch(),
                 qPrintable(recorded));
    }
};

SONARELLE_CORE_TEST_MAIN(tst_NagiosCheck)
#include "tst_NagiosCheck.moc"
