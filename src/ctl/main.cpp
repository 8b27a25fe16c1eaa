// sonarelle-ctl: the processor from scripts, schedules and monitoring, on the session the window uses.
#include "Interrupt.h"
#include "Report.h"
#include "Run.h"
#include "app/Version.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The names the data folder is made of: the window's settings file and port links are found there.
    QCoreApplication::setOrganizationName(QStringLiteral("Brevantic"));
    QCoreApplication::setApplicationName(QStringLiteral("Sonarelle"));
    QCoreApplication::setApplicationVersion(QLatin1String(Version::Number));

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = QCoreApplication::arguments();
    const Ctl::Parsed parsed = Ctl::parse(arguments);
    if (!parsed.request) {
        // A check says even that in its one line, as monitoring reads it.
        if (parsed.exit == Ctl::BadRequest && arguments.contains(QStringLiteral("check"))) {
            const Ctl::Check c = Ctl::unknown(parsed.text);
            out << c.line << Qt::endl;
            return c.status;
        }
        (parsed.toStdout ? out : err) << (parsed.toStdout ? QString() : QStringLiteral("sonarelle-ctl: "))
                                      << parsed.text << (parsed.text.endsWith(u'\n') ? "" : "\n");
        return parsed.exit;
    }
    const bool progress = !parsed.request->quiet && !parsed.request->json && Interrupt::stderrIsTerminal();
    return Ctl::run(*parsed.request, out, err, progress);
}
