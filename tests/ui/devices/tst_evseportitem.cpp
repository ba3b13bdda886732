/*
 * Checks the row widget that shows one charging port: the texts it displays, the signals its two
 * buttons raise and the sizes it reports. Each test builds its own row, so no state passes between
 * them. Controls are reached by object name and used without a null check, so renaming one in the
 * widget breaks these tests.
 */
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "ui/devices/u_EvsePortItem.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

class TestEvsePortItem : public QObject
{
    Q_OBJECT

private slots:
    void shownPort_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0") << 0 << "CCS1 AC";
        QTest::newRow("1") << 1 << "CCS1 DC";
        QTest::newRow("4") << 4 << "Tesla AC";
        QTest::newRow("6") << 6 << "CHAdeMO";
        // Numbers without a label must still give a text, so a gap between the named values and a
        // negative number are both tried.
        QTest::newRow("2, no name") << 2 << "Unknown";
        QTest::newRow("-1") << -1 << "Unknown";
    }
    void shownPort()
    {
        QFETCH(int, type);
        QFETCH(QString, shown);
        // Starts as Port 1 with CCS1 DC, so apart from the data row with type 1 both texts have to
        // change in setPort.
        u_EvsePortItem row(QStringLiteral("Port 1"), EvsePortCcs1Dc, nullptr);
        row.setPort(QStringLiteral("Port B"), static_cast<EvsePortType>(type));
        auto* name = row.findChild<QLineEdit*>("txtPortId");
        auto* conn = row.findChild<QLineEdit*>("txtConnType");
        QCOMPARE(name->text(), QStringLiteral("Port B"));
        QCOMPARE(conn->text(), shown);
        QVERIFY(name->isReadOnly() && conn->isReadOnly());
    }

    void buttonsAreReported()
    {
        u_EvsePortItem row(QStringLiteral("Port 1"), EvsePortTeslaAc, nullptr);
        row.show();
        QSignalSpy removed(&row, &u_EvsePortItem::removeClicked);
        QSignalSpy edited(&row, &u_EvsePortItem::editClicked);
        QTest::mouseClick(row.findChild<QPushButton*>("btnRemove"), Qt::LeftButton);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(edited.size(), 0);
        QTest::mouseClick(row.findChild<QPushButton*>("btnEdit"), Qt::LeftButton);
        QCOMPARE(edited.size(), 1);
        // The counts add up over both clicks: still 1 here means the edit click did not raise
        // removeClicked as well.
        QCOMPARE(removed.size(), 1);
    }

    void dimensions()
    {
        QWidget list;
        auto* column = new QVBoxLayout(&list);
        auto* row = new u_EvsePortItem(QStringLiteral("Port 1"), EvsePortChademo, &list);
        column->addWidget(row);
        list.resize(700, 60);
        list.show();
        // The layout hands out its widths once the window is shown; sizes read earlier would not
        // be the final ones.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QMap<QString, int> sizes = row->getWidgetElemDimensions();
        QCOMPARE(sizes.value("portType"), 110);
        QCOMPARE(sizes.value("portName"), row->findChild<QLineEdit*>("txtPortId")->width());
        QVERIFY(sizes.value("portName") >= 200);
        QCOMPARE(sizes.value("spacing"), qobject_cast<QBoxLayout*>(row->layout())->spacing());
        QCOMPARE(sizes.size(), 3);

        // A row whose layout is not a box layout reports nothing.
        delete row->layout();
        LogCapture log;
        QVERIFY(row->getWidgetElemDimensions().isEmpty());
        QVERIFY(log.contains("Failed to reference layout"));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestEvsePortItem)
#include "tst_evseportitem.moc"
