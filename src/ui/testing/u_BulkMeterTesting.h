#pragma once

#include "app/DeviceId.h"
#include "app/KelmStatus.h"
#include "instruments/tables/Service.h"
#include "instruments/vorel/VorelDeviceInfo.h"
#include "records/Meter.h"
#include "records/Sequence.h"
#include "ui/shell/Iu_Widget.h"
#include "ui/testing/BulkMeterPreparation.h"

#include <QMap>
#include <QPointer>
#include <QVector>

class BoardRequestChain;
class BoardActionGate;
class EditorFileGate;
class u_FlowLayout;
class u_MeterSocket;

namespace Ui {
class u_BulkMeterTesting;
}

// Tests one meter on each of several Vorel boards at once: one tile per
// board, one set of meter parameters for every meter, and one service and
// sequence for three-phase boards and one for all others. Each tile's
// buttons send a chain of requests to its board; a board has at most one
// chain in flight. The actions are in u_BulkMeterTestingActions.cpp.
class u_BulkMeterTesting : public Iu_Widget
{
    Q_OBJECT

public:
    explicit u_BulkMeterTesting(u_MainWindow* parent);
    ~u_BulkMeterTesting() override;

    // Makes the main window create this page for "u_BulkMeterTesting".
    static void registerPage();

    void systemStatusUpdated(const KelmStatus& status) override;
    void userPrefUpdated(const KelmPreferences& prefs) override;
    void refreshPage() override;

    const Meter& getMeterParams() const { return meterParams; }
    const Service& getSpService() const { return spService; }
    const Service& getTpService() const { return tpService; }
    const Sequence& getSpSequence() const { return spSequence; }
    const Sequence& getTpSequence() const { return tpSequence; }
    // Replaces what the meter parameters popup sets, and shows it.
    void setMeterParams(const Meter& meter, const Service& sp, const Service& tp, const Sequence& spSeq,
                        const Sequence& tpSeq);

    // The tiles in the order they were added.
    QVector<u_MeterSocket*> sockets() const;
    // A chain of requests waits for a reply from that board.
    bool boardRequestInFlight(const DeviceId& devId) const;

public slots:
    // Adds a tile for the board unless one stands for it already; called by
    // name from the devices page.
    void addDevice(const DeviceId& devId);

private slots:
    void on_btnAddSocket_clicked();
    void on_btnEditMeterParams_clicked();
    void on_btnHelp_clicked();
    void on_txtSpSequence_textChanged(const QString& text);
    void on_txtTpSequence_textChanged(const QString& text);

    void meterSocketStartTestingClicked();
    void meterSocketVoltageClicked();
    void meterSocketPulseAlignClicked();
    void meterSocketSaveResultClicked(DeviceId devId);
    void meterSocketStatusClicked(u_MeterSocket* socket);

private:
    static Meter initialMeter(DatabaseHandle& db);
    // The library's form-2 meter, its services and their first sequences.
    void chooseInitialParams();
    // The first stored sequence of `service` (or the universal one's) by name.
    static Sequence firstSequence(DatabaseHandle& db, const QString& service, Sequence::SEQUENCE_DEVICE_TYPE type);
    // The services of meterParams's form.
    void usePresetServices();
    void showMeterParams();
    static void markEmptySequence(QWidget* field, const QString& text);
    // The stored revision of the sequence when it still belongs to the
    // service (or to "Universal"), else an empty sequence.
    static Sequence refreshedSequence(DatabaseHandle& db, const Sequence& sequence, const Service& service);
    void removeSocket(u_MeterSocket* socket);
    u_MeterSocket* socketOfSender() const;
    u_MeterSocket* socketOf(const DeviceId& devId) const;

    // actions (u_BulkMeterTestingActions.cpp)
    BoardRequestChain* requestChain(const DeviceId& devId);
    // A tile's action: at once where it `stops` the board, else once the
    // file answered the press (nothing is sent where another program holds
    // it); of a board's presses of one `kind` the latest acts.
    void runTileAction(const u_MeterSocket* socket, const QString& kind, bool stops,
                       void (u_BulkMeterTesting::*action)(const u_MeterSocket*));
    void startTesting(const u_MeterSocket* socket);
    void switchVoltage(const u_MeterSocket* socket);
    void switchPulseAlign(const u_MeterSocket* socket);
    // Meter preparation for a tile; nothing when the action ends there.
    std::optional<Meter> prepareMeter(const u_MeterSocket* socket, const QString& service, bool askReason);
    QString serviceNameFor(const VorelDeviceInfo& info) const;

    Ui::u_BulkMeterTesting* ui;
    // The page's reads beside another program's lock.
    EditorFileGate* files = nullptr;
    // The presses of the tiles' board actions beside another program's lock.
    BoardActionGate* board = nullptr;
    // The user set the parameters (the popup).
    bool paramsChosen = false;
    // Refreshes of the sequences asked (and parameters set): an answer of an
    // earlier one is dropped.
    quint64 refreshes = 0;
    u_FlowLayout* flowLayout = nullptr;
    KelmStatus lastStatus;
    Meter meterParams;
    Service spService;
    Service tpService;
    Sequence spSequence;
    Sequence tpSequence;
    QMap<DeviceId, QPointer<BoardRequestChain>> chains;
};
