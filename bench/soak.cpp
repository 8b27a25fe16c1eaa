// Soak: the main window against the emulated processor, first over a direct cable, then through the emulated
// modem, each on a real pseudo-terminal in this process. On each route it runs connect/disconnect cycles, then
// adjustments, then proof switches, checks every exchange, and prints how many were accepted with the
// resident memory and open file descriptors along the way.
//
//     soak [adjustments proof-switches cycles [clock-rate]]      (defaults 1000 100 100 50)
//
// The window's waits run clock-rate times faster than real time and the modem's pauses likewise; the emulator
// answers at once. Exits 1 when an exchange was lost or the program warned.
#include "EmulatedModem.h"
#include "EmulatedProcessor.h"
#include "Emulator.h"
#include "QuietDesktop.h"
#include "Report.h"
#include "ScratchApplication.h"
#include "common/DataFolder.h"
#include "frmMainProbe.h"
#include "link/Pacing.h"
#include "panel/frmMain.h"
#include "processor/Protocol.h"
#include "settings/ControlValue.h"
#include "settings/frmModem.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>

#include <functional>
#include <memory>

namespace {

using Report::note;

// Counts "777x" among the bytes the program sends, however the line splits them, keeping only the last three
// bytes between arrivals.
class ConfirmationCount
{
public:
    // Joins the kept tail to the new bytes so a confirmation split across arrivals is still found,
    // then searches from one past each hit, so overlapping matches would each count.
    void add(const QByteArray &bytes)
    {
        const QByteArray seen = tail_ + bytes;
        for (qsizetype at = seen.indexOf(Protocol::WriteConfirmation); at >= 0;
             at = seen.indexOf(Protocol::WriteConfirmation, at + 1))
            ++count_;
        // Keeps one byte fewer than the confirmation, so no whole confirmation can be kept and
        // counted twice. For a four-byte confirmation: "a777" is kept as "777", then "x" makes
        // "777x", one hit, and "77x" is kept.
        tail_ = seen.right(Protocol::WriteConfirmation.size() - 1);
    }
    // Monotonic, so a caller can take it before a press and compare afterwards.
    long count() const { return count_; }

private:
    QByteArray tail_;
    long count_ = 0;
};

// The last bytes that crossed the line each way, for the account of a loss.
struct LineTail
{
    // Each direction keeps at most this many of its latest bytes.
    static constexpr qsizetype Keep = 160;
    QByteArray toDevice, fromDevice;

    void add(Transcript::Direction d, const QByteArray &bytes)
    {
        // Sent and received bytes are trimmed separately, so a long reply cannot push the last
        // request out of view.
        QByteArray &tail = d == Transcript::Direction::ToDevice ? toDevice : fromDevice;
        tail = (tail + bytes).right(Keep);
    }
};

// Counts the checks of one kind on one route and keeps the account of the first one that failed.
struct Tally
{
    long attempted = 0;
    long accepted = 0;
    QString firstLoss;

    // `why` is asked only for the first loss.
    void check(bool ok, const std::function<QString()> &why)
    {
        // Every check counts as attempted, whether it passes or not.
        ++attempted;
        if (ok)
            ++accepted;
        else if (firstLoss.isEmpty())
            Report::note() << "LOST: " << (firstLoss = why()) << "\n" << Qt::flush;
    }
};

// Describes one way to reach a processor. The pointers are not owned and must outlive the run that
// uses them: the processor's values are compared with the window's, and the emulator's traffic is
// watched.
struct Route
{
    QString name;
    EmulatedProcessor *processor;
    Emulator *emulator;
    std::function<void(frmMain &)> choose; // sets the dialog to this route
};

class Soak
{
public:
    // Keeps references to the window and the desktop, so both must outlive the soak. The counts
    // are the number of each kind of exchange per route.
    Soak(frmMain &w, QuietDesktop &desktop, long adjustments, long proofs, long cycles)
        : w_(w), desktop_(desktop), adjustments_(adjustments), proofs_(proofs), cycles_(cycles)
    {}

