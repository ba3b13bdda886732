#pragma once

#include "ui/testing/u_ManualMeterTesting.h"

#include <QtTest>

// The manual testing page's reads of the file, made off the window's
// thread, have answered and the page shows them (what it was asked to
// redraw at once asked them first).
inline bool pageHasRead(const u_ManualMeterTesting* page)
{
    QTest::qWait(0);
    return QTest::qWaitFor([page] { return page->readsUnanswered() == 0; }, 15000);
}
