#pragma once

#include "app/Desktop.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Stands in for the desktop in tests: records every question, prompt, warning, beep and end of the program, and
// answers the questions from a script (No when the script has run out).
class FakeDesktop final : public Desktop
{
public:
    struct Box
    {
        QString title;
        QString text;
        bool warning = false; // asked with the warning icon, No the default (askYesNoWarning)
    };

    QList<bool> answers; // the next answers to askYesNo, taken from the front
    QList<Box> questions;
    QList<std::optional<QString>> texts; // the next answers to askText, taken from the front (cancelled when run out)
    QList<Box> prompts;                  // the prompts' titles and labels
    QList<Box> warnings;
    QList<qint64> beeps; // milliseconds since the fake was installed, one per beep
    int ends = 0;
    std::function<void()> whenWarned; // runs as each warning is raised, to look at the program at that moment

    FakeDesktop() { clock.start(); }

    bool askYesNo(QWidget *, const QString &title, const QString &text) override
    {
        questions.append({title, text});
        return !answers.isEmpty() && answers.takeFirst();
    }
    std::optional<QString> askText(QWidget *, const QString &title, const QString &label, const QString &) override
    {
        prompts.append({title, label});
        return texts.isEmpty() ? std::nullopt : texts.takeFirst();
    }
    bool askYesNoWarning(QWidget *parent, const QString &title, const QString &text) override
    {
        const bool yes = askYesNo(parent, title, text);
        questions.back().warning = true;
        return yes;
    }
    void warn(QWidget *, const QString &title, const QString &text) override
    {
        warnings.append({title, text});
        if (whenWarned)
            whenWarned();
    }
    void beep() override { beeps.append(clock.elapsed()); }
    void endProgram() override { ++ends; }

    void reset()
    {
        answers.clear();
        questions.clear();
        texts.clear();
        prompts.clear();
        warnings.clear();
        beeps.clear();
        ends = 0;
        whenWarned = {};
        clock.restart();
    }

private:
    QElapsedTimer clock;
};
