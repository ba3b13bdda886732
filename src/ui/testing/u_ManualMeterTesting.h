#pragma once

#include "app/DeviceId.h"
#include "app/KelmPreferences_1_0_3.h"
#include "core/Callbacks.h"
#include "instruments/vorel/VorelDeviceInfo.h"
#include "records/SynthWaveform.h"
#include "ui/shell/Iu_Widget.h"
#include "ui/testing/BoardRequestChain.h"
#include "ui/testing/DevicePrompt.h"
#include "ui/testing/MeterSerialIcons.h"
#include "ui/testing/OutputToggle.h"
#include "ui/testing/TestingMeterList.h"
#include "ui/testing/WfgLiveUpdate.h"

#include <QColor>
#include <QMap>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <cstdint>
#include <functional>
#include <optional>

class BoardActionGate;
class EditorFileGate;
class QAction;
class QDateTimeEdit;
class QDialog;
class QEvent;
class QLabel;
class QLineEdit;
class QStringListModel;
class QTableWidgetItem;
class SequenceResultRows;
class MeterFormPreset;
class MeterLibrary;
class Service;
class u_EditMeter;
class u_PhasorGraph;
class u_WaveformGraph;

namespace Ui {
class u_ManualMeterTesting;
}

// The page on which a technician drives one Vorel test board by hand: the
// board's header, the meter under test, a sequence panel with its live
// results and a drive panel with the waveform set-up and graphs. Every
// action on the board is a request through the main window.
// The implementation is split by panel into u_ManualMeterTesting<Panel>.cpp.
class u_ManualMeterTesting : public Iu_Widget
{
    Q_OBJECT

public:
    explicit u_ManualMeterTesting(u_MainWindow* parent);
    ~u_ManualMeterTesting() override;

    // Makes the main window create this page for "u_ManualMeterTesting".
    static void registerPage();

    // Makes the board of that id the page's board (a blank info when the
    // status does not hold it) and redraws the page. A different board
    // starts without a typed location code.
    Q_INVOKABLE void setSelectedDevice(const DeviceId& devId);

    void refreshPage() override;
    void systemStatusUpdated(const KelmStatus& status) override;
    void scannerTextReceived(const QString& text) override;
    void userPrefUpdated(const KelmPreferences& prefs) override;

    void updateDeviceHeader(const VorelDeviceInfo& info);
    void updateMeterFormsAndTestTypes(const VorelDeviceInfo& info);
    void updateStartTestButton(const VorelDeviceInfo& info, bool resetTestFields);

    // The complete view's serial field of the current search basis, or null.
    QLineEdit* serialFieldForSearchBasis() const;
    QString formatErrorValue(double error) const;
    // Hours, minutes and seconds of the edit's time in seconds; 0 without one.
    static int timeEditToSeconds(const QDateTimeEdit* edit);

    // sequence panel: the service combo for the meter form, and the three
    // operations that write the result table's existing rows.
    void refreshSeqServiceComboBox();
    void setTableRow(int row, QStringList texts, bool bold);
    void setTableRowStyle(int row, QColor background, QColor foreground);
    void setTableCellStyle(int row, int column, QColor background, QColor foreground);

    // drive panel: the set-up shown in the service view, read back (currents
    // only withCurrents), shown, or implied by the meter information.
    WfgSetup getWfgSetupFromUi(bool withCurrents);
    void setWfgSetupToUi(const Service& service, const WfgSetup& setup, int meterForm);
    void loadDriveSetupFromMeter();
    void refreshDrvServiceComboBox();
    void refreshSpecialWaveformsComboBoxes();
    // The combos of the waveforms refreshSpecialWaveformsComboBoxes() read.
    void showSpecialWaveforms(const QVector<SynthWaveform>& stored);
    WfgSetup getMeterViewWfgSetup();

    // live status (Live.cpp): the three ribbons and the sequence result
    // table, each drawn from a board's information.
    void updateDriveSetupRibbon(const VorelDeviceInfo& info, bool reloadSetup);
    void updateSequenceParametersRibbon(const VorelDeviceInfo& info);
    void updateActiveTestInfoRibbon(const VorelDeviceInfo& info);
    void updateSequenceTable(const VorelDeviceInfo& info);

    const VorelDeviceInfo& deviceInfo() const { return m_devInfo; }
    // The page's reads of the file on their way (off the window's thread).
    int readsUnanswered() const;
    const QString& typedLocationCode() const { return m_typedLocCode; }

signals:
    void iconActionClicked(QAction* action);

