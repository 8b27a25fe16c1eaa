// What the Ports window reads and writes in the data folder, without the window: the entries com1 to com9,
// the rule for asking, and the system's list of serial ports.
#include "TestMain.h"

#include "link/PortName.h"
#include "settings/PortLinks.h"
#include "settings/SettingsTexts.h"
#include "settings/SystemPorts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>

// Registers the kind type so QFETCH can carry PortEntry::Kind through the data-driven rows of
// whatEachEntryShows.
Q_DECLARE_METATYPE(PortEntry::Kind)

namespace {

// The target of a link exactly as written; empty when the entry is no link.
QString linkText(const QString &path)
{
    // The error_code overload of read_symlink reports a missing path or a non-link through error
    // instead of throwing, so any such entry yields an empty string; the target is not resolved,
    // so a relative link comes back relative.
    std::error_code error;
    const auto target = std::filesystem::read_symlink(QFile::encodeName(path).toStdString(), error);
    return error ? QString() : QString::fromStdString(target.string());
}

// True only when the file opened and every byte of content was written; the one-byte default keeps
// the files in the dev folder non-empty.
bool makeFile(const QString &path, const QByteArray &content = "x")
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A folder with stand-ins for device files (plain files will do: the links are only read, never opened).
struct Folders
{
    // Everything lives under one temporary folder that is removed with the fixture, so each test
    // starts from empty data and dev folders.
    QTemporaryDir root;
    QString data = root.filePath(QStringLiteral("data"));
    QString dev = root.filePath(QStringLiteral("dev"));

    Folders()
    {
        QDir().mkpath(data);
        QDir().mkpath(dev + QStringLiteral("/serial/by-id"));
        makeFile(dev + QStringLiteral("/ttyUSB0"));
        makeFile(dev + QStringLiteral("/ttyUSB1"));
        // The by-id name is a relative link: from dev/serial/by-id, ../../ttyUSB0 leads back to
        // the plain file dev/ttyUSB0.
        QFile::link(QStringLiteral("../../ttyUSB0"),
                    dev + QStringLiteral("/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0"));
    }

    QString byId() const { return dev + QStringLiteral("/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0"); }
    QStringList dataEntries() const
    {
        // Hidden and system entries are counted too, so a hidden leftover or a link whose target
        // does not exist on this machine still shows in the comparisons.
        return QDir(data).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QList<SystemPort> ports() const
    {
        // The system's list as these tests pass it in: ttyUSB0 described in full and named by its
        // by-id link, ttyUSB1 with every detail empty.
        return {{dev + QStringLiteral("/ttyUSB0"), "FT232R USB UART", "FTDI", "A50285BI", byId()},
                {dev + QStringLiteral("/ttyUSB1"), "", "", "", ""}};
    }
};

} // namespace

class tst_PortLinks : public QObject
{
    Q_OBJECT

private slots:
    void whatEachEntryShows_data()
    {
        QTest::addColumn<QString>("entry"); // link:<target>, file, folder, or empty for none; @dev is the device folder
        QTest::addColumn<PortEntry::Kind>("kind");
        QTest::addColumn<QString>("standsFor");
        QTest::addColumn<QString>("state");

        // For COM 3 with no entry the row names the built-in port /dev/ttyS2;
        // assignWritesWhatAPersonWould shows COM 4 falling back the same way to /dev/ttyS3.
        QTest::newRow("none") << "" << PortEntry::Kind::None << "/dev/ttyS2"
                              << "none: the built-in port";
        // A device that exists and is in the system's list shows the list's description, maker and
        // serial in its state.
        QTest::newRow("device present, known to the system")
            << "link:@dev/ttyUSB0" << PortEntry::Kind::Link << "@dev/ttyUSB0"
            << "present: FT232R USB UART, FTDI, serial A50285BI";
        QTest::newRow("device present, the system says nothing of it")
            << "link:@dev/ttyUSB1" << PortEntry::Kind::Link << "@dev/ttyUSB1"
            << "present";
        // The relative target is shown as written rather than resolved; read from the data folder,
        // ../dev/ttyUSB1 leads to dev/ttyUSB1, so it counts as present.
        QTest::newRow("device present, relative link shown as written")
            << "link:../dev/ttyUSB1" << PortEntry::Kind::Link << "../dev/ttyUSB1"
            << "present";
        // A link to a by-id name is of kind ById, and its state names the device that name leads
        // to, along with what the system reports of that device.
        QTest::newRow("by-id device") << "link:@dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0"
                                      << PortEntry::Kind::ById
                                      << "@dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0"
                                      << "present as @dev/ttyUSB0: FT232R USB UART, FTDI, serial A50285BI";
        // A link to a device that is not there is Absent, by-id name or not, and is kept rather
        // than removed.
        QTest::newRow("device absent") << "link:@dev/ttyUSB7" << PortEntry::Kind::Absent << "@dev/ttyUSB7"
                                       << "absent now; kept for when it is back";
        QTest::newRow("by-id device absent") << "link:@dev/serial/by-id/usb-Prolific-if00" << PortEntry::Kind::Absent
                                             << "@dev/serial/by-id/usb-Prolific-if00"
                                             << "absent now; kept for when it is back";
        // Network addresses are links as well; the state is chosen by the scheme, and the IPv6 row
        // shows a bracketed host being read.
        QTest::newRow("rfc2217") << "link:rfc2217://10.0.0.5:4001" << PortEntry::Kind::Link << "rfc2217://10.0.0.5:4001"
                                 << "device server, RFC 2217";
        QTest::newRow("tcp") << "link:tcp://[fd00::5]:4002" << PortEntry::Kind::Link << "tcp://[fd00::5]:4002"
                             << "device server, raw TCP";
        QTest::newRow("rfc2217+tls") << "link:rfc2217+tls://10.0.0.5:4001" << PortEntry::Kind::Link
                                     << "rfc2217+tls://10.0.0.5:4001"
                                     << "device server, RFC 2217 in TLS";
        // An address without a port, or with a scheme other than rfc2217, tcp and rfc2217+tls, is
        // Unreadable: neither a device nor a server.
        QTest::newRow("unreadable: an address without a port")
            << "link:tcp://devserver" << PortEntry::Kind::Unreadable << "tcp://devserver"
            << "unreadable: names no device and no usable address";
        QTest::newRow("unreadable: an unknown scheme")
            << "link:telnet://devserver:23" << PortEntry::Kind::Unreadable << "telnet://devserver:23"
            << "unreadable: names no device and no usable address";
        // Plain files and folders are Foreign and stand for nothing, so their standsFor text is
        // empty.
        QTest::newRow("foreign: a file") << "file" << PortEntry::Kind::Foreign << ""
                                         << "a file, not a link: left alone";
        QTest::newRow("foreign: a folder") << "folder" << PortEntry::Kind::Foreign << ""
                                           << "a folder, not a link: left alone";
    }

