#pragma once

#include <QString>

#include <functional>

class QApplication;

namespace kelmremote {

// The program entry's steps: display scaling, icon and fonts, the per-user
// lock, then the core and the window for the run of the event loop.
class RemoteStartup
{
public:
    // Before the application object exists.
    static void prepare();
    // The lock file in the per-user application-data folder (created).
    static QString lockPath();
    // Runs the tool under the lock and returns the event loop's result; a
    // second instance reports itself and returns 0.
    static int run(QApplication& app, const std::function<int()>& eventLoop);
};

} // namespace kelmremote
