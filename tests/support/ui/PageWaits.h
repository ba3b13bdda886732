#pragma once

#include "support/ui/WindowTicks.h"
#include "ui/database/u_DatabaseTable.h"

#include <QLabel>
#include <QtTest>

// A database page beside another program's lock: its table's notice
// (`said`) tells the wait, and the window keeps ticking meanwhile. The
// caller returns when QTest::currentTestFailed() after it.
inline void pageSaysItWaits(QLabel* said, const WindowTicks& ticks)
{
    QVERIFY(said);
    const int ticksAsked = ticks.count();
    QTRY_COMPARE_WITH_TIMEOUT(said->text(), u_DatabaseTable::lockWaitText(), 15000);
    QVERIFY(!said->isHidden());
    QTRY_VERIFY(ticks.count() > ticksAsked + 20);
}
