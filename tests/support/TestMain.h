/*
 * Supplies one shared fake desktop and a main() for each test program of a window. The macro makes
 * a scratch home before the application object exists and gives up with exit code 2 if it cannot.
 * It picks the offscreen platform only when QT_QPA_PLATFORM is unset, so a caller's choice wins.
 * It installs the fake desktop around the test run and removes it again before main returns the
 * number of failures.
 */
#pragma once

#include "CoreTestMain.h"
#include "FakeDesktop.h"

#include <QApplication>

// Every test of a window runs headless, with the fake desktop installed and with its data folder (the settings
// file, the port links) in a temporary folder of its own, never the user's.
namespace TestEnvironment {

// A function-local static gives one fake desktop for the whole process, made on first call, so its
// record carries over from one test to the next unless a fixture resets it.
inline FakeDesktop &desktop()
{
    static FakeDesktop fake;
    return fake;
}

} // namespace TestEnvironment

// Quitting on the last closed window is turned off, so a test that closes its only window does not
// make the application quit under QTest.
#define SONARELLE_TEST_MAIN(TestClass)                                                                                 \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        QTemporaryDir home;                                                                                            \
        if (!TestEnvironment::useScratchHome(home))                                                                    \
            return 2;                                                                                                  \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                                            \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                                   \
        QApplication app(argc, argv);                                                                                  \
        TestEnvironment::nameApplication();                                                                            \
        QApplication::setQuitOnLastWindowClosed(false);                                                                \
        Desktop::install(&TestEnvironment::desktop());                                                                 \
        TestClass test;                                                                                                \
        const int failures = QTest::qExec(&test, argc, argv);                                                          \
        Desktop::install(nullptr);                                                                                     \
        return failures;                                                                                               \
    }
