#pragma once

#include <QString>

class QPaintDevice;

// What a report creator paints on: a paint device whose pages it can turn.
// A PDF printer in the program, a recording device in the tests.
class ReportPageTarget
{
public:
    virtual ~ReportPageTarget() = default;

    virtual QPaintDevice* paintDevice() = 0;
    // Ends the current page and begins the next; false when that failed.
    virtual bool newPage() = 0;
    // The file the pages go to; empty for a target that writes none.
    virtual QString outputFileName() const { return QString(); }
};
