/*
 * Checks a layout that places items left to right and starts a new row when the next one does not
 * fit. Most tests go through a small fixture that fills a host widget with fixed-size boxes, sets
 * the layout's geometry directly and reads back where the boxes ended up. The others cover
 * margins, index bounds, where spacing comes from, and what happens to items and widgets on
 * removal.
 */
#include "support/TestMain.h"
#include "ui/devices/u_FlowLayout.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QWidget>

namespace {

using Sizes = QVector<QSize>;
using Rects = QVector<QRect>;

// Counts how often layouts ask it for a spacing.
class CountingStyle : public QProxyStyle
{
public:
    int layoutSpacing(QSizePolicy::ControlType c1, QSizePolicy::ControlType c2, Qt::Orientation o,
                      const QStyleOption* option, const QWidget* widget) const override
    {
        ++asked;
        return QProxyStyle::layoutSpacing(c1, c2, o, option, widget);
    }
    // Mutable because layoutSpacing is const and still has to count.
    mutable int asked = 0;
};

// A container holding fixed-size boxes in a flow layout with no margins.
struct Flow
{
    // The boxes are children of the host, which deletes them; the vector only points at them, in
    // the order they were added. Once a test has deleted a box its entry dangles, and place() must
    // not be called any more.
    explicit Flow(const Sizes& sizes, int hSpacing = 10, int vSpacing = 5)
    {
        layout = new u_FlowLayout(0, hSpacing, vSpacing);
        host.setLayout(layout);
        for (const QSize& s : sizes) {
            auto* box = new QWidget(&host);
            box->setFixedSize(s);
            layout->addWidget(box);
            boxes.append(box);
        }
        host.show();
    }
    // Sets the layout's geometry itself, so the result depends on the given width and not on the
    // size the window system gave the host.
    Rects place(int width)
    {
        layout->setGeometry(QRect(0, 0, width, 400));
        Rects out;
        for (QWidget* b : boxes)
            out.append(b->geometry());
        return out;
    }
    QWidget host;
    u_FlowLayout* layout = nullptr;
    QVector<QWidget*> boxes;
};

} // namespace

