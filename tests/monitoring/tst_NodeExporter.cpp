// Debian's Prometheus node exporter reads what `sonarelle-ctl --prometheus` writes through its textfile collector,
// and serves it over HTTP as a Prometheus server scrapes it. The exporter runs on 127.0.0.1 and a free port with the
// collector on a folder of the test's own, and as the prometheus user when the test runs as root, as Debian runs it:
// the file must then be readable by another user than the one that wrote it.
#include "ChildProcess.h"
#include "CoreTestMain.h"
#include "EmulatorProcess.h"
#include "Ser2NetFixture.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>

#include <filesystem>
#include <pwd.h>

namespace {

// A scrape's samples, "name{labels}" to value.
using Samples = QMap<QString, double>;

Samples parse(const QByteArray &exposition)
{
    Samples samples;
    for (const QByteArray &line : exposition.split('\n')) {
        const qsizetype space = line.lastIndexOf(' ');
        if (line.startsWith('#') || space < 0)
            continue;
        samples.insert(QString::fromUtf8(line.left(space)), line.mid(space + 1).toDouble());
    }
    return samples;
}

Samples only(const Samples &all, const QString &prefix)
{
    Samples some;
    for (auto i = all.begin(); i != all.end(); ++i)
        if (i.key().startsWith(prefix))
            some.insert(i.key(), i.value());
    return some;
}

std::optional<ChildProcess::Account> prometheusUser()
{
    const passwd *user = ::geteuid() == 0 ? ::getpwnam("prometheus") : nullptr;
    return user ? std::optional(ChildProcess::Account{user->pw_uid, user->pw_gid}) : std::nullopt;
}

} // namespace

class tst_NodeExporter : public QObject
{
    Q_OBJECT

    QTemporaryDir scratch;
    QString textfiles;
    quint16 port = 0;
    ChildProcess exporter;
    QNetworkAccessManager network;

    QString metricsFile() const { return textfiles + QStringLiteral("/sonarelle.prom"); }

    // Runs the command line with its metrics into the collector's folder; its exit status.
    int readInto(int comPort)
    {
        QProcess ctl;
        ctl.start(QStringLiteral(CTL), {QStringLiteral("status"), QStringLiteral("--port"), QString::number(comPort),
                                        QStringLiteral("--quiet"), QStringLiteral("--prometheus"), metricsFile()});
        if (!ctl.waitForFinished(60000))
            return -1;
        return ctl.exitCode();
    }

    // GET /metrics; empty when the exporter does not answer.
    QByteArray scrape()
    {
        QNetworkReply *reply =
            network.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/metrics").arg(port))));
        const bool finished = QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000);
        const QByteArray body = finished && reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
        reply->deleteLater();
        return body;
    }

private slots:
    void initTestCase()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("prometheus-node-exporter"));
        QVERIFY2(!program.isEmpty(), "prometheus-node-exporter is missing (scripts/install-deps)");
        QVERIFY(scratch.isValid());
        // Another user reads the folder when the exporter runs as prometheus.
        QVERIFY(QFile::setPermissions(scratch.path(), QFile::permissions(scratch.path()) | QFile::ReadOther
                                                          | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
        textfiles = scratch.filePath(QStringLiteral("textfile"));
        QVERIFY(QDir().mkpath(textfiles));

        port = Ser2NetFixture::freePort();
        // Only the textfile collector: the others read the machine, which a sandbox may hide.
        QVERIFY(exporter.start(program,
                               {QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(port),
                                QStringLiteral("--collector.disable-defaults"), QStringLiteral("--collector.textfile"),
                                QStringLiteral("--collector.textfile.directory=") + textfiles},
                               prometheusUser()));
        QByteArray first;
        for (QDeadlineTimer deadline(10000); !deadline.hasExpired() && exporter.running(); QTest::qWait(50)) {
            first = scrape();
            if (!first.isEmpty())
                break;
        }
        QVERIFY2(!first.isEmpty(), exporter.process.readAll().constData());
    }

    void cleanupTestCase() { exporter.stop(); }

    void answeredReading()
    {
        // Peak 7, Density 2, High +6 dB, Low -6 dB, proof mode on: no two alike, none the default.
        EmulatorProcess emulator(QStringLiteral(EMULATOR), 1,
                                 {QStringLiteral("--status"), QStringLiteral("6x1x4x0x1x")});
        QVERIFY2(emulator.started, emulator.process.readAll().constData());
        QCOMPARE(readInto(1), 0);

        const Samples all = parse(scrape());
        QCOMPARE(all.value(QStringLiteral("node_textfile_scrape_error"), -1), 0.0);
        Samples sonarelle = only(all, QStringLiteral("sonarelle_"));
        // The read includes the line's 2 s of settling, however fast the machine.
        const double seconds = sonarelle.take(QStringLiteral(R"(sonarelle_read_duration_seconds{port="COM 1"})"));
        QVERIFY2(seconds >= 2, qPrintable(QString::number(seconds)));
        const Samples expected{
            {QStringLiteral(R"(sonarelle_up{port="COM 1"})"), 1},
            {QStringLiteral(R"(sonarelle_peak_processing_level{port="COM 1"})"), 7},
            {QStringLiteral(R"(sonarelle_program_density_level{port="COM 1"})"), 2},
            {QStringLiteral(R"(sonarelle_high_eq_db{port="COM 1"})"), 6},
            {QStringLiteral(R"(sonarelle_low_eq_db{port="COM 1"})"), -6},
            {QStringLiteral(R"(sonarelle_proof_mode{port="COM 1"})"), 1},
        };
        QCOMPARE(sonarelle, expected);
    }

    // Nothing on the line: whether the processor answered, and how long that took to tell, and no settings. The
    // same file as the answered reading's, which this one replaces whole.
    void unreachablePort()
    {
        const QString link = QDir(DataFolder::path()).filePath(QStringLiteral("com5"));
        std::error_code error;
        QVERIFY(DataFolder::ensure());
        std::filesystem::create_symlink(QDir(DataFolder::path()).filePath(QStringLiteral("absent")).toStdString(),
                                        link.toStdString(), error);
        QVERIFY2(!error, error.message().c_str());
        const auto unlink = qScopeGuard([&] { QFile::remove(link); });
        QCOMPARE(readInto(5), 3);

        const Samples all = parse(scrape());
        QCOMPARE(all.value(QStringLiteral("node_textfile_scrape_error"), -1), 0.0);
        const Samples sonarelle = only(all, QStringLiteral("sonarelle_"));
        QCOMPARE(sonarelle.keys(), QStringList({QStringLiteral(R"(sonarelle_read_duration_seconds{port="COM 5"})"),
                                                QStringLiteral(R"(sonarelle_up{port="COM 5"})")}));
        QCOMPARE(sonarelle.value(QStringLiteral(R"(sonarelle_up{port="COM 5"})")), 0.0);
    }
};

SONARELLE_CORE_TEST_MAIN(tst_NodeExporter)
#include "tst_NodeExporter.moc"
