// The window's Presets menu and its Manage window, over a real pseudo-terminal with the emulated processor: saving
// what is shown, recalling after the question, the enabled states, the menu's items, and a damaged presets file.
#include "WindowFixture.h"
#include "WindowLook.h"

#include "history/ChangeLog.h"
#include "presets/PresetStore.h"
#include "presets/frmPresets.h"
#include "processor/Protocol.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

using namespace WindowLook;

namespace {

using Connected = ConnectedWindow;

// Every prompt, question, warning and beep the window raises lands in this shared fake desktop,
// and the answers it gives come from its queues: texts for name prompts, answers for Yes/No
// questions. init() resets it, so each test sees only its own boxes.
FakeDesktop &desktop()
{
    return TestEnvironment::desktop();
}

// Writes the file directly at the default path, passing by the store's change methods, the way
// another program would; tests use it both to seed presets and to change them behind an open
// window's back. A failed QVERIFY here returns only from this helper.
void storePresets(const QList<Preset> &presets)
{
    QFile file(PresetStore::defaultPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(PresetStore::encode(presets));
}

// A fresh PresetStore each call, so the names are those in the file as it stands now, not a copy
// the window holds.
QStringList storedNames()
{
    QStringList names;
    for (const Preset &p : PresetStore().read().presets)
        names << p.name;
    return names;
}

// The recall items only, in menu order, with their access-key prefixes, e.g. "&1 Night"; the Save
// and Manage items are not among them.
QStringList captions(frmMain &w)
{
    QStringList texts;
    for (const QAction *a : probe(w).mnuPreset())
        texts << a->text();
    return texts;
}

// "on" or "off" for each recall item, in the same order as captions(), so two presets read "on/on"
// once joined.
QStringList itemStates(frmMain &w)
{
    QStringList states;
    for (const QAction *a : probe(w).mnuPreset())
        states << (a->isEnabled() ? "on" : "off");
    return states;
}

QStringList warningTexts()
{
    QStringList texts;
    for (const FakeDesktop::Box &b : desktop().warnings)
        texts << b.text;
    return texts;
}

// The bytes one settings write puts on the line: write command, settings message, then
// confirmation. recall() expects this after the "90x" the line already held.
QByteArray written(qint16 pp, qint16 pd, qint16 hq, qint16 lq)
{
    return Protocol::WriteCommand.toByteArray() + Protocol::settingsMessage(pp, pd, hq, lq)
           + Protocol::WriteConfirmation.toByteArray();
}

// Settings are the digits the processor reports. Night 6, 5, 3, 0 shows as Peak Processing 7,
// Program Density 6, High EQ +3 dB, Low EQ -6 dB, as recall() traces from 3, 5, 2, 2.
const Preset Night{QStringLiteral("Night"), 6, 5, 3, 0};
const Preset Day{QStringLiteral("Day"), 2, 2, 2, 4};
const Preset Dusk{QStringLiteral("Dusk"), 4, 4, 1, 1};

} // namespace

class tst_frmPresets : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The presets file, its kept .damaged copy and both change-log files are removed, so every
        // test starts with no presets and no history.
        QVERIFY(DataFolder::ensure());
        for (const QString &file : {PresetStore::defaultPath(), PresetStore::defaultPath() + ".damaged",
                                    ChangeLog::defaultPath(), ChangeLog().oldPath()})
            QFile::remove(file);
        desktop().reset();
    }

    // The name is asked with the values shown; the preset takes them, the menu lists it last with its number,
    // and nothing goes on the line.
    void saveCurrentAs()
    {
        // Connected with the processor reporting 3, 5, 2, 2, which the prompt shows as 4, 6, 0 dB,
        // 0 dB: levels are shown one higher, and EQ digit 2 is 0 dB.
        Connected f(3, 5, 2, 2);
        QVERIFY(probe(f.window).mnuPresetSave()->isEnabled());
        // The queued text is trimmed before saving, so the stored name is "Night".
        desktop().texts = {QStringLiteral("  Night  ")};
        probe(f.window).mnuPresetSave()->trigger();
        QCOMPARE(desktop().prompts.size(), 1);
        QCOMPARE(desktop().prompts[0].title, QStringLiteral("Save Current As"));
        QCOMPARE(desktop().prompts[0].text, QStringLiteral("Save Peak Processing 4, Program Density 6, High EQ 0 dB, "
                                                           "Low EQ 0 dB as the preset named:"));
        QCOMPARE(PresetStore().read().presets, (QList<Preset>{{QStringLiteral("Night"), 3, 5, 2, 2}}));

        // PP 3 goes to 4 before Day is saved, and High 2 goes to 3 before R&B, so each preset
        // takes the values shown at its own save.
        probe(f.window).cmdPP_Up()->click();
        desktop().texts = {QStringLiteral("Day")};
        probe(f.window).mnuPresetSave()->trigger();
        probe(f.window).cmdHigh()->click();
        desktop().texts = {QStringLiteral("R&B")};
        // Taken before the third save so the comparison proves a save sends nothing to the
        // processor.
        const QByteArray line = f.line.received;
        probe(f.window).mnuPresetSave()->trigger();
        QCOMPARE(f.line.received, line);

        QCOMPARE(PresetStore().read().presets,
                 (QList<Preset>{{"Night", 3, 5, 2, 2}, {"Day", 4, 5, 2, 2}, {"R&B", 4, 5, 3, 2}}));
        QStringList menu;
        for (const QAction *a : probe(f.window).mnuPresets()->actions())
            if (a->isVisible())
                menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // Separators are recorded as "-". The "&" in R&B is doubled so the menu shows it literally
        // instead of taking it as the access key.
        QCOMPARE(menu, (QStringList{"&Save Current As...", "-", "&1 Night", "&2 Day", "&3 R&&B", "-", "&Manage..."}));
        QVERIFY(desktop().warnings.isEmpty());
    }

    // A refused name is told with its reason and asked again; a taken name (in any case) is replaced only on Yes.
    void saveRefusesNames_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QString>("told"); // the warning, or the question
        // A refused name prompts again; once the queued texts run out, the next prompt is
        // cancelled, so "empty" counts 2 prompts.
        QTest::addColumn<int>("prompts");  // the last one cancelled unless the save was done
        QTest::addColumn<QList<Preset>>("stored");

        const QList<Preset> untouched{Night};
        QTest::newRow("empty") << QStringList{"   "} << QList<bool>{} << "A preset needs a name." << 2 << untouched;
        QTest::newRow("41 characters")
            << QStringList{QString(41, u'a')} << QList<bool>{}
            << QString("A preset's name is at most 40 characters; \"%1\" has 41.").arg(QString(41, u'a')) << 2
            << untouched;
        QTest::newRow("taken in another case, not replaced")
            << QStringList{"NIGHT"} << QList<bool>{false}
            << "There is already a preset named \"Night\". Replace its settings with the ones shown now?" << 2
            << untouched;
        // Yes replaces Night in its place with the name as typed, trimmed to "night", and the
        // values shown, 1, 2, 3, 4; no second prompt follows.
        QTest::newRow("taken, replaced")
            << QStringList{"night "} << QList<bool>{true}
            << "There is already a preset named \"Night\". Replace its settings with the ones shown now?" << 1
            << QList<Preset>{{"night", 1, 2, 3, 4}};
        // The empty name is warned about; the second prompt takes "Day", appended after Night.
        QTest::newRow("refused, then another name")
            << QStringList{"", "Day"} << QList<bool>{} << "A preset needs a name." << 2
            << QList<Preset>{Night, {"Day", 1, 2, 3, 4}};
    }

    void saveRefusesNames()
    {
        QFETCH(QStringList, typed);
        QFETCH(QList<bool>, answers);
        QFETCH(QString, told);
        QFETCH(int, prompts);
        QFETCH(QList<Preset>, stored);
        storePresets({Night});
        Connected f(1, 2, 3, 4);
        for (const QString &t : typed)
            desktop().texts.append(t);
        desktop().answers = answers;
        probe(f.window).mnuPresetSave()->trigger();

        QCOMPARE(desktop().prompts.size(), prompts);
        // With no queued answers the text must come as a warning; otherwise it is the replace
        // question.
        const QList<FakeDesktop::Box> &boxes = answers.isEmpty() ? desktop().warnings : desktop().questions;
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, told);
        QCOMPARE(PresetStore().read().presets, stored);
        // One recall item for each stored preset, so the menu follows every save or refusal.
        QCOMPARE(captions(f.window).size(), stored.size());
    }

    // The question shows every setting from what the processor last reported to the preset's; Yes sends the
    // preset in one settings write and shows what the processor reported, No sends nothing.
    void recall_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }

    void recall()
    {
        QFETCH(bool, yes);
        // Day is first, so item 1 is Night.
        storePresets({Day, Night});
        Connected f(3, 5, 2, 2);
        desktop().answers = {yes};
        probe(f.window).mnuPreset().at(1)->trigger();

        QCOMPARE(desktop().questions.size(), 1);
        QCOMPARE(desktop().questions[0].title, QStringLiteral("Recall Preset"));
        QCOMPARE(desktop().questions[0].text, QStringLiteral("Recall the preset \"Night\"? From what the processor "
                                                             "last reported:\n\n"
                                                             "Peak Processing 4 → 7\n"
                                                             "Program Density stays 6\n"
                                                             "High EQ 0 dB → +3 dB\n"
                                                             "Low EQ 0 dB → -6 dB"));
        QVERIFY(desktop().warnings.isEmpty());
        const QList<Change> changes = ChangeLog().read().changes;
        if (yes) {
            // The "90x" the line held since connecting comes first; after it the whole settings
            // write for Night's digits.
            QTRY_COMPARE(f.line.received, "90x" + written(6, 5, 3, 0)); // "777x" follows the echo
            // The emulated processor now holds Night's four settings, with proof 0 last.
            QCOMPARE(f.line.processor.status(), QByteArrayLiteral("6x5x3x0x0x"));
            QCOMPARE(lamps(f.window), QStringLiteral("PP 6, PD 5, HQ 3, LQ 0"));
            QCOMPARE(desktop().beeps.size(), 1);
            // All six adjustment buttons come back once the write is done.
            QCOMPARE(buttonsEnabled(f.window), 6);
            QCOMPARE(changes.size(), 1);
            QCOMPARE(changes[0].kind, Change::Kind::Recall);
            QCOMPARE(changes[0].sourceText(), QStringLiteral("window, preset Night"));
            QVERIFY(changes[0].confirmed());
        } else {
            // No leaves the line as it was at connection and the lamps on the reported values, and
            // logs no change.
            QCOMPARE(f.line.received, QByteArrayLiteral("90x"));
            QCOMPARE(lamps(f.window), QStringLiteral("PP 3, PD 5, HQ 2, LQ 2"));
            QVERIFY(changes.isEmpty());
        }
    }

    // Deleted meanwhile (by the command line): told, and the menu follows the file; nothing is asked or sent.
    void recallOfAPresetGoneMeanwhile()
    {
        storePresets({Night, Day});
        Connected f(3, 5, 2, 2);
        // The window still lists Night until its item is triggered; the file now holds only Day.
        storePresets({Day});
        probe(f.window).mnuPreset().at(0)->trigger();
        QCOMPARE(warningTexts(), QStringList{"There is no preset named \"Night\" any more."});
        QVERIFY(desktop().questions.isEmpty());
        QCOMPARE(captions(f.window), QStringList{"&1 Day"});
        // Gives any stray write time to reach the line before checking nothing was sent.
        QTest::qWait(20);
        QCOMPARE(f.line.received, QByteArrayLiteral("90x"));
    }

    // Without the processor's echo the recall says so once, and the lamps and the values go back to what the
    // processor last reported.
    void recallNotConfirmed_data()
    {
        QTest::addColumn<int>("cutTo");
        QTest::newRow("silent") << 0;
        QTest::newRow("echo cut short") << 6;
    }

    void recallNotConfirmed()
    {
        QFETCH(int, cutTo);
        storePresets({Night});
        Connected f(3, 5, 2, 2);
        // Row "silent" gives no reply at all; row "echo cut short" sends only 6 bytes of it.
        f.line.processor.faults.silent = cutTo == 0;
        f.line.processor.faults.cutTo = cutTo == 0 ? -1 : cutTo;
        desktop().answers = {true};
        probe(f.window).mnuPreset().at(0)->trigger();

        // Only the write less its last four bytes is required, since the reply may stop it; "777x"
        // must never come.
        QVERIFY(f.line.received.startsWith("90x" + written(6, 5, 3, 0).chopped(4)));
        QVERIFY(!f.line.received.contains("777x"));
        QCOMPARE(warningTexts(), QStringList{"The processor did not confirm the preset \"Night\"; the lamps show the "
                                             "settings it last reported."});
        QCOMPARE(lamps(f.window), QStringLiteral("PP 3, PD 5, HQ 2, LQ 2"));
        // The values, not just the lamps, fall back to 3, 5, 2, 2 with proof 0.
        QCOMPARE(settings(f.window), QStringLiteral("PP 3, PD 5, HQ 2, LQ 2, Proof 0"));
        QCOMPARE(buttonsEnabled(f.window), 6);
        // The recall is still logged, marked unconfirmed, with the preset's name.
        const QList<Change> changes = ChangeLog().read().changes;
        QCOMPARE(changes.size(), 1);
        QVERIFY(!changes[0].confirmed());
        QCOMPARE(changes[0].preset, QStringLiteral("Night"));
    }

    // The recall items go with the adjustment buttons; Save Current As needs the line up and values shown.
    void enabledStates()
    {
        storePresets({Night, Day});
        // Not connected: no buttons or recall items and no Save, while Manage and History stay on.
        WindowFixture f;
        frmMain &w = f.window;
        const auto state = [&w] {
            return QStringLiteral("buttons %1, items %2, save %3, manage %4, history %5")
                .arg(buttonsEnabled(w))
                .arg(itemStates(w).join(u'/'))
                .arg(probe(w).mnuPresetSave()->isEnabled() ? "on" : "off")
                .arg(probe(w).mnuPresetsManage()->isEnabled() ? "on" : "off")
                .arg(probe(w).mnuHistory()->isEnabled() ? "on" : "off");
        };
        QCOMPARE(state(), QStringLiteral("buttons 0, items off/off, save off, manage on, history on"));

        // During the status read and the settings write: sampled as the processor hears each command.
        QStringList during;
        // Samples the state each time a command reaches the emulated processor, so the states in
        // the middle of an exchange are checked, not only those after it.
        QObject::connect(&f.line.emulator, &Emulator::crossed, &w, [&](Transcript::Direction d) {
            if (d == Transcript::Direction::ToDevice)
                during << state();
        });
        probe(w).cmdConnect()->click();
        QVERIFY(!during.isEmpty());
        for (const QString &s : std::as_const(during))
            QVERIFY2(s.startsWith(QStringLiteral("buttons 0, items off/off")), qPrintable(s));
        QCOMPARE(state(), QStringLiteral("buttons 6, items on/on, save on, manage on, history on"));

        during.clear();
        probe(w).cmdPP_Up()->click();
        // During a settings write the buttons and recall items are off, but Save stays on because
        // values are still shown.
        QVERIFY(!during.isEmpty());
        for (const QString &s : std::as_const(during))
            QCOMPARE(s, QStringLiteral("buttons 0, items off/off, save on, manage on, history on"));

        // Saving or managing keeps the new items in step.
        desktop().texts = {QStringLiteral("Dusk")};
        probe(w).mnuPresetSave()->trigger();
        QCOMPARE(state(), QStringLiteral("buttons 6, items on/on/on, save on, manage on, history on"));

        // Proof mode takes away the buttons and recall items but not Save.
        probe(w).mnuProof()->trigger();
        QVERIFY(probe(w).mnuProof()->isChecked());
        QCOMPARE(state(), QStringLiteral("buttons 0, items off/off/off, save on, manage on, history on"));
        probe(w).mnuProof()->trigger();
        QCOMPARE(state(), QStringLiteral("buttons 6, items on/on/on, save on, manage on, history on"));

        // A second click disconnects, and Save goes off with the values.
        probe(w).cmdConnect()->click();
        QCOMPARE(state(), QStringLiteral("buttons 0, items off/off/off, save off, manage on, history on"));

        // On line without an answer: no values to save.
        f.line.processor.faults.silent = true;
        probe(w).cmdConnect()->click();
        QVERIFY(probe(w).MSComm1().PortOpen());
        QCOMPARE(state(), QStringLiteral("buttons 0, items off/off/off, save off, manage on, history on"));
        QVERIFY(desktop().warnings.isEmpty());
    }

    // "&1" to "&9", then "1&0", then no access key; the order is the file's.
    void numberedAccessKeys()
    {
        QList<Preset> many;
        for (int i = 1; i <= 11; ++i)
            many.append({QStringLiteral("P%1").arg(i), 1, 1, 1, 1});
        storePresets(many);
        // Not connected; the menu is filled from the file at Form_Load.
        frmMain w;
        w.Form_Load();
        QCOMPARE(captions(w), (QStringList{"&1 P1", "&2 P2", "&3 P3", "&4 P4", "&5 P5", "&6 P6", "&7 P7", "&8 P8",
                                           "&9 P9", "1&0 P10", "11 P11"}));
        // P11 moves to the front; opening the menu re-reads the file, so it becomes "&1" and P10,
        // now eleventh, gets no access key.
        many.move(10, 0);
        storePresets(many);
        emit probe(w).mnuPresets()->aboutToShow(); // the menu is read again as it opens
        QCOMPARE(captions(w).first(), QStringLiteral("&1 P11"));
        QCOMPARE(captions(w).last(), QStringLiteral("11 P10"));
    }

    // The key of a number in the open menu recalls that preset.
    void numberKeyRecalls()
    {
        storePresets({Night, Day});
        Connected f(3, 5, 2, 2);
        frmMain &w = f.window;
        // The window must be shown and active for Alt+P to open its menu.
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_P, Qt::AltModifier);
        QMenu *menu = probe(w).mnuPresets();
        QTRY_VERIFY(menu->isVisible());
        // Key 2 picks the second item, Day; only the question is checked, and the line still holds
        // just "90x".
        QTest::keyClick(menu, Qt::Key_2);
        QTRY_COMPARE(desktop().questions.size(), 1);
        QVERIFY(desktop().questions[0].text.startsWith(QStringLiteral("Recall the preset \"Day\"?")));
        QCOMPARE(f.line.received, QByteArrayLiteral("90x"));
    }

    void manage()
    {
        storePresets({Night, Day, Dusk});
        frmMain w;
        w.Form_Load();
        // Clears what Form_Load raised before Manage is tested.
        desktop().reset(); // the start-up's own messages (no settings file yet)
        probe(w).mnuPresetsManage()->trigger();
        frmPresets &m = w.PresetsManager();
        QVERIFY(m.isVisible());
        const auto listed = [&m] {
            QStringList names;
            for (int i = 0; i < m.lstPresets->count(); ++i)
                names << m.lstPresets->item(i)->text();
            return names;
        };
        QCOMPARE(listed(), (QStringList{"Night", "Day", "Dusk"}));

        // Rename: refused names are told with the reason and asked again.
        m.lstPresets->setCurrentRow(1);
        // "" is refused as empty and "night" as taken, in another case; "  Noon " is accepted
        // trimmed: three prompts, two warnings.
        desktop().texts = {QStringLiteral(""), QStringLiteral("night"), QStringLiteral("  Noon ")};
        m.cmdRename->click();
        QCOMPARE(desktop().prompts.size(), 3);
        QCOMPARE(desktop().prompts[0].text, QStringLiteral("New name for the preset \"Day\":"));
        QCOMPARE(warningTexts(), (QStringList{"A preset needs a name.", "There is already a preset named \"Night\"."}));
        QCOMPARE(storedNames(), (QStringList{"Night", "Noon", "Dusk"}));
        QCOMPARE(listed(), storedNames());
        QCOMPARE(m.chosen(), QStringLiteral("Noon"));
        QCOMPARE(captions(w), (QStringList{"&1 Night", "&2 Noon", "&3 Dusk"}));
        QCOMPARE(PresetStore().find("Noon")->PP, Day.PP); // the settings stay with the name

        // Reorder: the chosen preset moves and stays chosen; the ends cannot be passed.
        m.lstPresets->setCurrentRow(2);
        // From row 2, Up twice brings Dusk to the top, where Up turns off; Down moves it back one
        // and it stays chosen.
        m.cmdUp->click();
        QCOMPARE(storedNames(), (QStringList{"Night", "Dusk", "Noon"}));
        m.cmdUp->click();
        QCOMPARE(storedNames(), (QStringList{"Dusk", "Night", "Noon"}));
        QVERIFY(!m.cmdUp->isEnabled());
        QVERIFY(m.cmdDown->isEnabled());
        m.cmdDown->click();
        QCOMPARE(storedNames(), (QStringList{"Night", "Dusk", "Noon"}));
        QCOMPARE(m.chosen(), QStringLiteral("Dusk"));
        QCOMPARE(captions(w), (QStringList{"&1 Night", "&2 Dusk", "&3 Noon"}));

        // Delete, after the question.
        desktop().reset();
        m.lstPresets->setCurrentRow(0);
        // No keeps all three presets; Yes deletes the chosen one, and the next preset becomes
        // chosen.
        desktop().answers = {false};
        m.cmdDelete->click();
        QCOMPARE(storedNames().size(), 3);
        desktop().answers = {true};
        m.cmdDelete->click();
        QCOMPARE(desktop().questions.size(), 2);
        QCOMPARE(desktop().questions[1].text, QStringLiteral("Delete the preset \"Night\"?"));
        QCOMPARE(storedNames(), (QStringList{"Dusk", "Noon"}));
        QCOMPARE(m.chosen(), QStringLiteral("Dusk"));
        QCOMPARE(captions(w), (QStringList{"&1 Dusk", "&2 Noon"}));
        QVERIFY(desktop().warnings.isEmpty());

        // The command line's changes show when the window opens again.
        m.cmdClose->click();
        QVERIFY(!m.isVisible());
        // Rewritten while the window is closed; reopening lists the file again, and a single
        // preset disables both moves but not Rename.
        storePresets({Day});
        probe(w).mnuPresetsManage()->trigger();
        QCOMPARE(listed(), QStringList{"Day"});
        QVERIFY(!m.cmdUp->isEnabled() && !m.cmdDown->isEnabled() && m.cmdRename->isEnabled());
    }

    // A file damaged after start-up: the menu, opened, shows a greyed item in the presets' place and no box; the
    // file mended, the presets are back in their place.
    void damagedAfterStartUp()
    {
        storePresets({Night});
        Connected f(3, 5, 2, 2);
        frmMain &w = f.window;
        QMenu *menu = probe(w).mnuPresets();
        QAction *unread = probe(w).mnuPresetsUnread();
        const auto shown = [menu] {
            QStringList texts;
            for (const QAction *a : menu->actions())
                if (a->isVisible())
                    texts << (a->isSeparator() ? QStringLiteral("--") : a->text());
            return texts;
        };
        // Opening the menu re-reads the file; the unread item stays hidden while the file reads
        // well.
        emit menu->aboutToShow();
        QCOMPARE(shown(), (QStringList{"&Save Current As...", "--", "&1 Night", "--", "&Manage..."}));

        {
            QFile file(PresetStore::defaultPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A file cut off inside its list, which cannot be read as JSON.
            file.write("{\"presets\": [");
        }
        emit menu->aboutToShow();
        QCOMPARE(shown(), (QStringList{"&Save Current As...", "--", "The presets file cannot be read (see Manage...)",
                                       "--", "&Manage..."}));
        // The item in the presets' place is greyed and opening the menu raises no box.
        QVERIFY(!unread->isEnabled());
        QVERIFY(desktop().warnings.isEmpty());

        // Once the file is good again, opening the menu brings back every preset with its recall
        // item on.
        storePresets({Night, Day});
        emit menu->aboutToShow();
        QCOMPARE(shown(), (QStringList{"&Save Current As...", "--", "&1 Night", "&2 Day", "--", "&Manage..."}));
        QCOMPARE(itemStates(w), (QStringList{"on", "on"}));
    }

    // A damaged file is told once with its path and reason, and a save replaces it only on Yes, keeping it beside.
    void damagedFile()
    {
        // Cut short inside the first preset, like a write interrupted by a full disk.
        const QByteArray damaged = "{\"presets\": [ {\"name\": \"Night\", ";
        {
            QFile file(PresetStore::defaultPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(damaged);
        }
        const auto presetsWarnings = [] {
            QStringList texts;
            for (const FakeDesktop::Box &b : desktop().warnings)
                if (b.title == QLatin1String("Presets"))
                    texts << b.text;
            return texts;
        };
        {
            // Its own window in a scope, to count the start-up warning on its own; the window's
            // box is titled "Presets".
            frmMain w;
            w.Form_Load();
            QCOMPARE(presetsWarnings().size(), 1);
            QVERIFY(presetsWarnings()[0].startsWith(
                QStringLiteral("The presets file %1 is damaged: ").arg(PresetStore::defaultPath())));
        }

        Connected f(3, 5, 2, 2); // told at its start-up, then the desktop's record cleared
        frmMain &w = f.window;
        // Refilling, opening the menu and opening Manage raise no further box: the damage is told
        // once.
        w.Presets_Fill(true);
        emit probe(w).mnuPresets()->aboutToShow();
        probe(w).mnuPresetsManage()->trigger();
        QVERIFY(desktop().warnings.isEmpty());
        QVERIFY(captions(w).isEmpty());
        // Manage shows the same damage text in its label and refuses renaming.
        const QString told = w.PresetsManager().lblProblem->text();
        QVERIFY(told.startsWith(QStringLiteral("The presets file %1 is damaged: ").arg(PresetStore::defaultPath())));
        QVERIFY(w.PresetsManager().lblProblem->isVisibleTo(&w.PresetsManager()));
        QVERIFY(!w.PresetsManager().cmdRename->isEnabled());
        w.PresetsManager().hide();

        const auto fileText = [] {
            QFile file(PresetStore::defaultPath());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        desktop().texts = {QStringLiteral("Night")};
        desktop().answers = {false};
        // A save into a damaged file asks first; the question is the damage text plus the offer to
        // replace.
        probe(w).mnuPresetSave()->trigger();
        QCOMPARE(desktop().questions.size(), 1);
        QCOMPARE(desktop().questions[0].text,
                 told
                     + QStringLiteral(" Replace it with a new file that holds only this preset? The damaged file "
                                      "will be kept as %1.damaged.")
                           .arg(PresetStore::defaultPath()));
        // No leaves the file byte for byte and makes no .damaged copy.
        QCOMPARE(fileText(), damaged);
        QVERIFY(!QFile::exists(PresetStore::defaultPath() + ".damaged"));

        desktop().texts = {QStringLiteral("Night")};
        desktop().answers = {true};
        // Yes writes a file holding only Night at the shown values, and the old bytes are kept
        // beside as .damaged.
        probe(w).mnuPresetSave()->trigger();
        QVERIFY(desktop().warnings.isEmpty());
        QCOMPARE(PresetStore().read().presets, (QList<Preset>{{"Night", 3, 5, 2, 2}}));
        QFile kept(PresetStore::defaultPath() + ".damaged");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), damaged);
        QCOMPARE(captions(w), QStringList{"&1 Night"});

        // Damaged again later: told again, once.
        {
            QFile file(PresetStore::defaultPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Valid JSON but with no "presets" list, so damaged again.
            file.write("[]");
        }
        // Two refills, one warning: a new damage is told once more, but not again on every fill.
        w.Presets_Fill(true);
        w.Presets_Fill(true);
        QCOMPARE(presetsWarnings().size(), 1);
    }
};

SONARELLE_TEST_MAIN(tst_frmPresets)
#include "tst_frmPresets.moc"
