#pragma once

#include <QString>

// Decides, snapshot by snapshot, what the main window does with the core's
// prompt (kind 0 none, 1 and 2 continue, 3 information, 4 error, 5 yes/no).
// One prompt raises one popup. The prompt last seen is remembered until a
// snapshot with another prompt (or none) arrives, also after the popup has
// been answered: snapshots queued before the core took the answer still carry
// the prompt and must not raise it again.
class PromptTracker
{
public:
    enum class Popup { None, Info, Error, YesNo, Unknown };

    struct Decision
    {
        // The prompt differs from the one remembered: any popup still open
        // for the old one is withdrawn.
        bool changed = false;
        // The popup to raise for the new prompt.
        Popup raise = Popup::None;
    };

    Decision take(qint32 kind, const QString& text);

    qint32 rememberedKind() const { return kind; }
    const QString& rememberedText() const { return text; }

private:
    qint32 kind = 0;
    QString text;
};
