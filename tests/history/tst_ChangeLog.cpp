// The change record: a change's line (its keys, its time with the offset, values outside their scales), lines
// that are no record, two programs appending at once without a torn or lost line, the rotation at 1 MB with
// one old file kept, and the reading back newest first from a given time.
#include "CoreTestMain.h"

#include "history/ChangeLog.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimeZone>

#include <cerrno>
#include <cstring>

namespace {

Change sample(const QDateTime &time, const QString &preset = QStringLiteral("Night"))
{
    Change c;
    c.time = time;
    c.source = QStringLiteral("command line");
    c.preset = preset;
    c.kind = preset.isEmpty() ? Change::Kind::Write : Change::Kind::Recall;
    c.user = QStringLiteral("ops");
    c.port = QStringLiteral("COM 1");
    c.target = QStringLiteral("rfc2217://10.0.0.5:7001");
    c.before = {3, 5, 2, 4, 0};
    c.asked = {5, 2, 2, 1, 0};
    c.after = {5, 2, 2, 1, 0};
    c.outcome = Change::Outcome::Answered;
    return c;
}

const QDateTime TenPm(QDate(2026, 12, 13), QTime(22, 0, 0, 120), Qt::OffsetFromUTC, 3600);

bool fill(const QString &path, qint64 bytes, const QByteArray &line)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    while (file.size() + line.size() <= bytes)
        file.write(line);
    return true;
}

QStringList presets(const QList<Change> &changes)
{
    QStringList p;
    for (const Change &c : changes)
        p << c.preset;
    return p;
}

} // namespace

class tst_ChangeLog : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    QString path() const { return folder.filePath(QStringLiteral("changes.jsonl")); }

