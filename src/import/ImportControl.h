#pragma once

#include <atomic>
#include <functional>

// Lets another thread follow and stop an importer's save: the save reports
// the items done of the items in the file after each batch, and stops before
// the next batch once a cancel is asked for.
class ImportControl
{
public:
    // Called on the saving thread with (done, total).
    std::function<void(int, int)> onProgress;

    void cancel() { cancelFlag.store(true); }
    bool cancelRequested() const { return cancelFlag.load(); }

private:
    std::atomic<bool> cancelFlag{false};
};
