/*
 * Answers the commands that need no line to the processor: the record of changes, and listing,
 * showing and deleting presets. runStored sends history to one path and every other command to the
 * preset path, which treats any command other than delete or show as a list. Each path writes data
 * to `out` and messages to `err`, and returns Done or BadRequest. lookUp is also used before a
 * line is opened, so a mistyped preset name fails early.
 */
#include "Stored.h"

#include "history/ChangeLog.h"
#include "presets/PresetStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Ctl {

namespace {

// "2026-12-13T22:00:00.120+01:00  command line, preset Night  ops  COM 1 (/dev/ttyS0)  recall: Peak Processing
// 4 → 3, Low EQ 0 dB → -3 dB; confirmed"
QString changeText(const Change &c)
{
    return QStringLiteral("%1  %2  %3  %4 (%5)  %6: %7; %8")
        .arg(c.timeText(), c.sourceText(), c.user, c.port, c.target, Change::kindText(c.kind), c.whatText(),
             c.confirmed() ? QStringLiteral("confirmed")
                           : QStringLiteral("not confirmed (%1)").arg(Change::outcomeText(c.outcome)));
}

int history(const Request &request, QTextStream &out, QTextStream &err)
{
    const ChangeLog log;
    const ChangeLog::Reading r = log.read(request.since);
    // A problem reading the log is reported, but the changes that could be read are still printed;
    // the exit status is then BadRequest.
    if (!r.problem.isEmpty())
        err << "sonarelle-ctl: " << r.problem << Qt::endl;
    if (r.skipped > 0)
        err << "sonarelle-ctl: "
            << QStringLiteral("%1 line(s) of %2 are no change record and were left out.").arg(r.skipped).arg(log.path())
            << Qt::endl;
    for (const Change &c : r.changes)
        out << (request.json ? QString::fromUtf8(c.toLine()) : changeText(c) + u'\n');
    out.flush();
    return r.problem.isEmpty() ? Done : BadRequest;
}

int presets(const Request &request, QTextStream &out, QTextStream &err)
{
    PresetStore store;
    if (request.command == Command::PresetDelete) {
        const PresetStore::Outcome o = store.remove(request.preset);
        if (!o.ok())
            err << "sonarelle-ctl: " << o.message << Qt::endl;
        return o.ok() ? Done : BadRequest;
    }
    QList<Preset> shown;
    if (request.command == Command::PresetShow) {
        QString error;
        const std::optional<Preset> p = lookUp(request.preset, &error);
        if (!p) {
            err << "sonarelle-ctl: " << error << Qt::endl;
            return BadRequest;
        }
        shown << *p;
    } else {
        // A presets file that cannot be read stops the listing, even if some presets could be
        // read.
        const PresetStore::Listing listing = store.read();
        if (!listing.problem.isEmpty()) {
            err << "sonarelle-ctl: " << listing.problem << Qt::endl;
            return BadRequest;
        }
        shown = listing.presets;
    }
    // show gives one bare object; `shown` holds exactly the one preset found above.
    if (request.json && request.command == Command::PresetShow) {
        out << QJsonDocument(shown.constFirst().toJson()).toJson(QJsonDocument::Compact) << '\n';
    } else if (request.json) {
        QJsonArray list;
        for (const Preset &p : shown)
            list.append(p.toJson());
        out << QJsonDocument(QJsonObject{{QStringLiteral("presets"), list}}).toJson(QJsonDocument::Compact) << '\n';
    } else {
        for (const Preset &p : shown)
            out << presetText(p) << '\n';
    }
    out.flush();
    return Done;
}

} // namespace

int runStored(const Request &request, QTextStream &out, QTextStream &err)
{
    return request.command == Command::History ? history(request, out, err) : presets(request, out, err);
}

std::optional<Preset> lookUp(const QString &name, QString *error)
{
    const PresetStore store;
    QString problem;
    if (std::optional<Preset> p = store.find(name, &problem))
        return p;
    *error = !problem.isEmpty()
                 ? problem
                 : QStringLiteral("There is no preset named \"%1\" in %2.").arg(name.trimmed(), store.path());
    return std::nullopt;
}

QString presetText(const Preset &preset)
{
    // The preset is laid over empty values, so the text shows the preset's own settings.
    return preset.name + QStringLiteral(": ") + SettingTexts::settingsText(preset.over({}));
}

} // namespace Ctl
