#pragma once

#include "app/Prompts.h"

// The program's message boxes: modal QMessageBoxes over the active page.
class MessageBoxPrompts : public Prompts
{
public:
    PromptAnswer ask(const Prompt& prompt) override;
};
