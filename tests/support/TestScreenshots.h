#pragma once

#include <QString>

// Where a test program's screenshots go. They are written in a folder of
// the run's own (a run it starts under Xvfb gets the same folder through
// the environment) and copied, each replaced whole, into screenshots/
// beside the binary when the program ends: a second run of the same test
// never writes over the files of one still running.
class TestScreenshots
{
public:
    TestScreenshots() = delete;

    static constexpr const char* folderVariable = "KELM_TEST_SCREENSHOTS";

    // The run's folder, made on first use.
    static QString folder();
    // `fileName` in the run's folder.
    static QString path(const QString& fileName);
};
