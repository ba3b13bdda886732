#include "instruments/fennick/FennickDeviceInfo.h"
#include "instruments/vorel/VorelDeviceInfo.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/devices/DeviceCellRules.h"
#include "ui/devices/DeviceCellView.h"
#include "ui/devices/u_DeviceCell.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>

#include <cmath>
#include <limits>

namespace {

const Version schema(4, 1, 12, 'r');

VorelDeviceInfo vorel(const Version& rev, const QString& model = QStringLiteral("RZL-4410"))
{
    VorelDeviceInfo info;
    info.id = DeviceId(OrvaneDevice::VOREL, model, QStringLiteral("VR1001"), QStringLiteral("127.88.1.1"));
    info.softwareRev = rev;
    info.isConnected = true;
    info.updateRequired = false;
    return info;
}

template <typename T>
T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

} // namespace

class TestDeviceCell : public QObject
{
    Q_OBJECT

private slots:
    // What the tile shows, as the widget shows it.
    void shownState_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("rev");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<double>("syncProgress");
        QTest::addColumn<double>("updateProgress");
        QTest::addColumn<QString>("dbSchema");
        // sync enabled, update shown, update enabled, forget enabled
        QTest::addColumn<QString>("flags");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("progress");

        const QString cur = QStringLiteral("4.1.12r");
        QTest::newRow("vorel below required") << 0 << "3.1.8r" << true << 0.0 << 0.0 << cur << "1111" << 0 << 0;
        QTest::newRow("vorel at required") << 0 << "3.1.9r" << true << 0.0 << 0.0 << cur << "1001" << 0 << 0;
        QTest::newRow("sync running") << 0 << "3.1.8r" << true << 50.0 << 0.0 << cur << "0100" << 1 << 50;
        QTest::newRow("sync done") << 0 << "3.1.9r" << true << 100.0 << 0.0 << cur << "1001" << 0 << 0;
        QTest::newRow("update running") << 0 << "3.1.8r" << true << 0.0 << 37.9 << cur << "0000" << 1 << 37;
        QTest::newRow("update done") << 0 << "3.1.8r" << true << 0.0 << 100.0 << cur << "1011" << 0 << 100;
        QTest::newRow("other instrument schema") << 0 << "3.1.9r" << true << 0.0 << 0.0 << "4.1.11r" << "0001" << 0
                                                 << 0;
        QTest::newRow("not read yet") << 2 << "0.0.0A" << true << 0.0 << 0.0 << cur << "1111" << 0 << 0;
        QTest::newRow("disconnected") << 2 << "1.0.0r" << false << 0.0 << 0.0 << cur << "0001" << 0 << 0;
        QTest::newRow("fennick outdated") << 1 << "1.0.0r" << true << 0.0 << 0.0 << cur << "0001" << 0 << 0;
        QTest::newRow("progress past 100") << 4 << "1.0.7r" << true << 0.0 << 1e300 << cur << "1001" << 0 << 100;
    }
    void shownState()
    {
        QFETCH(int, family);
        QFETCH(QString, rev);
        QFETCH(bool, connected);
        QFETCH(double, syncProgress);
        QFETCH(double, updateProgress);
        QFETCH(QString, dbSchema);
        QFETCH(QString, flags);
        QFETCH(int, page);
        QFETCH(int, progress);

        VorelDeviceInfo info = vorel(Version::fromString(rev));
        info.id.deviceType = static_cast<OrvaneDevice::ORVANE_DEVICE_TYPE>(family);
        info.isConnected = connected;
        info.syncProgress = syncProgress;
        info.updateProgress = updateProgress;

        u_DeviceCell cell(info, schema, nullptr);
        cell.show();
        cell.updateInfo(info, Version::fromString(dbSchema), QStringList());
        auto* sync = child<QPushButton>(&cell, "btnSync");
        auto* load = child<QPushButton>(&cell, "btnLoad");
        auto* update = child<QPushButton>(&cell, "btnUpdateSoftware");
        auto* forget = child<QPushButton>(&cell, "btnForgetUnit");
        const QString shown = QString::number(sync->isEnabled()) + QString::number(update->isVisible())
                              + QString::number(update->isEnabled()) + QString::number(forget->isEnabled());
        QCOMPARE(shown, flags);
        QCOMPARE(load->isEnabled(), sync->isEnabled());
        QCOMPARE(child<QStackedWidget>(&cell, "stkSync")->currentIndex(), page);
        QCOMPARE(child<QProgressBar>(&cell, "progressBar")->value(), progress);
        QCOMPARE(child<QPushButton>(&cell, "btnDevice")->isEnabled(), connected);
        QCOMPARE(sync->isHidden(), family == 1);
    }

    void nanProgressShowsZero()
    {
        VorelDeviceInfo info = vorel(Version(3, 1, 9, 'r'));
        info.updateProgress = std::numeric_limits<double>::quiet_NaN();
        QCOMPARE(DeviceCellView::of(info, schema).progress, 0);
    }

    void updateButton_data()
    {
        QTest::addColumn<QString>("rev");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<QString>("questionTitle"); // empty: no popup
        QTest::addColumn<QString>("textPart");
        QTest::addColumn<int>("requests");
        QTest::newRow("assisted 2.1.5r") << "2.1.5r" << true << "KELM" << "requires assistance" << 0;
        QTest::newRow("2.1.6r asks, yes") << "2.1.6r" << true << "Confirm update" << "Zedra" << 1;
        QTest::newRow("2.9.0r asks, no") << "2.9.0r" << false << "Confirm update"
                                         << "<p>New Software Version: 3.1.9r<br/>Zedra" << 0;
        QTest::newRow("3.0.0A sends at once") << "3.0.0A" << true << "" << "" << 1;
        QTest::newRow("not read: asks") << "0.0.0A" << true << "Confirm update" << "Proceed anyway?" << 1;
    }
    void updateButton()
    {
        QFETCH(QString, rev);
        QFETCH(bool, answerYes);
        QFETCH(QString, questionTitle);
        QFETCH(QString, textPart);
        QFETCH(int, requests);

        ScriptedPromptService prompts;
        prompts.script(answerYes ? PromptAnswer::yes() : PromptAnswer::no());
        VorelDeviceInfo info = vorel(Version::fromString(rev));
        u_DeviceCell cell(info, schema, nullptr);
        cell.show();
        cell.updateInfo(info, schema, QStringList());
        QSignalSpy sent(&cell, &u_DeviceCell::updateUnit);
        QTest::mouseClick(child<QPushButton>(&cell, "btnUpdateSoftware"), Qt::LeftButton);
        QCOMPARE(sent.count(), requests);
        if (requests)
            QCOMPARE(sent.first().first().value<DeviceId>(), info.id);
        if (questionTitle.isEmpty()) {
            QVERIFY(prompts.questions().isEmpty());
            return;
        }
        QCOMPARE(prompts.questions().size(), 1);
        QCOMPARE(prompts.questions().first().title, questionTitle);
        QVERIFY2(prompts.questions().first().text.contains(textPart), qPrintable(prompts.questions().first().text));
        QVERIFY(prompts.questions().first().richText);
    }

    void assistedMessageNamesSupportAddress()
    {
        DeviceCellRules::setSupportAddress(QStringLiteral("help@kelm.test"));
        const auto step = DeviceCellRules::updateStep(0, Version(2, 0, 0, 'r'), true, QString());
        QCOMPARE(step.action, DeviceCellRules::UpdateStep::Refuse);
        QVERIFY(step.text.contains(QLatin1String("(help@kelm.test).")));
        QVERIFY(DeviceCellRules::assistedUpdateMessage().contains(QLatin1String("<b>help@kelm.test</b>")));
        DeviceCellRules::setSupportAddress(QStringLiteral("support@example.com"));
    }

    void buttonsSendTheirRequests()
    {
        VorelDeviceInfo info = vorel(Version(3, 1, 9, 'r'));
        u_DeviceCell cell(info, schema, nullptr);
        cell.show();
        cell.updateInfo(info, schema, QStringList());
        QSignalSpy forget(&cell, &u_DeviceCell::forgetUnitPressed);
        QSignalSpy quick(&cell, &u_DeviceCell::quickSyncPressed);
        QSignalSpy full(&cell, &u_DeviceCell::fullSyncPressed);
        QTest::mouseClick(child<QPushButton>(&cell, "btnForgetUnit"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&cell, "btnSync"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&cell, "btnLoad"), Qt::LeftButton);
        QCOMPARE(forget.count(), 1);
        QCOMPARE(quick.count(), 1);
        QCOMPARE(full.count(), 1);
        QCOMPARE(forget.first().first().value<DeviceId>(), info.id);
        QCOMPARE(full.first().first().value<DeviceId>(), info.id);
    }

    void fullSyncRequestSignalledOncePerRaise()
    {
        VorelDeviceInfo info = vorel(Version(3, 1, 9, 'r'));
        info.config.synthType = ThreePhaseUnit;
        u_DeviceCell cell(info, schema, nullptr);
        QVector<QPair<DeviceId, Sequence::SEQUENCE_DEVICE_TYPE>> req;
        connect(&cell, &u_DeviceCell::showFullSyncPopupReq, this,
                [&req](I_DeviceInfo i, Sequence::SEQUENCE_DEVICE_TYPE t) { req.append({i.id, t}); });
        info.fullSyncPopup = true;
        for (int i = 0; i < 10; ++i)
            cell.updateInfo(info, schema, QStringList());
        QCOMPARE(req.size(), 1);
        QCOMPARE(req.first().second, Sequence::VorelThreePhase);
        QCOMPARE(req.first().first, info.id);
        info.fullSyncPopup = false;
        cell.updateInfo(info, schema, QStringList());
        info.fullSyncPopup = true;
        cell.updateInfo(info, schema, QStringList());
        QCOMPARE(req.size(), 2);
    }

    void sequenceDeviceTypes()
    {
        VorelDeviceInfo board = vorel(Version());
        board.config.synthType = SeriesParallelUnit;
        QCOMPARE(DeviceCellRules::sequenceDeviceType(board), Sequence::VorelSeriesParallel);
        FennickDeviceInfo comparator;
        comparator.id.deviceType = OrvaneDevice::FENNICK;
        QCOMPARE(DeviceCellRules::sequenceDeviceType(comparator), Sequence::Fennick);
        I_DeviceInfo other;
        other.id.deviceType = OrvaneDevice::OMBREL3;
        QCOMPARE(DeviceCellRules::sequenceDeviceType(other), Sequence::Ombrel3);
        other.id.deviceType = OrvaneDevice::DALLIX;
        QCOMPARE(DeviceCellRules::sequenceDeviceType(other), Sequence::W7180);
        other.id.deviceType = static_cast<OrvaneDevice::ORVANE_DEVICE_TYPE>(9);
        QCOMPARE(DeviceCellRules::sequenceDeviceType(other), Sequence::Fennick);
    }

    void pictures_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("file");
        QTest::newRow("RZL-4410") << 0 << "RZL-4410" << "RZL-4410.png";
        QTest::newRow("VKB inside") << 0 << "XVKB-2" << "VKB.png";
        QTest::newRow("RMP-6531") << 0 << "RMP-6531" << "VKB.png";
        QTest::newRow("ROLV") << 0 << "ROLV-1" << "Rolv.jpg";
        QTest::newRow("SARN") << 0 << "SARN" << "Sarn.png";
        QTest::newRow("VPA1") << 0 << "VPA1" << "VPA.png";
        QTest::newRow("VPA3 before VPA") << 0 << "VPA3" << "VKB.png";
        QTest::newRow("case-sensitive") << 0 << "rzl-4410" << "vorel_unknown.png";
        QTest::newRow("RXL") << 0 << "RXL-4410" << "RXL-4410.png";
        QTest::newRow("RMP-5531") << 0 << "RMP-5531" << "RMP-5531.png";
        QTest::newRow("fennick") << 1 << "" << "fennick.png";
        QTest::newRow("trennic") << 2 << "" << "trennic-frontpanel-final.png";
        QTest::newRow("dallix") << 3 << "" << "evse.png";
        QTest::newRow("quibex") << 4 << "" << "quibex-frontpanel-side.png";
        QTest::newRow("ombrel3") << 5 << "" << "Ombrel3_full.png";
    }
    void pictures()
    {
        QFETCH(int, family);
        QFETCH(QString, model);
        QFETCH(QString, file);
        const QString path = DeviceCellRules::picturePath(family, model);
        QCOMPARE(path, QStringLiteral(":/resources/device-images/") + file);
        // The tile registers the pictures.
        VorelDeviceInfo info = vorel(Version(), model);
        info.id.deviceType = static_cast<OrvaneDevice::ORVANE_DEVICE_TYPE>(family);
        u_DeviceCell cell(info, schema, nullptr);
        QVERIFY(!QPixmap(path).isNull());
        QVERIFY(!child<QPushButton>(&cell, "btnDevice")->icon().isNull());
        QVERIFY(DeviceCellRules::picturePath(7, model).isEmpty());
    }

    void contextMenu()
    {
        VorelDeviceInfo info = vorel(Version(3, 1, 9, 'r'));
        u_DeviceCell cell(info, schema, nullptr);
        cell.show();
        QSignalSpy chosen(&cell, &u_DeviceCell::contextMenuSelected);
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20));

        cell.updateInfo(info, schema, QStringList());
        QApplication::sendEvent(&cell, &click);
        QVERIFY(cell.findChildren<QMenu*>().isEmpty());

        cell.updateInfo(info, schema, {QStringLiteral("Add to Bulk Meter Testing"), QStringLiteral("Manual Test")});
        QApplication::sendEvent(&cell, &click);
        QMenu* menu = cell.findChild<QMenu*>();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("Manual Test"));
        menu->actions().at(1)->trigger();
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().first().toString(), QStringLiteral("Manual Test"));
        menu->close();
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestDeviceCell)
#include "tst_devicecell.moc"
