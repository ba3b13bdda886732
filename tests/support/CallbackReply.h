#pragma once

#include "core/Callbacks.h"
#include "core/ErrorCodeString.h"

#include <functional>

// A callback that records its calls and what it was given.
template <typename T>
struct Reply
{
    int calls = 0;
    ErrorCodeString result;
    T payload{};

    std::function<void(ErrorCodeString, T)> callback()
    {
        return [this](ErrorCodeString r, T p) {
            ++calls;
            result = r;
            payload = p;
        };
    }
};

// The same for callbacks that receive only a result.
struct ErrorReply
{
    int calls = 0;
    ErrorCodeString result;

    eLambda callback()
    {
        return [this](ErrorCodeString r) {
            ++calls;
            result = r;
        };
    }
};
