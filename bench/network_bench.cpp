// Prints what the network link costs against the direct line, on the real clock with the emulated processor at the
// pace of a 2400-baud line: the time from the press of Connect to the lamps showing the values over RFC 2217
// through Debian's ser2net on 127.0.0.1 and on the pseudo-terminal itself, the same inside TLS (ser2net's ssl
// accepter, its certificate made by openssl and pinned) against plain RFC 2217, and the CPU while a connected
// network line, plain or TLS, is idle.
#include "EmulatedProcessor.h"
#include "Emulator.h"
#include "QuietDesktop.h"
#include "Report.h"
#include "ScratchApplication.h"
#include "Ser2NetFixture.h"
#include "common/DataFolder.h"
#include "frmMainProbe.h"
#include "link/Fingerprint.h"
#include "link/PortTarget.h"
#include "link/TrustStore.h"
#include "panel/Lamp.h"
#include "panel/frmMain.h"
#include "settings/ControlValue.h"
#include "settings/frmModem.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTimer>

#include <vector>

namespace {

// The median time from Connect to the values on the lamps, over five connects on the given port.
std::optional<double> connectTime(frmMain &w, EmulatedProcessor &processor, const QString &port)
{
    w.Modem().cmbPort->setCurrentText(port);
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        processor.pp = run;
        QElapsedTimer clock;
        clock.start();
        probe(w).cmdConnect()->click();
        times.push_back(clock.nsecsElapsed() / 1e6);
        const bool shown = probe(w).picPP()[run]->lit();
        probe(w).cmdConnect()->click();
        if (!shown)
            return std::nullopt;
    }
    return Report::median(times);
}

// The CPU of this process while the line on `port` is connected and idle for 10 s, in % of one core.
double idleCpu(frmMain &w, const QString &port)
{
    w.Modem().cmbPort->setCurrentText(port);
    probe(w).cmdConnect()->click();
    const double before = Report::cpuSeconds();
    QEventLoop idle;
    QTimer::singleShot(10000, &idle, &QEventLoop::quit);
    idle.exec();
    const double percent = (Report::cpuSeconds() - before) / 10 * 100;
    probe(w).cmdConnect()->click();
    return percent;
}

// A key and a self-signed certificate, as a device server's administrator makes them with openssl.
bool makeServerKey(const QTemporaryDir &dir)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                                              "-nodes", "-keyout", dir.filePath("server.key"), "-out",
                                              dir.filePath("server.crt"), "-days", "2", "-subj", "/CN=bench-ser2net"});
    return openssl.waitForFinished(30000) && openssl.exitCode() == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    ScratchApplication app(argc, argv);
    QuietDesktop desktop;
    Desktop::install(&desktop);

    EmulatedProcessor processor;
    Emulator emulator(&processor, {1, DataFolder::path(), false, false});
    if (!emulator.start()) {
        Report::note() << emulator.error() << "\n";
        return 1;
    }
    Ser2NetFixture server(emulator.device(), Ser2NetFixture::Mode::Rfc2217);
    if (!server.started || !Ser2NetFixture::link(DataFolder::path(), 2, server.address())) {
        Report::note() << "ser2net did not start: " << server.process.readAll() << "\n";
        return 1;
    }

    QTemporaryDir keys;
    if (!makeServerKey(keys)) {
        Report::note() << "openssl made no key\n";
        return 1;
    }
    Ser2NetFixture tlsServer(emulator.device(), Ser2NetFixture::Mode::Rfc2217, QStringLiteral("2400n81"),
                             Ser2NetFixture::SecondClient::TakesOver,
                             Ser2NetFixture::Tls{keys.filePath("server.key"), keys.filePath("server.crt"), false, {}});
    QString error;
    QFile certificate(keys.filePath("server.crt"));
    if (!tlsServer.started || !Ser2NetFixture::link(DataFolder::path(), 3, tlsServer.address())
        || !certificate.open(QIODevice::ReadOnly)
        || !TrustStore().pin(TrustStore::address(*PortTarget::parse(tlsServer.address())),
                             Fingerprint::of(QSslCertificate(certificate.readAll())), &error)) {
        Report::note() << "ser2net with TLS did not start: " << tlsServer.process.readAll() << error << "\n";
        return 1;
    }

    frmMain w;
    w.Form_Load();
    setValue(w.Modem().optDirect, -1);
    const std::optional<double> direct = connectTime(w, processor, QStringLiteral("COM 1"));
    const std::optional<double> network = connectTime(w, processor, QStringLiteral("COM 2"));
    const std::optional<double> tls = connectTime(w, processor, QStringLiteral("COM 3"));
    if (!direct || !network || !tls) {
        Report::note() << "the lamps do not show the processor's values\n";
        return 1;
    }
    Report::row(
        QStringLiteral("Connect pressed to the lamps showing the values, median of 5: RFC 2217 through "
                       "ser2net on 127.0.0.1 against the pseudo-terminal itself (goal: within 50 ms)"),
        QStringLiteral("%1 ms against %2 ms (%3 ms more)")
            .arg(Report::number(*network, 1), Report::number(*direct, 1), Report::number(*network - *direct, 1)));

    Report::row(QStringLiteral("Connect pressed to the lamps showing the values, median of 5: rfc2217+tls:// through "
                               "ser2net's ssl accepter against plain rfc2217:// (goal: under 100 ms more)"),
                QStringLiteral("%1 ms against %2 ms (%3 ms more)")
                    .arg(Report::number(*tls, 1), Report::number(*network, 1), Report::number(*tls - *network, 1)));

    Report::row(QStringLiteral("CPU while connected over RFC 2217 with the line idle for 10 s (goal: under 0.1%)"),
                Report::number(idleCpu(w, QStringLiteral("COM 2")), 3) + "% of one core");
    Report::row(
        QStringLiteral("CPU while connected over rfc2217+tls:// with the line idle for 10 s (goal: under 0.1%)"),
        Report::number(idleCpu(w, QStringLiteral("COM 3")), 3) + "% of one core");

    Desktop::install(nullptr);
    return 0;
}
