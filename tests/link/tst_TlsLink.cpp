// TLS device servers: Debian's ser2net with an ssl accepter, and with ssl(clientauth), in front of the emulated
// processor, with certificates made by openssl at test time. The line itself (connect, status read, write, proof
// switch) through sonarelle-ctl in this process; the trust of the server's certificate (unknown, changed, out of
// date), this computer's certificate (missing, wrong, accepted), plain and TLS crossed; the pin store and the
// making of this computer's key and certificate on their own.
#include "CoreTestMain.h"
#include "CtlFixture.h"
#include "Ser2NetFixture.h"

#include "common/DataFolder.h"
#include "link/ClientIdentity.h"
#include "link/Fingerprint.h"
#include "link/LinkTexts.h"
#include "link/Pacing.h"
#include "link/PortTarget.h"
#include "link/TlsProbe.h"
#include "link/TlsTexts.h"
#include "link/TrustStore.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpSocket>

#include <csignal>

#include <sys/stat.h>

using namespace CtlFixture;
using Mode = Ser2NetFixture::Mode;
Q_DECLARE_METATYPE(Ser2NetFixture::Mode)

namespace {

constexpr double Rate = 20;
constexpr int NetworkPort = 2; // COM 2 stands for the device server, COM 1 for the emulator's line
const QString Host = QStringLiteral("127.0.0.1");

bool openssl(const QStringList &arguments, const QString &folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral("openssl"), arguments);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A key and a self-signed certificate made by openssl, as a device server's administrator makes them.
struct KeyPair
{
    QString key;
    QString cert;

    QSslCertificate certificate() const
    {
        QFile f(cert);
        return f.open(QIODevice::ReadOnly) ? QSslCertificate(f.readAll()) : QSslCertificate();
    }
    QString fingerprint() const { return Fingerprint::of(certificate()); }
};

// openssl req -x509 makes no certificate in the past; openssl ca does, with its dates given: self-signed, or
// signed by the authority for 127.0.0.1 (with makeSigned's extensions).
bool makeExpired(const QString &folder, const KeyPair &pair, const KeyPair *authority = nullptr)
{
    QFile config(QDir(folder).filePath(QStringLiteral("ca.cnf")));
    QFile index(QDir(folder).filePath(QStringLiteral("index.txt")));
    QFile serial(QDir(folder).filePath(QStringLiteral("serial")));
    if (!config.open(QIODevice::WriteOnly) || !index.open(QIODevice::WriteOnly) || !serial.open(QIODevice::WriteOnly))
        return false;
    config.write("[ca]\ndefault_ca=d\n[d]\ndatabase=index.txt\nnew_certs_dir=.\nserial=serial\ndefault_md=sha256\n"
                 "policy=p\n[p]\ncommonName=supplied\n");
    serial.write("01\n");
    config.close();
    index.close();
    serial.close();
    const QStringList signer =
        authority ? QStringList{"-cert", authority->cert, "-keyfile", authority->key, "-extfile", "host.ext"}
                  : QStringList{"-selfsign", "-keyfile", pair.key};
    return openssl({"ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", pair.key}, folder)
           && openssl({"req", "-new", "-key", pair.key, "-subj", authority ? "/CN=127.0.0.1" : "/CN=expired-ser2net",
                       "-out", "expired.csr"},
                      folder)
           && openssl(QStringList{"ca", "-batch", "-config", "ca.cnf", "-in", "expired.csr", "-startdate",
                                  "20200101000000Z", "-enddate", "20200201000000Z", "-notext", "-out", pair.cert}
                          + signer,
                      folder);
}

KeyPair makePair(const QString &folder, const QString &name, const QString &commonName)
{
    KeyPair pair{QDir(folder).filePath(name + QStringLiteral(".key")),
                 QDir(folder).filePath(name + QStringLiteral(".crt"))};
    if (!openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout", pair.key,
                  "-out", pair.cert, "-days", "30", "-subj", "/CN=" + commonName},
                 folder))
        return {};
    return pair;
}

// A certificate authority of the test's own, and a certificate it signed for 127.0.0.1.
bool makeSigned(const QString &folder, const KeyPair &ca, const KeyPair &host)
{
    QFile extensions(QDir(folder).filePath(QStringLiteral("host.ext")));
    if (!extensions.open(QIODevice::WriteOnly))
        return false;
    extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
    extensions.close();
    return openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout", ca.key,
                    "-out", ca.cert, "-days", "30", "-subj", "/CN=Test Authority", "-addext",
                    "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign"},
                   folder)
           && openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout", host.key,
                       "-out", "host.csr", "-subj", "/CN=127.0.0.1"},
                      folder)
           && openssl({"x509", "-req", "-in", "host.csr", "-CA", ca.cert, "-CAkey", ca.key, "-CAcreateserial", "-out",
                       host.cert, "-days", "30", "-extfile", extensions.fileName()},
                      folder);
}

