/*
 * Sends every message box through one replaceable Prompts object. When none is installed, a
 * diagnostic implementation writes the text as a warning instead. MsgBox skips the prompt entirely
 * once the program is ending and returns the quiet answer. ScriptedPrompts records each prompt it
 * receives and hands out the queued answers in order.
 */
#include "app/Prompts.h"

#include "app/ProgramEnd.h"

#include <QtGlobal>

namespace
{

// Before the program installs its own, boxes go to the diagnostic output.
class DiagnosticPrompts : public Prompts
{
public:
    PromptAnswer ask(const Prompt& prompt) override
    {
        qWarning("%s", qUtf8Printable(prompt.text));
        return prompt.buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Ok;
    }
};

DiagnosticPrompts gDiagnosticPrompts;
Prompts* gPrompts = &gDiagnosticPrompts;

PromptAnswer quietAnswer(PromptButtons buttons)
{
    return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Ok;
}

} // namespace

Prompts& Prompts::current()
{
    return *gPrompts;
}

void Prompts::install(Prompts* prompts)
{
    gPrompts = prompts ? prompts : &gDiagnosticPrompts;
}

PromptAnswer MsgBox(const QString& text, PromptButtons buttons, PromptIcon icon,
                    const QString& title)
{
    if (ProgramIsEnding())
        return quietAnswer(buttons);
    return Prompts::current().ask(Prompt{text, title, icon, buttons});
}

PromptAnswer ScriptedPrompts::ask(const Prompt& prompt)
{
    shown << prompt;
    // An empty queue gives the quiet answer and counts one unexpected box, so a test can check
    // that nothing extra was shown.
    if (mAnswers.isEmpty()) {
        ++unexpected;
        return quietAnswer(prompt.buttons);
    }
    return mAnswers.takeFirst();
}
