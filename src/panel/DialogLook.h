#pragma once

class QDialog;
class QString;

// What the program's dialogs share: the title, the program's icon, a title bar with only its close button, a fixed
// size (in twips), the dialogs' font and the grey.
void dressDialog(QDialog *dialog, const QString &title, int width, int height);
