#pragma once

#include <QString>

// Tests that need a real X server start their own program again on a
// private Xvfb (XvfbServer) for one test function; the inner run does the
// work.
class XvfbRun
{
public:
    enum class Outcome { Passed, Failed, NoXvfb };

    XvfbRun() = delete;

    // True inside the run that runSelf() started.
    static bool isInner();
    // Runs `testFunction` of this program on a private Xvfb with a screen
    // of the given size and waits for it (up to four minutes).
    static Outcome runSelf(const char* testFunction, const QString& screen = QStringLiteral("1280x1024x24"));
};
