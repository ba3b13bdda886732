#pragma once

#include "ui/database/u_DatabaseTable.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QWidget>

// Turns the event loop until no database table of the application has a
// search (or a read of its page's for its cells) on its way, so its rows
// are shown; false when one is still running after `timeoutMs`.
inline bool waitForSearches(int timeoutMs = 20000)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        bool searching = false;
        for (QWidget* widget : QApplication::allWidgets()) {
            if (const auto* table = qobject_cast<const u_DatabaseTable*>(widget))
                searching = searching || table->isSearching() || table->ownerReadsPending();
        }
        if (!searching)
            return true;
        if (deadline.hasExpired())
            return false;
        QTest::qWait(1);
    }
}
