/*
 * Renders one Reading in four forms: text() for people, json() as one compact line, prometheus()
 * as gauge metrics, and check() as a monitoring status with its line. Every form reads the
 * settings through SettingTexts' shown converters, so a stored value with no shown form becomes
 * null in JSON, U in perfdata, or an absent metric. check() decides in a fixed order: a failure
 * reason, then no answer, then settings unlike the expected ones, then proof mode on, and
 * otherwise OK.
 */
#include "Report.h"

#include "presets/SettingTexts.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace Ctl {

namespace {

using SettingTexts::decibelsShown;
using SettingTexts::levelShown;
using SettingTexts::proofShown;

QString where(const Reading &r)
{
    return QStringLiteral("%1 (%2)").arg(r.port, r.modem ? QStringLiteral("modem") : QStringLiteral("direct cable"));
}

// Two decimals: 1.234 becomes "1.23".
QString seconds(double s)
{
    return QString::number(s, 'f', 2);
}

// One perfdata item: 'label'=value;warn;crit;min;max, with U for a value that cannot be read.
QString perf(const char *label, const std::optional<int> &v, int min, int max)
{
    // Warn and crit stay empty: v 4, min 1, max 8 gives "peak_processing=4;;;1;8", and nullopt
    // gives "peak_processing=U;;;1;8".
    return QStringLiteral("%1=%2;;;%3;%4")
        .arg(QLatin1String(label), v ? QString::number(*v) : QStringLiteral("U"))
        .arg(min)
        .arg(max);
}

} // namespace

QString text(const Reading &r)
{
    return where(r) + QStringLiteral(": ") + SettingTexts::settingsAndProofText(r.values);
}

QByteArray json(const Reading &r, const QString &error)
{
    // Null both when the processor did not answer and when the value has no shown form, so an
    // unanswered read never reports what r.values holds.
    const auto value = [&](const std::optional<int> &v) { return r.answered && v ? QJsonValue(*v) : QJsonValue(); };
    const std::optional<bool> proof = proofShown(r.values.Proof);
    QJsonObject o{
        {QStringLiteral("port"), r.port},
        {QStringLiteral("target"), r.target},
        {QStringLiteral("link"), r.modem ? QStringLiteral("modem") : QStringLiteral("direct")},
        {QStringLiteral("answered"), r.answered},
        {QStringLiteral("peak_processing"), value(levelShown(r.values.PP))},
        {QStringLiteral("program_density"), value(levelShown(r.values.PD))},
        {QStringLiteral("high_eq_db"), value(decibelsShown(r.values.HQ))},
        {QStringLiteral("low_eq_db"), value(decibelsShown(r.values.LQ))},
        {QStringLiteral("proof"), r.answered && proof ? QJsonValue(*proof) : QJsonValue()},
        {QStringLiteral("reply"), r.answered ? QJsonValue(QString::fromLatin1(r.reply)) : QJsonValue()},
        {QStringLiteral("seconds"), r.seconds},
    };
    if (!r.preset.isEmpty())
        o.insert(QStringLiteral("preset"), r.preset);
    if (!error.isEmpty())
        o.insert(QStringLiteral("error"), error);
    // QJsonObject writes its keys sorted, not in the order listed; the newline makes each object
    // one line of output.
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray prometheus(const Reading &r)
{
    QString out;
    const QString label = QStringLiteral("{port=\"%1\"}").arg(r.port);
    const auto metric = [&](const char *name, const char *help, const QString &value) {
        out += QStringLiteral("# HELP %1 %2\n# TYPE %1 gauge\n%1%3 %4\n")
                   .arg(QLatin1String(name), QLatin1String(help), label, value);
    };
    // Written for every reading: 1 when it answered, else 0; the duration at the end is likewise
    // always written.
    metric("sonarelle_up", "Whether the processor answered the status read.", QString::number(int(r.answered)));
    if (r.answered) {
        // Leaves out a metric whose value has no shown form rather than writing a placeholder.
        const auto known = [&](const char *name, const char *help, const std::optional<int> &v) {
            if (v)
                metric(name, help, QString::number(*v));
        };
        known("sonarelle_peak_processing_level", "Peak Processing, level 1 to 8.", levelShown(r.values.PP));
        known("sonarelle_program_density_level", "Program Density, level 1 to 8.", levelShown(r.values.PD));
        known("sonarelle_high_eq_db", "High EQ in dB.", decibelsShown(r.values.HQ));
        known("sonarelle_low_eq_db", "Low EQ in dB.", decibelsShown(r.values.LQ));
        const std::optional<bool> proof = proofShown(r.values.Proof);
        known("sonarelle_proof_mode", "Whether proof mode is on.", proof ? std::optional<int>(*proof) : std::nullopt);
    }
    metric("sonarelle_read_duration_seconds", "How long the connect and the status read took.", seconds(r.seconds));
    return out.toUtf8();
}

Check check(const Reading &r, const std::optional<Settings> &expect, const QString &failure)
{
    // Elapsed time with min 0: 2.5 seconds gives "time=2.50s;;;0"; every line below carries it.
    const QString time = QStringLiteral("time=%1s;;;0").arg(seconds(r.seconds));
    // The reason names the port itself.
    if (!failure.isEmpty())
        return {2, QStringLiteral("SONARELLE CRITICAL - %1 | %2").arg(failure, time)};
    // With no answer there are no settings to report, so only the timing follows the bar.
    if (!r.answered)
        return {2, QStringLiteral("SONARELLE CRITICAL - %1: the processor could not be read | %2").arg(r.port, time)};
    const Session::Values &v = r.values;
    const std::optional<bool> proof = proofShown(v.Proof);
    // The five settings' perfdata, then the time, joined by spaces; min and max are the shown
    // ranges.
    const QString perfdata = QStringList{perf("peak_processing", levelShown(v.PP), 1, 8),
                                         perf("program_density", levelShown(v.PD), 1, 8),
                                         perf("high_eq_db", decibelsShown(v.HQ), -6, 6),
                                         perf("low_eq_db", decibelsShown(v.LQ), -6, 6),
                                         perf("proof", proof ? std::optional<int>(*proof) : std::nullopt, 0, 1),
                                         time}
                                 .join(u' ');
    QStringList differs;
    if (expect) {
        // Only the settings that expect names are compared, on the stored codes; valueText renders
        // both sides for the line.
        for (SettingTexts::Setting s : SettingTexts::All) {
            const std::optional<qint16> wanted = expect->of(s);
            const qint16 got = SettingTexts::valueOf(v, s);
            if (wanted && *wanted != got)
                differs << QStringLiteral("%1 %2, expected %3")
                               .arg(SettingTexts::name(s), SettingTexts::valueText(s, got),
                                    SettingTexts::valueText(s, *wanted));
        }
    }
    const QString body = text(r);
    // A mismatch is CRITICAL even when proof mode is also on, and its line lists only the
    // differences.
    if (!differs.isEmpty())
        return {2, QStringLiteral("SONARELLE CRITICAL - %1: %2 | %3").arg(where(r), differs.join(u"; "), perfdata)};
    // Proof mode on gives WARNING; a proof value with no shown form counts as off.
    if (proof.value_or(false))
        return {1, QStringLiteral("SONARELLE WARNING - %1 | %2").arg(body, perfdata)};
    return {0, QStringLiteral("SONARELLE OK - %1 | %2").arg(body, perfdata)};
}

// Status 3 for a check that could not be carried out.
Check unknown(const QString &why)
{
    return {3, QStringLiteral("SONARELLE UNKNOWN - %1").arg(why)};
}

} // namespace Ctl
