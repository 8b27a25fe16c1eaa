/*
 * Tests the session's Delay wait. The float millisecond argument becomes Timer2's interval, and
 * the wait lasts that long at real pace. Pacing's test clock rate divides the interval. Events
 * such as clicks are handled during the wait, and a Delay nested in such a handler ends the outer
 * wait as well. After every wait, Timer2 must be stopped and Delay_Pending back at zero.
 */
#include "TestMain.h"

#include "frmMainProbe.h"
#include "link/Pacing.h"
#include "panel/frmMain.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

class tst_Delay : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every slot, even one that fails part way, so a sped-up clock never carries into
    // the next test.
    void cleanup() { Pacing::setTestClockRate(1); }

    // Real time: the interval is the argument rounded half to even, and the wait is that long.
    void intervalIsRoundedHalfToEven_data()
    {
        QTest::addColumn<float>("ms");
        QTest::addColumn<int>("interval");
        // Rounding 2.5 to 2 and 3.5 to 4 tells half-to-even apart from rounding half up. 2.4 and
        // 2.6 check ordinary rounding.
        QTest::newRow("2.5 down to 2") << 2.5f << 2;
        QTest::newRow("3.5 up to 4") << 3.5f << 4;
        QTest::newRow("2.4 to 2") << 2.4f << 2;
        QTest::newRow("2.6 to 3") << 2.6f << 3;
        QTest::newRow("500") << 500.0f << 500;
    }

    void intervalIsRoundedHalfToEven()
    {
        QFETCH(float, ms);
        QFETCH(int, interval);
        frmMain w;
        QElapsedTimer clock;
        clock.start();
        probe(w).session().Delay(ms);
        // Allows one millisecond less than the interval.
        QVERIFY(clock.elapsed() >= interval - 1);
        QCOMPARE(probe(w).Timer2().interval(), interval);
        QVERIFY(!probe(w).Timer2().isActive());
        QCOMPARE(probe(w).Delay_Pending(), qint16(0));
    }

    void aSecondAtRealPace()
    {
        frmMain w;
        QElapsedTimer clock;
        clock.start();
        probe(w).session().Delay(1000);
        const qint64 took = clock.elapsed();
        // The second must have passed, with up to 300 ms of slack above it.
        QVERIFY2(took >= 999 && took < 1300, QByteArray::number(took));
        QVERIFY(!probe(w).Timer2().isActive());
        QCOMPARE(probe(w).Delay_Pending(), qint16(0));
        QCOMPARE(probe(w).Timer2().timerType(), Qt::PreciseTimer);
    }

    void testClockRunsWaitsFaster()
    {
        // At rate 10, a 1000 ms wait becomes a 100 ms interval.
        Pacing::setTestClockRate(10);
        frmMain w;
        probe(w).session().Delay(1000);
        QCOMPARE(probe(w).Timer2().interval(), 100);
    }

    void clickDuringDelayRunsBeforeItReturns()
    {
        Pacing::setTestClockRate(10);
        FakeDesktop &desktop = TestEnvironment::desktop();
        desktop.reset();
        desktop.answers = {false};
        frmMain w;
        w.show();
        // At rate 10 the wait lasts 100 ms, so the click at 10 ms lands inside it.
        QTimer::singleShot(10, &w, [&w] { QTest::mouseClick(probe(w).cmdExit(), Qt::LeftButton); });
        probe(w).session().Delay(1000);
        // Exit asked its question while Delay was still waiting. The false answer declined it, so
        // nothing ended.
        QCOMPARE(desktop.questions.size(), 1);
        QCOMPARE(desktop.ends, 0);
    }

    // A handler run by an outer Delay waits with a Delay of its own: the inner tick ends both waits, so the outer
    // one returns when the handler does, long before its own interval.
    void nestedDelayEndsBothWaits()
    {
        Pacing::setTestClockRate(10);
        frmMain w;
        QElapsedTimer clock;
        qint64 handlerStart = -1, handlerEnd = -1;
        // Rate 10 makes the outer wait 300 ms and the inner one 100 ms.
        QTimer::singleShot(10, &w, [&] {
            handlerStart = clock.elapsed();
            probe(w).session().Delay(1000);
            handlerEnd = clock.elapsed();
        });
        clock.start();
        probe(w).session().Delay(3000);
        const qint64 outerEnd = clock.elapsed();
        QVERIFY(handlerEnd >= 0);
        // The inner wait ran its full 100 ms, less one millisecond of tolerance.
        QVERIFY2(handlerEnd - handlerStart >= 99, QByteArray::number(handlerEnd - handlerStart));
        // The outer wait returns within 50 ms of the handler and under 250 ms in all, well before
        // its own 300 ms.
        QVERIFY2(outerEnd - handlerEnd < 50, QByteArray::number(outerEnd - handlerEnd));
        QVERIFY2(outerEnd < 250, QByteArray::number(outerEnd));
        QVERIFY(!probe(w).Timer2().isActive());
        QCOMPARE(probe(w).Delay_Pending(), qint16(0));
    }
};

SONARELLE_TEST_MAIN(tst_Delay)
#include "tst_Delay.moc"
