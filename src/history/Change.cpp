/*
 * Turns a Change into one JSON line of the change record and reads such a line back, and builds
 * the texts the history window shows. Processor values are stored as the figures the window shows,
 * using SettingTexts, and converted back to raw values on reading, with -1 for anything
 * unreadable. toLine writes the keys in a fixed order through OrderedJson. fromLine rejects only a
 * line that is not an object or has no readable time; any other missing key leaves that field at
 * its default.
 */
#include "Change.h"

#include "common/OrderedJson.h"
#include "presets/Differences.h"
#include "presets/SettingTexts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <pwd.h>
#include <unistd.h>

namespace {

using SettingTexts::Setting;

// Every Kind and every Outcome, so that fromLine can map a text back by trying each one; an
// unknown text leaves the defaults, Write and NoAnswer.
constexpr Change::Kind Kinds[] = {Change::Kind::Adjustment, Change::Kind::Write, Change::Kind::Recall,
                                  Change::Kind::Proof};
constexpr Change::Outcome Outcomes[] = {Change::Outcome::Answered, Change::Outcome::NoAnswer,
                                        Change::Outcome::LineGone};

// The settings as shown, with null for a value outside its scale.
QByteArray valuesObject(const Protocol::Reply &v)
{
    // Members follow the order of SettingTexts::All with proof last, so every line lists its keys
    // in the same order.
    QList<OrderedJson::Member> members;
    for (Setting s : SettingTexts::All) {
        const std::optional<int> figure = SettingTexts::shown(s, SettingTexts::valueOf(v, s));
        members.append({SettingTexts::key(s), OrderedJson::value(figure ? QJsonValue(*figure) : QJsonValue())});
    }
    const std::optional<bool> proof = SettingTexts::proofShown(v.Proof);
    members.append({QStringLiteral("proof"), OrderedJson::value(proof ? QJsonValue(*proof) : QJsonValue())});
    return OrderedJson::object(members);
}

// Read back; a null (or a figure no scale has) becomes -1, which every text shows as "no value".
Protocol::Reply valuesFrom(const QJsonObject &o)
{
    Protocol::Reply v;
    for (Setting s : SettingTexts::All) {
        const QJsonValue figure = o.value(SettingTexts::key(s));
        // A missing key, a non-number or a figure that fromShown rejects all become -1.
        SettingTexts::setValue(v, s, figure.isDouble() ? SettingTexts::fromShown(s, figure.toInt()).value_or(-1) : -1);
    }
    const QJsonValue proof = o.value(QStringLiteral("proof"));
    // True and false become 1 and 0; null or a missing key becomes -1, which whatText shows as
    // "unknown".
    v.Proof = proof.isBool() ? qint16(proof.toBool()) : qint16(-1);
    return v;
}

// ISO 8601 with the offset always written out ("+00:00", never "Z"), to the millisecond.
QString isoTime(const QDateTime &t)
{
    // The offset is in seconds; for example, -5400 gives 90 minutes, written as "-01:30" (90/60 =
    // 1, 90%60 = 30).
    const int offset = t.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + (offset < 0 ? u'-' : u'+')
           + QStringLiteral("%1:%2")
                 .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                 .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString Change::sourceText() const
{
    return preset.isEmpty() ? source : QStringLiteral("%1, preset %2").arg(source, preset);
}

QString Change::timeText() const
{
    return isoTime(time);
}

QString Change::whatText() const
{
    QStringList what;
    if (kind == Kind::Proof) {
        const auto proof = [](qint16 v) {
            return v == 1 ? QStringLiteral("on") : v == 0 ? QStringLiteral("off") : QStringLiteral("unknown");
        };
        // For a proof change, the proof line comes first, followed by any setting differences
        // between before and asked.
        what << QStringLiteral("proof mode %1 → %2").arg(proof(before.Proof), proof(asked.Proof));
    }
    for (const Differences::Difference &d : Differences::changed(before, asked))
        what << d.text();
    return what.isEmpty() ? QStringLiteral("no setting changed") : what.join(QStringLiteral(", "));
}

QString Change::kindText(Kind kind)
{
    switch (kind) {
    case Kind::Adjustment: return QStringLiteral("adjustment");
    case Kind::Write: return QStringLiteral("settings");
    case Kind::Recall: return QStringLiteral("recall");
    case Kind::Proof: return QStringLiteral("proof");
    }
    return {};
}

QString Change::outcomeText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Answered: return QStringLiteral("answered");
    case Outcome::NoAnswer: return QStringLiteral("no answer");
    case Outcome::LineGone: return QStringLiteral("line gone");
    }
    return {};
}

QByteArray Change::toLine() const
{
    using OrderedJson::value;
    // An empty preset is written as null; fromLine reads null back as an empty string, so the
    // value survives the round trip.
    return OrderedJson::object({
               {QStringLiteral("time"), value(timeText())},
               {QStringLiteral("source"), value(source)},
               {QStringLiteral("preset"), preset.isEmpty() ? value(QJsonValue()) : value(preset)},
               {QStringLiteral("change"), value(kindText(kind))},
               {QStringLiteral("user"), value(user)},
               {QStringLiteral("port"), value(port)},
               {QStringLiteral("target"), value(target)},
               {QStringLiteral("before"), valuesObject(before)},
               {QStringLiteral("asked"), valuesObject(asked)},
               {QStringLiteral("after"), valuesObject(after)},
               {QStringLiteral("confirmed"), value(confirmed())},
               {QStringLiteral("outcome"), value(outcomeText(outcome))},
           })
           + '\n';
}

std::optional<Change> Change::fromLine(QByteArrayView line)
{
    // Trimming accepts a line with or without its newline. Invalid JSON yields an empty object,
    // whose missing time fails the check below.
    const QJsonDocument document = QJsonDocument::fromJson(line.trimmed().toByteArray());
    const QJsonObject o = document.object();
    Change c;
    // ISODateWithMs reads the explicit offset that isoTime writes, so the time keeps its offset
    // from UTC.
    c.time = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    if (!document.isObject() || !c.time.isValid())
        return std::nullopt;
    c.source = o.value(QStringLiteral("source")).toString();
    c.preset = o.value(QStringLiteral("preset")).toString();
    const QString kind = o.value(QStringLiteral("change")).toString();
    for (Kind k : Kinds)
        if (kindText(k) == kind)
            c.kind = k;
    c.user = o.value(QStringLiteral("user")).toString();
    c.port = o.value(QStringLiteral("port")).toString();
    c.target = o.value(QStringLiteral("target")).toString();
    // A missing values object gives an empty one, so every setting in it reads as -1.
    c.before = valuesFrom(o.value(QStringLiteral("before")).toObject());
    c.asked = valuesFrom(o.value(QStringLiteral("asked")).toObject());
    c.after = valuesFrom(o.value(QStringLiteral("after")).toObject());
    const QString outcome = o.value(QStringLiteral("outcome")).toString();
    for (Outcome r : Outcomes)
        if (outcomeText(r) == outcome)
            c.outcome = r;
    return c;
}

// Uses the effective user id's account name, and falls back to the number itself when the id has
// no password entry.
QString Change::currentUser()
{
    // The account the process runs as, which an environment variable need not tell.
    if (const passwd *account = ::getpwuid(::geteuid()); account && account->pw_name)
        return QString::fromLocal8Bit(account->pw_name);
    return QString::number(::geteuid());
}
