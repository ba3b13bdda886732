#pragma once

#include "remote/core/ErrorCodeString.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace kelmremote {

// Answer channel of the core: the callback runs in the context's thread and
// is dropped when the context is gone.
struct cbLambda
{
    cbLambda() = default;
    cbLambda(QObject* context, std::function<void(ErrorCodeString)> callback)
        : context(context)
        , callback(std::move(callback))
    {
    }

    QPointer<QObject> context;
    std::function<void(ErrorCodeString)> callback;
};

} // namespace kelmremote
