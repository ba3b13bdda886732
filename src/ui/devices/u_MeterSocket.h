#pragma once

#include "app/DeviceId.h"
#include "app/KelmPreferences_1_0_3.h"
#include "database/DatabaseHandle.h"
#include "instruments/vorel/VorelDeviceInfo.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace Ui {
class u_MeterSocket;
}

class EditorFileGate;
class MeterSocketDisplay;

// The tile of one test board on the bulk testing page: the socket's meter
// state, the board's mode, the start/voltage/pulse-align buttons, the three
// meter serials (completed from the local database) and a test note. The
// page feeds it snapshots and preferences and handles its signals.
class u_MeterSocket : public QWidget
{
    Q_OBJECT

public:
    u_MeterSocket(const VorelDeviceInfo& info, const KelmPreferences& prefs, QWidget* parent);
    ~u_MeterSocket() override;

    void updateInfo(const VorelDeviceInfo& info);
    void userPrefUpdated(const KelmPreferences& prefs);

    QString getMeterSerial() const;
    QString getUtilitySerial() const;
    QString getCommSerial() const;
    QString getDeviceSerial() const;

    // Offers only the meters of that form and voltage; (0, 0) offers all.
    void updateMeterSerialCompleterBuck(int meterForm, int meterVoltage);

    // Read by the bulk testing page.
    VorelDeviceInfo devInfo;

signals:
    void startTesting();
    void viewStatus();
    void toggleVoltage();
    void pulseAlign();
    void removeMeter();
    void saveTestResults(DeviceId devId);

private slots:
    void on_btnStartTesting_clicked();
    void on_btnViewStatus_clicked();
    void on_btnVoltage_clicked();
    void on_btnPulseAlign_clicked();
    void on_btnLocate_clicked();
    void on_txtMeterSerial_textEdited(QString arg1);

private:
    // Their widgets are not on the form. Plain members: the form's
    // connection by name would warn about every meta-object method.
    void on_btnRemoveMeter_clicked();
    void on_btnSaveResults_clicked();
    void on_chkUtilitySerial_toggled(bool checked);
    void on_chkCommSerial_toggled(bool checked);

    void applyPreferences();
    void apply(const MeterSocketDisplay& display);
    void setOfferedSerials(const QStringList& serials);
    // The serials offered for a meter of `meterForm` and `meterVoltage` (all
    // for 0 and 0); nothing where the two do not go together.
    static std::optional<QStringList> readSerials(DatabaseHandle& db, int meterForm, int meterVoltage);
    void showSerials(const std::optional<QStringList>& serials);
    // Shows the stored meter of a typed serial (none: recordKey 0).
    void showLookedUp(const Meter& meter, const std::optional<QStringList>& serials);

    Ui::u_MeterSocket* ui;
    KelmPreferences_1_0_3 prefs;
    DatabaseHandle db;
    // The tile's reads beside another program's lock.
    EditorFileGate* files = nullptr;
    QTimer pulseLampTimer;
    QStringList offeredSerials;
    // Lookups of typed serials asked: an answer of an earlier one is dropped.
    quint64 lookUps = 0;
};