    bool run(const Route &route);

private:
    // The connect button toggles, so this only disconnects when the window is connected.
    void disconnect() { probe(w_).cmdConnect()->click(); }
    bool connected() const
    {
        // Both the button's label and the port must agree that the window is on line.
        return probe(w_).cmdConnect()->text() == QStringLiteral("&Disconnect") && probe(w_).MSComm1().PortOpen();
    }
    bool offLine() const
    {
        // Off line means the button's label is back, the port is closed, the off-line banner is
        // visible and the adjustment buttons are disabled.
        return probe(w_).cmdConnect()->text() == QStringLiteral("&Connect") && !probe(w_).MSComm1().PortOpen()
               && !probe(w_).lblOffLine()->isHidden() && !probe(w_).cmdPP_Up()->isEnabled();
    }
    // What the window shows and what last crossed the line.
    QString look(const QString &what) const
    {
        // Collects the text of each banner that is currently visible.
        QStringList banners;
        for (const QLabel *l :
             {probe(w_).lblNoDialtone(), probe(w_).lblBusy(), probe(w_).lblInitializing(), probe(w_).lblUpdating(),
              probe(w_).lblOffLine(), probe(w_).lblHanging(), probe(w_).lblConnected(), probe(w_).lblDialing()})
            if (!l->isHidden())
                banners << l->text().trimmed();
        // Each single-value arg fills the lowest remaining placeholder, so %5 to %10 get the four
        // levels, the proof flag and the warning count. The last call then fills %11, %12 and %13
        // in order: the sent tail, the received tail and the last warning.
        return QStringLiteral(
                   "%1: button \"%2\", port %3, banners [%4], levels %5 %6 %7 %8 proof %9, warnings %10 (last: %13); "
                   "last sent \"%11\"; last received \"%12\"")
            .arg(what, probe(w_).cmdConnect()->text(),
                 probe(w_).MSComm1().PortOpen() ? QStringLiteral("open") : QStringLiteral("closed"),
                 banners.join(QStringLiteral(", ")))
            .arg(probe(w_).PP_Level())
            .arg(probe(w_).PD_Level())
            .arg(probe(w_).HQ_Level())
            .arg(probe(w_).LQ_Level())
            .arg(probe(w_).Proof_Flag())
            .arg(desktop_.warnings)
            .arg(Transcript::escaped(tail_.toDevice), Transcript::escaped(tail_.fromDevice), desktop_.lastWarning);
    }
    bool levelsAgree(const EmulatedProcessor &p) const
    {
        // True only when all four of the window's levels equal the processor's.
        return probe(w_).PP_Level() == p.pp && probe(w_).PD_Level() == p.pd && probe(w_).HQ_Level() == p.hq
               && probe(w_).LQ_Level() == p.lq;
    }
    void progress(const QString &route, const QString &what, const Tally &t)
    {
        // Prints the running count together with memory, descriptors and the seconds since this
        // route began, so any growth can be seen along the way.
        note() << route << ": " << what << " " << t.accepted << "/" << t.attempted << " accepted, "
               << Report::mib(Report::residentKb()) << " resident, " << Report::openDescriptors() << " descriptors, "
               << Report::number(clock_.elapsed() / 1000.0, 0) << " s\n"
               << Qt::flush;
    }
    void result(const Route &route, const QString &kind, const Tally &t)
    {
        Report::row(route.name + QStringLiteral(": ") + kind,
                    QStringLiteral("%1 of %2 accepted").arg(t.accepted).arg(t.attempted));
        // Once set, lost_ stays true for this soak, including over later routes.
        lost_ = lost_ || t.accepted != t.attempted;
    }

