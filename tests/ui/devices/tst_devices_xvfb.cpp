#include "app/KelmCore.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeQuibex.h"
#include "support/instrument/FakeTrennic.h"
#include "support/instrument/FakeVorel.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/MainWindowFixture.h"
#include "support/ui/XvfbRun.h"
#include "ui/devices/u_DeviceCell.h"
#include "ui/devices/u_DeviceScanPopup.h"
#include "ui/devices/u_Devices.h"
#include "ui/shell/u_MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

namespace {

void identify(FakeInstrument& fake, const QString& name, const QString& rev)
{
    fake.setHandler(QStringLiteral("get"), QStringLiteral("softwareName"),
                    [name](const QJsonObject&) { return QJsonObject{{"softwareName", name}}; });
    fake.setHandler(QStringLiteral("get"), QStringLiteral("softwareRev"),
                    [rev](const QJsonObject&) { return QJsonObject{{"softwareRev", rev}}; });
}

QJsonObject fixedConfig(const QString& model, const QString& serial)
{
    return QJsonObject{{"deviceModel", model}, {"deviceSerial", serial}, {"dbSchemaRev", "4.1.12r"}};
}

} // namespace

// The devices page on a real X server (Xvfb) with the real core: the test
// program starts itself again on Xvfb, where the page scans a
// loopback subnet holding three instruments of different families, shows
// their tiles and leaves a screenshot.
class TestDevicesXvfb : public QObject
{
    Q_OBJECT

private slots:
    void scanShowsTiles()
    {
        MainWindowFixture fx(QStringLiteral("u_Devices"), QStringLiteral("1280x1024x24"), QSize(1024, 700));
        if (!XvfbRun::isInner()) {
            fx.runUnderXvfb("scanShowsTiles");
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // The scan reads the whole subnet, so it is held whole: another
        // suite beside this one scans another.
        QString claimError;
        const QString subnet = LoopbackClaim::claimSubnet(QStringLiteral("127.88.7"), &claimError);
        QVERIFY2(!subnet.isEmpty(), qPrintable(claimError));
        FakeInstrument::installTestSuffix();
        u_Devices::registerPage();
        ScriptedPromptService prompts;

        // The instruments answer from threads of their own while this one
        // paints.
        FakeOnThread<FakeVorel> vorel(subnet + QStringLiteral(".11"));
        QVERIFY(vorel.call([](FakeVorel& fake) {
            QJsonObject vorelFixed = FakeVorel::defaultFixedConfig();
            vorelFixed.insert("dbSchemaRev", "4.1.12r");
            fake.setFixedConfig(vorelFixed);
            fake.setSoftwareName(QStringLiteral("Vorel"));
            fake.setSoftwareRev(QStringLiteral("3.2.1r"));
            return fake.start();
        }));
        FakeOnThread<FakeTrennic> trennic(subnet + QStringLiteral(".12"));
        QVERIFY(trennic.call([](FakeTrennic& fake) {
            fake.setDocument("fixedConfig", fixedConfig("CAT7281", "T-0042"));
            identify(fake, QStringLiteral("Trennic"), QStringLiteral("1.4.10r"));
            return fake.start();
        }));
        FakeOnThread<FakeQuibex> quibex(subnet + QStringLiteral(".13"));
        QVERIFY(quibex.call([](FakeQuibex& fake) {
            fake.setDocument("fixedConfig", fixedConfig("Q9", "Q-0042"));
            identify(fake, QStringLiteral("Quibex"), QStringLiteral("1.0.6r"));
            return fake.start();
        }));

        QVERIFY(fx.startLoggedIn(QSize(1280, 960)));
        u_MainWindow* window = fx.window;
        auto* page = window->findChild<u_Devices*>(QStringLiteral("u_Devices"));
        QVERIFY(page && page->isVisible());

        // Only the loopback subnet is offered to the scan.
        QTRY_COMPARE_WITH_TIMEOUT(window->getPreferences().userName, QStringLiteral("Ann Lee"), 15000);
        KelmPreferences prefs = window->getPreferences();
        prefs.scanIpList.clear();
        prefs.scanSubnetList = QStringList{subnet};
        emit window->setNewPreferences(prefs);
        QTRY_COMPARE_WITH_TIMEOUT(window->getPreferences().scanSubnetList, QStringList{subnet}, 15000);

        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnScan")), Qt::LeftButton);
        auto* popup = page->findChild<u_DeviceScanPopup*>();
        QVERIFY(popup);
        QCOMPARE(popup->findChild<QComboBox*>(QStringLiteral("cmbScanType"))->currentText(), QStringLiteral("Subnet"));
        QTest::mouseClick(popup->findChild<QPushButton*>(QStringLiteral("btnBeginScan")), Qt::LeftButton);

        QTRY_COMPARE_WITH_TIMEOUT(page->tiles().size(), 3, 90000);
        QTRY_COMPARE_WITH_TIMEOUT(window->getLastStatus().scanProgress, 0.0, 90000);
        // Instruments answering in different snapshots keep their arrival
        // order, so only the set of tiles is fixed here.
        QStringList shown;
        u_DeviceCell* quibexTile = nullptr;
        for (u_DeviceCell* cell : page->tiles()) {
            shown << cell->findChild<QLabel*>(QStringLiteral("lblIpAddress"))->text();
            if (cell->deviceId().deviceIp == subnet + QStringLiteral(".13"))
                quibexTile = cell;
        }
        shown.sort();
        QCOMPARE(shown, (QStringList{subnet + ".11", subnet + ".12", subnet + ".13"}));
        QVERIFY(prompts.questions().isEmpty());
        // The Quibex tester below its required software offers the update.
        QVERIFY(quibexTile);
        QTRY_VERIFY(quibexTile->findChild<QPushButton*>(QStringLiteral("btnUpdateSoftware"))->isVisible());

        QVERIFY(fx.saveScreenshot(window));

        QVERIFY(fx.finish());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestDevicesXvfb)
#include "tst_devices_xvfb.moc"
