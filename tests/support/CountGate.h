#pragma once

#include <QSemaphore>

#include <atomic>
#include <functional>

// Holds each count that follows a page shown first, on the search thread,
// until the test lets it go (SearchRunner::setCountGate).
class CountGate
{
public:
    std::function<void()> hold()
    {
        return [this] {
            ++held;
            go.acquire();
        };
    }

    QSemaphore go;
    // Counts held so far.
    std::atomic<int> held{0};
};