    // The slots keep the order of the page's meta-object table; each panel
    // declares its own in its section, in that order.
private slots:
    // mode bar
    void on_btnSequence_clicked();
    void on_btnDrive_clicked();
    void on_btnDisconnect_clicked();
    void on_btnPlc_clicked();
    void on_btnSetDevice_clicked();      // start chains (Start.cpp)
    void on_btnUnitInput_clicked();      // prompts (Prompts.cpp)
    void on_btnEditMeter_clicked();      // sockets (Sockets.cpp)

    // meter panel
    void on_txtMeterSN_textEdited(const QString& arg1);
    void setMeterFieldsEnabled(bool enabled);
    void on_cmbMeterForm_activated(const QString& arg1);
    void on_spnMeterTA_editingFinished();
    void on_cmbMeterVoltage_activated(const QString& arg1);
    void on_cmbMeterClass_activated(const QString& arg1);
    void on_txtCompMtrSN_textEdited(const QString& arg1);
    void on_txtCompMtrUtilSN_textEdited(const QString& arg1);
    void on_txtCompMtrCommSN_textEdited(const QString& arg1);
    // The column whose meter of the typed text the field shows; empty for
    // none.
    QString completeViewSerialMtrFieldEdited(QLineEdit* serialField, const QString& arg);
    void on_cmbCompMtrForm_activated(const QString& arg1);
    void on_spnCompMtrTA_editingFinished();
    void on_cmbCompMtrVoltage_activated(const QString& arg1);
    void on_cmbCompMtrClass_activated(const QString& arg1);
    void on_cmbMSForm_activated(const QString& arg1);
    void on_cmbMSVoltage_activated(const QString& arg1);
    void on_cmbMSClass_activated(const QString& arg1);
    void on_spnMSTA_editingFinished();
    void grpSocketX_clicked(int index); // sockets (Sockets.cpp)

    // sequence panel
    void on_cmbSeqService_activated(QString arg1);
    void on_btnEditSeq_clicked();        // sockets (Sockets.cpp)
    void on_btnNewSeq_clicked();         // sockets (Sockets.cpp)
    void on_btnSeqVoltage_clicked();     // outputs (Start.cpp)
    void on_btnSeqLoad_clicked();        // outputs (Start.cpp)
    void on_btnSeqPulseAlign_clicked();  // outputs (Start.cpp)
    void on_btnStartSeq_clicked();       // start chains (Start.cpp)
    void on_btnSkipTest_clicked();
    void on_btnViewResults_clicked();    // sockets (Sockets.cpp)
    void on_tblSequence_customContextMenuRequested(QPoint pos);

    // drive panel
    void on_cmbDrvService_activated(QString arg1);
    void on_cmbViewType_currentIndexChanged(int index);
    void on_btnDrvVoltage_clicked();     // outputs (Start.cpp)
    void on_btnDrvLoad_clicked();        // outputs (Start.cpp)
    void on_btnDrvPulseAlign_clicked();  // outputs (Start.cpp)
    void on_cmbTestType_currentTextChanged(QString arg1);
    void on_btnStartTest_clicked();      // start chains (Start.cpp)
    void liveUpdateWfg();
    void updateMeterView();
    void updateServiceView();
    void updateSpVoltageFromVa();
    void updateSpCurrentFromIa();
    void updateSpCurrentFromIb();
    void updateSpCurrentFromIc();
    void requestToUpdateGraphs();
    void updateGraphs();

    // serial icons
    void revertMeterInfo(QLineEdit* clickedField);
    void refreshMeterSerialIcons();
    void on_txtLocID_textChanged(const QString& arg1); // start chains (Start.cpp)
    void updateLocIdVisualState(bool uiVsDeviceMismatch, bool uiVsDbMismatch, QString tooltip);

private:
    void blinkUnitInput();

    // meter panel
public:
    // The complete view's field of the effective search basis; null, with a
    // warning, for another basis.
    QLineEdit* getSerialSearchBasisField() const;
    // Reloads the list behind the field's completer: the values of the
    // basis's column, restricted to a form and a voltage when both are given.
    void updateSerialCompleter(const QLineEdit* field, KelmPreferences_1_0_3::MeterSearchBasis basis, int form,
                               int voltage);
    // The same for txtMeterSN's completer and the meter serials; `alsoField`'s
    // completer takes the same list. Both read off the window's thread: the
    // lists change once the file answers.
    void updateMeterSerialCompleter(int form, int voltage, QLineEdit* alsoField = nullptr);
    // Writes a meter into the compact view, the complete view and the
    // multi-socket fields.
    void showMeterInfo(const Meter& meter);
    // The meter the single-socket view of the current view type shows.
    Meter meterFromUi() const;

private:
    // Read off the window's thread; of the lookups asked, only the latest's
    // answer is shown.
    // The meter `shownColumn` names for the text (none: empty) is shown
    // first, from the same read.
    void lookUpTypedSerial(const Meter& base, const QString& text, int basis,
                           const QString& shownColumn = QString());
    // Shows no meter found, in place of a lookup on its way.
    void clearMeterLookup();
    void applyMeterLookup(const Meter& meter, const QString& typedText, bool foundInDb, bool forceEditable,
                          bool keepShownSerials);
    void readSerialCompletion(QStringListModel* model, QStringListModel* also, int basis, int form, int voltage);
    // The meter panel for a form chosen, with its library entry's values.
    void showMeterForm(const QString& formText, const MeterLibrary& library);
    // The complete view's serial field of a basis; null for another.
    QLineEdit* completeViewSerialField(int basis) const;

