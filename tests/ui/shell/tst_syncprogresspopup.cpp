/*
 * Drives the sync progress popup with fixed percentages and with a KelmStatus, then reads its bar,
 * its step label and its visibility. An exact zero has to close an open popup, and an update to a
 * hidden one has to change its contents without opening it. Child widgets are looked up by object
 * name, so renaming one in the popup breaks these tests.
 */
#include "app/KelmStatus.h"
#include "support/TestMain.h"
#include "ui/shell/u_SharedDbSyncProgressPopup.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

#include <limits>

class TestSyncProgressPopup : public QObject
{
    Q_OBJECT

private slots:
    void barAndClosing_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("bar");
        QTest::addColumn<bool>("open");
        // The bar reads 0 here and in the "ended" row, yet only the exact 0.0 may close the popup:
        // the choice rests on the percentage, not on the whole number shown.
        QTest::newRow("accepted") << 0.001 << 0 << true;
        QTest::newRow("cut toward zero") << 42.9 << 42 << true;
        QTest::newRow("full") << 100.0 << 100 << true;
        QTest::newRow("ended") << 0.0 << 0 << false;
        QTest::newRow("above range") << 250.0 << 100 << true;
        // NaN compares unequal to zero, so it must not count as the end. Converting it to int has
        // no defined result, so the bar's 0 cannot be left to a plain cast.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0 << true;
    }

    void barAndClosing()
    {
        QFETCH(double, percent);
        QFETCH(int, bar);
        QFETCH(bool, open);
        u_SharedDbSyncProgressPopup popup;
        QCOMPARE(popup.windowTitle(), QStringLiteral("Network Shared Database Sync"));
        QVERIFY(popup.isModal());
        // The popup must be open first, or the "ended" row would pass without anything being
        // closed.
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        popup.updateProgress(QStringLiteral("Merging <Sites>"), percent);
        QCOMPARE(popup.findChild<QProgressBar*>(QStringLiteral("progressBar"))->value(), bar);
        auto* step = popup.findChild<QLabel*>(QStringLiteral("lblMsg"));
        QCOMPARE(step->text(), QStringLiteral("Merging <Sites>"));
        // The text reads back the same in any format, so this check is what shows that the angle
        // brackets are not taken as markup.
        QCOMPARE(step->textFormat(), Qt::PlainText);
        QCOMPARE(popup.isVisible(), open);
    }

    void followsTheStatusWhileHidden()
    {
        u_SharedDbSyncProgressPopup popup;
        popup.setInfoText(QStringLiteral("Migrating"));
        QCOMPARE(popup.findChild<QLabel*>(QStringLiteral("label"))->text(), QStringLiteral("Migrating"));
        KelmStatus status;
        status.networkSyncMsg = QStringLiteral("Step 2");
        status.networkSyncProgress = 12.5;
        popup.updateFromStatus(status);
        QVERIFY(!popup.isVisible());
        QCOMPARE(popup.findChild<QLabel*>(QStringLiteral("lblMsg"))->text(), QStringLiteral("Step 2"));
        QCOMPARE(popup.findChild<QProgressBar*>(QStringLiteral("progressBar"))->value(), 12);

        popup.show();
        status.networkSyncMsg.clear();
        status.networkSyncProgress = 0;
        popup.updateFromStatus(status);
        QVERIFY(!popup.isVisible());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestSyncProgressPopup)
#include "tst_syncprogresspopup.moc"
