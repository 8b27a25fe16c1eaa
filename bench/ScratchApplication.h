#pragma once

#include "ScratchHome.h"

#include <QApplication>

// The program's application for a benchmark run.
class ScratchApplication : private ScratchHome, public QApplication
{
public:
    ScratchApplication(int &argc, char **argv) : QApplication(argc, argv)
    {
        setOrganizationName(QStringLiteral("Brevantic"));
        setApplicationName(QStringLiteral("Sonarelle"));
    }
};
