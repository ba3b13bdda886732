/*
 * Keeps one tile per device in step with the status snapshots and forwards the tiles' requests to
 * the main window's signals. systemStatusUpdated leads to updateDevicesDisplayed, which matches
 * tiles to devices by key, drops, adds and then updates them. A tile's update may in turn ask for
 * the full sync picker, which opens after a wait for the database file. The scan dialog is opened
 * from here too, and its requests are passed on in the same way. Replies to tile requests come
 * back through callbacks that hold a guarded pointer to the page.
 */
#include "ui/devices/u_Devices.h"

#include "instruments/tables/OrvaneDevice.h"
#include "sync/picker/u_FullSync.h"
#include "database/HeldFileWait.h"
#include "ui/database/PageFileAccess.h"
#include "ui/devices/DevicePageRules.h"
#include "ui/devices/u_AdvancedConsole.h"
#include "ui/devices/u_DeviceCell.h"
#include "ui/devices/u_DeviceScanPopup.h"
#include "ui/devices/u_FlowLayout.h"
#include "ui/shell/PageRegistry.h"
#include "ui/shell/PromptService.h"
#include "ui/shell/u_DeviceScanGuide.h"
#include "ui/shell/u_MainWindow.h"

#include "ui_u_Devices.h"

#include <QAction>
#include <QDebug>
#include <QHash>
#include <QDir>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>

namespace {

using LoadRequest = void (u_MainWindow::*)(DeviceId, QVector<int64_t>, QVector<int64_t>, eLambda);

// Maps a family to the main window signal that carries its full sync. Null means that the family
// has none; showFullSyncPopup relies on this to turn the request down before a picker is made.
LoadRequest loadRequestOf(int deviceType)
{
    switch (deviceType) {
    case OrvaneDevice::VOREL:
        return &u_MainWindow::loadItemsAndSequencesToVorel;
    case OrvaneDevice::TRENNIC:
        return &u_MainWindow::loadItemsAndSequencesToTrennic;
    case OrvaneDevice::DALLIX:
        return &u_MainWindow::loadItemsAndSequencesToDallix;
    case OrvaneDevice::QUIBEX:
        return &u_MainWindow::loadItemsAndSequencesToQuibex;
    case OrvaneDevice::OMBREL3:
        return &u_MainWindow::loadItemsAndSequencesToOmbrel3;
    default:
        return nullptr;
    }
}

} // namespace

u_Devices::u_Devices(u_MainWindow* parent)
    : Iu_Widget(parent),
      ui(new Ui::u_Devices)
{
    ui->setupUi(this);
    setStyleSheet(DevicePageRules::styleSheet());
    ui->stkProgressContainer->setCurrentIndex(0);
    ui->prgScanBar->hide();
    ui->lblFileWait->setText(HeldFileWait::waitText());
    ui->lblFileWait->hide();

    flowLayout = new u_FlowLayout(-1, -1, -1);
    flowLayout->setHorizontalSpacing(20);
    flowLayout->setVerticalSpacing(20);
    ui->scrDeviceCellsContents->setLayout(flowLayout);

    scanGuide = new u_DeviceScanGuide(this);
    wireDeveloperConsole();
}

u_Devices::~u_Devices()
{
    // The scan dialog sends its lists when it goes; while the page (and the
    // window around it) is being torn down nobody may take them.
    if (scanPopup)
        disconnect(scanPopup, nullptr, this, nullptr);
    delete ui;
}

// The action belongs to the main window and is looked up by name; without a window or action
// nothing is wired. The window is the connection's context and the only capture, so the handler
// does not depend on this page.
void u_Devices::wireDeveloperConsole()
{
    u_MainWindow* window = mainWindow;
    auto* action = window ? window->findChild<QAction*>(QStringLiteral("actDeveloperConsole")) : nullptr;
    if (!action)
        return;
    action->setEnabled(true);
    connect(action, &QAction::triggered, window, [window]() {
        auto* console = new u_AdvancedConsole(window->getPreferences(), nullptr);
        // Deletion is deferred, so the console is still alive when exec() returns from its own
        // event loop.
        connect(console, &QDialog::finished, console, &QObject::deleteLater);
        console->exec();
    });
}

void u_Devices::registerPage()
{
    PageRegistry::registerPage(QStringLiteral("u_Devices"),
                               [](u_MainWindow* window) -> Iu_Widget* { return new u_Devices(window); });
}

