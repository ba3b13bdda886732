/*
 * Keeps a cancelled prompt, nullopt, apart from an accepted one, whose reason may still be an
 * empty string.
 */
#include "ui/testing/RevisionReasonPrompt.h"

#include "ui/shell/PromptService.h"

std::optional<QString> RevisionReasonPrompt::ask(QWidget* parent)
{
    const PromptAnswer answer = PromptService::instance().ask(PromptQuestion::revisionReason(), parent);
    if (!answer.accepted)
        return std::nullopt;
    return answer.value.toString();
}
