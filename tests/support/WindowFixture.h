#pragma once

#include "EmulatorFixture.h"
#include "TestMain.h"

#include "frmMainProbe.h"
#include "link/Pacing.h"
#include "panel/frmMain.h"
#include "settings/ControlValue.h"
#include "settings/frmModem.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

// The main window after start-up, set to Direct Cable on COM 1, with the emulated processor on COM 1 at the
// other end of a real pseudo-terminal. The window's waits run `clockRate` times faster than real time.
// The start-up's own messages (no settings file yet) are cleared from the fake desktop.
struct WindowFixture
{
    explicit WindowFixture(double clockRate = 50) : clockSet((Pacing::setTestClockRate(clockRate), true))
    {
        window.Form_Load();
        setValue(window.Modem().optDirect, -1);
        window.Modem().cmbPort->setCurrentText(QStringLiteral("COM 1"));
        TestEnvironment::desktop().reset();
    }

    ~WindowFixture()
    {
        if (probe(window).MSComm1().PortOpen())
            probe(window).MSComm1().PortOpen(false);
        Pacing::setTestClockRate(1);
    }

    bool clockSet; // set before the window is made: its timers take their intervals from the clock rate
    EmulatorFixture line;
    frmMain window;
};

// The window on line with the processor at the given values and proof off; the desktop's record cleared, the
// line's kept (it starts with the status read's "90x").
struct ConnectedWindow : WindowFixture
{
    ConnectedWindow(int pp, int pd, int hq, int lq)
    {
        EmulatedProcessor &p = line.processor;
        p.pp = pp, p.pd = pd, p.hq = hq, p.lq = lq;
        probe(window).cmdConnect()->click();
        TestEnvironment::desktop().reset();
    }
};