// Lists the tiles in layout order. Layout items that hold no tile are skipped, as the cast gives
// null for them.
QVector<u_DeviceCell*> u_Devices::tiles() const
{
    QVector<u_DeviceCell*> out;
    for (int i = 0; i < flowLayout->count(); ++i) {
        if (auto* cell = qobject_cast<u_DeviceCell*>(flowLayout->itemAt(i)->widget()))
            out.append(cell);
    }
    return out;
}

void u_Devices::systemStatusUpdated(const KelmStatus& status)
{
    updateDevicesDisplayed(status);
    // The claims shown before are passed along, so the new ones can be told apart from them.
    for (const QString& claim : DevicePageRules::unseenNotices(status.serialClaims, shownSerialClaims))
        PromptService::instance().open(PromptQuestion::warning(tr("Serial Number Conflict"), claim), this);
    // Kept for on_btnScan_clicked, which reads the scan progress from it.
    lastStatus = status;
}

void u_Devices::userPrefUpdated(const KelmPreferences& newPrefs)
{
    ui->lblSupportedDevices->setText(DevicePageRules::supportedDevicesText(newPrefs));
    ui->lblSupportedDevices->setStyleSheet(QStringLiteral("color: #3B82F6;"));
}

// Example: with tiles A, B, C and a snapshot of B and D, C and A are taken out, B stays the same
// object, and D is added behind it. Keeping B preserves its state, such as the latch that stops a
// repeated full sync request.
void u_Devices::updateDevicesDisplayed(const KelmStatus& status)
{
    // A negative value means that no scan is running; zero already shows the bar.
    const int bar = DevicePageRules::scanBarValue(status.scanProgress);
    if (bar >= 0) {
        ui->stkProgressContainer->setCurrentIndex(1);
        ui->prgScanBar->show();
        ui->prgScanBar->setValue(bar);
    } else {
        ui->stkProgressContainer->setCurrentIndex(0);
        ui->prgScanBar->hide();
    }

    // A focused tile button that the snapshot disables or takes away hands
    // the focus on, and the scroll area scrolls to the widget that gets it:
    // the list stays where the user left it.
    QScrollBar* vertical = ui->scrDeviceCells->verticalScrollBar();
    QScrollBar* horizontal = ui->scrDeviceCells->horizontalScrollBar();
    // Read before any tile changes and written back at the very end.
    const QPoint listAt(horizontal->value(), vertical->value());

    const QVector<DevicePageRules::Entry> entries = DevicePageRules::entries(status, getKelmPreferences());
    QVector<QString> keys;
    keys.reserve(entries.size());
    QHash<QString, int> present;
    present.reserve(entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        keys.append(DevicePageRules::key(entries[i].info->id));
        present.insert(keys.last(), i);
    }

    // The layout is the one list of tiles, so nothing here can outlive a
    // tile that left it.
    deviceCells = tiles();
    QHash<QString, u_DeviceCell*> cellOf;
    cellOf.reserve(deviceCells.size());
    // Walks backwards because remove(i) shifts the later entries down; going forwards would skip
    // the tile after a removed one.
    for (int i = deviceCells.size() - 1; i >= 0; --i) {
        u_DeviceCell* cell = deviceCells[i];
        const QString key = DevicePageRules::key(cell->deviceId());
        if (present.contains(key)) {
            cellOf.insert(key, cell);
            continue;
        }
        deviceCells.remove(i);
        cell->hide();
        flowLayout->removeWidget(cell);
    }

    // New tiles follow the existing ones; the layout moves nothing when
    // nothing came or went.
    for (int i = 0; i < entries.size(); ++i) {
        // Tiles made in this loop are in cellOf too, so two entries with the same key share one
        // tile, which then shows the later entry.
        if (cellOf.contains(keys[i]))
            continue;
        u_DeviceCell* cell = createDeviceCell(*entries[i].info, entries[i].dbSchemaRev);
        cellOf.insert(keys[i], cell);
        flowLayout->addWidget(cell);
    }

    // Runs over old and new tiles alike once the layout is complete. A new tile is already
    // connected by now, so a full sync request from its first update is heard.
    for (int i = 0; i < entries.size(); ++i) {
        u_DeviceCell* cell = cellOf.value(keys[i]);
        cell->updateInfo(*entries[i].info, entries[i].dbSchemaRev,
                         DevicePageRules::contextMenuItems(status, *entries[i].info));
    }
    horizontal->setValue(listAt.x());
    vertical->setValue(listAt.y());
}

