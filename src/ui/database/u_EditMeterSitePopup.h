#pragma once

#include "records/MeterStation.h"
#include "ui/shell/Iu_Popup.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

#include <cstdint>

class EditorFileGate;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class Service;
class SiteSection;
class TransformerColumn;

namespace Ui {
class u_EditMeterSitePopup;
}

// The editor of one meter site: its site, station fields, meter and the CTs
// and VTs of phases A, B and C on four pages. Saving stores a new revision
// of the station (or replaces a station with a temporary ID) and accepts.
class u_EditMeterSitePopup : public Iu_Popup
{
    Q_OBJECT

public:
    u_EditMeterSitePopup(const KelmPreferences& prefs, const QString& meterStationId, QWidget* parent);
    ~u_EditMeterSitePopup() override;

    // Every read of the constructor answered: none met another program's
    // lock. A caller opens the editor only then.
    bool readWhole() const { return whole; }

    // Puts text in the box, appending it first when no item has that text.
    static void selectOrAddItem(QComboBox* box, const QString& text);
    // Selects the item whose data equals data, appending (text, data) first
    // when none does.
    static void selectOrAddData(QComboBox* box, const QString& text, const QVariant& data);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void on_btnSiteInfo_clicked();
    void on_btnMeterInfo_clicked();
    void on_btnCtInfo_clicked();
    void on_btnVtInfo_clicked();
    void on_cmbCountry_currentIndexChanged(const QString& arg1);
    void on_cmbForm_activated(int index);
    void on_cmbService_activated(const QString& serviceText);
    void on_btnCancel_clicked();
    void on_btnSave_clicked();
    void on_txtSiteID_textChanged(const QString& arg1);
    void on_txtMtrSerial_textChanged(const QString& arg1);
    void on_txtCT1Serial_textChanged(const QString& arg1);
    void on_txtCT2Serial_textChanged(const QString& arg1);
    void on_txtCT3Serial_textChanged(const QString& arg1);
    void on_txtVT1Serial_textChanged(const QString& arg1);
    void on_txtVT2Serial_textChanged(const QString& arg1);
    void on_txtVT3Serial_textChanged(const QString& arg1);
    void on_btnCTCopyAToAll_clicked();
    void on_btnVTCopyAToAll_clicked();
    void on_txtSiteName_textChanged(const QString& arg1);
    void on_txtGPS_textChanged(const QString& arg1);
    void on_btnEditLocationCode_clicked();
    void on_btnAddLocationCode_clicked();
    void on_btnDeleteLocationCode_clicked();
    void on_cmbLocationCode_activated(const QString& locationCode);
    void revertSiteInfo();

private:
    // Frame, pages and meter.
    void fillSelectionLists();
    void populateStationInfo();
    void populateMeterInfo(Meter meter);
    void restoreMeterInfo();
    void showMeterValues(const Meter& meter);
    void setActivePage(int page);
    void updateSideButtonIcons();
    void updateCtVtAvailability();
    void fillDefaultSequences(const Service& service);
    void setLineEditActionVisible(QWidget* edit, int index, bool visible);
    void orderSerialRows();
    int currentForm() const;

    // CTs and VTs.
    void populateCtPage();
    void populateVtPage();
    void setUICtInfo(int32_t phase, const Ct& ct);
    void setUIVtInfo(int32_t phase, const Vt& vt);
    void readCtFromFields(int phase, Ct& ct);
    void readVtFromFields(int phase, Vt& vt);
    TransformerColumn ctColumn(int phase) const;
    TransformerColumn vtColumn(int phase) const;
    void setCtFieldsVisible(int phase, bool visible);
    void setVtFieldsVisible(int phase, bool visible);
    void validateCtSerials();
    void validateVtSerials();
    // Marks each phase's serial that repeats another shown phase's, or that
    // another site uses.
    void validateTransformerSerials(const QVector<QLineEdit*>& edits, const QVector<QGroupBox*>& groups,
                                    const QStringList& stored,
                                    const std::function<bool(const QString&)>& usedElsewhere,
                                    const QString& repeatedText, const QString& usedText);

    // Field marks.
    void markFieldInvalid(QLineEdit* field, const QString& tip);
    void clearFieldMark(QWidget* field);


    // Saving.
    Meter meterFromFields();
    MeterStation getStationFromFields(const Site& site);
    void resolveRecordRevisions(MeterStation& built);
    // Saves (once the file is writable) and accepts once the save landed.
    void saveStation();
    void writeStation(const MeterStation& built, bool replaces);
    bool askRevisionReason(MeterStation& built);
    void refuse(const QString& text);

    Ui::u_EditMeterSitePopup* ui;
    SiteSection* siteSection = nullptr;
    EditorFileGate* gate = nullptr;
    bool whole = true;
    QString stationId;
    MeterStation station;
    // Line edits that carry the invalid mark; the save makes its own checks.
    QSet<QLineEdit*> markedFields;
    bool isEdit = false;
    bool hasPermanentId = true;
    QStringList meterManufacturers;

    QVector<QGroupBox*> ctGroups;
    QVector<QLineEdit*> ctSerialEdits;
    QVector<QLineEdit*> ctManufacturerEdits;
    QVector<QLineEdit*> ctModelEdits;
    QVector<QSpinBox*> ctPrimarySpins;
    QVector<QSpinBox*> ctSecondarySpins;
    QVector<QComboBox*> ctBurdenBoxes;
    QVector<QDoubleSpinBox*> ctRatingFactorSpins;
    QVector<QComboBox*> ctAccuracyBoxes;
    QVector<QComboBox*> ctMaxBurdenBoxes;
    QVector<QGroupBox*> ctRatioGroups;
    QVector<QGroupBox*> vtGroups;
    QVector<QLineEdit*> vtSerialEdits;
    QVector<QLineEdit*> vtManufacturerEdits;
    QVector<QLineEdit*> vtModelEdits;
    QVector<QSpinBox*> vtPrimarySpins;
    QVector<QSpinBox*> vtSecondarySpins;
    QVector<QComboBox*> vtBurdenBoxes;
    QVector<QComboBox*> vtAccuracyBoxes;
    QVector<QGroupBox*> vtRatioGroups;
};
