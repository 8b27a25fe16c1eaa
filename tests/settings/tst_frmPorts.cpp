// The Ports window: what it shows, what it writes (and asks first), and a connect over a port it assigned; the
// certificates of TLS device servers it trusts, and this computer's own.
#include "Ser2NetFixture.h"
#include "WindowFixture.h"
#include "WindowLook.h"

#include "link/ClientIdentity.h"
#include "link/PortName.h"
#include "link/TlsTexts.h"
#include "link/TrustStore.h"
#include "panel/Twips.h"
#include "settings/SettingsTexts.h"
#include "settings/frmPorts.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>

namespace {

// The shared fake desktop. Each test queues answers in it before a click, and afterwards reads
// back the questions and warnings the window raised. init resets it, so the counts start at zero
// in every test.
FakeDesktop &desktop()
{
    return TestEnvironment::desktop();
}

QString linkText(const QString &path)
{
    std::error_code error;
    const auto target = std::filesystem::read_symlink(QFile::encodeName(path).toStdString(), error);
    return error ? QString() : QString::fromStdString(target.string());
}

// The entry for COM n in the data folder: n = 3 gives "<data folder>/com3". The window writes
// these as links whose target is the device or address that the port stands for.
QString com(int n)
{
    return QDir(TestEnvironment::dataFolder()).filePath(QStringLiteral("com%1").arg(n));
}

// "COM 3 | /dev/ttyS2 | none: the built-in port": a row of the list as the operator reads it.
QString row(frmPorts &f, int n)
{
    const QTreeWidgetItem *item = f.lstPorts->topLevelItem(n - 1);
    return QStringList{item->text(0), item->text(1), item->text(2)}.join(QStringLiteral(" | "));
}

void choose(frmPorts &f, int n)
{
    // Making an item current is what loads that port's present entry into the choices below; the
    // tests read those choices right after this call.
    f.lstPorts->setCurrentItem(f.lstPorts->topLevelItem(n - 1));
}

// The protocol is picked by its shown text, so the text must match an entry of the combo box
// exactly, as "Raw TCP in TLS" does. The network option is checked first, which enables the host
// and port fields.
void chooseNetwork(frmPorts &f, const QString &host, const QString &port, const QString &protocol)
{
    f.optNetwork->setChecked(true);
    f.txtHost->setText(host);
    f.txtTcpPort->setText(port);
    f.cmbProtocol->setCurrentText(protocol);
}

// Keys and certificates made at test time with the openssl command, as an administrator makes a device server's.
struct Certificates
{
    // Every key, certificate and req.cnf lives here, and all of them are removed with the object.
    QTemporaryDir dir;

    // A name maps to a pair of files: "ca" gives "<dir>/ca.key" and "<dir>/ca.pem". make writes
    // both, and its -CA and -CAkey options read both back by the same name.
    QString key(const QString &name) const { return dir.filePath(name + QStringLiteral(".key")); }
    QString cert(const QString &name) const { return dir.filePath(name + QStringLiteral(".pem")); }

    // What openssl printed; empty when it failed.
    static std::optional<QString> run(const QStringList &arguments)
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), arguments);
        // A run that outlasts 20 seconds, crashes or exits with a nonzero code gives nullopt. Only
        // a clean exit yields the standard output, read as Latin-1.
        if (!openssl.waitForFinished(20000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
            return std::nullopt;
        return QString::fromLatin1(openssl.readAllStandardOutput());
    }

    // A P-256 key and a certificate for `subject`: self-signed, or signed by the certificate `ca` made here.
    bool make(const QString &name, const QString &subject, const QString &ca = {}, const QStringList &extensions = {})
    {
        // Each call rewrites one shared req.cnf and passes it with -config. The subject itself
        // comes from -subj.
        QFile config(dir.filePath(QStringLiteral("req.cnf")));
        if (!config.open(QIODevice::WriteOnly) || config.write("[req]\ndistinguished_name = dn\n[dn]\n") < 0)
            return false;
        config.close();
        QStringList arguments{QStringLiteral("req"),
                              QStringLiteral("-x509"),
                              QStringLiteral("-config"),
                              config.fileName(),
                              QStringLiteral("-newkey"),
                              QStringLiteral("ec"),
                              QStringLiteral("-pkeyopt"),
                              QStringLiteral("ec_paramgen_curve:prime256v1"),
                              QStringLiteral("-nodes"),
                              QStringLiteral("-keyout"),
                              key(name),
                              QStringLiteral("-out"),
                              cert(name),
                              QStringLiteral("-days"),
                              QStringLiteral("30"),
                              QStringLiteral("-subj"),
                              subject};
        // With `ca` given, the new certificate is signed by the certificate and key made earlier
        // under that name in the same folder. If they were not made, openssl fails and make
        // returns false.
        if (!ca.isEmpty())
            arguments << QStringLiteral("-CA") << cert(ca) << QStringLiteral("-CAkey") << key(ca);
        for (const QString &extension : extensions)
            arguments << QStringLiteral("-addext") << extension;
        // Success needs both a clean openssl exit and the .pem file on disk.
        return run(arguments) && QFileInfo::exists(cert(name));
    }

    // What openssl prints as the fingerprint: "sha256 Fingerprint=AB:..." without its prefix.
    static QString fingerprint(const QString &pem)
    {
        const QString printed = run({QStringLiteral("x509"), QStringLiteral("-noout"), QStringLiteral("-fingerprint"),
                                     QStringLiteral("-sha256"), QStringLiteral("-in"), pem})
                                    .value_or(QString());
        // Keeps the text after the first '=', so "sha256 Fingerprint=AB:CD" gives "AB:CD". When
        // openssl failed the printed text is empty, so the result is empty, and callers treat that
        // as failure.
        return printed.section(u'=', 1).trimmed();
    }
};

// A device server with an ssl accepter (Debian's ser2net) in front of an emulated line, with a certificate of its
// own: self-signed, or signed by the certificate authority `ca` made in `certificates`.
struct TlsServer
{
    // Each server gets a fresh name, devserver1, devserver2 and so on, from a counter shared by
    // all servers. Servers that share a Certificates folder therefore never overwrite each other's
    // files. The subject's CN is that name, which is why the trust question is checked for
    // "CN=devserver". If the certificate cannot be made, the constructor returns early: server
    // stays empty and started stays false. Clients are asked for certificates only when `authdir`
    // is given.
    explicit TlsServer(const QString &device, Certificates &certificates, const QString &ca = {},
                       const QStringList &extensions = {}, const QString &authdir = {})
    {
        const QString name = QStringLiteral("devserver%1").arg(++made);
        if (!certificates.make(name, QStringLiteral("/CN=%1/O=Sonarelle tests").arg(name), ca, extensions))
            return;
        server.emplace(
            device, Ser2NetFixture::Mode::Raw, QStringLiteral("2400n81"), Ser2NetFixture::SecondClient::TakesOver,
            Ser2NetFixture::Tls{certificates.key(name), certificates.cert(name), !authdir.isEmpty(), authdir});
        // The fingerprint is computed from the same .pem the server presents. Tests compare it
        // with the window's question, its warnings and the trust store.
        fingerprint = Certificates::fingerprint(certificates.cert(name));
        // A server that runs but whose fingerprint could not be read counts as not started, since
        // the tests that follow need both.
        started = server->started && !fingerprint.isEmpty();
    }

    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server->port); }

    // Never reset, so the numbers keep rising across all tests in one run.
    static inline int made = 0;
    std::optional<Ser2NetFixture> server;
    QString fingerprint;
    bool started = false;
};

