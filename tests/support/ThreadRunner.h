#pragma once

#include <functional>

// Runs code inside a worker thread with a running event loop and waits for
// its reply. `body` gets a `done` function to call (from that thread) when
// the work has finished; runAndWait returns false on time-out.
class ThreadRunner
{
public:
    static bool runAndWait(const std::function<void(std::function<void()> done)>& body,
                           int timeoutMs = 5000);
    // Runs a plain function in a fresh thread and waits until it returns.
    static bool run(const std::function<void()>& body, int timeoutMs = 5000);
};
