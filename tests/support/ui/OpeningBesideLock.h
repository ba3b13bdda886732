#pragma once

#include "support/OtherWriter.h"
#include "support/ui/WindowTicks.h"

#include <QDebug>
#include <QProcess>
#include <QString>
#include <QtTest>

#include <functional>
#include <limits>

// An editor opened while another program holds its file (EXCLUSIVE), and
// once it let go: `open` makes one and answers its readWhole(). The window's
// longest stall through the opening is told.
class OpeningBesideLock
{
public:
    struct Answer {
        bool heldAtAll = false; // python3 could hold the file
        bool wholeWhileHeld = false;
        bool wholeAfter = false;
        qint64 stallMs = 0;

        // Whole while held as `whileHeld` says, whole after, and the window
        // answered meanwhile.
        bool as(bool whileHeld) const { return wholeWhileHeld == whileHeld && wholeAfter && stallMs < 1000; }
        QString said() const
        {
            return QStringLiteral("whole while held: %1, whole after: %2, stall: %3 ms")
                .arg(wholeWhileHeld)
                .arg(wholeAfter)
                .arg(stallMs);
        }
    };

    static Answer open(const QString& path, const std::function<bool()>& open)
    {
        Answer answer;
        QProcess other;
        OtherWriter::start(other, path, "EXCLUSIVE", QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            return answer;
        answer.heldAtAll = true;
        {
            const WindowTicks ticks;
            answer.wholeWhileHeld = open();
            const int ticked = ticks.count();
            // No tick at all: a stall beyond every bound.
            const bool ticksAgain = QTest::qWaitFor([&] { return ticks.count() > ticked; });
            answer.stallMs = ticksAgain ? ticks.longest() : std::numeric_limits<qint64>::max();
        }
        qInfo().noquote() << QTest::currentDataTag() << "longest stall of the window opening while held:"
                          << answer.stallMs << "ms";
        OtherWriter::finish(other);
        answer.wholeAfter = open();
        return answer;
    }
};