// Builds a tile and connects its signals. The caller still has to add it to the layout and call
// updateInfo, as the constructor leaves the view and the menu entries unset.
u_DeviceCell* u_Devices::createDeviceCell(const I_DeviceInfo& info, const Version& dbSchemaRev)
{
    // Made where the layout keeps it: moving a styled tile there later would
    // style it all over again.
    auto* cell = new u_DeviceCell(info, dbSchemaRev, ui->scrDeviceCellsContents);
    cell->setMinimumWidth(350);

    // A reply may arrive after the page is gone; it is then ignored. Success is silent, and only
    // an error brings up a warning.
    QPointer<u_Devices> self(this);
    const eLambda reply = [self](ErrorCodeString err) {
        if (self && !err.isOk())
            PromptService::instance().showWarning(self, QObject::tr("Error"), err.toString());
    };
    u_MainWindow* window = mainWindow;
    connect(cell, &u_DeviceCell::forgetUnitPressed, this,
            [window, reply](DeviceId id) { emit window->forgetDevice(id, reply); });
    // Quick and full sync share one request; true stands for quick, false for full.
    connect(cell, &u_DeviceCell::quickSyncPressed, this,
            [window, reply](DeviceId id) { emit window->dbSyncWithDevice(id, true, reply); });
    connect(cell, &u_DeviceCell::fullSyncPressed, this,
            [window, reply](DeviceId id) { emit window->dbSyncWithDevice(id, false, reply); });
    connect(cell, &u_DeviceCell::updateUnit, this, [window, reply](DeviceId id) { emit window->updateUnit(id, reply); });
    // The tile's menu signal carries only the entry's text, so the id is bound to the connection
    // by value.
    const DeviceId id = info.id;
    connect(cell, &u_DeviceCell::contextMenuSelected, this,
            [this, id](const QString& item) { contextMenuSelected(item, id); });
    connect(cell, &u_DeviceCell::showFullSyncPopupReq, this, &u_Devices::showFullSyncPopup);
    deviceCells.append(cell);
    return cell;
}

// Turns a menu entry into a page and an operation on it. An entry without a target is ignored. The
// jump comes before the family check, so for an unsupported device the user sees the warning with
// the target page already in front.
void u_Devices::contextMenuSelected(const QString& menuItem, const DeviceId& devId)
{
    const DevicePageRules::MenuTarget target = DevicePageRules::menuTarget(menuItem);
    if (!target.isValid())
        return;
    QWidget* page = mainWindow->jumpToPage(target.pageClass);
    // The jump may return another page or none, so the class is checked before the operation is
    // called on it.
    if (!page || !page->inherits(target.pageClass.toLatin1().constData())) {
        qWarning().noquote() << "void u_Devices::contextMenuSelected(const QString&, const DeviceId&)"
                             << "Internal error! Failed to jump to " + target.pageClass + target.failureEnd;
        return;
    }
    if (devId.deviceType != target.family) {
        PromptService::instance().showWarning(this, QObject::tr("Error"),
                                              QObject::tr("Feature not supported for this device"));
        return;
    }
    const QByteArray operation = target.operation.toLatin1();
    // The operation runs 65 ms later, after the jump has returned to the event loop. With the page
    // as context, the call is dropped if the page is deleted first. Everything is captured by
    // value, as the arguments are gone by then.
    QTimer::singleShot(65, page, [page, operation, devId]() {
        // The testing pages take the identity through an invokable slot.
        if (!QMetaObject::invokeMethod(page, operation.constData(), Q_ARG(DeviceId, devId)))
            qWarning().noquote() << "void u_Devices::contextMenuSelected(const QString&, const DeviceId&)"
                                 << page->objectName() << "has no" << operation;
    });
}

