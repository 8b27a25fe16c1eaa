#pragma once

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Tests of the code without widgets: no display, and the data folder (the settings file, the port links) in a
// temporary folder of the test's own, never the user's.
namespace TestEnvironment {

inline bool useScratchHome(const QTemporaryDir &home)
{
    if (!home.isValid())
        return false;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    return true;
}

// The names the data folder is made of.
inline void nameApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Brevantic"));
    QCoreApplication::setApplicationName(QStringLiteral("Sonarelle"));
}

inline QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace TestEnvironment

#define SONARELLE_CORE_TEST_MAIN(TestClass)                                                                            \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        QTemporaryDir home;                                                                                            \
        if (!TestEnvironment::useScratchHome(home))                                                                    \
            return 2;                                                                                                  \
        QCoreApplication app(argc, argv);                                                                              \
        TestEnvironment::nameApplication();                                                                            \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
