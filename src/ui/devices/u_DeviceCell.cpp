/*
 * Draws one device tile from successive snapshots and turns clicks into signals that carry the
 * device's id. updateInfo stores a snapshot, refreshView derives a DeviceCellView from it and the
 * clock, and showView writes that view into the form only when it differs from the one shown. A
 * single-shot timer runs refreshView again, so a sync summary ends without a new snapshot. Apart
 * from that, moves of the visible tile feed moveGuard, and while the guard is watching, the tile
 * filters the whole application's events and drops those the guard rejects.
 */
#include "ui/devices/u_DeviceCell.h"

#include "instruments/tables/OrvaneDevice.h"
#include "ui/devices/DeviceCellRules.h"
#include "ui/devices/u_DeviceCellHelp.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PromptService.h"

#include "ui_u_DeviceCell.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmapCache>
#include <QPointer>
#include <QStyle>

// Q_INIT_RESOURCE has to be expanded outside any namespace, hence this free function. It registers
// the pictures even where a linker would leave them out of a static library.
static void initDevicePictures()
{
    Q_INIT_RESOURCE(devices_page);
}

u_DeviceCell::u_DeviceCell(const I_DeviceInfo& info, const Version& schemaRev, QWidget* parent)
    : QWidget(parent),
      ui(new Ui::u_DeviceCell),
      devId(info.id),
      softwareRev(info.softwareRev),
      dbSchemaRev(schemaRev)
{
    // A local static is initialised once, so the first tile registers the resource and later tiles
    // skip it. It comes before setupUi and the picture lookup below.
    static const bool picturesReady = (initDevicePictures(), true);
    Q_UNUSED(picturesReady);
    ui->setupUi(this);
    // On a page the universal sheet comes from the window and the page; a
    // copy per tile would only make every tile slower to build and style.
    if (!parent)
        setStyleSheet(CommonStyleSheet::text());
    setUpHelpIcon();

    ui->lblSerialNumber->setText(devId.deviceSerial);
    ui->lblSystemName->setText(devId.deviceModel);
    ui->lblIpAddress->setText(devId.deviceIp);

    const QString picture = DeviceCellRules::picturePath(devId.deviceType, devId.deviceModel);
    if (!picture.isEmpty()) {
        // Decoded once for all tiles of a model.
        QPixmap image;
        // The cache may have evicted the picture; it is then loaded again from its path.
        if (!QPixmapCache::find(picture, &image)) {
            image = QPixmap(picture);
            QPixmapCache::insert(picture, image);
        }
        ui->btnDevice->setIcon(QIcon(image));
    }
    if (devId.deviceType == OrvaneDevice::FENNICK) {
        ui->btnSync->hide();
        ui->btnLoad->hide();
    }
    if (!DeviceCellRules::isTileFamily(devId.deviceType))
        qWarning().noquote() << Q_FUNC_INFO << "This should never happen";

    ui->progressBar->setValue(0);
    ui->stkSync->setCurrentIndex(0);
    // The summary lies over the foot of the picture, so the tile's layout
    // stays as it is while one shows; clicks go through to the picture.
    ui->lblSyncSummary->setAttribute(Qt::WA_TransparentForMouseEvents);
    // sizePolicy() returns a copy, so the changed policy has to be set back on the label.
    QSizePolicy summaryPolicy = ui->lblSyncSummary->sizePolicy();
    summaryPolicy.setRetainSizeWhenHidden(true);
    ui->lblSyncSummary->setSizePolicy(summaryPolicy);
    ui->lblSyncSummary->hide();
    summaryTimer.setSingleShot(true);
    connect(&summaryTimer, &QTimer::timeout, this, &u_DeviceCell::refreshView);
}

u_DeviceCell::~u_DeviceCell()
{
    // The application filter is installed only while pointerWatched is true, so only then is there
    // one to remove.
    if (pointerWatched)
        qApp->removeEventFilter(this);
    delete ui;
}