// Loads the trust file from disk on each call, so it sees what the window has just written. A file
// that cannot be read gives nullopt, the same as no pin; its error text is dropped.
std::optional<QString> pinned(const QString &address)
{
    TrustStore store;
    QString error;
    return store.load(&error) ? store.pinned(address) : std::nullopt;
}

// The window's controls whose captions carry an access key, with the key.
QMap<QChar, QStringList> accessKeys(QWidget *window)
{
    QMap<QChar, QStringList> keys;
    const QRegularExpression key(QStringLiteral("&([^&])"));
    for (QWidget *w : window->findChildren<QWidget *>()) {
        QString text;
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            text = b->text();
        else if (auto *l = qobject_cast<QLabel *>(w))
            text = l->text();
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            text = g->title();
        if (const QRegularExpressionMatch m = key.match(text); m.hasMatch() && w->isVisibleTo(window))
            keys[m.captured(1).front().toLower()] << text;
    }
    return keys;
}

} // namespace

// Each test starts from an empty data folder for COM 1 to 9, no trust file and no identity of this
// computer, with a fake desktop that answers the window's questions.
class tst_frmPorts : public QObject
{
    Q_OBJECT

    QList<SystemPort> systemPorts;

private slots:
    void init()
    {
        systemPorts.clear();
        // The lambda captures `this`, so it reads systemPorts as it stands when called, not as it
        // stood at init.
        SystemPorts::feed([this] { return systemPorts; });
        // Nine entries, one for each row the window lists.
        for (int n = 1; n <= 9; ++n)
            QFile::remove(com(n));
        // With no trust file, nothing is pinned. With no key or certificate, this computer has no
        // identity yet.
        QFile::remove(TrustStore::defaultPath());
        QFile::remove(ClientIdentity().keyPath());
        QFile::remove(ClientIdentity().certificatePath());
        desktop().reset();
    }

    // Feeds an empty function, so nothing holds on to this object's list once the test is over.
    void cleanup() { SystemPorts::feed({}); }

