#include "support/TestMain.h"
#include "ui/devices/CheckBoxListModel.h"
#include "ui/devices/u_CheckBoxListPicker.h"
#include "ui/shell/DevicePickerChoices.h"
#include "ui/shell/u_DevicePicker.h"

#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTimer>

namespace {
struct Board
{
    QString serial;
    QString ip;
    bool connected = true;
    bool accuracy = false;
    bool outdated = false;
    bool updateRequired = false;
};

template <typename Info>
void add(QMap<DeviceId, Info>& map, OrvaneDevice::ORVANE_DEVICE_TYPE type, const Board& b)
{
    Info info;
    info.id = DeviceId(type, QStringLiteral("M-") + b.serial, b.serial, b.ip);
    info.isConnected = b.connected;
    info.softwareOutdated = b.outdated;
    info.updateRequired = b.updateRequired;
    map.insert(info.id, info);
}

KelmStatus vorelStatus(const QVector<Board>& boards)
{
    KelmStatus status;
    for (const Board& b : boards) {
        VorelDeviceInfo info;
        info.id = DeviceId(OrvaneDevice::VOREL, QStringLiteral("M-") + b.serial, b.serial, b.ip);
        info.isConnected = b.connected;
        info.softwareOutdated = b.outdated;
        info.updateRequired = b.updateRequired;
        info.config.accuracyCapable = b.accuracy;
        status.vorelDevices.insert(info.id, info);
    }
    return status;
}

QStringList serials(const QVector<DeviceId>& ids)
{
    QStringList out;
    for (const DeviceId& id : ids)
        out.append(id.deviceSerial);
    return out;
}

void clickIndicator(QListView* view, int row)
{
    const QModelIndex index = view->model()->index(row, 0);
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = index.data().toString();
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}
} // namespace

