#pragma once

#include "support/ui/ScriptedPromptService.h"

#include <functional>

// The scripted prompt service that runs `onAsk` (when set) once, as the next
// question is asked, before it answers: what happens while a question is open.
class HookedPromptService : public ScriptedPromptService
{
public:
    std::function<void()> onAsk;

    PromptAnswer ask(const PromptQuestion& question, QWidget* parent) override
    {
        const std::function<void()> hook = std::move(onAsk);
        onAsk = nullptr;
        if (hook)
            hook();
        return ScriptedPromptService::ask(question, parent);
    }
};
