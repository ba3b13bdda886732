/*
 * Checks the two kinds of row that show one test of a sequence, along with the text functions that
 * turn a TestSetup into cell contents. A TestSetup handed to a constructor reaches the row only
 * once the event loop runs, so tests that depend on it wait with QTRY_COMPARE first, whereas
 * setTestSetup() takes effect at once. The rows report clicks through signals, and an edit travels
 * by reference: the slot changes the setup and says whether the row may keep it. The tests find
 * cells by object name, so renaming a widget breaks them.
 */
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "ui/devices/SeqTestRowText.h"
#include "ui/devices/u_SeqEvseTestItem.h"
#include "ui/devices/u_SeqTestItem.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace {
// Never returns null: a missing widget ends the run. A test that expects a widget to be absent has
// to call findChild() itself, as rowSignals() does for "btnDuplicate".
template <typename T>
T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("missing child %s", name);
    return found;
}

// The index counts from 0 while a row shows it from 1, so index 4 appears as "5". An empty tag
// leaves the row to make up its own text.
TestSetup meterTest(int index, const QString& tag)
{
    TestSetup s;
    s.testIndex = index;
    s.testType = TestSetup::MeterAccuracy;
    s.wfgSetupName = QStringLiteral("FL");
    s.mtTag = tag;
    return s;
}

// Takes the type as an int so that data tables can hold plain numbers. The index 2 and the 3
// iterations both show as "3"; 3725 seconds show as 01:02:05, and an energy of 123456 as 123.456.
TestSetup evseTest(int type, const QString& name)
{
    TestSetup s;
    s.testIndex = 2;
    s.testIterations = 3;
    s.testType = static_cast<TestSetup::TestType>(type);
    s.evseSimTestName = name;
    s.evseSimTargetCurrent = 32;
    s.evseSimTargetSeconds = 3725;
    s.evseSimTargetEnergy = 123456;
    return s;
}
} // namespace

