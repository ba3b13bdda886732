#pragma once

#include <QString>

// What one import save did with the items of its file: written, found
// already stored unchanged, refused (invalid, skipped or in a refused
// batch), and left unsaved by a cancel or by the refusals of others.
struct ImportCounts
{
    int saved = 0;
    int alreadyStored = 0;
    int failed = 0;
    int notSaved = 0;
    bool cancelled = false;

    // "Saved 17,000; already stored 3,000; failed 0", then "; not saved n"
    // when some were left.
    QString text() const;
};
