#pragma once

#include <QList>
#include <QString>

// Every message box and question of the program goes through one small
// interface: the GUI shows real message boxes, tests script the answers,
// the command-line tool prints the text.
enum class PromptIcon { None, Information, Exclamation, Question, Critical };
enum class PromptButtons { Ok, YesNo };
enum class PromptAnswer { Ok, Yes, No };

struct Prompt {
    QString text;
    QString title; // empty: the application title "KV5300 Setup Wizard"
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
};

class Prompts
{
public:
    virtual ~Prompts() = default;
    virtual PromptAnswer ask(const Prompt& prompt) = 0;

    static Prompts& current();
    // The program installs its implementation once; tests swap in their own.
    static void install(Prompts* prompts);
};

inline constexpr const char* kApplicationTitle = "KV5300 Setup Wizard";

// Shows a box. Once the program is ending nothing is shown and the answer is
// No (or Ok for a box that only informs), so no further step runs on it.
PromptAnswer MsgBox(const QString& text, PromptButtons buttons = PromptButtons::Ok,
                    PromptIcon icon = PromptIcon::None, const QString& title = {});

// Answers queued by a test, in order; every box shown is recorded. A box
// without a queued answer is answered Ok or No and counted as unexpected.
class ScriptedPrompts : public Prompts
{
public:
    PromptAnswer ask(const Prompt& prompt) override;

    void queue(PromptAnswer answer) { mAnswers << answer; }

    QList<Prompt> shown;
    int unexpected = 0;

private:
    QList<PromptAnswer> mAnswers;
};
