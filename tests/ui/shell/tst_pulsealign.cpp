#include "support/TestMain.h"
#include "ui/shell/PulseCountDisplay.h"
#include "ui/shell/u_PulseAlign.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {
QString lamp(QWidget* d)
{
    return d->findChild<QLabel*>("lblPulseCircle")->styleSheet();
}

QSpinBox* countBox(QWidget* d)
{
    return d->findChild<QSpinBox*>("spBxPulseCount");
}
} // namespace

class TestPulseAlign : public QObject
{
    Q_OBJECT

private slots:
    void countDecisions_data()
    {
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QList<bool>>("flashes");
        QTest::addColumn<int>("shown");
        QTest::newRow("first count") << QList<int>{5} << QList<bool>{true} << 5;
        QTest::newRow("zero is the start") << QList<int>{0} << QList<bool>{false} << 0;
        QTest::newRow("repeat does not flash") << QList<int>{5, 5, 6} << QList<bool>{true, false, true} << 6;
        QTest::newRow("going down flashes") << QList<int>{9, 3} << QList<bool>{true, true} << 3;
        QTest::newRow("clamped high") << QList<int>{70000} << QList<bool>{true} << 65535;
        QTest::newRow("clamped low") << QList<int>{4, -2} << QList<bool>{true, true} << 0;
    }

    void countDecisions()
    {
        QFETCH(QList<int>, counts);
        QFETCH(QList<bool>, flashes);
        QFETCH(int, shown);
        PulseCountDisplay display;
        for (int i = 0; i < counts.size(); ++i)
            QCOMPARE(display.update(counts.at(i)), flashes.at(i));
        QCOMPARE(display.shown(), shown);
    }

    void lampFlashesOnChange()
    {
        u_PulseAlign dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Pulse Align"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QVERIFY(dialog.styleSheet().contains(QLatin1String("pulseCircleGreen")));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(lamp(&dialog), QStringLiteral("pulseCircleGray"));
        QElapsedTimer clock;
        clock.start();
        dialog.setPulseCount(12);
        QCOMPARE(lamp(&dialog), QStringLiteral("pulseCircleGreen"));
        QCOMPARE(countBox(&dialog)->value(), 12);
        QVERIFY(dialog.flashTimer()->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(lamp(&dialog), QStringLiteral("pulseCircleGray"), 2000);
        QVERIFY(clock.elapsed() >= u_PulseAlign::FlashMs - 20);
    }

    void repeatedCountKeepsTimer()
    {
        u_PulseAlign dialog(nullptr);
        dialog.setPulseCount(3);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.flashTimer()->isActive(), 2000);
        QCOMPARE(lamp(&dialog), QStringLiteral("pulseCircleGray"));
        dialog.setPulseCount(3);
        QVERIFY(!dialog.flashTimer()->isActive());
        QCOMPARE(lamp(&dialog), QStringLiteral("pulseCircleGray"));
    }

    void userCannotEditAndOkCloses()
    {
        u_PulseAlign dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.setPulseCount(7);
        QSpinBox* box = countBox(&dialog);
        QVERIFY(box->isReadOnly());
        QCOMPARE(box->buttonSymbols(), QAbstractSpinBox::NoButtons);
        box->setFocus();
        QTest::keyClicks(box, "99");
        QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(box->value(), 7);
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestPulseAlign)
#include "tst_pulsealign.moc"
