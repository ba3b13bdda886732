#pragma once

#include "app/DeviceId.h"
#include "app/I_DeviceInfo.h"
#include "instruments/types/Version.h"
#include "records/Sequence.h"
#include "ui/devices/DeviceCellView.h"
#include "ui/devices/MovedTileGuard.h"

#include <QDateTime>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace Ui {
class u_DeviceCell;
}

// The tile of one instrument on the devices page: picture, identity, the
// sync, update and forget buttons, the progress of a running job, the page
// actions of its context menu and a help icon. It only shows what updateInfo
// hands it and reports the user's choices through its signals.
class u_DeviceCell : public QWidget
{
    Q_OBJECT

public:
    u_DeviceCell(const I_DeviceInfo& info, const Version& dbSchemaRev, QWidget* parent);
    ~u_DeviceCell() override;

    void updateInfo(const I_DeviceInfo& info, const Version& dbSchemaRev, const QStringList& menuItems);

    // The clock (UTC) that times the last sync's summary (tests set their own).
    using Clock = std::function<QDateTime()>;
    void setClock(Clock utcClock) { clock = std::move(utcClock); }

    const DeviceId& deviceId() const { return devId; }
    const QStringList& menuItems() const { return items; }
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void moveEvent(QMoveEvent* event) override;

signals:
    void forgetUnitPressed(DeviceId devId);
    void quickSyncPressed(DeviceId devId);
    void fullSyncPressed(DeviceId devId);
    void updateUnit(DeviceId devId);
    void contextMenuSelected(QString menuItem);
    void showFullSyncPopupReq(I_DeviceInfo deviceInfo, Sequence::SEQUENCE_DEVICE_TYPE sequenceDeviceType);

private slots:
    void on_btnForgetUnit_clicked();
    void on_btnSync_clicked();
    void on_btnLoad_clicked();
    void on_btnUpdateSoftware_clicked();
    void on_u_DeviceCell_customContextMenuRequested(const QPoint& pos);

private:
    void setUpHelpIcon();
    void showView(const DeviceCellView& view);
    // Shows the view of `lastInfo` now, and times the summary's end.
    void refreshView();
    // Watches the pointer and the tile's clicks while the guard needs it.
    void watchPointer();
    bool guardFilter(QObject* watched, QEvent* event);

    Ui::u_DeviceCell* ui;
    DeviceId devId;
    QStringList items;
    Version softwareRev;
    Version dbSchemaRev;
    bool fullSyncLatch = false;
    bool assistedUpdate = false;
    QString assistedUpdateMessage;
    // What the form shows now; none before the first update.
    std::optional<DeviceCellView> shown;
    I_DeviceInfo lastInfo;
    Clock clock = [] { return QDateTime::currentDateTimeUtc(); };
    // Hides the summary when its time is up, between snapshots.
    QTimer summaryTimer;
    MovedTileGuard moveGuard;
    bool pointerWatched = false;
};
