// The presets file: what is saved comes back in its order and the file reads as text; the name rules; a damaged
// or unreadable file reported with its path and kept until the operator agrees; two programs changing it at
// once, neither losing the other's change nor leaving a torn file.
#include "CoreTestMain.h"

#include "presets/PresetName.h"
#include "presets/PresetStore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>

Q_DECLARE_METATYPE(PresetStore::Status)

namespace {

using Status = PresetStore::Status;

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList namesOf(const QList<Preset> &presets)
{
    QStringList n;
    for (const Preset &p : presets)
        n << p.name;
    return n;
}

} // namespace

class tst_PresetStore : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    QString path() const { return folder.filePath(QStringLiteral("presets.json")); }

private slots:
    void init() { QFile::remove(path()), QFile::remove(path() + ".damaged"); }

    // The program's own file lives in the data folder, which the tests keep in a scratch folder.
    void defaultPathIsInTheDataFolder()
    {
        QCOMPARE(PresetStore::defaultPath(), TestEnvironment::dataFolder() + "/presets.json");
    }

    // Every value of every scale comes back; the order is the order saved; the file is JSON a person can read,
    // one preset a line with its name first; a missing file is an empty list and no problem.
    void roundTrip()
    {
        PresetStore store(path());
        QCOMPARE(store.read().presets.size(), 0);
        QCOMPARE(store.read().problem, QString());
        QList<Preset> saved;
        for (qint16 v = 0; v < 8; ++v)
            saved.append({QStringLiteral("Set %1").arg(8 - v), v, qint16(7 - v), qint16(v % 5), qint16(4 - v % 5)});
        saved.append({QStringLiteral("Ñight “late” \\ \"quoted\""), 0, 0, 0, 0});
        for (const Preset &p : saved)
            QVERIFY2(store.save(p).ok(), qPrintable(store.save(p).message));

        const PresetStore::Listing back = store.read();
        QCOMPARE(back.problem, QString());
        QCOMPARE(back.presets, saved);
        QVERIFY(store.find(QStringLiteral("set 3")).has_value());
        QCOMPARE(store.find(QStringLiteral("  SET 3 ")).value(), saved[5]);
        QString findProblem = QStringLiteral("not cleared");
        QVERIFY(!store.find(QStringLiteral("Set 9"), &findProblem));
        QCOMPARE(findProblem, QString());

        const QList<QByteArray> lines = contents(path()).split('\n');
        QCOMPARE(lines.value(2), QByteArrayLiteral("        {\"name\": \"Set 8\", \"peak_processing\": 1, "
                                                   "\"program_density\": 8, \"high_eq_db\": -6, \"low_eq_db\": 6},"));
        QString problem;
        QCOMPARE(PresetStore::decode(contents(path()), &problem).value(), saved);
    }

    // The rules for a name, and a name taken already in any case.
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Status>("status");
        QTest::addColumn<QStringList>("after");

        QTest::newRow("new, trimmed") << "  Drive time " << Status::Done << QStringList{"Night", "Drive time"};
        QTest::newRow("40 characters") << QString(40, u'x') << Status::Done << QStringList{"Night", QString(40, u'x')};
        QTest::newRow("41 characters") << QString(41, u'x') << Status::BadName << QStringList{"Night"};
        QTest::newRow("empty") << "" << Status::BadName << QStringList{"Night"};
        QTest::newRow("spaces only") << "   " << Status::BadName << QStringList{"Night"};
        QTest::newRow("a control character") << "Ni\nght 2" << Status::BadName << QStringList{"Night"};
        QTest::newRow("a tab") << "Drive\ttime" << Status::BadName << QStringList{"Night"};
        QTest::newRow("right-to-left override")
            << QString::fromUtf8("Night\u202E2") << Status::BadName << QStringList{"Night"};
        QTest::newRow("a zero-width space")
            << QString::fromUtf8("Ni\u200Bght") << Status::BadName << QStringList{"Night"};
        QTest::newRow("a line separator")
            << QString::fromUtf8("Ni\u2028ght") << Status::BadName << QStringList{"Night"};
        QTest::newRow("a paragraph separator")
            << QString::fromUtf8("Ni\u2029ght") << Status::BadName << QStringList{"Night"};
        QTest::newRow("a private-use character")
            << QString::fromUtf8("Night \uE000") << Status::BadName << QStringList{"Night"};
        QTest::newRow("an unassigned character")
            << QString(QChar(0x0378)) + "Night" << Status::BadName << QStringList{"Night"};
        QTest::newRow("a lone surrogate")
            << QString(QChar(0xD800)) + "Night" << Status::BadName << QStringList{"Night"};
        QTest::newRow("accents and an emoji") << QString::fromUtf8("Soirée \U0001F319") << Status::Done
                                              << QStringList{"Night", QString::fromUtf8("Soirée \U0001F319")};
        QTest::newRow("taken, another case") << "NIGHT" << Status::Duplicate << QStringList{"Night"};
        QTest::newRow("taken, with spaces") << " night" << Status::Duplicate << QStringList{"Night"};
    }

    void names()
    {
        QFETCH(QString, name);
        QFETCH(Status, status);
        QFETCH(QStringList, after);
        PresetStore store(path());
        QVERIFY(store.save({QStringLiteral("Night"), 1, 1, 1, 1}).ok());

        const PresetStore::Outcome o = store.save({name, 2, 2, 2, 2});

        QCOMPARE(o.status, status);
        QCOMPARE(o.message.isEmpty(), status == Status::Done);
        if (status == Status::BadName)
            QCOMPARE(o.message, PresetName::problem(name));
        QCOMPARE(namesOf(store.read().presets), after);
    }

    // Replacing keeps the place and takes the name as typed; rename, delete and reorder find names in any case and
    // refuse what they cannot do, leaving the file as it was.
    void changes()
    {
        PresetStore store(path());
        for (const char *name : {"Day", "Night", "Weekend"})
            QVERIFY(store.save({QLatin1String(name), 1, 1, 1, 1}).ok());

        QVERIFY(store.save({QStringLiteral("night"), 7, 6, 4, 0}, PresetStore::IfExists::Replace).ok());
        QCOMPARE(store.read().presets[1], (Preset{QStringLiteral("night"), 7, 6, 4, 0}));

        QCOMPARE(store.rename(QStringLiteral("DAY"), QStringLiteral("Weekend")).status, Status::Duplicate);
        QCOMPARE(store.rename(QStringLiteral("Evening"), QStringLiteral("Late")).status, Status::NotFound);
        QCOMPARE(store.rename(QStringLiteral("day"), QStringLiteral(" ")).status, Status::BadName);
        QVERIFY(store.rename(QStringLiteral("night"), QStringLiteral("NIGHT")).ok());
        QVERIFY(store.rename(QStringLiteral("day"), QStringLiteral("Morning")).ok());
        QCOMPARE(namesOf(store.read().presets), (QStringList{"Morning", "NIGHT", "Weekend"}));

        QCOMPARE(store.reorder({"weekend", "morning"}).status, Status::NotFound);
        QCOMPARE(store.reorder({"weekend", "morning", "morning"}).status, Status::NotFound);
        QCOMPARE(store.reorder({"weekend", "morning", "Evening"}).status, Status::NotFound);
        QVERIFY(store.reorder({"weekend", "night", "morning"}).ok());
        QCOMPARE(namesOf(store.read().presets), (QStringList{"Weekend", "NIGHT", "Morning"}));

        QCOMPARE(store.remove(QStringLiteral("Evening")).status, Status::NotFound);
        QVERIFY(store.remove(QStringLiteral("weekend")).ok());
        QCOMPARE(namesOf(store.read().presets), (QStringList{"NIGHT", "Morning"}));

        // A digit the processor reported that no setting has is no preset.
        const PresetStore::Outcome outside = store.save({QStringLiteral("Odd"), 9, 1, 1, 1});
        QCOMPARE(outside.status, Status::BadSettings);
        QCOMPARE(namesOf(store.read().presets), (QStringList{"NIGHT", "Morning"}));
    }

    // A file that is not the presets' is reported with its path and the reason, and never overwritten by a change
    // until the operator agrees; then what was there is kept beside.
    void damaged_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");

        const auto one = [](const char *item) { return "{\"presets\": [" + QByteArray(item) + "]}"; };
        QTest::newRow("not JSON") << QByteArrayLiteral("{\"presets\": [") << "at character";
        QTest::newRow("cut short by a full disk") << one("{\"name\": \"Night\", \"peak_pro").left(30) << "at character";
        QTest::newRow("no list") << QByteArrayLiteral("[]") << "it holds no list \"presets\"";
        QTest::newRow("a level outside 1 to 8")
            << one(R"({"name": "Night", "peak_processing": 9, "program_density": 1, "high_eq_db": 0, "low_eq_db": 0})")
            << "preset \"Night\" has no good Peak Processing (\"peak_processing\")";
        QTest::newRow("an EQ not in steps of 3 dB")
            << one(R"({"name": "Night", "peak_processing": 1, "program_density": 1, "high_eq_db": 2, "low_eq_db": 0})")
            << "preset \"Night\" has no good High EQ (\"high_eq_db\")";
        QTest::newRow("a setting missing")
            << one(R"({"name": "Night", "peak_processing": 1, "program_density": 1, "high_eq_db": 0})")
            << "preset \"Night\" has no good Low EQ (\"low_eq_db\")";
        QTest::newRow("no name") << one(R"({"peak_processing": 1})") << "preset 1 has no good name";
        QTest::newRow("a name twice") << one(
            R"({"name": "Night", "peak_processing": 1, "program_density": 1, "high_eq_db": 0, "low_eq_db": 0},
                      {"name": "NIGHT", "peak_processing": 1, "program_density": 1, "high_eq_db": 0, "low_eq_db": 0})")
                                      << "the name \"NIGHT\" is there twice";
    }

    void damaged()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        QVERIFY(writeFile(path(), text));
        PresetStore store(path());

        const PresetStore::Listing listing = store.read();
        QVERIFY(listing.presets.isEmpty());
        QVERIFY2(listing.problem.startsWith("The presets file " + path() + " is damaged: "),
                 qPrintable(listing.problem));
        QVERIFY2(listing.problem.contains(reason), qPrintable(listing.problem));
        QString problem;
        QVERIFY(!store.find(QStringLiteral("Night"), &problem));
        QCOMPARE(problem, listing.problem);

        const Preset day{QStringLiteral("Day"), 4, 5, 2, 2};
        for (const PresetStore::Outcome &o :
             {store.save(day), store.remove(QStringLiteral("Night")),
              store.rename(QStringLiteral("Night"), QStringLiteral("Late")), store.reorder({})}) {
            QCOMPARE(o.status, Status::Damaged);
            QCOMPARE(o.message, listing.problem + " It is left as it is.");
        }
        QCOMPARE(contents(path()), text);

        // Agreed, but the change itself fails: still nothing touched.
        QCOMPARE(store.remove(QStringLiteral("Night"), PresetStore::IfDamaged::Replace).status, Status::NotFound);
        QCOMPARE(contents(path()), text);

        QVERIFY(store.save(day, PresetStore::IfExists::Refuse, PresetStore::IfDamaged::Replace).ok());
        QCOMPARE(store.read().presets, QList<Preset>{day});
        QCOMPARE(contents(path() + ".damaged"), text);
    }

    // A file that cannot be opened at all: here a folder where the file should be.
    void unreadable()
    {
        QVERIFY(QDir().mkpath(path()));
        PresetStore store(path());
        const QString problem = store.read().problem;
        QVERIFY2(problem.startsWith("The presets file " + path() + " cannot be read: "), qPrintable(problem));
        QCOMPARE(store.save({QStringLiteral("Day"), 1, 1, 1, 1}).status, Status::Damaged);
        QVERIFY(QFileInfo(path()).isDir());
        QVERIFY(QDir(path()).removeRecursively());
    }

    // The window saves while the command line deletes, and two programs save at once: each change is made under
    // the lock on the file as it stands then, so every one of them is in the end, and every read in between
    // finds a whole file.
    void twoWriters_data()
    {
        QTest::addColumn<QString>("other"); // what the other program does to "Old 1" .. "Old 60"
        QTest::addColumn<int>("seeded");
        QTest::addColumn<int>("left"); // of the Old ones

        QTest::newRow("the other deletes") << "delete" << 60 << 0;
        QTest::newRow("the other saves") << "save" << 0 << 60;
    }

    void twoWriters()
    {
        QFETCH(QString, other);
        QFETCH(int, seeded);
        QFETCH(int, left);
        PresetStore store(path());
        for (int i = 1; i <= seeded; ++i)
            QVERIFY(store.save({QStringLiteral("Old %1").arg(i), 0, 0, 0, 0}).ok());

        QTemporaryDir barrier;
        QProcess writer;
        writer.start(QStringLiteral(PRESET_WRITER),
                     {path(), other, QStringLiteral("Old"), QStringLiteral("60"), barrier.path()});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(barrier.filePath(QStringLiteral("ready"))), 30000);
        QVERIFY(QFile(barrier.filePath(QStringLiteral("go"))).open(QIODevice::WriteOnly));
        // A read that finds the other program part of the way through its changes ran while it was changing. A
        // waiter for the lock may get its turn only once the other's run of changes is done: the test reads (which
        // take no lock) until the other has begun, and on after its own saves until the other has finished.
        int reads = 0;
        qsizetype old = seeded;
        const auto read = [&] {
            const PresetStore::Listing now = store.read();
            QVERIFY2(now.problem.isEmpty(), qPrintable(now.problem));
            old = namesOf(now.presets).filter(QStringLiteral("Old ")).size();
            reads += old != seeded && old != left ? 1 : 0;
        };
        for (const QDeadlineTimer deadline(30000); old == seeded && !deadline.hasExpired();)
            read();
        for (int i = 1; i <= 60; ++i) {
            const PresetStore::Outcome o = store.save({QStringLiteral("New %1").arg(i), 1, 1, 1, 1});
            QVERIFY2(o.ok(), qPrintable(o.message));
            read();
        }
        for (const QDeadlineTimer deadline(30000); old != left && !deadline.hasExpired();)
            read();
        QVERIFY(writer.waitForFinished(30000));
        QCOMPARE(writer.exitCode(), 0);

        const QStringList all = namesOf(store.read().presets);
        QCOMPARE(all.filter(QStringLiteral("New ")).size(), 60);
        QCOMPARE(all.filter(QStringLiteral("Old ")).size(), left);
        QCOMPARE(all.size(), 60 + left);
        qInfo("%d of the reads ran while the other program was writing", reads);
        QVERIFY2(reads > 0, "the other program made all its changes before or after the test's");
    }
};

SONARELLE_CORE_TEST_MAIN(tst_PresetStore)
#include "tst_PresetStore.moc"
