#pragma once

#include "records/EvseCharger.h"
#include "ui/shell/Iu_Popup.h"

#include <QPoint>
#include <QVector>

namespace Ui {
class u_EditEvseChargerPopup;
}
class EditorFileGate;
class SiteSection;
class u_CustomTableWidget;

// Creates or edits one EVSE charger: its site and customer, its own data
// and its ports. Accepted means saved, or found unchanged.
class u_EditEvseChargerPopup : public Iu_Popup
{
    Q_OBJECT

public:
    u_EditEvseChargerPopup(KelmPreferences preferences, QString chargerSerial, QWidget* parent);
    ~u_EditEvseChargerPopup() override;

    // Every read of the constructor answered: none met another program's
    // lock. A caller opens the editor only then.
    bool readWhole() const { return whole; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void on_cmbCountry_currentIndexChanged(int index);
    void on_btnSave_clicked();
    void on_btnCancel_clicked();
    void on_btnSiteCustomerInfo_clicked();
    void on_btnChargerInfo_clicked();
    void on_btnPortsInfo_clicked();
    void on_btnAddPort_clicked();
    void on_txtChargerSerial_textChanged(QString arg1);
    void on_txtGPS_textChanged(QString arg1);
    void on_txtSiteName_textChanged(QString arg1);
    void on_btnEditLocationCode_clicked();
    void on_btnAddLocationCode_clicked();
    void on_btnDeleteLocationCode_clicked();
    void on_cmbLocationCode_activated(QString locationCode);
    void revertSiteInfo();
    void deletePort();
    void editPort();
    void createPortContextMenu(QPoint pos);

private:
    void setActivePage(int page);
    void populateChargerInfo(const EvseCharger& shown);
    void populatePortsTable(const EvseCharger& shown);
    void addPortRow(const EvsePort& port);
    QVector<EvsePort> getPortsFromTable(qint64 chargerKey) const;
    bool isPortNameUnique(const QString& name) const;
    QStringList portNames() const;
    // The charger of the fields; code 4 when a field cannot be read.
    ErrorCodeString getChargerFromFields(EvseCharger& edited) const;
    void resolveSiteRevision(EvseCharger& edited);
    // Saves (once the file is writable) and accepts once the save landed.
    void saveCharger();
    void writeCharger(const EvseCharger& edited, bool replaces);
    void installChildEventFilters();

    Ui::u_EditEvseChargerPopup* ui;
    SiteSection* section = nullptr;
    EditorFileGate* gate = nullptr;
    bool whole = true;
    u_CustomTableWidget* portTable = nullptr;
    EvseCharger charger;
    bool isEdit = false;
    bool hasPermanentSerial = true;
    // The GFCI value shown from the stored charger, in mA; while the box
    // keeps it the stored rating is saved unchanged.
    double shownGfci = -1.0;
};
