/*
 * Runs one test in two processes: the outer one starts itself again under Xvfb, and the inner one
 * opens the picker, clicks and saves a picture of it. The outer process then checks that picture.
 * Database queries of the picker are answered by a SQLite host.
 */
#include "EvseResultsFixture.h"
#include "SqliteTestHost.h"
#include "support/TestScreenshots.h"
#include "support/TestMain.h"
#include "support/ui/XvfbRun.h"
#include "u_MeasCanEvseInspectionReportPicker.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarnwick;

namespace {

QString screenshotPath()
{
    return TestScreenshots::path(QStringLiteral("u_MeasCanEvseInspectionReportPicker.png"));
}

} // namespace

// The report picker of a two-port charger after USE LATEST, on a real X
// server (Xvfb), answered from the SQLite fixture; one screenshot.
class TestInspectionPickerXvfb : public QObject
{
    Q_OBJECT

private slots:
    void screenshot()
    {
        if (!XvfbRun::isInner()) {
            // A picture from an earlier run is removed first, or the check below could pass on it.
            QFile::remove(screenshotPath());
            const XvfbRun::Outcome run = XvfbRun::runSelf("screenshot");
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            QVERIFY(!QImage(screenshotPath()).isNull());
            return;
        }

        // Makes sure that the picker is drawn through X and not by another Qt platform plugin.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        SqliteTestHost host;
        QVERIFY(host.exec(QString::fromLatin1(tarnwick_test::kFixture)));
        QTemporaryDir dir;
        const EvseCharger charger(QJsonObject{
            {QStringLiteral("chargerSerial"), QStringLiteral("SN'42")},
            {QStringLiteral("ports"),
             QJsonArray{QJsonObject{{QStringLiteral("portName"), QStringLiteral("Port A")}, {QStringLiteral("portType"), QStringLiteral("CCS1_AC")}},
                        QJsonObject{{QStringLiteral("portName"), QStringLiteral("Port'B")}, {QStringLiteral("portType"), QStringLiteral("J1772")}}}}});
        u_MeasCanEvseInspectionReportPicker picker(dir.filePath(QStringLiteral("s.json")), charger, dir.path(), nullptr);
        // The lambda holds host by reference, so host is declared before the picker and outlives
        // it. It fills rows and err in place, and the answer is there when the signal call
        // returns.
        connect(&picker, &I_Popup::dbQuerySig, this,
                [&host](QString q, QVector<QMap<QString, QString>>& rows, QString& err) { host.answer(q, rows, err); });
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QTest::mouseClick(picker.findChild<QPushButton*>(QStringLiteral("btnUseLatest")), Qt::LeftButton);
        QVERIFY(picker.hasResult(0, QStringLiteral("FL")));
        // The second port has no FL result, which shows that results are kept per port.
        QVERIFY(!picker.hasResult(1, QStringLiteral("FL")));
        QVERIFY(QDir().mkpath(QFileInfo(screenshotPath()).path()));
        QTest::qWait(50);
        QVERIFY(picker.grab().toImage().save(screenshotPath()));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestInspectionPickerXvfb)
#include "tst_inspectionpicker_xvfb.moc"
