#pragma once

#include <QString>

// Tests that need a real X server start their own program again under
// xvfb-run for one test function; the inner run does the work.
class XvfbRun
{
public:
    enum class Outcome { Passed, Failed, NoXvfb };

    XvfbRun() = delete;

    // True inside the run that xvfb-run started.
    static bool isInner();
    // Runs `testFunction` of this program under xvfb-run on a screen of the
    // given size and waits for it (up to four minutes).
    static Outcome runSelf(const char* testFunction, const QString& screen = QStringLiteral("1280x1024x24"));
};
