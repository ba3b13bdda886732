#pragma once

#include "support/ui/NextModalDialog.h"

#include <QPointer>

#include <functional>

// NextModalDialog for flows that must never stay in a dialog: arm it, then
// start the flow; a dialog the script leaves open is rejected afterwards.
template <class T>
class ModalDialogScript : public NextModalDialog
{
public:
    using Script = std::function<void(T* dialog)>;

    explicit ModalDialogScript(Script script, int timeoutMs = 10000)
    {
        expect<T>(
            [script](T* dialog) {
                QPointer<T> alive(dialog);
                script(dialog);
                if (alive && alive->isVisible())
                    alive->reject();
            },
            timeoutMs);
    }
};
