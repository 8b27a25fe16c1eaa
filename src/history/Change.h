#pragma once

#include "processor/Protocol.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <optional>

// One change the program made to the processor, as the change record keeps it: one JSON object on one line of
// changes.jsonl, its keys only ever added to:
//
//   {"time":"2026-12-13T22:00:00.120+01:00","source":"command line","preset":"Night","change":"recall",
//    "user":"ops","port":"COM 1","target":"/dev/ttyS0",
//    "before":{"peak_processing":4,"program_density":6,"high_eq_db":0,"low_eq_db":-3,"proof":false},
//    "asked":{...},"after":{...},"confirmed":true,"outcome":"answered"}
//
// Settings are shown as the window shows them (levels 1 to 8, EQ in dB); a value outside its scale is null.
struct Change
{
    enum class Kind {
        Adjustment, // an adjustment button (one setting stepped)
        Write,      // the four settings written at once (the command line's set)
        Recall,     // a preset recalled (preset names it)
        Proof,      // the proof switch
    };
    enum class Outcome { Answered, NoAnswer, LineGone };

    QDateTime time; // local time with its offset from UTC
    QString source; // "window", "command line"
    QString preset; // the preset recalled; empty otherwise
    Kind kind = Kind::Write;
    QString user;
    QString port;   // "COM 1"
    QString target; // what COM n stands for: a device, or a device server's address
    Protocol::Reply before;
    Protocol::Reply asked;
    Protocol::Reply after; // what the processor reported at the end (before, when it did not answer)
    Outcome outcome = Outcome::NoAnswer;

    // The processor confirmed the change (its echo, or the proof state asked for).
    bool confirmed() const { return outcome == Outcome::Answered; }

    // "window", or "window, preset Night" for a recall.
    QString sourceText() const;
    // The time as the line keeps it: "2026-12-13T22:00:00.120+01:00".
    QString timeText() const;
    // What was asked, from the values before: "Peak Processing 4 → 3, Low EQ 0 dB → -3 dB", "proof mode off → on",
    // or "no setting changed".
    QString whatText() const;
    // "adjustment", "settings", "recall", "proof"
    static QString kindText(Kind kind);
    // "answered", "no answer", "line gone"
    static QString outcomeText(Outcome outcome);

    // The line's text, with its '\n'.
    QByteArray toLine() const;
    // A line read back (with or without its '\n'); nothing when it is no change record.
    static std::optional<Change> fromLine(QByteArrayView line);

    // The name the change is made in: the login of the process's user.
    static QString currentUser();
};
