#include "ui/shell/PromptTracker.h"

PromptTracker::Decision PromptTracker::take(qint32 newKind, const QString& newText)
{
    Decision decision;
    if (newKind == kind && newText == text)
        return decision;
    kind = newKind;
    text = newText;
    decision.changed = true;
    switch (static_cast<quint32>(newKind)) {
    case 0:
    case 1:
    case 2:
        break;
    case 3:
        decision.raise = Popup::Info;
        break;
    case 4:
        decision.raise = Popup::Error;
        break;
    case 5:
        decision.raise = Popup::YesNo;
        break;
    default:
        decision.raise = Popup::Unknown;
        break;
    }
    return decision;
}
