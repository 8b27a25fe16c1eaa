/*
 * Starts the windowed program: names the application, then hands over to the splash, which returns
 * the main window.
 */
#include "app/Version.h"
#include "app/frmSplash.h"
#include "panel/frmMain.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brevantic"));
    QApplication::setApplicationName(QStringLiteral("Sonarelle"));
    QApplication::setApplicationVersion(QLatin1String(Version::Number));
    // Closing the last window does not end the event loop.
    QApplication::setQuitOnLastWindowClosed(false);

    std::unique_ptr<frmMain> main(frmSplash::Form_Load());
    return app.exec();
}