// Puts a question mark into the form's help frame and sends the frame's events through
// eventFilter, which opens the help window on a mouse release.
void u_DeviceCell::setUpHelpIcon()
{
    const QString tip = tr("Help    .\n");
    QFrame* icon = ui->helpIcon;
    icon->setVisible(true);
    icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    icon->setFixedSize(18, 18);
    icon->setFrameShape(QFrame::NoFrame);
    icon->setStyleSheet(QStringLiteral("background: transparent;"));
    icon->setToolTip(tip);
    icon->setCursor(Qt::PointingHandCursor);

    QLabel* label = icon->findChild<QLabel*>(QStringLiteral("lblHelpIcon"));
    if (!label) {
        auto* layout = new QHBoxLayout(icon);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        label = new QLabel(icon);
        label->setObjectName(QStringLiteral("lblHelpIcon"));
        layout->addWidget(label, 0, Qt::AlignCenter);
    }
    label->setToolTip(tip);
    label->setCursor(Qt::PointingHandCursor);
    label->setAlignment(Qt::AlignCenter);
    // The style looks the icon up in the icon themes on disk: once is enough.
    const QString cacheKey = QStringLiteral("u_DeviceCell/help/") + style()->objectName();
    QPixmap mark;
    // The key includes the style's name, so tiles built under another style get that style's mark.
    if (!QPixmapCache::find(cacheKey, &mark)) {
        QIcon symbol = style()->standardIcon(QStyle::SP_MessageBoxQuestion);
        if (symbol.isNull())
            symbol = style()->standardIcon(QStyle::SP_MessageBoxInformation);
        // The 64 pixel icon is scaled down to 14, which leaves 2 pixels on each side in the 18
        // pixel frame.
        mark = symbol.pixmap(64, 64).scaled(14, 14, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPixmapCache::insert(cacheKey, mark);
    }
    label->setPixmap(mark);
    // Both are watched because a click on the mark reaches the label first, and one beside it
    // reaches the frame.
    icon->installEventFilter(this);
    label->installEventFilter(this);

    QHBoxLayout* top = ui->horizontalLayout_top;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(4);
    top->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A negative index means the icon is not in this row yet; one that the form already placed
    // there stays put.
    if (top->indexOf(icon) < 0)
        top->insertWidget(0, icon);
}

// Takes a new snapshot for the same device: devId and the identity labels keep what the
// constructor gave them. The software revision stored here is what a later click on the update
// button is judged by.
void u_DeviceCell::updateInfo(const I_DeviceInfo& info, const Version& schemaRev, const QStringList& menuItems)
{
    dbSchemaRev = schemaRev;
    softwareRev = info.softwareRev;

    const int type = info.id.deviceType;
    if (type == OrvaneDevice::VOREL) {
        // Worked out for this family only; for the others the flag keeps its initial false and the
        // message stays empty.
        assistedUpdate = DeviceCellRules::needsAssistedUpdate(type, softwareRev);
        assistedUpdateMessage = assistedUpdate ? DeviceCellRules::assistedUpdateMessage() : QString();
    } else if (!DeviceCellRules::isTileFamily(type)) {
        qWarning().noquote() << Q_FUNC_INFO << "This should never happen";
    }

    // Has to be stored first, since refreshView reads the snapshot from lastInfo.
    lastInfo = info;
    refreshView();
    items = menuItems;

    if (info.fullSyncPopup) {
        // The request goes out once per rise of the flag: snapshots with true, true, false, true
        // emit on the first and the fourth. The latch is set before the emit, so an update
        // arriving from within a slot does not emit again.
        if (!fullSyncLatch) {
            fullSyncLatch = true;
            emit showFullSyncPopupReq(info, DeviceCellRules::sequenceDeviceType(info));
            qWarning() << "showFullSyncPopupReq emit for" << info.id.deviceSerial << "showFullSyncPopup="
                       << "true";
        }
    } else {
        fullSyncLatch = false;
    }
}

void u_DeviceCell::refreshView()
{
    // One reading of the clock serves both the view and the time left, so the two cannot disagree.
    const QDateTime now = clock();
    const DeviceCellView view = DeviceCellView::of(lastInfo, dbSchemaRev, now);
    if (!shown || *shown != view)
        showView(view);
    const qint64 left = DeviceCellView::summaryLeftMs(lastInfo, now);
    // Starting the timer replaces any countdown under way. With 1200 ms left it fires after about
    // 1200 ms, and this method then derives the view anew.
    if (view.syncSummary.isEmpty() || left <= 0)
        summaryTimer.stop();
    else
        summaryTimer.start(int(left));
}

void u_DeviceCell::showView(const DeviceCellView& view)
{
    ui->btnDevice->setEnabled(view.connected);
    ui->grpLabels->setEnabled(view.connected);
    ui->btnLoad->setEnabled(view.syncEnabled);
    ui->btnSync->setEnabled(view.syncEnabled);
    ui->btnUpdateSoftware->setVisible(view.updateVisible);
    ui->btnUpdateSoftware->setEnabled(view.updateEnabled);
    ui->stkSync->setCurrentIndex(view.syncPage);
    ui->btnForgetUnit->setEnabled(view.forgetEnabled);
    ui->progressBar->setEnabled(view.connected);
    ui->progressBar->setValue(view.progress);
    // Notice and summary share one label, and the notice wins: with both set, the summary is not
    // seen. With both empty the label is hidden.
    const QString over = view.syncNotice.isEmpty() ? view.syncSummary : view.syncNotice;
    ui->lblSyncSummary->setText(over);
    ui->lblSyncSummary->setVisible(!over.isEmpty());
    shown = view;
}

void u_DeviceCell::on_btnForgetUnit_clicked()
{
    emit forgetUnitPressed(devId);
}

void u_DeviceCell::on_btnSync_clicked()
{
    emit quickSyncPressed(devId);
}

void u_DeviceCell::on_btnLoad_clicked()
{
    emit fullSyncPressed(devId);
}

// DeviceCellRules decides from the family and the stored revision whether the update is refused
// with a warning, sent at once, or sent only after a yes.
void u_DeviceCell::on_btnUpdateSoftware_clicked()
{
    if (!DeviceCellRules::isTileFamily(devId.deviceType))
        qWarning().noquote() << Q_FUNC_INFO << "This should never happen";
    const DeviceCellRules::UpdateStep step =
        DeviceCellRules::updateStep(devId.deviceType, softwareRev, assistedUpdate, assistedUpdateMessage);
    switch (step.action) {
    case DeviceCellRules::UpdateStep::Refuse:
        PromptService::instance().ask(PromptQuestion::warning(step.title, step.text).asRichText(), this);
        return;
    case DeviceCellRules::UpdateStep::Send:
        emit updateUnit(devId);
        return;
    case DeviceCellRules::UpdateStep::Ask: {
        PromptQuestion question = PromptQuestion::yesNo(step.title, step.text, tr("Yes"), tr("No")).asRichText();
        question.warningIcon = true;
        // The tile may be gone when the question returns.
        const QPointer<u_DeviceCell> self(this);
        // The id is copied beforehand because devId goes with the tile. The condition below tests
        // self after ask has returned, so it sees a tile deleted meanwhile.
        const DeviceId id = devId;
        if (PromptService::instance().ask(question, this).accepted && self)
            emit self->updateUnit(id);
        return;
    }
    }
}

void u_DeviceCell::on_u_DeviceCell_customContextMenuRequested(const QPoint& pos)
{
    if (items.isEmpty())
        return;
    // popup() returns at once, so the menu lives on the heap and deletes itself when closed.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString& item : qAsConst(items)) {
        QAction* action = menu->addAction(item);
        connect(action, &QAction::triggered, this, [this, item]() { emit contextMenuSelected(item); });
    }
    // The height the menu will have; a menu not shown yet has no real one.
    const int shift = static_cast<int>(menu->sizeHint().height() * 0.75);
    menu->popup(mapToGlobal(pos) + QPoint(0, shift));
}