    frmMain &w_;
    QuietDesktop &desktop_;
    long adjustments_, proofs_, cycles_;
    // Restarted at the start of each route.
    QElapsedTimer clock_;
    bool lost_ = false;
    // Shared by both routes and never cleared between them.
    LineTail tail_;
};

bool Soak::run(const Route &route)
{
    // The route's time and its progress lines count from here.
    clock_.start();
    route.choose(w_);
    EmulatedProcessor &p = *route.processor;
    ConfirmationCount confirmations;
    // The lambda captures the local confirmation counter by reference. Both ways out of the run
    // therefore disconnect it, or later traffic would reach a dead object.
    const QMetaObject::Connection watch =
        QObject::connect(route.emulator, &Emulator::crossed, [&](Transcript::Direction d, const QByteArray &bytes) {
            tail_.add(d, bytes);
            if (d == Transcript::Direction::ToDevice)
                confirmations.add(bytes);
        });
    // A fixed seed gives every run, and each route, the same sequence of processor values.
    QRandomGenerator random(2400);

    // Each cycle gives the processor new values: the status read must bring them to the window.
    Tally cycles;
    for (long i = 1; i <= cycles_; ++i) {
        // bounded(8) gives 0 to 7; bounded(5) below gives 0 to 4.
        p.pp = random.bounded(8);
        p.pd = random.bounded(8);
        p.hq = random.bounded(5);
        p.lq = random.bounded(5);
        probe(w_).cmdConnect()->click();
        // Checked straight after the click, so the connect and its status read are expected to
        // finish within it.
        const bool in = connected() && levelsAgree(p) && probe(w_).cmdPP_Up()->isEnabled();
        // Taken before the disconnect changes the window, and used only if the connect failed.
        const QString lookIn = in ? QString() : look(QStringLiteral("cycle %1 after the connect").arg(i));
        disconnect();
        // If the connect succeeded, the failure lies with the disconnect, so the window is
        // described afresh; otherwise the view taken after the connect is reported.
        cycles.check(in && offLine(),
                     [&] { return in ? look(QStringLiteral("cycle %1 after the disconnect").arg(i)) : lookIn; });
        if (i % 25 == 0)
            progress(route.name, QStringLiteral("connect/disconnect"), cycles);
    }
    result(route, QStringLiteral("connect/disconnect cycles"), cycles);

    // The window stays connected through the adjustments and the proof switches.
    probe(w_).cmdConnect()->click();
    if (!connected()) {
        note() << route.name << ": could not connect for the adjustments\n";
        QObject::disconnect(watch);
        return lost_ = true;
    }
    // Pressed in runs in this order: each up button, then high and low, then each down button.
    QPushButton *const buttons[] = {probe(w_).cmdPP_Up(), probe(w_).cmdPD_Up(), probe(w_).cmdHigh(),
                                    probe(w_).cmdLow(),   probe(w_).cmdPP_Dn(), probe(w_).cmdPD_Dn()};
    Tally adjustments;
    const long beepsBefore = desktop_.beeps;
    for (long i = 1; i <= adjustments_; ++i) {
        // Runs of four presses on each button, so the levels climb to the top and back down.
        const std::size_t which = (i / 4) % std::size(buttons);
        QPushButton *button = buttons[which];
        // Taken before the click, so that exactly one new confirmation is expected from this
        // press.
        const long confirmedBefore = confirmations.count();
        button->click();
        // The emulator reads the confirmation when the event loop next runs.
        QDeadlineTimer deadline(1000);
        // Waits for at most one second, handing control to the event loop for up to 10 ms at a
        // time.
        while (confirmations.count() == confirmedBefore && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        // Two confirmations from one press fail as surely as none.
        adjustments.check(confirmations.count() == confirmedBefore + 1 && levelsAgree(p) && connected()
                              && probe(w_).cmdPP_Up()->isEnabled(),
                          [&] { return look(QStringLiteral("press %1 (button %2)").arg(i).arg(which)); });
        if (i % 250 == 0)
            progress(route.name, QStringLiteral("adjustments"), adjustments);
    }
    result(route, QStringLiteral("adjustments (\"777x\" on the line, processor's values = window's)"), adjustments);
    // Beeps are counted from the snapshot taken before the loop and reported, not checked.
    Report::row(route.name + QStringLiteral(": success beeps during the adjustments"),
                QString::number(desktop_.beeps - beepsBefore));

    Tally proofs;
    for (long i = 1; i <= proofs_; ++i) {
        // Each switch asks for the opposite of the menu's present state.
        const int wanted = probe(w_).mnuProof()->isChecked() ? 0 : 1;
        probe(w_).mnuProof()->trigger();
        // The timer must be running exactly when proof is on, and the levels must be untouched.
        proofs.check(p.proof == wanted && probe(w_).Proof_Flag() == wanted
                         && probe(w_).mnuProof()->isChecked() == (wanted == 1)
                         && probe(w_).Timer1().isActive() == (wanted == 1) && levelsAgree(p),
                     [&] { return look(QStringLiteral("switch %1 to %2").arg(i).arg(wanted)); });
        if (i % 25 == 0)
            progress(route.name, QStringLiteral("proof switches"), proofs);
    }
    result(route, QStringLiteral("proof switches"), proofs);
    // After an odd number of switches proof is still on, so it is switched off before the final
    // disconnect.
    if (probe(w_).mnuProof()->isChecked())
        probe(w_).mnuProof()->trigger();
    disconnect();
    if (!offLine()) {
        note() << route.name << ": the last disconnect did not leave the window off line\n";
        lost_ = true;
    }
    QObject::disconnect(watch);
    Report::row(route.name + QStringLiteral(": time"), Report::number(clock_.elapsed() / 1000.0, 1) + " s");
    return !lost_;
}

} // namespace

int main(int argc, char *argv[])
{
    ScratchApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    // A missing argument takes its default. Text that is not a number reads as 0 and is rejected
    // below.
    const long adjustments = args.value(1, QStringLiteral("1000")).toLong();
    const long proofs = args.value(2, QStringLiteral("100")).toLong();
    const long cycles = args.value(3, QStringLiteral("100")).toLong();
    const double rate = args.value(4, QStringLiteral("50")).toDouble();
    // Exits with 2 for bad usage, apart from 1 for a loss.
    if (adjustments <= 0 || proofs <= 0 || cycles <= 0 || rate < 1) {
        note() << "usage: soak [adjustments proof-switches cycles [clock-rate]]\n";
        return 2;
    }
    // Installed before the window exists, so every message the window gives is counted and none
    // waits for a click.
    QuietDesktop desktop;
    Desktop::install(&desktop);
    // Before the window is made: its timers take their intervals from the clock rate.
    Pacing::setTestClockRate(rate);

    EmulatedProcessor direct;
    // The 1 here matches the cable route's "COM 1" below, and the 3 on the modem line matches "COM
    // 3".
    Emulator cable(&direct, {1, DataFolder::path(), false, true});
    EmulatedProcessor farEnd;
    EmulatedModem::Options modemOptions;
    // The modem's pauses shrink by the same factor as the window's waits.
    modemOptions.timeScale = rate;
    EmulatedModem modem(&farEnd, modemOptions);
    Emulator modemLine(&modem, {3, DataFolder::path(), false, true});
    // Both lines are started before the window is made; either failing ends the program with 1.
    for (Emulator *e : {&cable, &modemLine})
        if (!e->start()) {
            note() << e->error() << "\n";
            return 1;
        }

    // Held by pointer so that it can be destroyed before the clock rate is reset and the desktop
    // is removed.
    auto w = std::make_unique<frmMain>();
    w->Form_Load();
    desktop.warnings = 0; // the start-up's word about the missing settings file
    // The baselines are taken once the window has loaded.
    const long startKb = Report::residentKb();
    const long startFds = Report::openDescriptors();
    note() << "start: " << Report::mib(startKb) << " resident, " << startFds << " descriptors; clock rate " << rate
           << "\n";

    Soak soak(*w, desktop, adjustments, proofs, cycles);
    bool ok = soak.run({QStringLiteral("Direct cable"), &direct, &cable, [](frmMain &m) {
                            setValue(m.Modem().optDirect, -1);
                            m.Modem().cmbPort->setCurrentText(QStringLiteral("COM 1"));
                        }});
    const long middleKb = Report::residentKb();
    const long middleFds = Report::openDescriptors();
    // The run comes before "&& ok", so the modem route is soaked even when the cable route lost
    // something.
    ok = soak.run({QStringLiteral("Modem"), &farEnd, &modemLine,
                   [](frmMain &m) {
                       setValue(m.Modem().optModem, -1);
                       m.Modem().cmbModem->setCurrentText(QStringLiteral("COM 3"));
                   }})
         && ok;
    const long endKb = Report::residentKb();
    const long endFds = Report::openDescriptors();

    Report::row(QStringLiteral("Resident memory: start, after the cable, end"),
                QStringLiteral("%1, %2, %3").arg(Report::mib(startKb), Report::mib(middleKb), Report::mib(endKb)));
    Report::row(QStringLiteral("Open file descriptors: start, after the cable, end"),
                QStringLiteral("%1, %2, %3").arg(startFds).arg(middleFds).arg(endFds));
    Report::row(QStringLiteral("Warnings shown"), QString::number(desktop.warnings));

    // Tear-down runs in reverse order of set-up: window, clock rate, then desktop.
    w.reset();
    Pacing::setTestClockRate(1);
    Desktop::install(nullptr);
    // Succeeds only when both routes lost nothing and no warning was shown after start-up.
    return ok && desktop.warnings == 0 ? 0 : 1;
}