    void whatEachEntryShows()
    {
        QFETCH(QString, entry);
        QFETCH(PortEntry::Kind, kind);
        QFETCH(QString, standsFor);
        QFETCH(QString, state);
        Folders f;
        // Rows write the device folder as @dev because the temporary path differs from run to run.
        const auto expand = [&](QString text) { return text.replace(QStringLiteral("@dev"), f.dev); };
        PortLinks links(f.data);
        // Every row works on COM 3's path in the data folder.
        const QString com3 = links.path(3);
        // The second test accepts a link that QFile::link reported as not made when the entry
        // already reads as the wanted target.
        if (entry.startsWith(QStringLiteral("link:")))
            QVERIFY(QFile::link(expand(entry.mid(5)), com3) || linkText(com3) == expand(entry.mid(5)));
        else if (entry == "file")
            QVERIFY(makeFile(com3));
        else if (entry == "folder")
            QVERIFY(QDir().mkdir(com3));

        const PortEntry e = links.entry(3);
        QCOMPARE(e.kind, kind);
        // The stands-for text and the state are both compared after the same @dev expansion as the
        // row's entry.
        QCOMPARE(PortLinks::row(3, e, f.ports()), (PortRow{expand(standsFor), expand(state)}));
        // The port the program opens is still what the entry says.
        if (e.target && e.target->isNetwork())
            QCOMPARE(PortName::device(3, f.data), e.text);
    }

    void assignWritesWhatAPersonWould_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("device") << "/dev/ttyUSB0";
        QTest::newRow("by-id name") << "/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0";
        QTest::newRow("rfc2217") << "rfc2217://devserver.site:4001";
        QTest::newRow("tcp, IPv6") << "tcp://[fd00::5]:4002";
    }

    void assignWritesWhatAPersonWould()
    {
        QFETCH(QString, target);
        Folders f;
        PortLinks links(f.data);
        QString error;
        // assign is handed the entry as read just before, the same check that makes it refuse an
        // entry changed meanwhile.
        QVERIFY2(links.assign(4, target, links.entry(4), &error), qPrintable(error));
        // The link holds the target exactly as typed, with no resolving or rewriting.
        QCOMPARE(linkText(links.path(4)), target);
        // PortName::link reads the same text back as the port COM 4 names.
        QCOMPARE(PortName::link(4, f.data), std::optional<QString>(target));
        QCOMPARE(f.dataEntries(), QStringList{"com4"}); // no temporary name left behind

        // Replaced in one step, and cleared.
        QVERIFY2(links.assign(4, QStringLiteral("/dev/ttyACM0"), links.entry(4), &error), qPrintable(error));
        QCOMPARE(linkText(links.path(4)), QStringLiteral("/dev/ttyACM0"));
        // Clearing removes the entry itself, so COM 4 goes back to the built-in port.
        QVERIFY2(links.clear(4, links.entry(4), &error), qPrintable(error));
        QVERIFY(f.dataEntries().isEmpty());
        QCOMPARE(PortName::device(4, f.data), QStringLiteral("/dev/ttyS3"));
    }

