#include "TestMain.h"

#include "app/frmAbout.h"
#include "panel/frmMain.h"
#include "settings/frmModem.h"

#include <QScreen>
#include <QWindow>

// On a real X server under a window manager (tests/support/desktop_session.sh), where a window's frame is
// the window manager's and is known only once the window is shown: the main window, the About box and the
// modem settings dialog stand centred on the whole screen by their outer frame, and none of them carries a
// native window inside its own.
class tst_Centring : public QObject
{
    Q_OBJECT

    // How far the frame's centre stands from the screen's, in pixels (a pixel of rounding is centred).
    static QPoint offCentre(const QWidget *window)
    {
        const QRect frame = window->windowHandle()->frameGeometry();
        const QRect screen = window->screen()->geometry();
        return {(frame.left() - screen.left()) - (screen.right() - frame.right()),
                (frame.top() - screen.top()) - (screen.bottom() - frame.bottom())};
    }

    static bool centred(const QWidget *window)
    {
        const QPoint off = offCentre(window);
        return qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1;
    }

    // Shows the main window, then the window the row names over it; returns that window.
    static QWidget *show(frmMain &w, const QString &window)
    {
        w.show();
        if (window == QLatin1String("about")) {
            w.mnuAbout_Click();
            return w.findChild<frmAbout *>();
        }
        if (window == QLatin1String("modem")) {
            w.mnuModemSettings_Click();
            return &w.Modem();
        }
        return &w;
    }

    // The widgets that have a native window of their own although they are no window: on X each is a window
    // inside its top-level's, which tools that list a program's windows show as one more window of the program.
    static QStringList nativeChildren()
    {
        QStringList found;
        for (const QWidget *widget : QApplication::allWidgets())
            if (!widget->isWindow() && (widget->testAttribute(Qt::WA_NativeWindow) || widget->internalWinId()))
                found << QStringLiteral("%1 in %2")
                             .arg(QString::fromLatin1(widget->metaObject()->className()),
                                  QString::fromLatin1(widget->window()->metaObject()->className()));
        return found;
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QFAIL("needs an X server with a window manager: run it through tests/support/desktop_session.sh");
    }

    void centredByTheFrame_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("main window") << "main";
        QTest::newRow("About box") << "about";
        QTest::newRow("modem settings dialog") << "modem";
    }

    void centredByTheFrame()
    {
        QFETCH(QString, window);
        frmMain w;
        w.Form_Load();
        const QSize built = w.size();
        QWidget *shown = show(w, window);
        QVERIFY(shown);
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        const QSize size = shown->size();

        // The window manager's frame: a title bar above, a border around.
        QTRY_VERIFY_WITH_TIMEOUT(shown->windowHandle()->frameMargins().top() > 0, 5000);
        QTRY_VERIFY2_WITH_TIMEOUT(centred(shown),
                                  qPrintable(QStringLiteral("the frame %1 stands (%2, %3) off centre")
                                                 .arg(QDebug::toString(shown->windowHandle()->frameGeometry()))
                                                 .arg(offCentre(shown).x())
                                                 .arg(offCentre(shown).y())),
                                  5000);
        // Still so a moment later: the window has settled there.
        QTest::qWait(200);
        QVERIFY(centred(shown));
        QCOMPARE(shown->size(), size);
        QCOMPARE(w.size(), built);
    }

    void noNativeChildWindows_data() { centredByTheFrame_data(); }

    // Each window is one native window (the window manager frames it); its controls are drawn inside it.
    void noNativeChildWindows()
    {
        QFETCH(QString, window);
        frmMain w;
        w.Form_Load();
        QWidget *shown = show(w, window);
        QVERIFY(shown);
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QTRY_VERIFY_WITH_TIMEOUT(shown->windowHandle()->frameMargins().top() > 0, 5000);
        const QStringList native = nativeChildren();
        QVERIFY2(native.isEmpty(), qPrintable(native.join(QStringLiteral(", "))));
    }
};

SONARELLE_TEST_MAIN(tst_Centring)
#include "tst_Centring.moc"