    // sequence panel
    // A request's answer: a warning popup after the prefix when it failed.
    eLambda failureReply(const QString& prefix);
    // Fills the sequence list of the service shown, off the window's thread;
    // `select` is chosen in it once it answers, where it lists it.
    void readSequenceNames(const QString& select);

    // live status (Live.cpp)
    void showSequenceRows(const SequenceResultRows& rows);
    void appendTableRow(const QStringList& cells, bool bold);
    static QTableWidgetItem* makeTableItem(const QString& text, bool bold);

    // drive panel
    struct DriveRow;
    DriveRow serviceRow(int channel) const;
    DriveRow meterRow(int element) const;
    void connectDrivePanel();
    // The live update liveUpdateWfg() asks for, from the page's handle.
    void sendLiveUpdate();
    void applyDriveViewType(const MeterFormPreset& preset);
    void updateSpCurrentFrom(int edited);
    WfgSetup wfgSetupFromUi(bool withCurrents, const std::function<SynthWaveform(const QString&)>& library) const;
    // The set-up shown, with the stored waveforms of the lists shown (no
    // read of the file): for the views and graphs.
    WfgSetup shownWfgSetup(bool withCurrents) const;
    int synthType() const { return m_devInfo.config.synthType; }

    // serial icons
    // Connects the complete-view meter widgets to refreshMeterSerialIcons
    // and the revert actions' clicks to revertMeterInfo.
    void setUpSerialIcons();
    // The icons refreshMeterSerialIcons() decided.
    void showMeterSerialIcons(const MeterSerialIcons::Result& result);
    // txtCompMtrSN while the complete view is on screen, else txtMeterSN.
    QLineEdit* iconMeterSnField() const;
    void clearSerialIcons();
    // The stored meter a revert of the field of `kind` found, into the
    // complete view; `typed` stays in that field.
    void showRevertedMeter(const Meter& r, int kind, const QString& typed);

    // sockets (Sockets.cpp)
public:
    // Shows the board's sockets and the meters in them; a board that is not
    // connected shows every socket disconnected and closes the meter editor.
    void updateSocketsView(const VorelDeviceInfo& info);
    // The single socket's meter of the complete view, saved as a new
    // revision when the fields changed it (through the comparison dialog and,
    // for another serial or form, a reason).
    ErrorCodeString saveMeterInfo(Meter& meter);
    // The meters sent with every output or sequence request; saves what
    // saveMeterInfo saves and a new meter typed into the compact view.
    ErrorCodeString prepareMeterInfoForTesting(QVector<Meter>& meters);
    // The same list without saving anything or opening a dialog.
    ErrorCodeString previewMeterInfoForTesting(QVector<Meter>& meters);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the board's first meter (the stored one, through the typed
    // serial's lookup) once the file answered whether it stores it; `then`
    // hears which.
    void showBoardMeter(const Meter& firstMeter, const std::function<void(bool)>& then);
    TestingMeterList::Fields testingMeterFields() const;
    void showSocketState(QLabel* picture, QLabel* text, int state);
    void updateSingleSocketView(const VorelDeviceInfo& info, const Meter& firstMeter);
    void updateMultiSocketView(const VorelDeviceInfo& info, Meter firstMeter);
    // Shows the first socket meter the file stores, else `editedMeter`,
    // once the file answered; then `then`.
    void followSocketSerials(const Meter& editedMeter, const std::function<void()>& then);
    void showSocketMeter(const Meter& stored, const Meter& editedMeter);
    // Opens the meter editor on `meter`; the accepted meter, or nothing when
    // cancelled or closed by a disconnection.
    std::optional<Meter> runMeterEditor(const Meter& meter);
    void openSequenceEditor(const QString& name, bool newSequence);
    // The meter editor that is open; closed by a disconnection.
    QPointer<u_EditMeter> m_meterEditor;

    // preferences
    // The serial field, label and completion list of a kind (0 meter,
    // 1 utility, 2 comm serial).
    QLineEdit* serialFieldOfKind(int kind) const;

