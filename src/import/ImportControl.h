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
    // Called on the saving thread with true as the save begins to wait for
    // another program that holds the file, and with false as it ends.
    std::function<void(bool)> onWaiting;

    void cancel() { cancelFlag.store(true); }
    bool cancelRequested() const { return cancelFlag.load(); }

private:
    std::atomic<bool> cancelFlag{false};
};
