#pragma once

#include <QString>

class QApplication;

// The steps of the program entry, callable from tests: prepareProcess()
// before the application object exists, run() with it.
class KelmworksProgram
{
public:
    KelmworksProgram() = delete;

    // The environment and the application attributes of high-DPI screens.
    static void prepareProcess();
    // Takes the per-user lock, starts the log, creates the main window and
    // the core, runs the event loop and shuts the core down. The exit code
    // of the loop; 0 when another instance holds the lock, 1 when the data
    // folder's path cannot be read as text (nothing is made then).
    static int run(QApplication& app);
    // How long the end of the run waits for the core's thread.
    static constexpr int shutDownWaitMs = 15000;
};
