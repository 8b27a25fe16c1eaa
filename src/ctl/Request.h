#pragma once

#include "presets/SettingTexts.h"
#include "session/Session.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// What the command line asks for, read and checked before anything is opened.
namespace Ctl {

enum class Command {
    Status,
    Set,
    Proof,
    Check,
    PresetList,
    PresetSave,
    PresetShow,
    PresetDelete,
    PresetRecall,
    History,
    Trust
};

// The exit statuses of status, set and proof. check follows the monitoring plugins' own (Check below).
enum Exit { Done = 0, NotAnswered = 1, BadRequest = 2, LineNotHad = 3 };

// Settings named on the command line, in the processor's own units (Peak Processing 0 to 7 for levels 1 to 8,
// EQ 0 to 4 for -6 to +6 dB); those not named stay as the processor reports them.
struct Settings
{
    std::optional<qint16> PP, PD, HQ, LQ;

    bool any() const { return PP || PD || HQ || LQ; }
    // `reported` with the named settings put in.
    Session::Values over(const Session::Values &reported) const;
    std::optional<qint16> of(SettingTexts::Setting s) const;
};

struct Request
{
    Command command = Command::Status;
    QString settingsFile; // empty: the program's own settings file
    std::optional<int> port;
    bool direct = false;
    bool modem = false;
    std::optional<QString> phone;
    bool json = false;
    bool quiet = false;
    QString prometheus;
    Settings set;         // set
    bool proofOn = false; // proof
    Settings expect;      // check
    // The preset named: by a preset command, or check's --expect-preset.
    QString preset;
    bool replace = false;        // preset save: over a preset of the same name
    bool replaceDamaged = false; // preset save: over a presets file that cannot be read
    QDateTime since;             // history: only changes from then on (invalid: all)
    QString fingerprint;         // trust: the SHA-256 fingerprint to pin (Fingerprint's form); empty: show, pin nothing
};

// What the parse gives: a request, or what to print and the status to exit with (the help, the version, or the
// reason the arguments were refused).
struct Parsed
{
    std::optional<Request> request;
    QString text;
    bool toStdout = false;
    int exit = 0;
};

// `arguments` as the program was given them, the program's name first.
Parsed parse(const QStringList &arguments);

// "4" gives 3 (level 4 of 8), "+3" gives 3 (+3 dB); nothing when the text is no value of the scale.
std::optional<qint16> level(const QString &text);
std::optional<qint16> decibels(const QString &text);
// history's --since: a date ("2026-12-13", from local midnight), a date and time in ISO 8601 (local time unless
// it gives its offset), or a time ago ("30m", "12h", "2d"), from `now`.
std::optional<QDateTime> since(const QString &text, const QDateTime &now);

} // namespace Ctl
