/*
 * Checks the guard that drops clicks on a tile which has just slid under a resting pointer, until
 * the pointer has left it. The guard works on rectangles, points and event types alone, so the
 * tests need no window. It keeps state between calls: moved, pointerAt and pointerLeft change
 * whether clicks are taken, and swallows remembers a dropped press so that its release is dropped
 * too.
 */
#include "support/TestMain.h"
#include "ui/devices/MovedTileGuard.h"

namespace {

// Turns "300,250" into the point 300,250. A part that is missing or not a number becomes 0 without
// a message.
QPoint pointOf(const QString& text)
{
    return QPoint(text.section(QLatin1Char(','), 0, 0).toInt(), text.section(QLatin1Char(','), 1, 1).toInt());
}

} // namespace

class TestMovedTileGuard : public QObject
{
    Q_OBJECT

private slots:
    // Steps: "moved x,y" (a 350x200 tile comes to rest at x,y), "pointer x,y"
    // (the pointer moves there), "left" (the pointer leaves the window). The
    // pointer starts at 200,150.
    void clicksAfterSteps_data()
    {
        // At 100,100 the tile covers x 100 to 449 and y 100 to 299, so the starting point 200,150
        // lies inside it. At 600,100 it does not.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("takes");
        QTest::newRow("slid under the pointer") << QStringList{"moved 100,100"} << false;
        QTest::newRow("moved away from the pointer") << QStringList{"moved 600,100"} << true;
        QTest::newRow("pointer moves on inside it") << QStringList{"moved 100,100", "pointer 300,250"} << false;
        QTest::newRow("pointer left it") << QStringList{"moved 100,100", "pointer 500,150"} << true;
        QTest::newRow("pointer left and came back")
            << QStringList{"moved 100,100", "pointer 500,150", "pointer 200,150"} << true;
        QTest::newRow("moved on from under the pointer") << QStringList{"moved 100,100", "moved 600,100"} << true;
        // Leaving the tile frees it only until the next move: at 400,100 it covers x 400 to 749
        // and so the pointer at 500,150 again.
        QTest::newRow("slid under the pointer again")
            << QStringList{"moved 100,100", "pointer 500,150", "moved 400,100"} << false;
        QTest::newRow("pointer left the window") << QStringList{"moved 100,100", "left"} << true;
        // The last pixel is start plus size minus one: 100 + 350 - 1 = 449 and 100 + 200 - 1 =
        // 299.
        QTest::newRow("pointer on its last pixel") << QStringList{"moved 100,100", "pointer 449,299"} << false;
        QTest::newRow("pointer one pixel past it") << QStringList{"moved 100,100", "pointer 450,150"} << true;
        QTest::newRow("pointer came before the move")
            << QStringList{"pointer 700,150", "moved 600,100"} << false;
    }

    void clicksAfterSteps()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, takes);
        MovedTileGuard guard;
        QVERIFY(guard.takesClicks());
        QPoint pointer(200, 150);
        for (const QString& step : steps) {
            const QString what = step.section(QLatin1Char(' '), 0, 0);
            const QString where = step.section(QLatin1Char(' '), 1);
            if (what == QLatin1String("moved")) {
                // The pointer position is passed along with the move, so the guard can decide even
                // if it was never told of a pointer movement.
                guard.moved(QRect(pointOf(where), QSize(350, 200)), pointer);
            } else if (what == QLatin1String("pointer")) {
                pointer = pointOf(where);
                guard.pointerAt(pointer);
            } else {
                // A misspelt step in the data fails here instead of passing as "left".
                QCOMPARE(what, QStringLiteral("left"));
                guard.pointerLeft();
            }
        }
        QCOMPARE(guard.takesClicks(), takes);
        // Comes last because asking about a press is not a mere query: a dropped press is
        // remembered for its release.
        QCOMPARE(guard.swallows(QEvent::MouseButtonPress), !takes);
    }

    // Held: presses, double clicks and context menus are dropped, and the
    // release of a dropped press, even once the pointer has left; the guard
    // watches until that release. Nothing else is ever dropped.
    void droppedEvents()
    {
        MovedTileGuard guard;
        guard.moved(QRect(100, 100, 350, 200), QPoint(200, 150));
        QVERIFY(guard.watching());
        // The release is in this list because no press has been dropped yet. The loop must
        // therefore run before the presses below.
        for (QEvent::Type type : {QEvent::MouseMove, QEvent::Enter, QEvent::Leave, QEvent::KeyPress, QEvent::Wheel,
                                  QEvent::MouseButtonRelease})
            QVERIFY(!guard.swallows(type));
        QVERIFY(guard.swallows(QEvent::ContextMenu));
        QVERIFY(guard.swallows(QEvent::MouseButtonDblClick));
        // This release belongs to the dropped double click. The press after it starts a new pair,
        // which is still open when the pointer leaves.
        QVERIFY(guard.swallows(QEvent::MouseButtonRelease));
        QVERIFY(guard.swallows(QEvent::MouseButtonPress));
        guard.pointerAt(QPoint(500, 150));
        QVERIFY(guard.takesClicks());
        // Clicks are taken again, but one release is still due. If the guard stopped watching now,
        // the tile would get a release without its press.
        QVERIFY(guard.watching());
        QVERIFY(guard.swallows(QEvent::MouseButtonRelease));
        QVERIFY(!guard.watching());

        // Taking clicks again, it drops nothing.
        QVERIFY(!guard.swallows(QEvent::MouseButtonPress));
        QVERIFY(!guard.swallows(QEvent::MouseButtonRelease));
        QVERIFY(!guard.swallows(QEvent::ContextMenu));
        QVERIFY(!guard.watching());
    }
};

KELM_TEST_GUILESS_MAIN(TestMovedTileGuard)
#include "tst_movedtileguard.moc"
