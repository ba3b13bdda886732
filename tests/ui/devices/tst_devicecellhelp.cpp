#include "instruments/vorel/VorelDeviceInfo.h"
#include "support/TestMain.h"
#include "ui/devices/DeviceCellHelpTexts.h"
#include "ui/devices/u_DeviceCell.h"
#include "ui/devices/u_DeviceCellHelp.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>

namespace {

DeviceId board(int family = 0)
{
    return DeviceId(static_cast<OrvaneDevice::ORVANE_DEVICE_TYPE>(family), QStringLiteral("RZL-4410"),
                    QStringLiteral("VR77"), QStringLiteral("127.88.2.1"));
}

void send(QObject* target, QEvent::Type type)
{
    QEvent event(type);
    QApplication::sendEvent(target, &event);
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

class TestDeviceCellHelp : public QObject
{
    Q_OBJECT

private slots:
    void fitLabel_data()
    {
        QTest::addColumn<int>("contentsHeight");
        QTest::addColumn<int>("pictureHeight");
        QTest::addColumn<int>("startSize");
        QTest::addColumn<int>("pixelsPerPoint"); // needed height = size * this
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("height");
        // Maximum: min(0.7 * 320 = 224, 1.1 * 160 = 176) = 176.
        QTest::newRow("fits at start") << 320 << 160 << 10 << 3 << 10 << 32;
        QTest::newRow("shrinks to 8") << 320 << 160 << 10 << 20 << 8 << 162;
        QTest::newRow("nothing fits: start size, cut") << 320 << 160 << 10 << 40 << 10 << 176;
        QTest::newRow("small window: 32") << 40 << 160 << 10 << 3 << 10 << 32;
        QTest::newRow("small picture: 32") << 320 << 10 << 10 << 3 << 10 << 32;
        QTest::newRow("start below 8 never shrinks") << 320 << 160 << 7 << 40 << 7 << 176;
    }
    void fitLabel()
    {
        QFETCH(int, contentsHeight);
        QFETCH(int, pictureHeight);
        QFETCH(int, startSize);
        QFETCH(int, pixelsPerPoint);
        QFETCH(int, size);
        QFETCH(int, height);
        const auto fit = DeviceCellHelpTexts::fitLabel(contentsHeight, pictureHeight, startSize,
                                                       [pixelsPerPoint](int pt) { return pt * pixelsPerPoint; });
        QCOMPARE(fit.pointSize, size);
        QCOMPARE(fit.height, height);
    }

    void hoverExplainsParts()
    {
        u_DeviceCellHelp help(board(), QIcon(), QStringList(), nullptr);
        help.show();
        QCOMPARE(help.windowTitle(), QStringLiteral("Help - RZL-4410 VR77"));
        QLabel* info = help.infoLabel();
        QCOMPARE(info->text(), QStringLiteral("Hover Over UI to see More Details"));
        send(child<QPushButton>(&help, "btnSync"), QEvent::Enter);
        QVERIFY(info->text().startsWith(QLatin1String("Quick Database Synchronization\n")));
        send(child<QPushButton>(&help, "btnSync"), QEvent::Leave);
        QCOMPARE(info->text(), DeviceCellHelpTexts::defaultText());
        send(child<QPushButton>(&help, "btnForgetUnit"), QEvent::Enter);
        QVERIFY(info->text().startsWith(QLatin1String("Forget Device\n")));
        // Label over the copy, inside the window, never taller than 70 %.
        QVERIFY(info->isVisible());
        QVERIFY(info->height() <= static_cast<int>(0.7 * help.contentsRect().height()));
        QCOMPARE(info->x(), help.contentsRect().left() + 6);

        // An empty menu list: no preview; the picture takes no clicks.
        auto* picture = child<QPushButton>(&help, "btnDevice");
        QSignalSpy clicked(picture, &QPushButton::clicked);
        send(picture, QEvent::Enter);
        QVERIFY(!help.menuPreview());
        QTest::mouseClick(picture, Qt::LeftButton);
        QCOMPARE(clicked.count(), 0);
    }

    void fennickCopyHidesSync()
    {
        u_DeviceCellHelp help(board(1), QIcon(), QStringList(), nullptr);
        QVERIFY(child<QPushButton>(&help, "btnSync")->isHidden());
        QVERIFY(child<QPushButton>(&help, "btnLoad")->isHidden());
        QVERIFY(!child<QPushButton>(&help, "btnForgetUnit")->isHidden());
    }

    void menuPreview()
    {
        u_DeviceCellHelp help(board(), QIcon(), {QStringLiteral(" Manual Test "), QStringLiteral("Other")}, nullptr);
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        auto* picture = child<QPushButton>(&help, "btnDevice");
        // Keep the pointer on the picture while the preview opens.
        QCursor::setPos(picture->mapToGlobal(picture->rect().center()));
        send(picture, QEvent::Enter);
        QMenu* menu = help.menuPreview();
        QVERIFY(menu);
        const QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.size(), 4);
        QCOMPARE(actions[0]->text(), QStringLiteral("Device Menu (Right Click)"));
        QVERIFY(actions[1]->isSeparator());
        QCOMPARE(actions[2]->text(), QStringLiteral("Manual Test"));
        QCOMPARE(actions[2]->toolTip(), QStringLiteral("Manual Test Page\nOpens the Manual Test page for this device."));
        QVERIFY(actions[3]->toolTip().startsWith(QLatin1String("Other\n\nThis option appears")));
        menu->setActiveAction(actions[3]);
        QVERIFY(help.infoLabel()->text().startsWith(QLatin1String("Other\n")));
        // Entering again while open builds no second preview.
        send(picture, QEvent::Enter);
        QCOMPARE(help.menuPreview(), menu);

        // The pointer leaves both: closed within a few ticks, default text back.
        QCursor::setPos(help.mapToGlobal(QPoint(-500, -500)));
        QTRY_VERIFY_WITH_TIMEOUT(!help.menuPreview(), 5000);
        QCOMPARE(help.infoLabel()->text(), DeviceCellHelpTexts::defaultText());
    }

    void descriptionsOfOfferedEntries_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("start");
        QTest::newRow("vorel manual, any case") << 0 << "manual test" << "Manual Test Page\n";
        QTest::newRow("ombrel3 testing") << 5 << "Ombrel3 Testing" << "OMBREL3 Testing Page\n";
        QTest::newRow("bulk") << 0 << "Add to Bulk Meter Testing" << "Bulk Meter Testing Page\n";
        QTest::newRow("fennick: generic") << 1 << "Fennick Testing" << "Fennick Testing\n\n";
        QTest::newRow("manual elsewhere: generic") << 5 << "Manual Test" << "Manual Test\n\n";
    }
    void descriptionsOfOfferedEntries()
    {
        QFETCH(int, family);
        QFETCH(QString, item);
        QFETCH(QString, start);
        QVERIFY(DeviceCellHelpTexts::menuItemDescription(item, family).startsWith(start));
    }

    void helpIconOpensModalWindow()
    {
        VorelDeviceInfo info;
        info.id = board();
        u_DeviceCell cell(info, Version(4, 1, 12, 'r'), nullptr);
        cell.show();
        QString title;
        QTimer::singleShot(0, this, [&title]() {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            title = modal->windowTitle();
            static_cast<QDialog*>(modal)->reject();
        });
        QTest::mouseRelease(child<QLabel>(&cell, "lblHelpIcon"), Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("Help - RZL-4410 VR77"));
        QVERIFY(cell.findChildren<u_DeviceCellHelp*>().isEmpty());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestDeviceCellHelp)
#include "tst_devicecellhelp.moc"