    Ui::u_ManualMeterTesting* ui;
    // The page's reads beside another program's lock.
    EditorFileGate* m_files = nullptr;
    // What the user answered in the board action under way: its run after
    // a held read or save asks no question again.
    // The presses of the board actions beside another program that holds the file.
    BoardActionGate* m_board = nullptr;
    u_PhasorGraph* m_phasorGraph = nullptr;
    u_WaveformGraph* m_waveformGraph = nullptr;
    VorelDeviceInfo m_devInfo;
    KelmPreferences_1_0_3 m_prefs;
    QStringList m_meterSerials;
    QStringList m_utilitySerials;
    QStringList m_commSerials;
    QTimer m_graphUpdateTimer;
    QStringList m_resultHeaders;
    QTimer m_unitInputBlinkTimer;
    QStringList m_testReasons;
    QString m_typedLocCode;
    // Typed-serial lookups asked; an answer of an earlier one is dropped.
    quint64 m_lookUps = 0;
    // Edits of the serial fields (typed or asked by the page).
    quint64 m_serialEdits = 0;
    // Reads of the sequence list asked.
    quint64 m_sequenceNameReads = 0;
    // Reads of the waveform lists asked.
    quint64 m_waveformReads = 0;
    // The stored waveforms the lists show, by name.
    QMap<QString, SynthWaveform> m_shownWaveforms;
    // Decisions of the serial icons asked.
    quint64 m_serialIconReads = 0;
    // Reads of a revert's stored meter asked.
    quint64 m_revertReads = 0;
    // Reads of the sockets' stored meter asked.
    quint64 m_socketMeterReads = 0;
    // Reads of each completer's list asked.
    QMap<const QStringListModel*, quint64> m_completionReads;
    // Reads of whether the board's meter is stored asked.
    quint64 m_boardMeterReads = 0;
    // Reads of a chosen form's library entry asked.
    quint64 m_formReads = 0;
    // A read of the test reasons is on its way.
    bool m_testReasonsAsked = false;
    // Comparisons of the typed location code asked.
    quint64 m_locationReads = 0;
    // (test index, iteration) -> row of tblSequence.
    QMap<QPair<int, int>, int> m_resultRows;
    QTimer* m_pulseLampTimer = nullptr;

    // drive panel
    WfgLiveUpdate m_liveUpdate;

    // start chains and outputs (u_ManualMeterTestingStart.cpp)
public:
    // A start, cancel or output chain of the page waits for a reply; start
    // and output clicks are ignored meanwhile.
    bool boardRequestInFlight() const;

private:
    BoardRequestChain* requestChain();
    // The three board actions that send the meters: run again once the
    // file is free where their saves met another program's lock.
    void toggleOutput(OutputToggle::Button button);
    // A click's board action: the answers of the one before are cleared.
    // Runs `action` at once where it `stops` the board (or reads nothing),
    // else once the file answered its press (nothing is sent where another
    // program holds it); of the presses of one `kind` the latest acts.
    void runBoardAction(const QString& kind, bool stops, const std::function<void()>& action);
    // Starts `steps` unless a read or save of the action met another
    // program's lock (then nothing is sent, and the user is told so).
    void startBoardRequests(const QVector<BoardRequestChain::Step>& steps);
    void switchOutput(OutputToggle::Button button);
    void startDriveTest();
    void startSequenceTest();
    // One cancel of the board's sequence, logged as Start Seq's when asked.
    void cancelSequence(bool logAsStartSeq);
    // The meters sent with the board requests; shows the failure popup.
    bool metersForBoard(QVector<Meter>& meters);
    BoardRequestChain* m_requests = nullptr;

    // prompts (u_ManualMeterTestingPrompts.cpp)
public:
    // Closes a prompt popup that the board no longer asks for (another
    // board, no longer connected, another question) and shows btnUnitInput,
    // blinking, while the board asks.
    void updatePromptPopup(const VorelDeviceInfo& info);
    // The popup opened by btnUnitInput; created on first use.
    DevicePrompt* devicePrompt();

    // data files (u_ManualMeterTestingDataFiles.cpp)
    // Harmonic h -> (first, second) of the lines "h, first, second" with
    // 0 < h < harmonicLimit; the single entry 0 -> (0, 0) when the file
    // cannot be opened.
    QMap<int, QPair<double, double>> getHarmDataFromFile(const QString& path, int harmonicLimit) const;
    // The file's numbers in order, at most count of them (all for count <= 0).
    QVector<double> getWaveDataFromFile(const QString& path, int count) const;

private:
    void sendPromptAnswer(const DeviceId& devId, const DevicePrompt::Answer& answer);
    DevicePrompt* m_devicePrompt = nullptr;
};