void u_DeviceCell::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // A tile on a page that slides under the resting pointer.
    if (isWindow() || !isVisible())
        return;
    // Tile and pointer are both given in global coordinates, so the guard can compare them.
    moveGuard.moved(QRect(mapToGlobal(QPoint(0, 0)), size()), QCursor::pos());
    watchPointer();
}

// Brings the application filter in line with the guard. It acts only on a change, because while
// installed it makes every event of the application pass through this tile.
void u_DeviceCell::watchPointer()
{
    const bool needed = moveGuard.watching();
    if (needed == pointerWatched)
        return;
    pointerWatched = needed;
    if (needed)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

// Tells whether an event is to be dropped. Pointer moves and the pointer leaving the window only
// inform the guard and are still delivered; of the rest, only events for the tile or its child
// widgets can be swallowed. isAncestorOf stops at window borders, so the tile's menus and help
// window do not count as its parts.
bool u_DeviceCell::guardFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseMove) {
        moveGuard.pointerAt(static_cast<QMouseEvent*>(event)->globalPos());
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (type == QEvent::Leave && widget && widget == window()) {
        moveGuard.pointerLeft();
        return false;
    }
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return false;
    return moveGuard.swallows(type);
}

bool u_DeviceCell::eventFilter(QObject* watched, QEvent* event)
{
    if (pointerWatched) {
        const bool dropped = guardFilter(watched, event);
        // The event may have ended the guard's watch, so the filter is adjusted before the result
        // is used.
        watchPointer();
        if (dropped)
            return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && (watched == ui->helpIcon || watched == ui->lblHelpIcon)) {
        // The page may remove this tile while the window runs; the window
        // goes with it, and nothing of the tile is touched afterwards.
        QPointer<u_DeviceCellHelp> help = new u_DeviceCellHelp(devId, ui->btnDevice->icon(), items, this);
        help->exec();
        // Does nothing if the window already went with the tile, as the pointer is null then.
        delete help.data();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