class TestDevicePicker : public QObject
{
    Q_OBJECT

private slots:
    void listedDevices_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<bool>("accuracyOnly");
        QTest::addColumn<QStringList>("listed");
        // Vorel boards: A accuracy-capable, B not, C disconnected, D outdated
        // and needing an update, E only outdated, F only needing an update.
        QTest::newRow("manual testing page") << 0 << false << QStringList{"B", "A", "E", "F"};
        QTest::newRow("bulk testing page") << 0 << true << QStringList{"A"};
        QTest::newRow("Fennick") << 1 << false << QStringList{"FN1"};
        QTest::newRow("Fennick ignores accuracy") << 1 << true << QStringList{"FN1"};
        QTest::newRow("Ombrel3") << 5 << false << QStringList{"OM1", "OM2"};
        QTest::newRow("Trennic not served") << 2 << false << QStringList{};
        QTest::newRow("unknown family") << 9 << false << QStringList{};
    }

    void listedDevices()
    {
        QFETCH(int, family);
        QFETCH(bool, accuracyOnly);
        QFETCH(QStringList, listed);
        KelmStatus status = vorelStatus({
            {"A", "10.0.0.20", true, true, false, false},
            {"B", "10.0.0.3", true, false, false, false},
            {"C", "10.0.0.1", false, true, false, false},
            {"D", "10.0.0.30", true, true, true, true},
            {"E", "10.0.0.31", true, false, true, false},
            {"F", "10.0.0.100", true, false, false, true},
        });
        add(status.fennickDevices, OrvaneDevice::FENNICK, {"FN1", "10.1.0.1"});
        add(status.fennickDevices, OrvaneDevice::FENNICK, {"FN2", "10.1.0.2", false});
        add(status.ombrel3Devices, OrvaneDevice::OMBREL3, {"OM2", "10.2.0.10"});
        add(status.ombrel3Devices, OrvaneDevice::OMBREL3, {"OM1", "10.2.0.9"});
        add(status.trennicDevices, OrvaneDevice::TRENNIC, {"TR1", "10.3.0.1"});
        QCOMPARE(serials(DevicePickerChoices::listed(family, status, accuracyOnly)), listed);
        const QJsonArray items = DevicePickerChoices::items(family, status, accuracyOnly);
        QCOMPARE(items.size(), listed.size());
        if (!listed.isEmpty()) {
            const QJsonObject first = items.first().toObject().value(listed.first()).toObject();
            QCOMPARE(first.value("Device Serial").toString(), listed.first());
            QCOMPARE(first.value("Device").toString(), QStringLiteral("M-") + listed.first());
            QVERIFY(first.value("IP Adress").toString().startsWith("10."));
        }
    }

    void pickedInAddressOrder()
    {
        const KelmStatus status = vorelStatus({{"A", "10.0.0.20"}, {"B", "10.0.0.3"}, {"C", "10.0.0.100"}});
        const QVector<DeviceId> picked = DevicePickerChoices::picked(0, status, {"C", "A", "X"});
        QCOMPARE(serials(picked), (QStringList{"A", "C"}));
        QCOMPARE(picked.first(), DeviceId(OrvaneDevice::VOREL, "M-A", "A", "10.0.0.20"));
        QVERIFY(DevicePickerChoices::picked(4, status, {"A"}).isEmpty());
    }

    // The dialog, driven as the user drives it.

    void ticksGivenSerialsAndReturnsInMapOrder()
    {
        const KelmStatus status = vorelStatus(
            {{"A", "10.0.0.20"}, {"B", "10.0.0.3"}, {"C", "10.0.0.7", false}, {"D", "10.0.0.9"}});
        u_DevicePicker picker(0, status, {"D", "C", "nope"}, false, false, nullptr);
        QCOMPARE(picker.windowTitle(), QStringLiteral("Add Devices"));
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QListView* view = picker.listPicker()->listView();
        // Disconnected C is not listed even though it was given as ticked.
        QCOMPARE(picker.listPicker()->getCheckedItems(), QStringList{"D"});
        QCOMPARE(picker.listPicker()->model()->keys(), (QStringList{"A", "B", "D"}));
        // Space ticks the current row, A.
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 0));
        QTest::keyClick(view, Qt::Key_Space);
        QTest::mouseClick(picker.findChild<QPushButton*>("btnDone"), Qt::LeftButton);
        QCOMPARE(picker.result(), int(QDialog::Accepted));
        // In address order: D (10.0.0.9) before A (10.0.0.20).
        QCOMPARE(serials(picker.getPickedDevices()), (QStringList{"D", "A"}));
    }

    void singleChoice()
    {
        const KelmStatus status = vorelStatus({{"A", "10.0.0.1"}, {"B", "10.0.0.2"}, {"C", "10.0.0.3"}});
        u_DevicePicker picker(0, status, {"A"}, true, false, nullptr);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QVERIFY(!picker.listPicker()->findChild<QPushButton*>("btnSelectAll")->isVisible());
        QVERIFY(!picker.listPicker()->findChild<QPushButton*>("btnDeselectAll")->isVisible());
        clickIndicator(picker.listPicker()->listView(), 2);
        QTest::mouseClick(picker.findChild<QPushButton*>("btnDone"), Qt::LeftButton);
        QCOMPARE(serials(picker.getPickedDevices()), QStringList{"C"});
    }

    void doneWithNothingAndClosing_data()
    {
        QTest::addColumn<bool>("done");
        QTest::addColumn<int>("result");
        QTest::newRow("DONE with nothing ticked") << true << int(QDialog::Accepted);
        QTest::newRow("window closed") << false << int(QDialog::Rejected);
    }

    void doneWithNothingAndClosing()
    {
        QFETCH(bool, done);
        QFETCH(int, result);
        const KelmStatus status = vorelStatus({{"A", "10.0.0.1"}});
        u_DevicePicker picker(0, status, {"A"}, false, false, nullptr);
        QTimer::singleShot(0, &picker, [&] {
            picker.listPicker()->model()->setChecked("A", false);
            if (done)
                QTest::mouseClick(picker.findChild<QPushButton*>("btnDone"), Qt::LeftButton);
            else
                picker.close();
        });
        QCOMPARE(picker.exec(), result);
        QVERIFY(picker.getPickedDevices().isEmpty());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestDevicePicker)
#include "tst_devicepicker.moc"