class TestFlowLayout : public QObject
{
    Q_OBJECT

private slots:
    void placement_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<Sizes>("sizes");
        QTest::addColumn<Rects>("expected");
        // Right edge is the last pixel column (99 for width 100).
        QTest::newRow("ends on the last column: next row") << 100 << Sizes{{40, 20}, {50, 20}}
                                                           << Rects{{0, 0, 40, 20}, {0, 25, 50, 20}};
        // The second box starts at 40 + 10 = 50. With width 49 it ends on column 98 and stays;
        // with width 50, as in the row above, it would end on 99 and moves down to y = 20 + 5 =
        // 25.
        QTest::newRow("ends one before: same row") << 100 << Sizes{{40, 20}, {49, 20}}
                                                   << Rects{{0, 0, 40, 20}, {50, 0, 49, 20}};
        QTest::newRow("wider than the area stands alone")
            << 100 << Sizes{{30, 10}, {150, 10}, {20, 10}}
            << Rects{{0, 0, 30, 10}, {0, 15, 150, 10}, {0, 30, 20, 10}};
        // The third box would cover columns 80 to 109, so it wraps. Its row starts below the 40
        // high box, at 40 + 5 = 45, not below the first box.
        QTest::newRow("row as tall as its tallest item")
            << 100 << Sizes{{30, 10}, {30, 40}, {30, 10}, {30, 10}}
            << Rects{{0, 0, 30, 10}, {40, 0, 30, 40}, {0, 45, 30, 10}, {40, 45, 30, 10}};
    }
    void placement()
    {
        QFETCH(int, width);
        QFETCH(Sizes, sizes);
        QFETCH(Rects, expected);
        Flow flow(sizes);
        QCOMPARE(flow.place(width), expected);
        const QRect last = expected.last();
        // Holds because there are no margins and the last box is as tall as any other in its row;
        // new data rows must keep to that.
        QCOMPARE(flow.layout->heightForWidth(width), last.y() + last.height());
    }

    void marginsAndEmptyLayout()
    {
        QWidget host;
        auto* layout = new u_FlowLayout(7, 3, 3);
        host.setLayout(layout);
        QCOMPARE(layout->heightForWidth(200), 14);
        // A default QSize is -1 by -1; two margins of 7 added to it give 13, not 14.
        QCOMPARE(layout->minimumSize(), QSize(13, 13));
        QCOMPARE(layout->itemAt(-1), nullptr);
        QCOMPARE(layout->itemAt(0), nullptr);
        QCOMPARE(layout->takeAt(0), nullptr);

        auto* box = new QWidget(&host);
        box->setFixedSize(50, 30);
        layout->addWidget(box);
        host.show();
        layout->setGeometry(QRect(10, 20, 200, 100));
        // The margin is added to the origin of the area: 10 + 7 and 20 + 7.
        QCOMPARE(box->geometry(), QRect(17, 27, 50, 30));
        QCOMPARE(layout->heightForWidth(200), 7 + 30 + 7);
        QCOMPARE(layout->takeAt(1), nullptr);
        QCOMPARE(layout->count(), 1);
        QCOMPARE(layout->expandingDirections(), Qt::Orientations());
    }

    void spacingFromStyleOnlyWhenUnset()
    {
        // setStyle does not take ownership, so the style is declared before the widgets that use
        // it and is destroyed after them.
        CountingStyle style;
        Flow set(Sizes{{20, 20}, {20, 20}}, 0, 0);
        set.host.setStyle(&style);
        set.boxes[0]->setStyle(&style);
        set.boxes[1]->setStyle(&style);
        QCOMPARE(set.place(300), (Rects{{0, 0, 20, 20}, {20, 0, 20, 20}}));
        // A spacing of 0 counts as set: the boxes touch at x = 20 and the style is never
        // consulted.
        QCOMPARE(style.asked, 0);

        // No parent widget: -1 stays and the item's style gives the gap.
        u_FlowLayout loose(0, -1, -1);
        QCOMPARE(loose.horizontalSpacing(), -1);
        QWidget host;
        auto* box = new QWidget(&host);
        box->setFixedSize(20, 20);
        box->setStyle(&style);
        loose.addWidget(box);
        box->show();
        loose.setGeometry(QRect(0, 0, 300, 100));
        QVERIFY(style.asked > 0);
        QVERIFY(loose.takeAt(0));
    }

    void removedWidgetLeavesNoItem()
    {
        Flow flow(Sizes{{30, 10}, {30, 10}, {30, 10}});
        // The QPointer turns null when the widget dies, which shows that removal and deletion are
        // two separate moments.
        QPointer<QWidget> middle = flow.boxes[1];
        flow.layout->removeWidget(middle);
        QCOMPARE(flow.layout->count(), 2);
        QVERIFY(middle); // deleted on the next pass of the event loop
        flow.layout->setGeometry(QRect(0, 0, 200, 100));
        // The third box closes the gap and takes the second place, at 30 + 10 = 40.
        QCOMPARE(flow.boxes[2]->geometry(), QRect(40, 0, 30, 10));
        QTRY_VERIFY(!middle);

        // A widget deleted outright while in the layout leaves no item behind.
        delete flow.boxes[0];
        QCOMPARE(flow.layout->count(), 1);
        QCOMPARE(flow.layout->itemAt(0)->widget(), flow.boxes[2]);

        // A widget that is not in the layout is not touched.
        QPointer<QWidget> stranger = new QWidget(&flow.host);
        flow.layout->removeWidget(stranger);
        // Runs deletions that are already posted right away; without it the widget could look
        // alive merely because its deletion was still waiting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(stranger);
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestFlowLayout)
#include "tst_flowlayout.moc"
