#pragma once

#include "EmulatedModem.h"
#include "EmulatedProcessor.h"
#include "Emulator.h"
#include "TestMain.h"
#include "common/DataFolder.h"

#include "frmMainProbe.h"
#include "link/Pacing.h"
#include "panel/frmMain.h"
#include "settings/ControlValue.h"
#include "settings/frmModem.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QRadioButton>

// The main window after start-up, set to Modem on COM 3, with the emulated modem on COM 3 at the other end of
// a real pseudo-terminal and the emulated processor behind it. The window's waits run `clockRate` times
// faster than real time, and so do the modem's pauses unless `modemOptions` says otherwise. The line sends at
// once, or, when `pacedLine`, at 2400 baud on the same clock, so that with the modem's own wire the line's
// arithmetic holds. Every byte the program puts on the line is recorded as it arrives, and every write of the
// program with the time its port handed it to the system.
struct ModemWindowFixture
{
    static constexpr int ModemPort = 3;

    struct Write
    {
        qint64 ms; // since the fixture was made
        QByteArray bytes;
    };

    static EmulatedModem::Options scaledTo(double clockRate, EmulatedModem::Options options)
    {
        options.timeScale = clockRate;
        return options;
    }

    explicit ModemWindowFixture(EmulatedModem::Options modemOptions = {}, double clockRate = 50, bool scaleModem = true,
                                bool pacedLine = false)
        : clockSet((Pacing::setTestClockRate(clockRate), true)),
          modem(&processor, scaleModem ? scaledTo(clockRate, modemOptions) : modemOptions),
          emulator(&modem, {ModemPort, DataFolder::path(), false, !pacedLine, clockRate})
    {
        clock.start();
        QObject::connect(&emulator, &Emulator::crossed, [this](Transcript::Direction d, const QByteArray &bytes) {
            (d == Transcript::Direction::ToDevice ? received : sent) += bytes;
        });
        QObject::connect(&probe(window).MSComm1(), &MSComm::sent, [this](const QByteArray &bytes) {
            written += bytes;
            writes.append({clock.elapsed(), bytes});
        });
        started = emulator.start();
        window.Form_Load();
        setValue(window.Modem().optModem, -1);
        window.Modem().cmbModem->setCurrentText(QStringLiteral("COM %1").arg(ModemPort));
        TestEnvironment::desktop().reset();
    }

    ~ModemWindowFixture()
    {
        if (probe(window).MSComm1().PortOpen())
            probe(window).MSComm1().PortOpen(false);
        Pacing::setTestClockRate(1);
    }

    // Forgets what crossed the line so far.
    void clearLine()
    {
        received.clear();
        sent.clear();
        written.clear();
        writes.clear();
    }

    // When the program handed the first byte of `text` to the system, or -1. Measured at the program, a wait of
    // its own between two writes shows whole, however late the far end reads either.
    qint64 timeWritten(QByteArrayView text) const
    {
        const qsizetype at = written.indexOf(text);
        if (at < 0)
            return -1;
        qsizetype seen = 0;
        for (const Write &w : writes) {
            seen += w.bytes.size();
            if (seen > at)
                return w.ms;
        }
        return -1;
    }

    bool clockSet; // set before the window is made: its timers take their intervals from the clock rate
    EmulatedProcessor processor;
    EmulatedModem modem;
    Emulator emulator;
    bool started = false;
    QElapsedTimer clock;
    QByteArray received; // from the program
    QByteArray sent;     // to the program
    QByteArray written;  // by the program, as its port handed it over
    QList<Write> writes;
    frmMain window;
};
