// What a recall would change, setting by setting, in the texts the window and the command line show; and those
// texts for every value of each scale and for a digit outside it.
#include "CoreTestMain.h"

#include "presets/Differences.h"

using SettingTexts::Setting;
Q_DECLARE_METATYPE(SettingTexts::Setting)

class tst_Differences : public QObject
{
    Q_OBJECT

private slots:
    void valueText_data()
    {
        QTest::addColumn<Setting>("setting");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");

        QTest::newRow("level bottom") << Setting::Peak << 0 << "1";
        QTest::newRow("level top") << Setting::Density << 7 << "8";
        QTest::newRow("level beyond") << Setting::Peak << 8 << "no value";
        QTest::newRow("EQ bottom") << Setting::High << 0 << "-6 dB";
        QTest::newRow("EQ flat") << Setting::Low << 2 << "0 dB";
        QTest::newRow("EQ top") << Setting::Low << 4 << "+6 dB";
        QTest::newRow("EQ beyond") << Setting::High << 5 << "no value";
        QTest::newRow("unknown, read back from the record") << Setting::Low << -1 << "no value";
    }

    void valueText()
    {
        QFETCH(Setting, setting);
        QFETCH(int, value);
        QFETCH(QString, text);
        QCOMPARE(SettingTexts::valueText(setting, qint16(value)), text);
        // Every figure shown goes back to the value it came from.
        if (const std::optional<int> figure = SettingTexts::shown(setting, qint16(value)))
            QCOMPARE(SettingTexts::fromShown(setting, *figure), std::optional<qint16>(qint16(value)));
    }

    void figuresNoScaleHas()
    {
        for (int figure : {0, 9, -1})
            QVERIFY(!SettingTexts::fromShown(Setting::Peak, figure));
        for (int figure : {-9, -2, 1, 9})
            QVERIFY(!SettingTexts::fromShown(Setting::Low, figure));
    }

    // All four settings in the window's order, those that stay shown as staying; the proof state is no setting.
    void between_data()
    {
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("changing");

        // Against Night: Peak Processing 6, Program Density 3, High EQ 0 dB, Low EQ -3 dB.
        QTest::newRow("two change") << "3 2 2 4 0"
                                    << QStringList{"Peak Processing 4 → 6", "Program Density stays 3",
                                                   "High EQ stays 0 dB", "Low EQ +6 dB → -3 dB"}
                                    << 2;
        QTest::newRow("all stay, proof on") << "5 2 2 1 1"
                                            << QStringList{"Peak Processing stays 6", "Program Density stays 3",
                                                           "High EQ stays 0 dB", "Low EQ stays -3 dB"}
                                            << 0;
        QTest::newRow("digits outside the scales")
            << "9 2 9 1 0"
            << QStringList{"Peak Processing no value → 6", "Program Density stays 3", "High EQ no value → 0 dB",
                           "Low EQ stays -3 dB"}
            << 2;
    }

    void between()
    {
        QFETCH(QString, reported);
        QFETCH(QStringList, texts);
        QFETCH(int, changing);
        const QStringList d = reported.split(u' ');
        const Protocol::Reply r{qint16(d[0].toInt()), qint16(d[1].toInt()), qint16(d[2].toInt()), qint16(d[3].toInt()),
                                qint16(d[4].toInt())};
        const Preset night{QStringLiteral("Night"), 5, 2, 2, 1};

        QStringList got;
        for (const Differences::Difference &x : Differences::between(r, night))
            got << x.text();
        QCOMPARE(got, texts);
        QCOMPARE(Differences::changed(r, night).size(), changing);
        QCOMPARE(night.over(r).Proof, r.Proof);
    }

    void settingsText()
    {
        QCOMPARE(SettingTexts::settingsAndProofText({3, 5, 2, 1, 0}),
                 "Peak Processing 4, Program Density 6, High EQ 0 dB, Low EQ -3 dB, proof mode off");
        QCOMPARE(SettingTexts::settingsText({9, 5, 2, 1, 7}),
                 "Peak Processing no value, Program Density 6, High EQ 0 dB, Low EQ -3 dB");
    }
};

SONARELLE_CORE_TEST_MAIN(tst_Differences)
#include "tst_Differences.moc"
