#pragma once

#include "support/ui/ScriptedPromptService.h"

#include <functional>

// The scripted prompt service that runs `afterAsk` once a question is
// answered, before the flow that asked goes on (to start another program
// while an editor's step waits for the answer, say).
class PromptsWithHook : public ScriptedPromptService
{
public:
    std::function<void(const PromptQuestion&)> afterAsk;

    PromptAnswer ask(const PromptQuestion& question, QWidget* parent) override
    {
        const PromptAnswer answer = ScriptedPromptService::ask(question, parent);
        if (afterAsk)
            afterAsk(question);
        return answer;
    }
};
