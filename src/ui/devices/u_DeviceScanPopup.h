#pragma once

#include "app/KelmPreferences_1_0_3.h"
#include "core/Callbacks.h"

#include <QDialog>
#include <QStringList>
#include <QVector>

namespace Ui {
class u_DeviceScanPopup;
}

// Choice of what the core scans: the saved single addresses ("IP") or the
// saved subnet prefixes ("Subnet"), kept in the popup's own copy of the
// preferences. An empty subnet list is filled from the PC's interfaces.
//
// updatePrefs carries only the two lists that the popup owns; the host
// connects it to the main window's setScanLists request, so that a stale
// copy of the other preferences never reaches the core.
class u_DeviceScanPopup : public QDialog
{
    Q_OBJECT

public:
    u_DeviceScanPopup(QWidget* parent, KelmPreferences prefs);
    // Sends the lists once more, however the dialog was closed.
    ~u_DeviceScanPopup() override;

    void refreshDisplay();
    void setPreferences(KelmPreferences prefs);

signals:
    void beginDeviceScan(QVector<QString> ipList, eLambda retLambda = eLambda());
    void updatePrefs(QStringList scanIpList, QStringList scanSubnetList, eLambda retLambda = eLambda());

private slots:
    void on_cmbScanType_currentIndexChanged(QString text);
    void on_btnAdd_clicked();
    void on_btnRemoveSelected_clicked();
    void on_btnBeginScan_clicked();
    void on_btnCancel_clicked();
    void ipReceived(QString ip);
    void subnetReceived(QString subnet);

private:
    bool ipMode() const;
    QStringList& currentList();
    void sendLists();

    Ui::u_DeviceScanPopup* ui;
    KelmPreferences prefs;
};