void u_Devices::showFullSyncPopup(I_DeviceInfo devInfo, Sequence::SEQUENCE_DEVICE_TYPE seqDevType)
{
    // One picker at a time: a request is ignored while a picker is open or the wait for the file
    // is still on.
    if (fullSyncPopup || fullSyncLook)
        return;
    if (!isKnownDeviceType(devInfo.id.deviceType)) {
        qWarning().noquote() << "void u_Devices::showFullSyncPopup(const I_DeviceInfo&, Sequence::SEQUENCE_DEVICE_TYPE)"
                             << "Invalid device";
        return;
    }
    if (!loadRequestOf(devInfo.id.deviceType)) {
        // There is nothing to pick for such a family, so the device's flag is cleared at once
        // instead of when a picker closes.
        emit mainWindow->clearFullSyncPopupFlag(devInfo.id);
        return;
    }
    // The picker reads kelm.db as it opens: it opens once a look off the
    // window's thread found the file free, and the page says that it waits
    // meanwhile.
    auto* look = new PageFileAccess(
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("kelm.db")),
        QString(), nullptr, this);
    // Stored before the wait begins, so that a second request during it meets the check at the
    // top.
    fullSyncLook = look;
    connect(look, &PageFileAccess::waitsChanged, ui->lblFileWait, &QLabel::setVisible);
    look->whenWritable([this, look, devInfo, seqDevType](const ErrorCodeString&) {
        ui->lblFileWait->hide();
        // This runs inside the object's own callback, so its deletion has to be deferred.
        look->deleteLater();
        openFullSyncPopup(devInfo, seqDevType);
    });
}

void u_Devices::openFullSyncPopup(const I_DeviceInfo& devInfo, Sequence::SEQUENCE_DEVICE_TYPE seqDevType)
{
    // Checked again because time has passed since the request was accepted.
    if (fullSyncPopup)
        return;
    u_MainWindow* window = mainWindow;
    const DeviceId id = devInfo.id;
    // Must not be null; showFullSyncPopup has already turned away families without a request.
    const LoadRequest load = loadRequestOf(id.deviceType);

    QPointer<u_Devices> self(this);
    const eLambda loadReply = [self](ErrorCodeString err) {
        if (self && !err.isOk())
            PromptService::instance().showWarning(self, QObject::tr("Full sync failed"), err.errorString);
    };
    auto* popup = new u_FullSync(devInfo, seqDevType, getKelmPreferences(), this);
    fullSyncPopup = popup;
    connect(popup, &u_FullSync::beginDataUpload, this,
            [window, id, load, loadReply](QVector<int64_t> itemIds, QVector<int64_t> seqNames) {
                // Emits whichever load signal was chosen by family, through the member pointer.
                emit(window->*load)(id, itemIds, seqNames, loadReply);
            });
    // finished comes on accept and on cancel alike, so the device's flag is cleared either way,
    // and the pointer is reset to let the next request in.
    connect(popup, &QDialog::finished, this, [this, popup, window, id]() {
        popup->deleteLater();
        fullSyncPopup = nullptr;
        emit window->clearFullSyncPopupFlag(id);
    });
    popup->show();
    // The picker is shown first and filled 50 ms later, so its window can appear before the work
    // of init() starts. One that is closed within that time is left alone, and one that is deleted
    // cancels the timer.
    QTimer::singleShot(50, popup, [popup]() {
        if (popup->isVisible())
            popup->init();
    });
}

// Opens the scan dialog unless one is open, which then gets the focus, or the last snapshot
// reports a running scan.
void u_Devices::on_btnScan_clicked()
{
    if (scanPopup) {
        scanPopup->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (DevicePageRules::scanBarValue(lastStatus.scanProgress) >= 0) {
        PromptService::instance().showWarning(this, QObject::tr("Scan In Progress"),
                                              QObject::tr("There is already a device scan in progress."));
        return;
    }
    u_MainWindow* window = mainWindow;
    auto* popup = new u_DeviceScanPopup(this, getKelmPreferences());
    scanPopup = popup;
    // The dialog's own callback is passed through, so the result of the scan request reaches the
    // dialog itself.
    connect(popup, &u_DeviceScanPopup::beginDeviceScan, this,
            [window](QVector<QString> ipList, eLambda retLambda) { emit window->beginDeviceScan(ipList, retLambda); });
    // Only the two lists the dialog owns go to the core.
    connect(popup, &u_DeviceScanPopup::updatePrefs, this,
            [window](QStringList ips, QStringList subnets, eLambda retLambda) {
                emit window->setScanLists(ips, subnets, retLambda);
            });
    // The deferred deletion runs the dialog's destructor, which sends the lists a last time; the
    // connection above is still in place then. The pointer is reset at once, so the button can
    // open a new dialog.
    connect(popup, &QDialog::finished, this, [this, popup]() {
        popup->deleteLater();
        scanPopup = nullptr;
    });
    popup->show();
}

void u_Devices::on_btnHelp_clicked()
{
    // The guide is one object kept for the page's lifetime, so it is set back to its first page
    // before it is shown again.
    scanGuide->showFirstPage();
    scanGuide->show();
}