    void whenToAsk_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("ask");

        // Only an empty slot and a link this PortLinks wrote, unchanged since, go without asking.
        QTest::newRow("nothing there") << "" << false;
        QTest::newRow("a link made by hand") << "hand" << true;
        QTest::newRow("a link this run wrote") << "write" << false;
        QTest::newRow("a link this run wrote, then cleared and made by hand") << "write clear hand" << true;
        QTest::newRow("a link this run wrote, changed by hand since") << "write hand" << true;
        QTest::newRow("a link an earlier run wrote") << "earlier" << true;
        QTest::newRow("a file") << "file" << true;
        QTest::newRow("an unreadable link") << "unreadable" << true;
    }

    // Anything the window did not write itself in this run is someone else's until the operator says.
    void whenToAsk()
    {
        QFETCH(QString, steps);
        QFETCH(bool, ask);
        Folders f;
        PortLinks links(f.data);
        QString error;
        // Steps run in order on COM 2; "hand" first removes whatever is there so the hand-made
        // link takes its place.
        for (const QString &step : steps.split(u' ', Qt::SkipEmptyParts)) {
            if (step == "hand") {
                QFile::remove(links.path(2));
                QVERIFY(QFile::link(QStringLiteral("/dev/ttyUSB5"), links.path(2)));
            } else if (step == "write") {
                QVERIFY(links.assign(2, QStringLiteral("/dev/ttyUSB1"), links.entry(2), &error));
            } else if (step == "clear") {
                QVERIFY(links.clear(2, links.entry(2), &error));
            } else if (step == "earlier") {
                // A second PortLinks on the same folder plays an earlier run: what one instance
                // wrote is not remembered by another.
                PortLinks earlier(f.data);
                QVERIFY(earlier.assign(2, QStringLiteral("/dev/ttyUSB1"), earlier.entry(2), &error));
            } else if (step == "file") {
                QVERIFY(makeFile(links.path(2)));
            } else if (step == "unreadable") {
                // The address has no port, so this link reads as Unreadable.
                QVERIFY(QFile::link(QStringLiteral("rfc2217://devserver"), links.path(2)));
            }
        }
        // The entry is read after all the steps, so the answer is about what is there at the end.
        QCOMPARE(links.needsAsking(2, links.entry(2)), ask);
    }

    // Once the operator has said yes: a file is replaced by the link, a folder cannot be, and nothing is left
    // half-made.
    void replacingWhatIsThere()
    {
        Folders f;
        PortLinks links(f.data);
        QString error;
        // The file holds text, so replacing it means giving up real content once the operator
        // agreed.
        QVERIFY(makeFile(links.path(1), "notes"));
        QVERIFY(links.assign(1, QStringLiteral("tcp://devserver:4001"), links.entry(1), &error));
        QCOMPARE(linkText(links.path(1)), QStringLiteral("tcp://devserver:4001"));

        QVERIFY(QDir().mkpath(links.path(2) + QStringLiteral("/inside")));
        // A folder with something inside is never replaced, and assign reports why.
        QVERIFY(!links.assign(2, QStringLiteral("/dev/ttyUSB0"), links.entry(2), &error));
        // notReplaced is built with an empty reason and its last character dropped, so only the
        // message's opening is matched and whatever reason the system gives may follow it.
        QVERIFY2(error.startsWith(SettingsTexts::notReplaced(QDir::toNativeSeparators(links.path(2)), {}).chopped(1)),
                 qPrintable(error));
        QVERIFY(QFileInfo(links.path(2) + QStringLiteral("/inside")).isDir());
        // Only com1 and com2 are there: neither attempt left a temporary name.
        QCOMPARE(f.dataEntries(), (QStringList{"com1", "com2"}));
        // clear refuses the folder too, with the notRemoved message, and the folder is still there
        // after.
        QVERIFY(!links.clear(2, links.entry(2), &error));
        QVERIFY2(error.startsWith(SettingsTexts::notRemoved(QDir::toNativeSeparators(links.path(2)), {}).chopped(1)),
                 qPrintable(error));
        QVERIFY(QFileInfo(links.path(2)).isDir());
    }

    // What the operator was asked about is what gets replaced, or nothing is.
    void anEntryChangedMeanwhileIsLeftAlone()
    {
        Folders f;
        PortLinks links(f.data);
        // seen is the empty slot as shown to the operator; the link made next changes the entry
        // before the answer is acted on.
        const PortEntry seen = links.entry(5);
        QVERIFY(QFile::link(QStringLiteral("/dev/ttyUSB3"), links.path(5)));
        QString error;
        // assign and clear both compare the seen entry with what is there now and refuse, leaving
        // the newer link untouched.
        QVERIFY(!links.assign(5, QStringLiteral("/dev/ttyUSB0"), seen, &error));
        QVERIFY2(error.contains(QStringLiteral("has changed")), qPrintable(error));
        QCOMPARE(linkText(links.path(5)), QStringLiteral("/dev/ttyUSB3"));
        QVERIFY(!links.clear(5, seen, &error));
        QCOMPARE(linkText(links.path(5)), QStringLiteral("/dev/ttyUSB3"));
    }

    // A data folder that cannot be made: a reason that names it, and nothing written anywhere.
    void aFolderThatCannotBeWritten()
    {
        Folders f;
        // A plain file named blocker stands where a parent of the data folder would have to be
        // made, so the data folder can never be created.
        const QString blocker = f.root.filePath(QStringLiteral("blocker"));
        QVERIFY(makeFile(blocker));
        const QString data = blocker + QStringLiteral("/Sonarelle");
        PortLinks links(data);
        // Reading an entry in a folder that cannot exist gives None rather than an error.
        QCOMPARE(links.entry(1).kind, PortEntry::Kind::None);
        QString error;
        QVERIFY(!links.assign(1, QStringLiteral("/dev/ttyUSB0"), links.entry(1), &error));
        // Whatever the system's reason:
        QVERIFY2(error.startsWith(SettingsTexts::dataFolderNotMade(data, {}).chopped(1)), qPrintable(error));
        // blocker is still the only file in the root: nothing was written anywhere else.
        QCOMPARE(QDir(f.root.path()).entryList(QDir::Files), QStringList{"blocker"});
        // With nothing there, no asking is needed even though writing fails.
        QVERIFY(!links.needsAsking(1, links.entry(1)));
    }

    void byIdNames()
    {
        Folders f;
        const QString folder = f.dev + QStringLiteral("/serial/by-id");
        // Two names for one adapter: the first by name is taken.
        QVERIFY(QFile::link(QStringLiteral("../../ttyUSB0"), folder + QStringLiteral("/usb-0000-if00")));
        QCOMPARE(SystemPorts::byIdName(f.dev + QStringLiteral("/ttyUSB0"), folder),
                 folder + QStringLiteral("/usb-0000-if00"));
        // ttyUSB1 has no by-id link, ttyUSB9 does not exist, and a by-id folder that does not
        // exist gives nothing: each yields an empty string.
        QCOMPARE(SystemPorts::byIdName(f.dev + QStringLiteral("/ttyUSB1"), folder), QString());
        QCOMPARE(SystemPorts::byIdName(f.dev + QStringLiteral("/ttyUSB9"), folder), QString());
        QCOMPARE(SystemPorts::byIdName(f.dev + QStringLiteral("/ttyUSB0"), f.root.filePath("none")), QString());
    }

    void theListCanBeFed()
    {
        const QList<SystemPort> fixed{{"/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A50285BI", "/dev/serial/by-id/x"}};
        // feed replaces the system query with the given function; the lambda holds its own copy of
        // fixed.
        SystemPorts::feed([fixed] { return fixed; });
        QCOMPARE(SystemPorts::list(), fixed);
        // With a by-id name present, linkTarget gives that name rather than the device path.
        QCOMPARE(fixed.front().linkTarget(), QStringLiteral("/dev/serial/by-id/x"));
        // An empty function brings back the real query, so later tests see the system's own list.
        SystemPorts::feed({});
        QCOMPARE(SystemPorts::list(), SystemPorts::fromSystem());
    }

    // The system's own list, which may well be empty here: each port it reports is a device, and its stable name
    // leads to it.
    void theSystemsList()
    {
        // No count is asserted, since the machine running the tests may have no serial ports; the
        // count is only logged.
        const QList<SystemPort> ports = SystemPorts::fromSystem();
        qInfo("the system reports %d serial ports", int(ports.size()));
        for (const SystemPort &port : ports) {
            QVERIFY(!port.device.isEmpty());
            // A by-id name must resolve to the same file as the device it is listed with.
            if (!port.byId.isEmpty())
                QCOMPARE(QFileInfo(port.byId).canonicalFilePath(), QFileInfo(port.device).canonicalFilePath());
            // The target a port would be linked to is always one of its two names.
            QVERIFY(port.linkTarget() == port.device || port.linkTarget() == port.byId);
        }
    }
};

SONARELLE_TEST_MAIN(tst_PortLinks)
#include "tst_PortLinks.moc"
