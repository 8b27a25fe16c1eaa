#include "TestMain.h"

#include "frmMainProbe.h"
#include "panel/frmMain.h"
#include "settings/TabControl.h"
#include "settings/frmModem.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

// The access keys of the captions: Alt with the underlined letter presses the button or opens the menu.
// (Enter, Esc and the keyboard order of the modem settings dialog are tested with the dialog.)
class tst_AccessKeys : public QObject
{
    Q_OBJECT

private slots:
    void mainWindowButtons_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("button");
        QTest::newRow("Alt+C Connect") << Qt::Key_C << "cmdConnect";
        QTest::newRow("Alt+X Exit") << Qt::Key_X << "cmdExit";
    }

    void mainWindowButtons()
    {
        QFETCH(Qt::Key, key);
        QFETCH(QString, button);
        frmMain w;
        w.Form_Load();
        QPushButton *pressed = button == QLatin1String("cmdConnect") ? probe(w).cmdConnect() : probe(w).cmdExit();
        // What the buttons then do is tested with their handlers; here only that the key reaches them.
        disconnect(pressed, &QPushButton::clicked, &w, nullptr);
        QSignalSpy clicks(pressed, &QPushButton::clicked);
        QVERIFY(clicks.isValid());
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, key, Qt::AltModifier);
        QTRY_COMPARE(clicks.count(), 1); // an access key presses the button with a short animation
    }

    void mainWindowMenus_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("menu");
        QTest::newRow("Alt+F File") << Qt::Key_F << "&File";
        QTest::newRow("Alt+M Modem") << Qt::Key_M << "&Modem";
        QTest::newRow("Alt+P Presets") << Qt::Key_P << "&Presets";
        QTest::newRow("Alt+H Help") << Qt::Key_H << "&Help";
    }

    void mainWindowMenus()
    {
        QFETCH(Qt::Key, key);
        QFETCH(QString, menu);
        frmMain w;
        w.Form_Load();
        QMap<QString, QMenu *> menus{{"&File", probe(w).mnuFile()},
                                     {"&Modem", probe(w).mnuModem()},
                                     {"&Presets", probe(w).mnuPresets()},
                                     {"&Help", probe(w).mnuHelpMenu()}};
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, key, Qt::AltModifier);
        QTRY_VERIFY(menus.value(menu)->isVisible());
        for (QMenu *other : menus)
            QCOMPARE(other->isVisible(), other == menus.value(menu));
        menus.value(menu)->close();
    }

    // Within the menu bar, and within each menu, no two captions share an access key.
    void accessKeysAreUnique()
    {
        frmMain w;
        w.Form_Load();
        QList<QList<QAction *>> groups{w.menuBar()->actions()};
        for (QAction *menu : w.menuBar()->actions())
            groups.append(menu->menu()->actions());
        for (const QList<QAction *> &group : groups) {
            QStringList seen;
            for (QAction *a : group) {
                const QString k = QKeySequence::mnemonic(a->text()).toString();
                if (k.isEmpty())
                    continue;
                QVERIFY2(!seen.contains(k), qPrintable(QStringLiteral("%1 shares its key").arg(a->text())));
                seen << k;
            }
        }
    }

    void dialogButtons_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<bool>("saves");
        QTest::newRow("Alt+O Ok") << Qt::Key_O << true;
        QTest::newRow("Alt+C Cancel") << Qt::Key_C << false;
    }

    void dialogButtons()
    {
        QFETCH(Qt::Key, key);
        QFETCH(bool, saves);
        const QString file = QDir(TestEnvironment::dataFolder()).filePath(QStringLiteral("Vexa_Data.dat"));
        QFile::remove(file);
        frmMain w;
        w.show();
        frmModem &f = w.Modem();
        w.mnuModemSettings_Click();
        QTRY_VERIFY(f.isActiveWindow());
        QTest::keyClick(&f, key, Qt::AltModifier);
        QTRY_VERIFY(!f.isVisible());
        QCOMPARE(QFile::exists(file), saves);
    }
};

SONARELLE_TEST_MAIN(tst_AccessKeys)
#include "tst_AccessKeys.moc"
