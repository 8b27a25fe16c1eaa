/*
 * Backs the Desktop interface with real Qt dialogs, the system beep and an immediate process exit.
 * current() returns whatever install() last stored, or the file's single RealDesktop while that
 * pointer is null, so every caller reaches the same object until a replacement is installed.
 * install() only keeps the pointer: the caller keeps the replacement alive while it is in place
 * and installs nullptr before destroying it.
 */
#include "Desktop.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace {

class RealDesktop final : public Desktop
{
public:
    bool askYesNo(QWidget *parent, const QString &title, const QString &text) override
    {
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No, parent);
        box.setDefaultButton(QMessageBox::Yes);
        // exec() returns the button pressed; anything but Yes, including closing the box, counts
        // as No.
        return box.exec() == QMessageBox::Yes;
    }

    std::optional<QString> askText(QWidget *parent, const QString &title, const QString &label,
                                   const QString &text) override
    {
        bool ok = false;
        const QString typed = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
        // A cancelled prompt gives nullopt, while an accepted empty line gives an empty string.
        return ok ? std::optional(typed) : std::nullopt;
    }

    bool askYesNoWarning(QWidget *parent, const QString &title, const QString &text) override
    {
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No, parent);
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }

    void warn(QWidget *parent, const QString &title, const QString &text) override
    {
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
        box.exec();
    }

    void beep() override { QApplication::beep(); }

    void endProgram() override
    {
        // Unwinding would resume the waits that are still on the stack; the program must stop where it stands.
        std::fflush(nullptr);
        // _Exit runs no atexit handlers or static destructors and need not flush streams, which is
        // why every output stream is flushed first.
        std::_Exit(EXIT_SUCCESS);
    }
};

RealDesktop realDesktop;
Desktop *installed = nullptr;

} // namespace

Desktop &Desktop::current()
{
    if (installed)
        return *installed;
    return realDesktop;
}

void Desktop::install(Desktop *desktop)
{
    installed = desktop;
}
