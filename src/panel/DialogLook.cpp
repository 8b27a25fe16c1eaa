/*
 * Gives a dialog the shared look: title, program icon, a title bar with only a close button, a
 * fixed size from twips, the dialog font and the grey.
 */
#include "DialogLook.h"

#include "Fonts.h"
#include "ProgramIcon.h"
#include "Twips.h"
#include "WindowGrey.h"

#include <QDialog>

void dressDialog(QDialog *dialog, const QString &title, int width, int height)
{
    dialog->setWindowTitle(title);
    dialog->setWindowIcon(ProgramIcon::icon());
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->setFixedSize(Twips::size(width, height));
    dialog->setFont(Fonts::font(Fonts::Face::MSSansSerif, 8.25));
    paintWindowGrey(dialog);
}
