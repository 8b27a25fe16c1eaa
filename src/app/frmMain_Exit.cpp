// The ways out of the program, and the About box.
#include "panel/frmMain.h"

#include "app/Desktop.h"
#include "app/frmAbout.h"

#include <QCloseEvent>

namespace {
const QString ExitTitle = QStringLiteral("EXIT PROGRAM");
const QString ExitQuestion = QStringLiteral("                Are you sure?   ");
} // namespace

void frmMain::Exit_Program()
{
    if (!Desktop::current().askYesNo(this, ExitTitle, ExitQuestion))
        return;
    session_.Close();
    Desktop::current().endProgram();
}

void frmMain::cmdExit_Click()
{
    Exit_Program();
}

void frmMain::mnuFileExit_Click()
{
    Exit_Program();
}

void frmMain::Form_Unload()
{
    Exit_Program();
}

// A Yes ends the program inside Exit_Program; when it returns, the answer was No and the window stays.
void frmMain::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->ignore();
}

void frmMain::mnuAbout_Click()
{
    if (!aboutForm_)
        aboutForm_ = new frmAbout(this);
    aboutForm_->show();
    aboutForm_->raise();
}