class TestSeqTestItems : public QObject
{
    Q_OBJECT

private slots:
    void meterTag_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("shown");
        // Without a tag the text is put together from the setup name "FL" and the test type; a tag
        // of its own is shown unchanged.
        QTest::newRow("no tag") << QString() << "FL MeterAccuracy";
        QTest::newRow("own tag") << "PFL / SPFL DMND" << "PFL / SPFL DMND";
    }

    void meterTag()
    {
        QFETCH(QString, tag);
        QFETCH(QString, shown);
        QCOMPARE(SeqTestRowText::meterTag(meterTest(0, tag)), shown);
    }

    void evseCells_data()
    {
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("energy");
        QTest::addColumn<QString>("load");
        QTest::addColumn<QString>("sign");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("energyText");
        // A negative current stands for a percentage: -50 shows as "50" with the sign "%". Zero
        // and above are amperes.
        QTest::newRow("percent load") << -50.0 << 3725.0 << 123456.0 << "50" << "%" << "01:02:05" << "123.456";
        // Seconds are cut off and not rounded, so 59.9 stays at 00:00:59.
        QTest::newRow("amperes") << 32.0 << 59.9 << 1000.0 << "32" << "A" << "00:00:59" << "1.000";
        // The time is a clock value that starts again after 86400 seconds: 90000 - 86400 = 3600,
        // shown as 01:00:00.
        QTest::newRow("zero, wraps after a day") << 0.0 << 90000.0 << 0.0 << "0" << "A" << "01:00:00" << "0.000";
        QTest::newRow("fraction") << 7.25 << 0.0 << 1.0 << "7.25" << "A" << "00:00:00" << "0.001";
    }

    void evseCells()
    {
        QFETCH(double, current);
        QFETCH(double, seconds);
        QFETCH(double, energy);
        TestSetup s = evseTest(TestSetup::EvseSimulation, QStringLiteral("NL"));
        s.evseSimTargetCurrent = current;
        s.evseSimTargetSeconds = seconds;
        s.evseSimTargetEnergy = energy;
        const SeqTestRowText::Evse e = SeqTestRowText::evse(s);
        // QTEST compares with the named column of the current row, so the expected texts need no
        // QFETCH.
        QTEST(e.load, "load");
        QTEST(e.loadSign, "sign");
        QTEST(e.time, "time");
        QTEST(e.energy, "energyText");
        QCOMPARE(e.index, QStringLiteral("3"));
        QCOMPARE(e.iterations, QStringLiteral("3"));
    }

    void meterRowShowsTestAfterEventLoop()
    {
        u_SeqTestItem row(meterTest(0, QString()), nullptr);
        // Nothing has run the event loop yet, so the row still answers with a default setup and
        // placeholder texts. Code that reads a row right after building it gets these values too.
        QCOMPARE(row.getTestSetup().testType, TestSetup().testType);
        QCOMPARE(row.getTitle(), QStringLiteral("1"));
        QCOMPARE(child<QLineEdit>(&row, "txtTag")->text(), QStringLiteral("PFL / SPFL DMND"));
        // Waiting here lets the event loop deliver the setup; the checks that follow rely on it.
        QTRY_COMPARE(row.getTestSetup().testType, TestSetup::MeterAccuracy);
        QCOMPARE(child<QLineEdit>(&row, "txtTag")->text(), QStringLiteral("FL MeterAccuracy"));
        QCOMPARE(child<QLineEdit>(&row, "txtDescription")->text(), meterTest(0, QString()).getDescription());
        QCOMPARE(child<QPushButton>(&row, "btnDuplicate")->toolTip(), QStringLiteral("Duplicate this test item"));

        // No wait is needed after setTestSetup(): index 4 must show as "5" straight away.
        row.setTestSetup(meterTest(4, QStringLiteral("MINE")));
        QCOMPARE(row.getTitle(), QStringLiteral("5"));
        QCOMPARE(child<QLineEdit>(&row, "txtTag")->text(), QStringLiteral("MINE"));
    }

    void rowSignals()
    {
        u_SeqTestItem row(meterTest(1, QStringLiteral("A")), nullptr);
        // The duplicate signal below carries the row's setup, so that has to have arrived before
        // the button is clicked.
        QTRY_COMPARE(row.getTitle(), QStringLiteral("2"));
        QSignalSpy up(&row, &u_SeqTestItem::moveUp);
        QSignalSpy down(&row, &u_SeqTestItem::moveDown);
        QSignalSpy removed(&row, &u_SeqTestItem::deleteClicked);
        QSignalSpy duplicated(&row, &u_SeqTestItem::duplicateClicked);
        QTest::mouseClick(child<QPushButton>(&row, "btnMovUp"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&row, "btnMovDown"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&row, "btnRemove"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&row, "btnDuplicate"), Qt::LeftButton);
        QCOMPARE(up.count(), 1);
        QCOMPARE(down.count(), 1);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(duplicated.count(), 1);
        // The signal hands over the whole TestSetup; reading it back from the spy requires the
        // type to be known to Qt's meta-type system.
        QCOMPARE(duplicated.first().first().value<TestSetup>().mtTag, QStringLiteral("A"));

        u_SeqEvseTestItem evseRow(evseTest(TestSetup::EvseSimulation, QStringLiteral("NL")), nullptr);
        QSignalSpy evseUp(&evseRow, &u_SeqEvseTestItem::moveUp);
        QSignalSpy evseDown(&evseRow, &u_SeqEvseTestItem::moveDown);
        QSignalSpy evseRemoved(&evseRow, &u_SeqEvseTestItem::deleteClicked);
        QTest::mouseClick(child<QPushButton>(&evseRow, "btnMovUp"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&evseRow, "btnMovDown"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&evseRow, "btnRemove"), Qt::LeftButton);
        QCOMPARE(evseUp.count(), 1);
        QCOMPARE(evseDown.count(), 1);
        QCOMPARE(evseRemoved.count(), 1);
        QVERIFY(evseRow.findChild<QPushButton*>(QStringLiteral("btnDuplicate")) == nullptr);
    }

    void editAppliesOnlyOnSuccess_data()
    {
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("shownTag");
        QTest::newRow("accepted") << true << "EDITED";
        QTest::newRow("refused") << false << "A";
    }

    void editAppliesOnlyOnSuccess()
    {
        QFETCH(bool, success);
        u_SeqTestItem meterRow(meterTest(0, QStringLiteral("A")), nullptr);
        u_SeqEvseTestItem evseRow(evseTest(TestSetup::EvseSimulation, QStringLiteral("NL")), nullptr);
        // Both rows must hold their setups before the edit, or the refused case would have no
        // earlier values to come back to.
        QTRY_COMPARE(meterRow.getTestSetup().mtTag, QStringLiteral("A"));
        QTRY_COMPARE(evseRow.getTestSetup().testIterations, 3);
        // Changes the setup in both cases and varies only the flag, so the refused row shows that
        // the edited values are thrown away. The arguments are references that live as long as the
        // signal call, so the slot has to run directly and not queued.
        const auto edit = [success](TestSetup& setup, bool& ok) {
            setup.mtTag = QStringLiteral("EDITED");
            setup.testIterations = 7;
            ok = success;
        };
        connect(&meterRow, &u_SeqTestItem::editClicked, this, edit);
        connect(&evseRow, &u_SeqEvseTestItem::editClicked, this, edit);
        QTest::mouseClick(child<QPushButton>(&meterRow, "btnEdit"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&evseRow, "btnEdit"), Qt::LeftButton);
        QTEST(child<QLineEdit>(&meterRow, "txtTag")->text(), "shownTag");
        // The two rows are checked through different fields: the tag for the meter row, the
        // iterations for the EVSE row.
        QCOMPARE(child<QLineEdit>(&evseRow, "txtIterations")->text(), success ? QStringLiteral("7") : QStringLiteral("3"));
    }

    void errorMark()
    {
        u_SeqTestItem meterRow(meterTest(0, QStringLiteral("A")), nullptr);
        u_SeqEvseTestItem evseRow(evseTest(TestSetup::EvseSimulation, QStringLiteral("NL")), nullptr);
        meterRow.setError(true, QStringLiteral("Bad load point"));
        evseRow.setError(true, QStringLiteral("Bad load point"));
        // The casts give both pointers one type, which the braced list of the loop needs.
        for (QWidget* row : {static_cast<QWidget*>(&meterRow), static_cast<QWidget*>(&evseRow)}) {
            QCOMPARE(row->toolTip(), QStringLiteral("Bad load point"));
            QVERIFY(!child<QPushButton>(row, "btnMovUp")->isEnabled());
            QVERIFY(!child<QPushButton>(row, "btnMovDown")->isEnabled());
            // Moving is blocked for a row with an error, but editing and removing stay possible,
            // since these are the ways to get rid of the error.
            QVERIFY(child<QPushButton>(row, "btnEdit")->isEnabled());
            QVERIFY(child<QPushButton>(row, "btnRemove")->isEnabled());
            QCOMPARE(child<QLabel>(row, "lblIndex")->styleSheet(), QStringLiteral("error"));
        }
        QCOMPARE(child<QLineEdit>(&meterRow, "txtDescription")->styleSheet(), QStringLiteral("error"));
        QCOMPARE(child<QLineEdit>(&evseRow, "txtEnergy")->styleSheet(), QStringLiteral("error"));
        QVERIFY(meterRow.hasError());
        QVERIFY(evseRow.hasError());

        // Clearing has to undo each effect of the mark: the flag, the tooltip, the disabled
        // buttons and the style of the cells.
        meterRow.setError(false, QString());
        evseRow.setError(false, QString());
        QVERIFY(!meterRow.hasError());
        QVERIFY(!evseRow.hasError());
        QVERIFY(meterRow.toolTip().isEmpty());
        QVERIFY(child<QPushButton>(&evseRow, "btnMovDown")->isEnabled());
        QVERIFY(child<QLineEdit>(&evseRow, "txtTime")->styleSheet().isEmpty());
    }

    void evseRowByTestType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<bool>("loadVisible");
        QTest::addColumn<bool>("timeVisible");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("simulation") << 17 << "NL" << "NL" << true << true << true;
        // The name passed in is "NL", yet the row shows "MITM", so here the text follows from the
        // type and not from the setup. Only the load cell and its sign are hidden.
        QTest::newRow("man in the middle") << 18 << "NL" << "MITM" << false << true << true;
        QTest::newRow("gfci") << 20 << "GFCI" << "GFCI" << false << false << false;
        // The cells count as visible but are not drawn: they keep their place in the layout and
        // show nothing, unlike the hidden cells of the "gfci" row.
        QTest::newRow("diode") << 21 << "DIODE" << "DIODE" << true << true << false;
        QTest::newRow("other type") << 0 << "NL" << "SOME TEST" << true << true << true;
    }

    void evseRowByTestType()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(bool, loadVisible);
        QFETCH(bool, timeVisible);
        QFETCH(bool, drawn);
        u_SeqEvseTestItem row(evseTest(type, name), nullptr);
        // isVisible() is false for a child of a window that has not been shown, so the checks
        // below would mean nothing without this.
        row.show();
        QTRY_COMPARE(row.getTestSetup().testType, static_cast<TestSetup::TestType>(type));
        QTEST(child<QLineEdit>(&row, "txtTestName")->text(), "shownName");
        auto* load = child<QLineEdit>(&row, "txtLoad");
        auto* time = child<QLineEdit>(&row, "txtTime");
        QCOMPARE(load->isVisible(), loadVisible);
        QCOMPARE(child<QLabel>(&row, "lblLoadSign")->isVisible(), loadVisible);
        QCOMPARE(time->isVisible(), timeVisible);
        QCOMPARE(child<QLineEdit>(&row, "txtEnergy")->isVisible(), timeVisible);
        // The group stays visible even when the load, time and energy cells are all hidden.
        QVERIFY(child<QWidget>(&row, "grpNonFixedFields")->isVisible());
        // A cell that is not drawn must not take the focus either, or the user could tab into a
        // field that cannot be seen.
        QCOMPARE(time->updatesEnabled(), drawn);
        QCOMPARE(time->focusPolicy(), drawn ? Qt::StrongFocus : Qt::NoFocus);

        // A later ordinary test shows every cell again, drawn and focusable.
        row.setTestSetup(evseTest(TestSetup::EvseSimulation, QStringLiteral("NL")));
        QVERIFY(load->isVisible());
        QVERIFY(time->isVisible());
        // Visibility, drawing and focus are separate widget states and outlast a change of setup,
        // so the row has to set each of them back explicitly.
        QVERIFY(load->updatesEnabled());
        QCOMPARE(load->focusPolicy(), Qt::StrongFocus);
    }

    void columnDimensions()
    {
        u_SeqTestItem meterRow(meterTest(0, QStringLiteral("A")), nullptr);
        u_SeqEvseTestItem evseRow(evseTest(17, QStringLiteral("NL")), nullptr);
        // A set width comes first, because the column widths measured below depend on the space
        // the layout can share out.
        meterRow.resize(722, 42);
        evseRow.show();
        meterRow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&evseRow));
        const QMap<QString, int> meter = meterRow.getWidgetElemDimensions();
        // QMap returns its keys sorted, so the expected names are in alphabetical order and not in
        // the order of the columns.
        QCOMPARE(meter.keys(), QStringList({"description", "index", "spacing", "tag"}));
        QCOMPARE(meter.value("spacing"), 4);
        // The meter columns are checked against limits only, while the EVSE columns below have
        // exact widths.
        QVERIFY(meter.value("index") >= 50);
        QVERIFY(meter.value("tag") <= 144);
        const QMap<QString, int> evse = evseRow.getWidgetElemDimensions();
        QCOMPARE(evse.value("index"), 50);
        QCOMPARE(evse.value("iterations"), 90);
        QCOMPARE(evse.value("load"), 120);
        QCOMPARE(evse.value("time"), 100);
        QCOMPARE(evse.value("energy"), 120);
        QVERIFY(evse.contains("test name"));
        QCOMPARE(evse.value("spacing"), evseRow.layout()->spacing());

        // Without a layout both warn and answer nothing.
        delete meterRow.layout();
        delete evseRow.layout();
        // Has to exist before the two calls that follow, so that their warnings are caught.
        LogCapture log;
        QVERIFY(meterRow.getWidgetElemDimensions().isEmpty());
        QVERIFY(evseRow.getWidgetElemDimensions().isEmpty());
        QVERIFY(log.contains(QStringLiteral(": Internal Error: layout() is NULL")));
        QVERIFY(log.contains(QStringLiteral(": Internal Error: Failed to reference layout")));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestSeqTestItems)
#include "tst_seqtestitems.moc"
