#pragma once

#include "app/I_DeviceInfo.h"
#include "app/KelmStatus.h"
#include "instruments/types/Version.h"
#include "records/Sequence.h"
#include "ui/shell/Iu_Widget.h"

#include <QPointer>
#include <QSet>
#include <QVector>

class u_DeviceCell;
class u_DeviceScanGuide;
class u_DeviceScanPopup;
class u_FlowLayout;
class u_FullSync;
class PageFileAccess;

namespace Ui {
class u_Devices;
}

// The start page: one tile per connected instrument of the supported
// families, kept current with every status snapshot. Tile buttons, the scan
// dialog and the full-sync picker become requests of the main window; the
// context menu of a tile leads to the testing page that suits it.
class u_Devices : public Iu_Widget
{
    Q_OBJECT

public:
    explicit u_Devices(u_MainWindow* parent);
    ~u_Devices() override;

    // Makes the main window create this page for "u_Devices".
    static void registerPage();

    void systemStatusUpdated(const KelmStatus& status) override;
    void userPrefUpdated(const KelmPreferences& prefs) override;

    // The tiles in layout order.
    QVector<u_DeviceCell*> tiles() const;

public slots:
    // Opens the picker once the file answers a look off the window's thread.
    void showFullSyncPopup(I_DeviceInfo devInfo, Sequence::SEQUENCE_DEVICE_TYPE seqDevType);

private slots:
    void on_btnScan_clicked();
    void on_btnHelp_clicked();

private:
    void openFullSyncPopup(const I_DeviceInfo& devInfo, Sequence::SEQUENCE_DEVICE_TYPE seqDevType);
    void updateDevicesDisplayed(const KelmStatus& status);
    u_DeviceCell* createDeviceCell(const I_DeviceInfo& info, const Version& dbSchemaRev);
    void contextMenuSelected(const QString& menuItem, const DeviceId& devId);
    // Enables the window's Developer Console action, which opens the console.
    void wireDeveloperConsole();

    Ui::u_Devices* ui;
    QPointer<u_FullSync> fullSyncPopup;
    // The look off the window's thread that the full sync's picker waits
    // for: it reads the file as it opens.
    QPointer<PageFileAccess> fullSyncLook;
    QPointer<u_DeviceScanPopup> scanPopup;
    u_FlowLayout* flowLayout = nullptr;
    QVector<u_DeviceCell*> deviceCells;
    KelmStatus lastStatus;
    // Serial claims already shown.
    QSet<QString> shownSerialClaims;
    u_DeviceScanGuide* scanGuide = nullptr;
};