private slots:
    void init()
    {
        QFile::remove(path());
        QFile::remove(path() + ".1");
        QDir(path() + ".1").removeRecursively();
    }

    void defaultPathIsInTheDataFolder()
    {
        QCOMPARE(ChangeLog::defaultPath(), TestEnvironment::dataFolder() + "/changes.jsonl");
    }

    // The line as it is kept, its keys in a fixed order, and read back whole.
    void line()
    {
        const Change c = sample(TenPm);
        QCOMPARE(c.toLine(),
                 QByteArrayLiteral(
                     R"({"time":"2026-12-13T22:00:00.120+01:00","source":"command line","preset":"Night",)"
                     R"("change":"recall","user":"ops","port":"COM 1","target":"rfc2217://10.0.0.5:7001",)"
                     R"("before":{"peak_processing":4,"program_density":6,"high_eq_db":0,"low_eq_db":6,"proof":false},)"
                     R"("asked":{"peak_processing":6,"program_density":3,"high_eq_db":0,"low_eq_db":-3,"proof":false},)"
                     R"("after":{"peak_processing":6,"program_density":3,"high_eq_db":0,"low_eq_db":-3,"proof":false},)"
                     R"("confirmed":true,"outcome":"answered"})"
                     "\n"));
        const Change back = Change::fromLine(c.toLine()).value();
        QCOMPARE(back.toLine(), c.toLine());
        QCOMPARE(back.time, c.time);
        QCOMPARE(back.time.offsetFromUtc(), 3600);
        QCOMPARE(back.sourceText(), "command line, preset Night");
        QCOMPARE(back.whatText(), "Peak Processing 4 → 6, Program Density 6 → 3, Low EQ +6 dB → -3 dB");
        // UTC is written as an offset too.
        QVERIFY(sample(TenPm.toUTC()).toLine().startsWith(R"({"time":"2026-12-13T21:00:00.120+00:00")"));
    }

    // What the record tells of values outside their scales, a proof switch and a change not confirmed.
    void lineOfOtherChanges()
    {
        Change c = sample(TenPm, {});
        c.source = QStringLiteral("window");
        c.before = {9, 5, 2, 7, 3};
        c.asked = {7, 5, 2, 4, 0};
        c.after = c.before;
        c.outcome = Change::Outcome::NoAnswer;
        QVERIFY(c.toLine().contains(
            R"("before":{"peak_processing":null,"program_density":6,"high_eq_db":0,"low_eq_db":null,"proof":null})"));
        QVERIFY(c.toLine().contains(R"("preset":null,"change":"settings")"));
        QVERIFY(c.toLine().contains(R"("confirmed":false,"outcome":"no answer")"));
        const Change back = Change::fromLine(c.toLine()).value();
        QCOMPARE(back.sourceText(), "window");
        QCOMPARE(back.whatText(), "Peak Processing no value → 8, Low EQ no value → +6 dB");
        QVERIFY(!back.confirmed());

        c.kind = Change::Kind::Proof;
        c.before = {3, 5, 2, 2, 0};
        c.asked = {3, 5, 2, 2, 1};
        QCOMPARE(Change::fromLine(c.toLine()).value().whatText(), "proof mode off → on");
    }

    void notALine_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("torn") << sample(TenPm).toLine().left(120);
        QTest::newRow("no time") << QByteArrayLiteral(R"({"source":"window"})");
        QTest::newRow("an array") << QByteArrayLiteral("[1,2]");
    }

    void notALine()
    {
        QFETCH(QByteArray, line);
        QVERIFY(!Change::fromLine(line));
    }

    // Newest first from both files, from a given time on; lines that are no record are counted and left out.
    void readBack()
    {
        const ChangeLog log(path());
        QVERIFY(log.read().changes.isEmpty());
        QCOMPARE(log.read().problem, QString());
        for (int i = 0; i < 3; ++i)
            QVERIFY(log.append(sample(TenPm.addSecs(i * 3600), QString::number(i))));
        QFile old(log.oldPath());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(sample(TenPm.addDays(-1), QStringLiteral("old")).toLine() + "not a record\n");
        old.close();

        const ChangeLog::Reading all = log.read();
        QCOMPARE(presets(all.changes), (QStringList{"2", "1", "0", "old"}));
        QCOMPARE(all.skipped, 1);
        QCOMPARE(presets(log.read(TenPm.addSecs(3600)).changes), (QStringList{"2", "1"}));
        // The same moment given in another offset.
        QCOMPARE(presets(log.read(TenPm.addSecs(3600).toUTC()).changes), (QStringList{"2", "1"}));
    }

    // At 1 MB the file becomes the old one and a new one starts with the next line; the one before that is
    // dropped. Nothing is lost at the first rotation.
    void rotation()
    {
        const ChangeLog log(path());
        const QByteArray line = sample(TenPm, QStringLiteral("filler")).toLine();
        QVERIFY(fill(path(), ChangeLog::RotateAt - 1, line));
        const qint64 before = QFileInfo(path()).size();
        const int filled = int(before / line.size());

        QVERIFY(log.append(sample(TenPm, QStringLiteral("last in the first"))));
        QVERIFY(!QFile::exists(log.oldPath())); // under 1 MB when it was appended
        QVERIFY(log.append(sample(TenPm, QStringLiteral("first in the second"))));
        QVERIFY(QFile::exists(log.oldPath()));
        QCOMPARE(QFileInfo(log.oldPath()).size(),
                 before + sample(TenPm, QStringLiteral("last in the first")).toLine().size());
        QCOMPARE(presets(ChangeLog(path()).read().changes).mid(0, 2),
                 (QStringList{"first in the second", "last in the first"}));
        QCOMPARE(log.read().changes.size(), filled + 2);

        QVERIFY(fill(path(), ChangeLog::RotateAt + line.size(), line));
        QVERIFY(log.append(sample(TenPm, QStringLiteral("third"))));
        QCOMPARE(presets(log.read().changes).first(), "third");
        QVERIFY(!presets(log.read().changes).contains("last in the first"));
    }

    // Two programs append at once, past the rotation: every line of both is there, whole, each program's in its
    // own order. They start together behind a barrier, and their lines are seen to interleave.
    void twoWriters()
    {
        constexpr int Each = 1500; // about 1.3 MB between them: one rotation on the way
        const ChangeLog log(path());
        QTemporaryDir barrier;
        QProcess other;
        other.start(QStringLiteral(CHANGE_WRITER), {path(), QStringLiteral("command line"), QString::number(Each),
                                                    QStringLiteral("--barrier"), barrier.path()});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(barrier.filePath(QStringLiteral("ready"))), 30000);
        QVERIFY(QFile(barrier.filePath(QStringLiteral("go"))).open(QIODevice::WriteOnly));
        Change c = sample(TenPm);
        c.source = QStringLiteral("window");
        for (int i = 1; i <= Each; ++i) {
            c.preset = QString::number(i);
            c.time = QDateTime::currentDateTime();
            QVERIFY(log.append(c));
        }
        QVERIFY(other.waitForFinished(30000));
        QCOMPARE(other.exitCode(), 0);

        QVERIFY(QFile::exists(log.oldPath()));
        const ChangeLog::Reading r = log.read();
        QCOMPARE(r.skipped, 0);
        QCOMPARE(r.changes.size(), 2 * Each);
        int turns = 0; // where a line of one program follows one of the other
        for (qsizetype i = 1; i < r.changes.size(); ++i)
            turns += r.changes[i].source != r.changes[i - 1].source ? 1 : 0;
        QVERIFY2(turns >= 2, "one program wrote all its lines before the other wrote any");
        qInfo("the two programs took turns %d times", turns);
        for (const QString &source : {QStringLiteral("window"), QStringLiteral("command line")}) {
            QStringList numbers;
            for (const Change &x : r.changes)
                if (x.source == source)
                    numbers.prepend(x.preset);
            QCOMPARE(numbers.size(), Each);
            for (int i = 0; i < Each; ++i)
                QCOMPARE(numbers[i], QString::number(i + 1));
        }
    }

    // A line cut short by a full disk costs that line only: the next, from another program, is kept.
    void cutLine()
    {
        const ChangeLog log(path());
        QVERIFY(log.append(sample(TenPm, QStringLiteral("before"))));
        const qint64 room = QFileInfo(path()).size() + 100;
        QProcess full;
        full.start(QStringLiteral(CHANGE_WRITER), {path(), QStringLiteral("command line"), QStringLiteral("1"),
                                                   QStringLiteral("--limit"), QString::number(room)});
        QVERIFY(full.waitForFinished(10000));
        QCOMPARE(full.exitCode(), 1);
        QVERIFY2(full.readAllStandardError().contains("could not be written: the disk is full."),
                 "the writer was not cut short");
        QCOMPARE(QFileInfo(path()).size(), room);

        QVERIFY(log.append(sample(TenPm.addSecs(60), QStringLiteral("after"))));
        const ChangeLog::Reading r = log.read();
        QCOMPARE(presets(r.changes), (QStringList{"after", "before"}));
        QCOMPARE(r.skipped, 1);
    }

    // A full file that cannot be renamed is written on all the same, and the writer is told why it grows.
    void rotationFails()
    {
        const ChangeLog log(path());
        QVERIFY(fill(path(), ChangeLog::RotateAt + 1000, sample(TenPm, QStringLiteral("filler")).toLine()));
        QVERIFY(QDir().mkpath(log.oldPath()));
        for (const QString &name : {QStringLiteral("past"), QStringLiteral("further")}) {
            const qint64 before = QFileInfo(path()).size();
            QString error;
            QVERIFY(!log.append(sample(TenPm, name), &error));
            QCOMPARE(error, QStringLiteral("The change record %1 was written, but it could not be renamed to %2 (%3), "
                                           "so it grows past 1 MB.")
                                .arg(log.path(), log.oldPath(), QString::fromLocal8Bit(std::strerror(EISDIR))));
            QCOMPARE(QFileInfo(path()).size(), before + sample(TenPm, name).toLine().size());
        }
        QCOMPARE(presets(log.read().changes).mid(0, 2), (QStringList{"further", "past"}));
    }

    // A record that cannot be written says so, naming the file.
    void unwritable()
    {
        QFile blocker(folder.filePath(QStringLiteral("not-a-folder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        const ChangeLog log(blocker.fileName() + "/changes.jsonl");
        QString error;
        QVERIFY(!log.append(sample(TenPm), &error));
        QVERIFY2(error.startsWith("The change record " + log.path() + " could not be written: "), qPrintable(error));
    }
};

SONARELLE_CORE_TEST_MAIN(tst_ChangeLog)
#include "tst_ChangeLog.moc"