QString trustFile()
{
    return TrustStore::defaultPath();
}

// What the opening refuses, as the ctl tells it.
QString portError(const QString &address, const QString &reason)
{
    return "sonarelle-ctl: " + LinkTexts::openFailure(QStringLiteral("COM 2"), address, reason) + u'\n';
}

// As the line sees the certificate: validForHost is what its handshake found.
ServerCertificate judged(const Ser2NetFixture &server, const KeyPair &pair, const std::optional<QString> &pin = {},
                         bool validForHost = false)
{
    return ServerCertificate::presented(QStringLiteral("127.0.0.1:%1").arg(server.port), {pair.certificate()},
                                        validForHost, pin);
}

Result run(const QString &command, const QStringList &more = {})
{
    return runHere(QStringList{command, QStringLiteral("--port"), QString::number(NetworkPort)} + more);
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class tst_TlsLink : public QObject
{
    Q_OBJECT

    QTemporaryDir keys;
    KeyPair server, other, expired, authority, vouched, vouchedExpired;
    ClientIdentity identity;

    // The emulated processor on COM 1 and ser2net in front of it, COM 2 pointing at ser2net's TLS accepter.
    struct Line
    {
        Line(Mode mode, const std::optional<Ser2NetFixture::Tls> &tls,
             const QString &lineSettings = QStringLiteral("2400n81"))
            : far(FarEnd::Kind::Processor, 1, DataFolder::path(), Rate),
              server(far.emulator.device(), mode, lineSettings, Ser2NetFixture::SecondClient::TakesOver, tls)
        {
            started = far.started && server.started
                      && Ser2NetFixture::link(DataFolder::path(), NetworkPort, server.address());
        }
        FarEnd far;
        Ser2NetFixture server;
        bool started = false;
    };

    Ser2NetFixture::Tls tlsWith(const KeyPair &pair) const { return {pair.key, pair.cert, false, {}}; }

private slots:
    void initTestCase()
    {
        Pacing::setTestClockRate(Rate);
        QVERIFY(keys.isValid());
        server = makePair(keys.path(), QStringLiteral("server"), QStringLiteral("test-ser2net"));
        other = makePair(keys.path(), QStringLiteral("other"), QStringLiteral("test-ser2net"));
        expired = {QDir(keys.path()).filePath(QStringLiteral("expired.key")),
                   QDir(keys.path()).filePath(QStringLiteral("expired.crt"))};
        QVERIFY(!server.cert.isEmpty() && !other.cert.isEmpty());
        QVERIFY(makeExpired(keys.path(), expired));
        QVERIFY(!expired.certificate().isNull());
        authority = {keys.filePath(QStringLiteral("ca.key")), keys.filePath(QStringLiteral("ca.crt"))};
        vouched = {keys.filePath(QStringLiteral("host.key")), keys.filePath(QStringLiteral("host.crt"))};
        QVERIFY(makeSigned(keys.path(), authority, vouched));
        vouchedExpired = {keys.filePath(QStringLiteral("vouched-expired.key")),
                          keys.filePath(QStringLiteral("vouched-expired.crt"))};
        QVERIFY(makeExpired(keys.path(), vouchedExpired, &authority));
    }

    void cleanup()
    {
        QFile::remove(trustFile());
        QFile::remove(identity.keyPath());
        QFile::remove(identity.certificatePath());
    }

    void cleanupTestCase() { Pacing::setTestClockRate(1); }

    void addresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("canonical");
        QTest::newRow("rfc2217+tls") << "rfc2217+tls://host:4001" << true << true << "rfc2217+tls://host:4001";
        QTest::newRow("tcp+tls, any case, IPv6") << "TCP+TLS://[::1]:4001" << true << true << "tcp+tls://[::1]:4001";
        QTest::newRow("plain stays plain") << "rfc2217://host:4001" << true << false << "rfc2217://host:4001";
        QTest::newRow("tls alone") << "tls://host:4001" << false << false << "";
        QTest::newRow("ssl is no scheme of ours") << "rfc2217+ssl://host:4001" << false << false << "";
        QTest::newRow("tls without a port") << "tcp+tls://host" << false << false << "";
    }
    void addresses()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(bool, tls);
        QFETCH(QString, canonical);
        const std::optional<PortTarget> t = PortTarget::parse(text);
        QCOMPARE(t.has_value(), valid);
        if (!t)
            return;
        QCOMPARE(t->tls, tls);
        QCOMPARE(t->text(), canonical);
        QCOMPARE(PortTarget::parse(t->text()), t);
    }

    void fingerprints_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        const QString hex = QStringLiteral("64:24:90:F7:A3:20:6B:AF:88:D3:A7:16:97:DF:80:E5:1E:DC:78:89:F0:15:F9:B2:23:"
                                           "89:91:B2:28:B4:BB:17");
        QTest::newRow("as openssl prints it") << "sha256 Fingerprint=" + hex << true;
        QTest::newRow("without colons, lower case") << hex.toLower().remove(u':') << true;
        QTest::newRow("a byte short") << hex.left(hex.size() - 3) << false;
        QTest::newRow("not hex") << QString(hex).replace(u'F', u'G') << false;
        QTest::newRow("SHA-1's length") << hex.left(59) << false;
    }
    void fingerprints()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<QString> f = Fingerprint::parse(text);
        QCOMPARE(f.has_value(), valid);
        if (f)
            QCOMPARE(*f, QStringLiteral("64:24:90:F7:A3:20:6B:AF:88:D3:A7:16:97:DF:80:E5:1E:DC:78:89:F0:15:F9:B2:23:89:"
                                        "91:B2:28:B4:BB:17"));
    }

    // Pins survive a reload, a new pin for an address replaces its line and keeps a person's comments; a damaged
    // file is reported with its line, trusted in nothing, and left byte for byte as it was.
    void trustStore()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("trusted-servers"));
        const QString a = server.fingerprint(), b = other.fingerprint();
        QString error;
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("# the device servers of studio B\n");
        }
        TrustStore store(path);
        QVERIFY(store.pin(QStringLiteral("host:4001"), a.toLower().remove(u':'), &error));
        QVERIFY(store.pin(QStringLiteral("[::1]:4002"), b, &error));
        QVERIFY(store.pin(QStringLiteral("host:4001"), b, &error));
        TrustStore again(path);
        QVERIFY2(again.load(&error), qPrintable(error));
        QCOMPARE(again.pinned(QStringLiteral("host:4001")), b);
        QCOMPARE(again.pinned(QStringLiteral("[::1]:4002")), b);
        QCOMPARE(again.pinned(QStringLiteral("host:4002")), std::nullopt);
        QCOMPARE(contents(path),
                 ("# the device servers of studio B\nhost:4001 " + b + "\n[::1]:4002 " + b + "\n").toUtf8());
        QVERIFY(!store.pin(QStringLiteral("host:4003"), QStringLiteral("AB:CD"), &error));

        for (const QByteArray &damage : {QByteArray("host:4001\n"), QByteArray("host:4001 " + b.toUtf8() + '\n'),
                                         QByteArray("host " + a.toUtf8() + '\n')}) {
            const QByteArray before = contents(path) + damage;
            {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(before);
            }
            QVERIFY(!again.load(&error));
            QVERIFY2(error.contains(path) && error.contains(QStringLiteral("line 4")), qPrintable(error));
            QCOMPARE(again.pinned(QStringLiteral("[::1]:4002")), std::nullopt);
            QVERIFY(!again.pin(QStringLiteral("host:4009"), a, &error));
            QCOMPARE(contents(path), before);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before.left(before.size() - damage.size()));
        }
    }

    // Every spelling of one server's address is one key, whether pinned, looked up, or read from the file: a
    // second spelling of a pinned address in the file is the address twice.
    void trustStoreSpellings_data()
    {
        QTest::addColumn<QString>("pinned");
        QTest::addColumn<QString>("lookedUp");
        QTest::addColumn<QString>("key");
        QTest::newRow("case") << "Server:4001"
                              << "server:4001"
                              << "server:4001";
        QTest::newRow("trailing dot") << "server.:4001"
                                      << "SERVER:4001"
                                      << "server:4001";
        QTest::newRow("IPv6 zeros") << "[0::1]:4001"
                                    << "[::1]:4001"
                                    << "[::1]:4001";
        QTest::newRow("IPv6 case") << "[FE80:0:0::A]:4001"
                                   << "[fe80::a]:4001"
                                   << "[fe80::a]:4001";
        QTest::newRow("IPv4") << "127.0.0.1:4001"
                              << "127.0.0.1:4001"
                              << "127.0.0.1:4001";
    }
    void trustStoreSpellings()
    {
        QFETCH(QString, pinned);
        QFETCH(QString, lookedUp);
        QFETCH(QString, key);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("trusted-servers"));
        QString error;
        TrustStore store(path);
        QVERIFY2(store.pin(pinned, server.fingerprint(), &error), qPrintable(error));
        QCOMPARE(contents(path), (key + u' ' + server.fingerprint() + u'\n').toUtf8());
        QCOMPARE(TrustStore::address(*PortTarget::parse(QStringLiteral("tcp://") + lookedUp)), key);
        QVERIFY2(store.pin(lookedUp, other.fingerprint(), &error), qPrintable(error));
        QCOMPARE(contents(path), (key + u' ' + other.fingerprint() + u'\n').toUtf8());

        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write((pinned + u' ' + server.fingerprint() + u'\n').toUtf8());
        }
        TrustStore read(path);
        QVERIFY2(read.load(&error), qPrintable(error));
        QCOMPARE(read.pinned(lookedUp), server.fingerprint());
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::Append));
            f.write((lookedUp + u' ' + other.fingerprint() + u'\n').toUtf8());
        }
        QVERIFY(!read.load(&error));
        QVERIFY2(error.contains(QStringLiteral("line 2")), qPrintable(error));
    }

    // This computer's key and certificate: the key its owner's alone, the certificate self-signed for the name,
    // usable by Qt as the pair it presents; a name that would make no folder on the server is refused, and the
    // pair there was stays.
    void clientIdentity()
    {
        QString error;
        QVERIFY(!identity.exists());
        QVERIFY(identity.certificatePem().isEmpty());
        QVERIFY2(identity.make(QStringLiteral("studio-b"), &error), qPrintable(error));
        QVERIFY(identity.exists());
        struct stat st
        {};
        QCOMPARE(::stat(QFile::encodeName(identity.keyPath()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        QCOMPARE(identity.commonName(), QStringLiteral("studio-b"));
        const QSslCertificate cert(identity.certificatePem());
        QVERIFY(!cert.isNull());
        QVERIFY(cert.isSelfSigned());
        QCOMPARE(cert.issuerInfo(QSslCertificate::CommonName), QStringList{QStringLiteral("studio-b")});
        QCOMPARE(identity.fingerprint(), Fingerprint::of(cert));
        QVERIFY(!identity.certificatePem().contains("PRIVATE"));
        QSslCertificate loaded;
        QSslKey key;
        QVERIFY(identity.load(&loaded, &key));
        QCOMPARE(loaded, cert);
        QCOMPARE(key.algorithm(), QSsl::Ec);
        QCOMPARE(QSslKey(key.toPem(), QSsl::Ec).isNull(), false);

        const QString before = identity.fingerprint();
        for (const QString &bad : {QString(), QStringLiteral("a/b"), QStringLiteral(".."), QString(65, u'x')}) {
            QVERIFY(!identity.make(bad, &error));
            QCOMPARE(identity.fingerprint(), before);
        }
        QVERIFY(identity.make(QStringLiteral("studio-b"), &error));
        QVERIFY(identity.fingerprint() != before);
        QVERIFY(!ClientIdentity::defaultCommonName().isEmpty());
    }

    // A new pair that cannot be put in place leaves the old key with the old certificate, whichever of the two
    // fails; a key that is not the certificate's is not presented, and is told as that.
    void clientIdentityStaysAPair()
    {
        QString error;
        QVERIFY2(identity.make(QStringLiteral("studio-b"), &error), qPrintable(error));
        const QString fingerprint = identity.fingerprint();
        const QByteArray key = contents(identity.keyPath());
        const QStringList files = QDir(DataFolder::path()).entryList(QDir::Files);
        for (const QString &blocked : {identity.keyPath(), identity.certificatePath()}) {
            // A folder in the file's place cannot be renamed over.
            const QString aside = blocked + QStringLiteral(".aside");
            QVERIFY(QFile::rename(blocked, aside));
            QVERIFY(QDir().mkpath(blocked + QStringLiteral("/in")));
            QVERIFY(!identity.make(QStringLiteral("studio-c"), &error));
            QVERIFY(QDir(blocked).removeRecursively());
            QVERIFY(QFile::rename(aside, blocked));
            QCOMPARE(identity.fingerprint(), fingerprint);
            QCOMPARE(contents(identity.keyPath()), key);
            QCOMPARE(QDir(DataFolder::path()).entryList(QDir::Files), files);
        }
        QSslCertificate certificate;
        QSslKey presented;
        QVERIFY(identity.load(&certificate, &presented));
        QCOMPARE(identity.trouble(), QString());

        QVERIFY(QFile::remove(identity.keyPath()));
        QVERIFY(QFile::copy(other.key, identity.keyPath()));
        QVERIFY(!identity.load(&certificate, &presented));
        QVERIFY2(identity.trouble().contains(QStringLiteral("does not belong to its certificate")),
                 qPrintable(identity.trouble()));
        QVERIFY(identity.trouble().contains(identity.keyPath()));
    }

    // What the Ports window shows before it asks: the facts of the server's certificate, and its pin.
    void probe()
    {
        Line line(Mode::Rfc2217, tlsWith(server));
        QVERIFY(line.started);
        const PortTarget target = *PortTarget::parse(line.server.address());
        QString error;
        std::optional<ServerCertificate> c = TlsProbe::fetch(target, &error);
        QVERIFY2(c, qPrintable(error));
        const QSslCertificate expected = server.certificate();
        QCOMPARE(c->fingerprint, server.fingerprint());
        QCOMPARE(c->subject, QStringLiteral("CN=test-ser2net"));
        QCOMPARE(c->issuer, QStringLiteral("CN=test-ser2net"));
        QCOMPARE(c->notBefore, expected.effectiveDate());
        QCOMPARE(c->notAfter, expected.expiryDate());
        QCOMPARE(c->address, TrustStore::address(target));
        QVERIFY(!c->validForHost);
        QCOMPARE(c->pin, ServerCertificate::Pin::None);
        QVERIFY(!c->trusted());
        QVERIFY(TrustStore().pin(c->address, c->fingerprint, &error));
        c = TlsProbe::fetch(target, &error);
        QVERIFY2(c, qPrintable(error));
        QCOMPARE(c->pin, ServerCertificate::Pin::Matches);
        QVERIFY(c->trusted());
        QCOMPARE(line.far.received, QByteArray()); // nothing of the line crossed

        PortTarget plain = target;
        plain.tls = false;
        QVERIFY(!TlsProbe::fetch(plain, &error));
    }

    // Pinned with sonarelle-ctl trust as an operator copies the fingerprint, then connect, status read, settings
    // write and proof switch through the TLS line; in RFC 2217 mode ser2net starts the line at 9600 7E1, so the
    // program's settings must have crossed inside TLS.
    void throughTls_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::newRow("rfc2217+tls") << Mode::Rfc2217;
        QTest::newRow("tcp+tls") << Mode::Raw;
    }
    void throughTls()
    {
        QFETCH(Mode, mode);
        Line line(mode, tlsWith(server), mode == Mode::Rfc2217 ? QStringLiteral("9600e71") : QStringLiteral("2400n81"));
        QVERIFY(line.started);
        line.far.processor.setStatus("6x1x4x0x0x");

        Result r = run(QStringLiteral("trust"));
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains("SHA-256 fingerprint: " + server.fingerprint()), qPrintable(r.out));
        QVERIFY(r.out.contains(QStringLiteral("pinned: no")));
        QVERIFY(!QFile::exists(trustFile()));

        r = run(QStringLiteral("trust"),
                {QStringLiteral("--fingerprint"), server.fingerprint().toLower().remove(u':')});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains(QStringLiteral("Pinned ")), qPrintable(r.out + r.err));

        r = run(QStringLiteral("status"));
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, "COM 2 (direct cable): Peak Processing 7, Program Density 2, High EQ +6 dB, Low EQ -6 dB, "
                        "proof mode off\n");
        r = run(QStringLiteral("proof"), {QStringLiteral("on")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(line.far.processor.proof, 1);
        r = run(QStringLiteral("proof"), {QStringLiteral("off")});
        QCOMPARE(r.status, 0);
        QCOMPARE(line.far.processor.proof, 0);
        // Last: ser2net may drop what a client wrote just before it closed (the write's closing "777x"), whether
        // in TLS or not, and a run right after would find it in the middle of its own exchange.
        r = run(QStringLiteral("set"), {QStringLiteral("--peak"), QStringLiteral("3")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(line.far.processor.pp, 2);
    }

    // A certificate that is not to be trusted refuses the line before a byte of it crosses, with the address,
    // the fingerprint seen and where to trust it; a changed one with both fingerprints. The command line refuses
    // the same way, and pins nothing on its own.
    void untrustedCertificate_data()
    {
        QTest::addColumn<QString>("presented");
        QTest::addColumn<QString>("pinned");
        QTest::newRow("unknown") << "server"
                                 << "";
        QTest::newRow("changed") << "server"
                                 << "other";
        QTest::newRow("expired, unknown") << "expired"
                                          << "";
        QTest::newRow("expired, pinned") << "expired"
                                         << "expired";
        // Someone in the middle may present an old certificate of their own: that is told first.
        QTest::newRow("expired, another pinned") << "expired"
                                                 << "other";
    }
    void untrustedCertificate()
    {
        QFETCH(QString, presented);
        QFETCH(QString, pinned);
        const auto pair = [this](const QString &name) {
            return name == u"server" ? server : name == u"other" ? other : expired;
        };
        Line line(Mode::Rfc2217, tlsWith(pair(presented)));
        QVERIFY(line.started);
        const PortTarget target = *PortTarget::parse(line.server.address());
        QString error;
        std::optional<QString> pin;
        if (!pinned.isEmpty()) {
            pin = pair(pinned).fingerprint();
            QVERIFY(TrustStore().pin(TrustStore::address(target), *pin, &error));
        }
        const QByteArray store = contents(trustFile());
        const ServerCertificate c = judged(line.server, pair(presented), pin);
        const QString reason = !pinned.isEmpty() && pinned != presented ? TlsTexts::changed(c, NetworkPort)
                               : presented == u"expired"                ? TlsTexts::outOfDate(c)
                                                                        : TlsTexts::unknown(c, NetworkPort);

        const Result r = run(QStringLiteral("status"));
        QCOMPARE(r.err, portError(line.server.address(), reason));
        QCOMPARE(r.status, 3);
        QCOMPARE(r.out, QString());
        QVERIFY(r.err.contains(pair(presented).fingerprint()));
        QVERIFY(r.err.contains(c.address));
        if (!pinned.isEmpty() && presented != pinned)
            QVERIFY(r.err.contains(*pin) && r.err.contains(QStringLiteral("in the middle")));
        QCOMPARE(line.far.received, QByteArray());
        QCOMPARE(contents(trustFile()), store);
        const Result check = run(QStringLiteral("check"));
        QCOMPARE(check.status, 2);
        QVERIFY2(check.out.startsWith(QStringLiteral("SONARELLE CRITICAL - ")), qPrintable(check.out + check.err));
        QVERIFY(check.out.contains(pair(presented).fingerprint()));

        // trust with another fingerprint than the server's, or with a certificate out of its dates, pins nothing.
        const Result t = run(QStringLiteral("trust"), {QStringLiteral("--fingerprint"),
                                                       (presented == u"expired" ? expired : other).fingerprint()});
        QCOMPARE(t.status, 1);
        QVERIFY2(t.err.contains(QStringLiteral("nothing pinned")), qPrintable(t.err));
        QCOMPARE(contents(trustFile()), store);
    }

    // A damaged pin store trusts nothing, and says which file and line; it is kept as it was.
    void damagedStoreRefuses()
    {
        Line line(Mode::Raw, tlsWith(server));
        QVERIFY(line.started);
        QDir().mkpath(DataFolder::path());
        const QByteArray damaged =
            "127.0.0.1:" + QByteArray::number(line.server.port) + ' ' + server.fingerprint().toUtf8() + "\nnot a pin\n";
        {
            QFile f(trustFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(damaged);
        }
        const Result r = run(QStringLiteral("status"));
        QCOMPARE(r.status, 3);
        QVERIFY2(r.err.contains(trustFile()) && r.err.contains(QStringLiteral("line 2")), qPrintable(r.err));
        const Result t = run(QStringLiteral("trust"), {QStringLiteral("--fingerprint"), server.fingerprint()});
        QCOMPARE(t.status, 1);
        QVERIFY2(t.out.contains(QStringLiteral("pinned: unknown: the trust file")), qPrintable(t.out));
        QCOMPARE(contents(trustFile()), damaged);
        QCOMPARE(line.far.received, QByteArray());
    }

    // ser2net's ssl(clientauth): without a certificate of this computer's, or with one the server does not hold,
    // the opening fails saying so; made by the program and put in <authdir>/<name>/allowed_certs (rehashed), the
    // line works. The window's fetch of the server's certificate works in every case.
    void clientCertificate_data()
    {
        QTest::addColumn<QString>("ours");
        QTest::newRow("missing") << "missing";
        QTest::newRow("wrong") << "wrong";
        QTest::newRow("accepted") << "accepted";
    }
    void clientCertificate()
    {
        QFETCH(QString, ours);
        QTemporaryDir auth;
        const QString name = QStringLiteral("studio-b");
        const QString allowed = QDir(auth.path()).filePath(name + QStringLiteral("/allowed_certs"));
        QVERIFY(QDir().mkpath(allowed));
        QString error;
        if (ours != u"missing")
            QVERIFY2(identity.make(name, &error), qPrintable(error));
        if (ours == u"accepted") {
            QFile f(QDir(allowed).filePath(QStringLiteral("sonarelle.crt")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(identity.certificatePem());
        } else {
            // Someone else's certificate under the same name.
            QVERIFY(QFile::copy(other.cert, QDir(allowed).filePath(QStringLiteral("other.crt"))));
        }
        QVERIFY(openssl({QStringLiteral("rehash"), allowed}, auth.path()));

        Line line(Mode::Rfc2217, Ser2NetFixture::Tls{server.key, server.cert, true, auth.path()});
        QVERIFY(line.started);
        line.far.processor.setStatus("6x1x4x0x0x");
        const PortTarget target = *PortTarget::parse(line.server.address());
        const std::optional<ServerCertificate> c = TlsProbe::fetch(target, &error);
        QVERIFY2(c, qPrintable(error));
        QVERIFY(TrustStore().pin(c->address, c->fingerprint, &error));

        const Result r = run(QStringLiteral("status"));
        if (ours == u"accepted") {
            QCOMPARE(r.err, QString());
            QCOMPARE(r.status, 0);
            QCOMPARE(line.far.received, QByteArrayLiteral("90x"));
            // Nothing of the key leaves its file: not in what the ctl says, nor in any other file of the data
            // folder (the settings, the pins, the port links).
            const Result t = run(QStringLiteral("trust"));
            const Result k = run(QStringLiteral("check"));
            QByteArray told = (r.out + r.err + t.out + t.err + k.out + k.err).toUtf8();
            QDirIterator files(DataFolder::path(), QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                               QDirIterator::Subdirectories);
            while (files.hasNext())
                if (const QString file = files.next(); file != identity.keyPath())
                    told += contents(file);
            QVERIFY(!told.contains("PRIVATE KEY"));
            const QList<QByteArray> keyLines = contents(identity.keyPath()).split('\n');
            QVERIFY(keyLines.size() > 2);
            for (const QByteArray &base64 : keyLines)
                if (!base64.startsWith("-----") && !base64.isEmpty())
                    QVERIFY2(!told.contains(base64), base64.constData());
            return;
        }
        QCOMPARE(r.err, portError(line.server.address(), ours == u"missing"
                                                             ? TlsTexts::closedAtOnce({}, {})
                                                             : TlsTexts::closedAtOnce(name, identity.fingerprint())));
        QCOMPARE(r.status, 3);
        QCOMPARE(line.far.received, QByteArray());
    }

    // Plain to a TLS port, and TLS to plain ports: each fails within the opening's bound, saying what to do; none
    // falls back to a plain line.
    void plainAndTlsCrossed_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("serverTls");
        QTest::addColumn<QString>("reason");
        QTest::newRow("rfc2217:// to TLS") << Mode::Rfc2217 << true << TlsTexts::TlsPort;
        QTest::newRow("rfc2217+tls:// to plain") << Mode::Rfc2217 << false << TlsTexts::NotTls;
        // A raw port answers nothing: the handshake stalls until the opening's bound.
        QTest::newRow("tcp+tls:// to plain")
            << Mode::Raw << false << TlsTexts::noHandshake(Pacing::NetworkConnectLimit);
    }
    void plainAndTlsCrossed()
    {
        QFETCH(Mode, mode);
        QFETCH(bool, serverTls);
        QFETCH(QString, reason);
        Line line(mode, serverTls ? std::optional(tlsWith(server)) : std::nullopt);
        QVERIFY(line.started);
        QString address = line.server.address();
        if (serverTls)
            address.remove(QStringLiteral("+tls"));
        else
            address.replace(QStringLiteral("://"), QStringLiteral("+tls://"));
        QVERIFY(Ser2NetFixture::link(DataFolder::path(), NetworkPort, address));
        QElapsedTimer clock;
        clock.start();
        const Result r = run(QStringLiteral("status"));
        QVERIFY(clock.elapsed() < Pacing::NetworkConnectLimit.count() + 1500);
        QCOMPARE(r.err, portError(address, reason));
        QCOMPARE(r.status, 3);
    }

    // A certificate that the system's authorities vouch for, for this host, is trusted without a pin; a pin for
    // another certificate still refuses it. The test's authority stands in for the system's, in Qt's default
    // configuration, which the line starts from.
    void vouchedForByAnAuthority()
    {
        const QSslConfiguration system = QSslConfiguration::defaultConfiguration();
        QSslConfiguration withTest = system;
        withTest.setCaCertificates(system.caCertificates() << authority.certificate());
        QSslConfiguration::setDefaultConfiguration(withTest);
        const auto restore = qScopeGuard([&system] { QSslConfiguration::setDefaultConfiguration(system); });

        Line line(Mode::Raw, tlsWith(vouched));
        QVERIFY(line.started);
        Result r = run(QStringLiteral("trust"));
        QVERIFY2(r.out.contains(QStringLiteral("certificate authorities: yes")), qPrintable(r.out + r.err));
        r = run(QStringLiteral("status"));
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);

        QString error;
        const ServerCertificate c = judged(line.server, vouched, other.fingerprint(), true);
        QVERIFY(TrustStore().pin(c.address, other.fingerprint(), &error));
        r = run(QStringLiteral("status"));
        QCOMPARE(r.err, portError(line.server.address(), TlsTexts::changed(c, NetworkPort)));
        QCOMPARE(r.status, 3);
    }

    // What an authority vouches for is still refused for another name of the host (the certificate names the
    // address only), or out of its dates.
    void vouchedForButRefused_data()
    {
        QTest::addColumn<bool>("outOfDate");
        QTest::addColumn<QString>("host");
        QTest::newRow("reached by another name") << false << "localhost";
        QTest::newRow("out of date") << true << "127.0.0.1";
    }
    void vouchedForButRefused()
    {
        QFETCH(bool, outOfDate);
        QFETCH(QString, host);
        const QSslConfiguration system = QSslConfiguration::defaultConfiguration();
        QSslConfiguration withTest = system;
        withTest.setCaCertificates(system.caCertificates() << authority.certificate());
        QSslConfiguration::setDefaultConfiguration(withTest);
        const auto restore = qScopeGuard([&system] { QSslConfiguration::setDefaultConfiguration(system); });

        const KeyPair &pair = outOfDate ? vouchedExpired : vouched;
        Line line(Mode::Raw, tlsWith(pair));
        QVERIFY(line.started);
        const QString address = QString(line.server.address()).replace(Host, host);
        QVERIFY(Ser2NetFixture::link(DataFolder::path(), NetworkPort, address));
        const ServerCertificate c = ServerCertificate::presented(TrustStore::address(*PortTarget::parse(address)),
                                                                 {pair.certificate()}, false, std::nullopt);
        const Result r = run(QStringLiteral("status"));
        QCOMPARE(r.err, portError(address, outOfDate ? TlsTexts::outOfDate(c) : TlsTexts::unknown(c, NetworkPort)));
        QCOMPARE(r.status, 3);
        QCOMPARE(line.far.received, QByteArray());
    }

    // A server that speaks no TLS newer than 1.1 is refused in the handshake.
    void tls11Refused()
    {
        const quint16 port = Ser2NetFixture::freePort();
        // OpenSSL 3 allows TLS 1.1 only at security level 0.
        const QStringList tls11{"-tls1_1", "-cipher", "DEFAULT@SECLEVEL=0"};
        QProcess s;
        s.start(QStringLiteral("openssl"), QStringList{"s_server", "-quiet", "-accept", QString::number(port), "-cert",
                                                       server.cert, "-key", server.key}
                                               + tls11);
        QVERIFY(s.waitForStarted());
        const auto stop = qScopeGuard([&s] {
            ::kill(pid_t(s.processId()), SIGTERM);
            s.waitForFinished(5000);
        });
        QTcpSocket probe;
        QTRY_VERIFY_WITH_TIMEOUT((probe.abort(), probe.connectToHost(Host, port), probe.waitForConnected(200)), 10000);
        probe.abort();
        QProcess client;
        client.start(QStringLiteral("openssl"),
                     QStringList{"s_client", "-connect", QStringLiteral("%1:%2").arg(Host).arg(port)} + tls11);
        client.closeWriteChannel();
        if (!client.waitForFinished(10000) || client.exitCode() != 0)
            QSKIP("this OpenSSL does not speak TLS 1.1 even at security level 0");

        const QString address = QStringLiteral("tcp+tls://%1:%2").arg(Host).arg(port);
        QVERIFY(Ser2NetFixture::link(DataFolder::path(), NetworkPort, address));
        QString error;
        QVERIFY(TrustStore().pin(TrustStore::address(*PortTarget::parse(address)), server.fingerprint(), &error));
        const Result r = run(QStringLiteral("status"));
        QCOMPARE(r.status, 3);
        QVERIFY2(r.err.contains(TlsTexts::handshakeFailed({}).chopped(1)) && r.err.contains(address),
                 qPrintable(r.err));
    }

    // A TLS server that goes away once the line is up is a lost line, told once.
    void serverGone()
    {
        Line line(Mode::Rfc2217, tlsWith(server));
        QVERIFY(line.started);
        QString error;
        QVERIFY(TrustStore().pin(TrustStore::address(*PortTarget::parse(line.server.address())), server.fingerprint(),
                                 &error));
        line.far.processor.faults.silent = true;
        // Gone once the line is up, whatever the handshake took: when the first request has crossed it.
        bool stopping = false;
        QObject::connect(&line.far.emulator, &Emulator::crossed, &line.server.process,
                         [&line, &stopping](Transcript::Direction d, const QByteArray &) {
                             if (d != Transcript::Direction::ToDevice || std::exchange(stopping, true))
                                 return;
                             QTimer::singleShot(0, &line.server.process, [&line] { line.server.stop(); });
                         });
        const Result r = run(QStringLiteral("status"));
        QCOMPARE(r.status, 3);
        QCOMPARE(r.err.count(LinkTexts::ServerGone), 1);
    }
};

SONARELLE_CORE_TEST_MAIN(tst_TlsLink)
#include "tst_TlsLink.moc"