    void theMenuItemOpensTheWindow()
    {
        frmMain w;
        w.Form_Load();
        const QList<QAction *> items = probe(w).mnuModem()->actions();
        // Ports... must sit right after Modem Settings in the Modem menu.
        QCOMPARE(items.indexOf(probe(w).mnuPorts()), items.indexOf(probe(w).mnuModemSettings()) + 1);
        QCOMPARE(probe(w).mnuPorts()->text(), QStringLiteral("&Ports..."));
        QVERIFY(probe(w).mnuPorts()->isEnabled());
        // Alt+M opens the Modem menu, and P the window.
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_M, Qt::AltModifier);
        QTRY_VERIFY(probe(w).mnuModem()->isVisible());
        QTest::keyClick(probe(w).mnuModem(), Qt::Key_P);
        // Ports() hands back the window the main window owns. The same object is returned after
        // closing, as the last check shows.
        frmPorts &f = w.Ports();
        QTRY_VERIFY(f.isVisible());
        QVERIFY(f.isVisible());
        QVERIFY(!f.isModal());
        QCOMPARE(f.windowTitle(), SettingsTexts::PortsTitle);
        QCOMPARE(f.palette().color(QPalette::Window), QColor(192, 192, 192));
        QCOMPARE(f.size(), Twips::size(7800, 8595));
        // With no entries, COM n falls back to the built-in port /dev/ttyS(n-1): COM 1 is ttyS0
        // and COM 9 is ttyS8.
        QCOMPARE(f.lstPorts->topLevelItemCount(), 9);
        QCOMPARE(row(f, 1), QStringLiteral("COM 1 | /dev/ttyS0 | none: the built-in port"));
        QCOMPARE(row(f, 9), QStringLiteral("COM 9 | /dev/ttyS8 | none: the built-in port"));
        // Closing hides it; it lives on, with what it knows.
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        QCOMPARE(&w.Ports(), &f);
    }

    // Opening the window and Refresh read the system's list and the links again; a link made by hand shows as
    // it is, and the choices below show what the chosen port stands for.
    void itShowsWhatIsThereNow()
    {
        // An empty file named ttyUSB0 in a temporary folder is the adapter's device here. Its
        // existence makes COM 4 present, and removing it below makes COM 4 absent.
        QTemporaryDir dev;
        QFile device(dev.filePath(QStringLiteral("ttyUSB0")));
        QVERIFY(device.open(QIODevice::WriteOnly));
        // A link made by hand before the window opens, to be read back as it is.
        QVERIFY(QFile::link(QStringLiteral("rfc2217://10.0.0.5:4001"), com(2)));
        frmMain w;
        frmPorts &f = w.Ports();
        // The system list is still empty here, yet the serial choice has one entry whose data
        // names no device.
        w.mnuPorts_Click();
        QCOMPARE(f.cmbSerial->count(), 1);
        QCOMPARE(f.cmbSerial->itemData(0).toString(), QString());
        QCOMPARE(row(f, 2), QStringLiteral("COM 2 | rfc2217://10.0.0.5:4001 | device server, RFC 2217"));

        // The adapter's stable name is itself a link to the device, as it would be under
        // /dev/serial/by-id.
        QVERIFY(QFile::link(device.fileName(), dev.filePath(QStringLiteral("usb-FTDI-if00-port0"))));
        // One port with no details at all, and the adapter with description, maker, serial number
        // and stable name.
        systemPorts = {{"/dev/ttyUSB9", "", "", "", ""},
                       {device.fileName(), "FT232R USB UART", "FTDI", "A50285BI",
                        dev.filePath(QStringLiteral("usb-FTDI-if00-port0"))}};
        // COM 4 links to the device path itself, not to its stable name.
        QVERIFY(QFile::link(device.fileName(), com(4)));
        // A scheme with no host or port, which the list must call unreadable.
        QVERIFY(QFile::link(QStringLiteral("tcp://"), com(5)));
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTest::keyClick(&f, Qt::Key_R, Qt::AltModifier);
        // After Refresh the list holds the two system ports in order. The adapter, at index 1,
        // keeps its stable name as data and shows its path followed by its details.
        QTRY_COMPARE(f.cmbSerial->itemData(1).toString(), dev.filePath(QStringLiteral("usb-FTDI-if00-port0")));
        QCOMPARE(f.cmbSerial->count(), 2);
        QCOMPARE(f.cmbSerial->itemText(1),
                 device.fileName() + QStringLiteral(" (FT232R USB UART, FTDI, serial A50285BI)"));
        QCOMPARE(row(f, 4),
                 QStringLiteral("COM 4 | %1 | present: FT232R USB UART, FTDI, serial A50285BI").arg(device.fileName()));
        QCOMPARE(row(f, 5), QStringLiteral("COM 5 | tcp:// | unreadable: names no device and no usable address"));

        choose(f, 2);
        QCOMPARE(f.fraAssign->title(), QStringLiteral("Let COM 2 stand for"));
        QVERIFY(f.optNetwork->isChecked());
        QCOMPARE(f.txtHost->text(), QStringLiteral("10.0.0.5"));
        QCOMPARE(f.txtTcpPort->text(), QStringLiteral("4001"));
        QCOMPARE(f.cmbProtocol->currentText(), QStringLiteral("RFC 2217"));
        QVERIFY(f.txtHost->isEnabled());
        QVERIFY(!f.cmbSerial->isEnabled());
        choose(f, 4);
        QVERIFY(f.optSerial->isChecked());
        // COM 4's link names the device path, yet the entry chosen is the one whose data is the
        // stable name, so a link to either name finds its adapter.
        QCOMPARE(f.cmbSerial->currentIndex(), 1); // the adapter the link leads to, listed by its stable name
        QVERIFY(f.cmbSerial->isEnabled());
        QVERIFY(!f.txtHost->isEnabled());
        // COM 7 has no entry, so None is chosen.
        choose(f, 7);
        QVERIFY(f.optNone->isChecked());

        // An adapter unplugged: its port shows it absent, and keeps it.
        device.remove();
        // Emptying the system list as well, the port is neither on disk nor reported by the
        // system.
        systemPorts.clear();
        f.cmdRefresh->click();
        QCOMPARE(row(f, 4), QStringLiteral("COM 4 | %1 | absent now; kept for when it is back").arg(device.fileName()));
        // The link itself is left as it was.
        QCOMPARE(linkText(com(4)), device.fileName());
        QVERIFY(desktop().questions.isEmpty());
        QVERIFY(desktop().warnings.isEmpty());
    }

    // The stable name is written for an adapter that has one, so it keeps its COM number in any socket.
    void aSerialPortIsAssignedByItsStableName()
    {
        // The first adapter has a stable name and the second has none. In this list, index 0 is
        // the first adapter.
        systemPorts = {
            {"/dev/ttyUSB0", "CP2102", "Silicon Labs", "0001", "/dev/serial/by-id/usb-Silicon_Labs_CP2102-if00-port0"},
            {"/dev/ttyUSB1", "", "", "", ""}};
        frmMain w;
        frmPorts &f = w.Ports();
        w.mnuPorts_Click();
        choose(f, 3);
        f.optSerial->setChecked(true);
        f.cmbSerial->setCurrentIndex(0);
        f.cmdAssign->click();
        // The link names the stable path, not /dev/ttyUSB0.
        QCOMPARE(linkText(com(3)), QStringLiteral("/dev/serial/by-id/usb-Silicon_Labs_CP2102-if00-port0"));
        f.cmbSerial->setCurrentIndex(1);
        // The second adapter has no stable name, so its device path is written.
        f.cmdAssign->click(); // its own link: replaced without a question
        QCOMPARE(linkText(com(3)), QStringLiteral("/dev/ttyUSB1"));
        // /dev/ttyUSB1 does not exist on the machine the test runs on, so the row reads absent.
        QCOMPARE(row(f, 3), QStringLiteral("COM 3 | /dev/ttyUSB1 | absent now; kept for when it is back"));
        QVERIFY(desktop().questions.isEmpty());
    }

    void networkAddresses_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("written"); // empty: refused with a message

        // The blanks around the host are trimmed before writing.
        QTest::newRow("RFC 2217 by name") << " devserver.site "
                                          << "4001"
                                          << "RFC 2217"
                                          << "rfc2217://devserver.site:4001";
        QTest::newRow("raw TCP by IPv4") << "192.168.1.50"
                                         << "4002"
                                         << "Raw TCP"
                                         << "tcp://192.168.1.50:4002";
        // A bracketed IPv6 host is written as it is.
        QTest::newRow("IPv6, bracketed or not") << "[fd00::5]"
                                                << "2217"
                                                << "RFC 2217"
                                                << "rfc2217://[fd00::5]:2217";
        // A bare IPv6 host is bracketed on writing, so the colons of the address stay apart from
        // the one before the port.
        QTest::newRow("IPv6 bare") << "fd00::5"
                                   << "2217"
                                   << "Raw TCP"
                                   << "tcp://[fd00::5]:2217";
        // The four rows below are each refused and leave COM 6 with no entry.
        QTest::newRow("no host") << ""
                                 << "4001"
                                 << "RFC 2217"
                                 << "";
        QTest::newRow("no port") << "devserver"
                                 << ""
                                 << "Raw TCP"
                                 << "";
        QTest::newRow("a host with a blank") << "dev server"
                                             << "4001"
                                             << "Raw TCP"
                                             << "";
        QTest::newRow("a host with a path") << "devserver/x"
                                            << "4001"
                                            << "Raw TCP"
                                            << "";
    }

    void networkAddresses()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, protocol);
        QFETCH(QString, written);
        frmMain w;
        frmPorts &f = w.Ports();
        w.mnuPorts_Click();
        // COM 6 has no entry at the start, so no question comes before writing.
        choose(f, 6);
        chooseNetwork(f, host, port, protocol);
        f.cmdAssign->click();
        // For a refused address the link text is empty, meaning nothing was written.
        QCOMPARE(linkText(com(6)), written);
        QCOMPARE(desktop().warnings.size(), written.isEmpty() ? 1 : 0);
        if (written.isEmpty())
            QCOMPARE(desktop().warnings.front().text, SettingsTexts::NoAddress);
        else
            QCOMPARE(PortName::device(6, TestEnvironment::dataFolder()), written);
        QVERIFY(desktop().questions.isEmpty());
    }

    // A link made by hand is the operator's: replacing or clearing it asks, and No leaves it.
    void replacingAndClearingAsk_data()
    {
        // `entry` is either a link made by hand or a plain file. `clear` chooses None instead of a
        // network address. `question` is the exact text that must be asked.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<QString>("question");

        QTest::newRow("replace a hand-made link") << "link" << false
                                                  << "COM 1 now stands for /dev/ttyACM0, which was set outside this "
                                                     "window.\n\nReplace it with tcp://devserver:4001?";
        QTest::newRow("clear a hand-made link")
            << "link" << true
            << "COM 1 now stands for /dev/ttyACM0, which was set outside this window.\n\nClear it, so that COM 1 is "
               "the built-in port /dev/ttyS0 again?";
        // A plain file in place of a link is described as such, with its name, in the question.
        QTest::newRow("replace a file")
            << "file" << false
            << "COM 1 now stands for a file named com1 in the data folder (not a link), which was set outside this "
               "window.\n\nReplace it with tcp://devserver:4001?";
    }

    void replacingAndClearingAsk()
    {
        QFETCH(QString, entry);
        QFETCH(bool, clear);
        QFETCH(QString, question);
        // Makes COM 1's entry outside the window: a link to /dev/ttyACM0, or a one-byte file.
        const auto put = [&] {
            if (entry == "link")
                return QFile::link(QStringLiteral("/dev/ttyACM0"), com(1));
            QFile file(com(1));
            return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
        };
        QVERIFY(put());
        frmMain w;
        frmPorts &f = w.Ports();
        w.mnuPorts_Click();
        choose(f, 1);
        if (clear)
            f.optNone->setChecked(true);
        else
            chooseNetwork(f, "devserver", "4001", "Raw TCP");
        // For the file case this reads empty, since a plain file is no link.
        const QString before = linkText(com(1));

        // No to the one question the first click asks.
        desktop().answers = {false};
        f.cmdAssign->click();
        QCOMPARE(desktop().questions.size(), 1);
        QCOMPARE(desktop().questions.front().title, SettingsTexts::PortsTitle);
        QCOMPARE(desktop().questions.front().text, question);
        // A link to the missing /dev/ttyACM0 is dangling, so exists() alone would be false.
        // isSymLink() covers that case.
        QVERIFY(QFileInfo::exists(com(1)) || QFileInfo(com(1)).isSymLink());
        QCOMPARE(linkText(com(1)), before);

        // Yes this time: the second question, and the entry is replaced or cleared.
        desktop().answers = {true};
        f.cmdAssign->click();
        QCOMPARE(desktop().questions.size(), 2);
        QCOMPARE(linkText(com(1)), clear ? QString() : QStringLiteral("tcp://devserver:4001"));
        // After clearing, nothing is left at com1. After replacing, a link is.
        QCOMPARE(QFileInfo(com(1)).isSymLink() || QFileInfo::exists(com(1)), !clear);

        // From now on the entry is the window's own: no more questions for it.
        chooseNetwork(f, "devserver", "4009", "RFC 2217");
        f.cmdAssign->click();
        f.optNone->setChecked(true);
        f.cmdAssign->click();
        QCOMPARE(desktop().questions.size(), 2);
        QVERIFY(!QFileInfo(com(1)).isSymLink());
        QVERIFY(desktop().warnings.isEmpty());
    }

    // What the window assigns is what the program opens: COM 1 moved from one emulated line to another, with the
    // question (the first line's link is the emulator's, not the window's), and a connect reaches the second.
    void aConnectReachesTheAssignedLine()
    {
        // The fixture's main window starts with COM 1 linked to its own emulated line, a link the
        // Ports window did not make, so replacing it asks.
        WindowFixture f;
        QVERIFY(f.line.started);
        // A second emulated line that COM 1 is moved to.
        EmulatorFixture other(true, 9);
        QVERIFY2(other.started, qPrintable(other.emulator.error()));
        // A value set only on the second line, read back through the main window below, to show
        // the connect reached that line.
        other.processor.pp = 6;
        // Only the second line is on the system list, so it is index 0 in the serial choice.
        systemPorts = {{other.emulator.device(), "emulated line", "", "", ""}};

        f.window.mnuPorts_Click();
        frmPorts &ports = f.window.Ports();
        choose(ports, 1);
        ports.optSerial->setChecked(true);
        ports.cmbSerial->setCurrentIndex(0);
        // Yes to replacing the fixture's link.
        desktop().answers = {true};
        QTest::keyClick(ports.cmbSerial, Qt::Key_Return); // Enter presses Assign
        QCOMPARE(desktop().questions.size(), 1);
        QCOMPARE(linkText(com(1)), other.emulator.device());
        QCOMPARE(row(ports, 1), QStringLiteral("COM 1 | %1 | present: emulated line").arg(other.emulator.device()));

        probe(f.window).cmdConnect()->click();
        QTRY_COMPARE(WindowLook::banners(f.window), QStringList{"Connected"});
        // The second line received the connect's traffic, and the first line below received
        // nothing.
        QVERIFY(other.received.startsWith("90x"));
        QVERIFY(f.line.received.isEmpty());
        QCOMPARE(probe(f.window).PP_Level(), qint16(6));
        probe(f.window).cmdConnect()->click();

        // Cleared: COM 1 is the built-in port again, and the window did that without asking.
        ports.optNone->setChecked(true);
        // The link was written by the window, so clearing it adds no question to the one counted
        // above.
        ports.cmdAssign->click();
        QCOMPARE(desktop().questions.size(), 1);
        QVERIFY(!QFileInfo(com(1)).isSymLink());
        QCOMPARE(PortName::device(1, TestEnvironment::dataFolder()), QStringLiteral("/dev/ttyS0"));
    }

    // A data folder that cannot be written: the window says so plainly, and nothing is half-written.
    void aDataFolderThatCannotBeWritten()
    {
        QTemporaryDir root;
        // A plain file named blocker. The data folder is put beneath it, so the folder can never
        // be made, because its parent is a file.
        QFile blocker(root.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString folder = blocker.fileName() + QStringLiteral("/Sonarelle");
        // The window gets this data folder in place of the test's own.
        frmPorts f(nullptr, folder);
        f.show();
        choose(f, 2);
        chooseNetwork(f, "devserver", "4001", "RFC 2217");
        f.cmdAssign->click();
        QCOMPARE(desktop().warnings.size(), 1);
        QCOMPARE(desktop().warnings.front().title, SettingsTexts::PortsTitle);
        // Whatever the system's reason:
        QVERIFY2(desktop().warnings.front().text.startsWith(SettingsTexts::dataFolderNotMade(folder, {}).chopped(1)),
                 qPrintable(desktop().warnings.front().text));
        QVERIFY(desktop().warnings.front().text.endsWith(SettingsTexts::notWritten({}, QStringLiteral("COM 2"))));
        // Nothing was made beside the blocker, not even a part of the folder.
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"blocker"});
        QCOMPARE(row(f, 2), QStringLiteral("COM 2 | /dev/ttyS1 | none: the built-in port"));
        // The host and option stay as entered, so Assign can be pressed again once the folder is
        // mended.
        QVERIFY(f.optNetwork->isChecked()); // the choice stays for another try
        QCOMPARE(f.txtHost->text(), QStringLiteral("devserver"));
    }

    // A TLS address assigned: the window shows the certificate its server presents and asks. No trusts nothing (a
    // connect is refused); Assign again asks again, and Yes pins it, after which a connect goes through and
    // nothing more is asked.
    void aTlsAddressIsTrustedOnTheOperatorsWord()
    {
        WindowFixture f;
        QVERIFY(f.line.started);
        Certificates certificates;
        // The TLS server stands in front of the fixture's own emulated line, so a connect that
        // passes the trust check reaches it.
        TlsServer server(f.line.emulator.device(), certificates);
        // On failure the server process's output is printed, when a server was made at all.
        QVERIFY2(server.started, qPrintable(server.server ? server.server->process.readAll() : QByteArray()));
        f.window.mnuPorts_Click();
        frmPorts &ports = f.window.Ports();
        choose(ports, 1);
        chooseNetwork(ports, "127.0.0.1", QString::number(server.server->port), "Raw TCP in TLS");

        // The answers are used in the order asked: first the question about replacing COM 1's
        // link, then the trust question.
        desktop().answers = {true, false}; // replace the emulator's link; do not trust
        ports.cmdAssign->click();
        const QString target = QStringLiteral("tcp+tls://%1").arg(server.address());
        // The link is written even though trust was refused. Assigning and trusting are separate
        // steps.
        QCOMPARE(linkText(com(1)), target);
        QCOMPARE(row(ports, 1),
                 QStringLiteral("COM 1 | %1 | device server, raw TCP in TLS; no certificate pinned").arg(target));
        QCOMPARE(desktop().questions.size(), 2);
        // The second question, the one about the certificate.
        const FakeDesktop::Box asked = desktop().questions[1];
        QCOMPARE(asked.title, SettingsTexts::PortsTitle);
        QVERIFY(!asked.warning);
        QVERIFY2(asked.text.contains(QStringLiteral("SHA-256 fingerprint: %1\n").arg(server.fingerprint)),
                 qPrintable(asked.text));
        QVERIFY(asked.text.contains(QStringLiteral("Subject: CN=devserver")));
        QVERIFY(asked.text.contains(QStringLiteral("Trust this certificate for %1?").arg(server.address())));
        QVERIFY(asked.text.contains(QStringLiteral("a connect on COM 1 is refused")));
        // Nothing is pinned, and the trust file is not even created.
        QVERIFY(!pinned(server.address()));
        QVERIFY(!QFileInfo::exists(TrustStore::defaultPath()));
        QVERIFY(desktop().warnings.isEmpty());

        // With nothing pinned, the connect is refused with a warning naming the presented
        // fingerprint. The port stays closed and the line receives nothing.
        probe(f.window).cmdConnect()->click();
        QTRY_COMPARE(desktop().warnings.size(), 1);
        QVERIFY2(desktop().warnings.front().text.contains(server.fingerprint),
                 qPrintable(desktop().warnings.front().text));
        QVERIFY(!probe(f.window).MSComm1().PortOpen());
        QVERIFY(f.line.received.isEmpty());

        // Clears the recorded boxes and answers, so the counts below start over.
        desktop().reset();
        desktop().answers = {true};
        // Assign again asks the same trust question, since the link is already the window's own.
        // Yes pins the fingerprint.
        ports.cmdAssign->click();
        QCOMPARE(desktop().questions.size(), 1);
        QCOMPARE(desktop().questions.front().text, asked.text);
        QCOMPARE(pinned(server.address()), server.fingerprint);
        QCOMPARE(row(ports, 1),
                 QStringLiteral("COM 1 | %1 | device server, raw TCP in TLS; certificate pinned").arg(target));
        // The pin matches what the server presents, so Assign asks nothing more.
        ports.cmdAssign->click();
        QCOMPARE(desktop().questions.size(), 1);

        probe(f.window).cmdConnect()->click();
        QTRY_COMPARE(WindowLook::banners(f.window), QStringList{"Connected"});
        QVERIFY(f.line.received.startsWith("90x"));
        probe(f.window).cmdConnect()->click();
        QVERIFY(desktop().warnings.isEmpty());
    }

    // Another certificate pinned for the address: both fingerprints and the warning, No the default; No keeps
    // the pin, Yes replaces it.
    void aChangedCertificateWarns()
    {
        // A bare emulated line is enough here, since no connect is made.
        EmulatorFixture line(true, 9);
        QVERIFY(line.started);
        Certificates certificates;
        TlsServer server(line.emulator.device(), certificates);
        QVERIFY(server.started);
        // A second certificate that no server presents. Its fingerprint is pinned for the server's
        // address, so the certificate the server presents differs from the pin.
        QVERIFY(certificates.make(QStringLiteral("before"), QStringLiteral("/CN=devserver")));
        const QString before = Certificates::fingerprint(certificates.cert(QStringLiteral("before")));
        QString error;
        QVERIFY2(TrustStore().pin(server.address(), before, &error), qPrintable(error));

        frmMain w;
        frmPorts &f = w.Ports();
        w.mnuPorts_Click();
        choose(f, 6);
        chooseNetwork(f, "127.0.0.1", QString::number(server.server->port), "RFC 2217 in TLS");
        // No to the warning about the changed certificate.
        desktop().answers = {false};
        f.cmdAssign->click();
        // The link is written whatever the answer about trust.
        QCOMPARE(linkText(com(6)), QStringLiteral("rfc2217+tls://%1").arg(server.address()));
        QCOMPARE(desktop().questions.size(), 1);
        const FakeDesktop::Box asked = desktop().questions.front();
        QVERIFY(asked.warning);
        QVERIFY2(asked.text.startsWith(QStringLiteral("WARNING: ")), qPrintable(asked.text));
        QVERIFY(asked.text.contains(QStringLiteral("Trusted SHA-256 fingerprint: %1\n").arg(before)));
        QVERIFY(asked.text.contains(QStringLiteral("Presented SHA-256 fingerprint: %1\n").arg(server.fingerprint)));
        QVERIFY(asked.text.contains(QStringLiteral("Someone may be in the middle of the line")));
        // No leaves the old pin in place.
        QCOMPARE(pinned(server.address()), before);

        // Yes, on the same warning asked again, replaces the pin with the fingerprint presented.
        desktop().answers = {true};
        f.cmdAssign->click();
        QCOMPARE(desktop().questions.size(), 2);
        QCOMPARE(desktop().questions.back().text, asked.text);
        QCOMPARE(pinned(server.address()), server.fingerprint);
        // The pin now matches, so no further question is asked.
        f.cmdAssign->click();
        QCOMPARE(desktop().questions.size(), 2);
        QVERIFY(desktop().warnings.isEmpty());
    }

    // A damaged trust file is left for a person to mend: the list says so, and the check tells it rather than ask
    // a question whose Yes could pin nothing.
    void aDamagedTrustFileIsLeftAsItIs()
    {
        EmulatorFixture line(true, 9);
        QVERIFY(line.started);
        Certificates certificates;
        TlsServer server(line.emulator.device(), certificates);
        QVERIFY(server.started);
        QFile damaged(TrustStore::defaultPath());
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // A line whose second field is no fingerprint, so the trust store cannot load.
        QVERIFY(damaged.write("127.0.0.1:4001 not-a-fingerprint\n") > 0);
        damaged.close();

        frmMain w;
        frmPorts &f = w.Ports();
        w.mnuPorts_Click();
        choose(f, 6);
        chooseNetwork(f, "127.0.0.1", QString::number(server.server->port), "Raw TCP in TLS");
        // No trust question is asked, since Yes would have no readable file to pin into. One
        // warning names the file instead.
        f.cmdAssign->click();
        QVERIFY2(desktop().questions.isEmpty(), qPrintable(desktop().questions.value(0).text));
        QCOMPARE(desktop().warnings.size(), 1);
        const QString told = desktop().warnings.front().text;
        QVERIFY2(told.contains(QStringLiteral("no certificate can be trusted: ")), qPrintable(told));
        QVERIFY(told.contains(TrustStore::defaultPath()));
        QVERIFY(told.endsWith(QStringLiteral("a connect on COM 6 is refused.")));
        QVERIFY(row(f, 6).endsWith(QStringLiteral("device server, raw TCP in TLS; the trust file cannot be read")));
        // The file still holds exactly what was written, byte for byte.
        QVERIFY(damaged.open(QIODevice::ReadOnly));
        QCOMPARE(damaged.readAll(), QByteArrayLiteral("127.0.0.1:4001 not-a-fingerprint\n"));
    }

    // A certificate valid for the host under the certificate authorities the system trusts needs no question,
    // and nothing is pinned for it; with a damaged trust file every connect is refused, and the check says so.
    void aCertificateTheAuthoritiesVouchForNeedsNoQuestion()
    {
        EmulatorFixture line(true, 9);
        QVERIFY(line.started);
        Certificates certificates;
        // A certificate authority of the test's own, marked as one able to sign certificates.
        QVERIFY(certificates.make(
            QStringLiteral("ca"), QStringLiteral("/CN=Sonarelle test authority"), {},
            {QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("keyUsage=critical,keyCertSign")}));
        TlsServer server(line.emulator.device(), certificates, QStringLiteral("ca"),
                         {QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("basicConstraints=CA:FALSE")});
        QVERIFY(server.started);
        const QSslConfiguration system = QSslConfiguration::defaultConfiguration();
        // Puts the default configuration back when the test returns, including an early return
        // from a failed check, so later tests see the system's authorities only.
        const auto restore = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(system); });
        QSslConfiguration withTestAuthority = system;
        withTestAuthority.addCaCertificates(certificates.cert(QStringLiteral("ca")));
        // The window's check trusts what the default configuration trusts, now including the
        // test's authority.
        QSslConfiguration::setDefaultConfiguration(withTestAuthority);

        frmMain w;
        frmPorts &f = w.Ports();
        w.mnuPorts_Click();
        choose(f, 6);
        chooseNetwork(f, "127.0.0.1", QString::number(server.server->port), "Raw TCP in TLS");
        f.cmdAssign->click();
        QCOMPARE(linkText(com(6)), QStringLiteral("tcp+tls://%1").arg(server.address()));
        // A certificate the authorities vouch for asks nothing, warns nothing and is not pinned.
        QVERIFY2(desktop().questions.isEmpty(), qPrintable(desktop().questions.value(0).text));
        QVERIFY2(desktop().warnings.isEmpty(), qPrintable(desktop().warnings.value(0).text));
        QVERIFY(!pinned(server.address()));

        QFile damaged(TrustStore::defaultPath());
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        QVERIFY(damaged.write("127.0.0.1:4001 not-a-fingerprint\n") > 0);
        damaged.close();
        // Once the trust file is damaged, even this certificate is refused. The warning names the
        // file, and no question is asked.
        f.cmdAssign->click();
        QVERIFY(desktop().questions.isEmpty());
        QCOMPARE(desktop().warnings.size(), 1);
        QVERIFY2(desktop().warnings.front().text.contains(TrustStore::defaultPath()),
                 qPrintable(desktop().warnings.front().text));
    }

    // A server that cannot be reached or speaks no TLS: told once, the assignment kept as chosen, nothing pinned.
    void aServerThatCannotBeCheckedIsToldOnce_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::addColumn<QString>("why"); // in the message; empty: any reason the system gives
        // `why` is empty here, so the message only has to start with the fixed prefix.
        QTest::newRow("nobody listens") << false << QString();
        // A server that answers in plain text gives the window's own "not TLS" reason.
        QTest::newRow("no TLS on the port") << true << TlsTexts::NotTls;
    }

    void aServerThatCannotBeCheckedIsToldOnce()
    {
        QFETCH(bool, listening);
        QFETCH(QString, why);
        QTcpServer plain; // answers a TLS greeting in plain text, as a raw port does
        // Each connection is answered with plain text rather than a TLS greeting.
        QObject::connect(&plain, &QTcpServer::newConnection, [&plain] {
            while (QTcpSocket *s = plain.nextPendingConnection())
                s->write("login: ");
        });
        // Only the listening case needs the server. Otherwise a free port is chosen on which
        // nobody listens.
        QVERIFY(!listening || plain.listen(QHostAddress::LocalHost));
        const quint16 port = listening ? plain.serverPort() : Ser2NetFixture::freePort();
        const QString target = QStringLiteral("tcp+tls://127.0.0.1:%1").arg(port);

        frmMain w;
        frmPorts &f = w.Ports();
        w.mnuPorts_Click();
        choose(f, 6);
        chooseNetwork(f, "127.0.0.1", QString::number(port), "Raw TCP in TLS");
        f.cmdAssign->click();
        // The link is written as chosen even though the check failed.
        QCOMPARE(linkText(com(6)), target);
        QCOMPARE(desktop().warnings.size(), 1);
        const QString told = desktop().warnings.front().text;
        // Exactly one warning, starting with the fixed prefix and then the reason.
        QVERIFY2(told.startsWith(QStringLiteral("The device server's certificate could not be checked: ") + why),
                 qPrintable(told));
        QVERIFY(told.contains(QStringLiteral("COM 6 stands for %1 as you chose").arg(target)));
        QVERIFY(told.contains(QStringLiteral("a connect on COM 6 is refused until its certificate is trusted")));
        QVERIFY(desktop().questions.isEmpty());
        // Nothing is pinned and no trust file is made.
        QVERIFY(!QFileInfo::exists(TrustStore::defaultPath()));
        // The check's status line is cleared and Assign is usable again once the check has ended.
        QVERIFY(f.lblCheck->text().isEmpty());
        QVERIFY(f.cmdAssign->isEnabled());
    }

    // While the window checks a certificate it stays live: it shows what it is doing, holds what would change
    // the check, and may be closed; closed, the check ends without a question, the assignment made. The main
    // window is held meanwhile (a Connect would run inside the check), and given back however the check ends.
    void theWindowStaysLiveWhileItChecks()
    {
        // Accepts the connection and never writes, so the TLS handshake waits until the test
        // aborts the socket.
        QTcpServer stalled; // takes the connection and says nothing, until the test lets it go
        QVERIFY(stalled.listen(QHostAddress::LocalHost));
        frmMain w;
        frmPorts &f = w.Ports();
        w.mnuPorts_Click();
        choose(f, 6);
        chooseNetwork(f, "127.0.0.1", QString::number(stalled.serverPort()), "RFC 2217 in TLS");

        // Each field starts at the opposite of what the check must show, so a timer that never
        // fired, or fired too late, fails the checks below.
        struct
        {
            bool looked = false;
            QString shown;
            bool assignEnabled = true, listEnabled = true, closeEnabled = false, visibleAfterClose = true;
            bool connectEnabled = true, menuEnabled = true;
        } during;
        // Fires 300 ms into the check, while the Assign click below has not yet returned.
        QTimer::singleShot(300, &f, [&] {
            during.looked = true;
            during.shown = f.lblCheck->text();
            during.assignEnabled = f.cmdAssign->isEnabled();
            during.listEnabled = f.lstPorts->isEnabled();
            during.closeEnabled = f.cmdClose->isEnabled();
            during.connectEnabled = probe(w).cmdConnect()->isEnabled();
            during.menuEnabled = w.menuBar()->isEnabled();
            // A click on the held Connect button must start nothing while the check runs.
            QTest::mouseClick(probe(w).cmdConnect(), Qt::LeftButton);
            // Escape closes the Ports window in the middle of the check.
            QTest::keyClick(&f, Qt::Key_Escape);
            during.visibleAfterClose = f.isVisible();
            // The server gives up: the check ends at once.
            while (QTcpSocket *s = stalled.nextPendingConnection())
                s->abort();
        });
        // Returns only when the check has ended. The timer ran inside it, as `looked` shows.
        f.cmdAssign->click();
        QVERIFY(during.looked);
        QCOMPARE(during.shown, SettingsTexts::checking(QStringLiteral("127.0.0.1:%1").arg(stalled.serverPort())));
        QVERIFY(!during.assignEnabled);
        QVERIFY(!during.listEnabled);
        QVERIFY(during.closeEnabled);
        QVERIFY(!during.visibleAfterClose);
        QVERIFY(!during.connectEnabled);
        QVERIFY(!during.menuEnabled);
        // Once the check ends, the main window's Connect and menu bar are given back.
        QVERIFY(probe(w).cmdConnect()->isEnabled());
        QVERIFY(w.menuBar()->isEnabled());
        QVERIFY(desktop().questions.isEmpty());
        QVERIFY(desktop().warnings.isEmpty());
        // The window was closed, yet the assignment still stands, with no question and no warning.
        QCOMPARE(linkText(com(6)), QStringLiteral("rfc2217+tls://127.0.0.1:%1").arg(stalled.serverPort()));
        QVERIFY(f.lblCheck->text().isEmpty());
        QVERIFY(f.cmdAssign->isEnabled());
        QVERIFY(f.lstPorts->isEnabled());
    }

    // This computer's certificate: made on request for the name chosen, its key readable by its owner only, the
    // certificate shown to copy and the key nowhere; a new one only after the question.
    void thisComputersCertificate()
    {
        frmMain w;
        frmPorts &f = w.Ports();
        w.mnuPorts_Click();
        // init removed any identity, so there is none to show and nothing to copy.
        QCOMPARE(f.lblIdentity->text(), SettingsTexts::NoIdentity);
        QCOMPARE(f.txtCommonName->text(), ClientIdentity::defaultCommonName());
        QVERIFY(f.txtCertificate->toPlainText().isEmpty());
        QVERIFY(f.txtCertificate->isReadOnly());
        QVERIFY(!f.cmdCopy->isEnabled());

        // Enter in the common name makes the certificate, and assigns nothing.
        choose(f, 6);
        chooseNetwork(f, "devserver", "4001", "Raw TCP");
        f.txtCommonName->setText(QStringLiteral("operator-7"));
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.txtCommonName->setFocus();
        QTest::keyClick(f.txtCommonName, Qt::Key_Return);
        QVERIFY(!QFileInfo(com(6)).isSymLink());
        QVERIFY(desktop().questions.isEmpty());
        QVERIFY2(desktop().warnings.isEmpty(), qPrintable(desktop().warnings.value(0).text));
        const ClientIdentity identity;
        namespace fs = std::filesystem;
        // The key's permissions are exactly read and write for its owner, with no bits for group
        // or others.
        QCOMPARE(fs::status(QFile::encodeName(identity.keyPath()).toStdString()).permissions(),
                 fs::perms::owner_read | fs::perms::owner_write);
        QFile file(identity.certificatePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pem = file.readAll();
        QVERIFY(pem.startsWith("-----BEGIN CERTIFICATE-----"));
        // The shown text is the certificate file, byte for byte.
        QCOMPARE(f.txtCertificate->toPlainText().toLatin1(), pem);
        const QString fingerprint = Certificates::fingerprint(identity.certificatePath());
        QVERIFY(!fingerprint.isEmpty());
        // The label gives the common name together with the fingerprint openssl computes for the
        // certificate.
        QCOMPARE(f.lblIdentity->text(), SettingsTexts::identity(QStringLiteral("operator-7"), fingerprint));
        QCOMPARE(Certificates::run({QStringLiteral("x509"), QStringLiteral("-noout"), QStringLiteral("-subject"),
                                    QStringLiteral("-in"), identity.certificatePath()})
                     .value_or(QString())
                     .trimmed(),
                 QStringLiteral("subject=CN = operator-7"));
        QVERIFY(f.cmdCopy->isEnabled());
        f.cmdCopy->click();
        QCOMPARE(QGuiApplication::clipboard()->text().toLatin1(), pem);
        // Gathers every text the window shows in labels, line edits and plain-text boxes, to show
        // that no private key is among them.
        const auto shown = [&f] {
            QString all;
            for (QLabel *l : f.findChildren<QLabel *>())
                all += l->text();
            for (QLineEdit *e : f.findChildren<QLineEdit *>())
                all += e->text();
            for (QPlainTextEdit *e : f.findChildren<QPlainTextEdit *>())
                all += e->toPlainText();
            return all;
        };
        QVERIFY(!shown().contains(QStringLiteral("PRIVATE")));

        // Replacing asks first; No keeps the one there is.
        f.txtCommonName->setText(QStringLiteral("operator-8"));
        // No to replacing, so the certificate made for operator-7 stays.
        desktop().answers = {false};
        f.cmdMakeIdentity->click();
        QCOMPARE(desktop().questions.size(), 1);
        QCOMPARE(desktop().questions.front().text,
                 SettingsTexts::replaceIdentity(QStringLiteral("operator-7"), fingerprint));
        QCOMPARE(Certificates::fingerprint(identity.certificatePath()), fingerprint);

        // A name a certificate cannot carry: told, and the one there is stays.
        f.txtCommonName->setText(QString(65, u'x'));
        desktop().answers = {true};
        f.cmdMakeIdentity->click();
        QCOMPARE(desktop().warnings.size(), 1);
        QVERIFY(desktop().warnings.front().text.startsWith(QStringLiteral("No certificate was made: ")));
        QCOMPARE(Certificates::fingerprint(identity.certificatePath()), fingerprint);

        f.txtCommonName->setText(QStringLiteral("operator-8"));
        desktop().answers = {true};
        f.cmdMakeIdentity->click();
        // One question for each of the three Make clicks.
        QCOMPARE(desktop().questions.size(), 3);
        const QString renewed = Certificates::fingerprint(identity.certificatePath());
        QVERIFY(!renewed.isEmpty() && renewed != fingerprint);
        QCOMPARE(f.lblIdentity->text(), SettingsTexts::identity(QStringLiteral("operator-8"), renewed));
        // A renewed key keeps the owner-only permissions.
        QCOMPARE(fs::status(QFile::encodeName(identity.keyPath()).toStdString()).permissions(),
                 fs::perms::owner_read | fs::perms::owner_write);
        QVERIFY(!shown().contains(QStringLiteral("PRIVATE")));
    }

    // The certificate as the window shows it is what a device server that checks its clients needs: copied into
    // the server's allowed_certs, a connect through the window goes through.
    void aServerThatChecksClientsTakesTheCertificateShown()
    {
        WindowFixture f;
        QVERIFY(f.line.started);
        f.window.mnuPorts_Click();
        frmPorts &ports = f.window.Ports();
        // No identity exists yet, so making one asks nothing.
        ports.txtCommonName->setText(QStringLiteral("operator-7"));
        ports.cmdMakeIdentity->click();
        ports.cmdCopy->click();

        QTemporaryDir authdir;
        // The server looks for allowed certificates in a folder named after the client's common
        // name inside authdir.
        const QString allowed = authdir.filePath(QStringLiteral("operator-7/allowed_certs"));
        QVERIFY(QDir().mkpath(allowed));
        QFile copied(QDir(allowed).filePath(QStringLiteral("sonarelle.pem")));
        QVERIFY(copied.open(QIODevice::WriteOnly));
        QVERIFY(copied.write(QGuiApplication::clipboard()->text().toLatin1()) > 0);
        copied.close();
        // openssl rehash adds the hash-named links the server uses to find certificates in the
        // folder. An optional that holds a value counts as true.
        QVERIFY(Certificates::run({QStringLiteral("rehash"), allowed}));
        Certificates certificates;
        // Passing authdir turns on the server's check of client certificates.
        TlsServer server(f.line.emulator.device(), certificates, {}, {}, authdir.path());
        QVERIFY(server.started);

        choose(ports, 1);
        chooseNetwork(ports, "127.0.0.1", QString::number(server.server->port), "Raw TCP in TLS");
        // Both Yes: replace the fixture's link to its emulated line, then trust the server's
        // certificate.
        desktop().answers = {true, true}; // replace the emulator's link; trust
        ports.cmdAssign->click();
        QCOMPARE(desktop().questions.size(), 2);
        QCOMPARE(pinned(server.address()), server.fingerprint);
        probe(f.window).cmdConnect()->click();
        QTRY_COMPARE(WindowLook::banners(f.window), QStringList{"Connected"});
        QVERIFY(f.line.received.startsWith("90x"));
        probe(f.window).cmdConnect()->click();
        QVERIFY2(desktop().warnings.isEmpty(), qPrintable(desktop().warnings.value(0).text));
    }

    void keyboard()
    {
        frmMain w;
        frmPorts &f = w.Ports();
        w.mnuPorts_Click();
        // Each access key may belong to one caption only. Each key mapped to more than one fails
        // and prints its captions.
        const QMap<QChar, QStringList> keys = accessKeys(&f);
        for (auto k = keys.begin(); k != keys.end(); ++k)
            QVERIFY2(k.value().size() == 1, qPrintable(k.value().join(QStringLiteral(", "))));
        // Thirteen distinct keys among the visible controls.
        QCOMPARE(keys.size(), 13);
        QVERIFY(f.cmdAssign->isDefault());

        // Tab walks the controls in the order they stand.
        const QList<QWidget *> order{f.lstPorts,    f.optSerial, f.cmbSerial, f.optNetwork, f.txtHost, f.txtTcpPort,
                                     f.cmbProtocol, f.optNone,   f.cmdAssign, f.cmdRefresh, f.cmdClose};
        QList<QWidget *> walked;
        // Follows the focus chain from the list and keeps the first visit to each listed control,
        // skipping any other widget, until all eleven are found.
        for (QWidget *next = f.lstPorts; walked.size() < order.size(); next = next->nextInFocusChain())
            if (order.contains(next) && !walked.contains(next))
                walked.append(next);
        QCOMPARE(walked, order);

        // Each label's access key leads to its control.
        for (QLabel *l : {f.lblPorts, f.lblHost, f.lblTcpPort})
            QVERIFY(l->buddy());
        QCOMPARE(f.lblPorts->buddy(), f.lstPorts);

        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Alt+C presses Close.
        QTest::keyClick(&f, Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(!f.isVisible());
    }

    void accessibleNames()
    {
        frmMain w;
        frmPorts &f = w.Ports();
        // The five input controls each need a name for screen readers. A control without one fails
        // and prints its class name.
        for (QWidget *c :
             std::initializer_list<QWidget *>{f.lstPorts, f.cmbSerial, f.txtHost, f.txtTcpPort, f.cmbProtocol})
            QVERIFY2(!c->accessibleName().isEmpty(), c->metaObject()->className());
        QCOMPARE(f.lstPorts->accessibleName(), QStringLiteral("COM ports"));
        QCOMPARE(f.txtHost->accessibleName(), QStringLiteral("Host"));
        QCOMPARE(f.txtTcpPort->accessibleName(), QStringLiteral("TCP port"));
    }
};

// The test program's entry point runs every private slot of tst_frmPorts in order, with init
// before each test and cleanup after it.
SONARELLE_TEST_MAIN(tst_frmPorts)
#include "tst_frmPorts.moc"
