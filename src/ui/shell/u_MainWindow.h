#pragma once

#include "app/DeviceId.h"
#include "app/KelmPreferences_1_0_3.h"
#include "app/KelmStatus.h"
#include "calibration/evse/EvseRolvCalibrationParams.h"
#include "calibration/evse/EvseRolvValidationParams.h"
#include "calibration/evse/EvseSarnCalibrationParams.h"
#include "calibration/fluke/TrFlukeCalibrationParams.h"
#include "calibration/validation/StandardValidationParams.h"
#include "calibration/vorel/VorelToRdCalibrationParams.h"
#include "core/Callbacks.h"
#include "core/JArray.h"
#include "instruments/types/Complex.h"
#include "instruments/types/MetCalibrationCallbacks.h"
#include "instruments/vorel/VorelPreferences.h"
#include "records/Ct.h"
#include "records/KelmTags.h"
#include "records/Meter.h"
#include "records/Sequence.h"
#include "records/Vt.h"
#include "records/WfgSetup.h"
#include "ui/shell/MenuSettings.h"
#include "ui/shell/PromptTracker.h"
#include "ui/shell/ScannerInput.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QTranslator>
#include <QVector>

class Iu_Widget;
class PromptTicket;
class u_SharedDbSyncProgressPopup;
class QPushButton;

namespace Ui {
class u_MainWindow;
}

// The one top-level window: the side bar and the page stack, the request
// signals that reach the core, and the receiver of the core's status,
// preferences and database notices, which it hands to the page on screen.
class u_MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The process's window, created on the first call (GUI thread only).
    static u_MainWindow* instance();

    explicit u_MainWindow(QWidget* parent = nullptr);
    ~u_MainWindow() override;

    QWidget* createPage(const QString& pageName);
    QWidget* findOrCreatePage(const QString& pageName);
    bool showPage(const QString& pageName);
    // The page on screen, or null.
    Iu_Widget* currentPage() const;

    const KelmStatus& getLastStatus() const { return lastStatus; }
    const KelmPreferences_1_0_3& getPreferences() const { return preferences; }
    const KelmTags& getTags() const { return tags; }
    // The start's error as the core gave it (its text); empty while the
    // database is open.
    const QString& databaseStartError() const { return startErrorText; }

    // Shows the progress of a network database job (shared database sync,
    // old data migration) until a status reports its end; made once, then
    // reused.
    u_SharedDbSyncProgressPopup* showNetworkJobProgress(const QString& title, const QString& infoText);

    void loadTranslation(const QString& languageCode);
    QString getCurrentLanguage() const { return currentLanguage; }

    // Where "Remote Control" looks for Kelmremote; the program's folder
    // unless set.
    void setRemoteControlFolder(const QString& folder) { remoteControlFolder = folder; }

    // Watches every key press of the application for barcode-scanner input.
    bool eventFilter(QObject* obj, QEvent* event) override;

public slots:
    // Runs once the core has set itself up: the login, then the window.
    void initialize();
    // As initialize(), after the core's initialisation error, when it has
    // one, has been shown and answered on its own: no login or window
    // stands over its box. The window then says that the database is not
    // open.
    void initializeAfter(ErrorCodeString coreError);
    void onSideBarBtnClicked(const QString& pageName, QPushButton* btn);
    QWidget* jumpToPage(const QString& pageName);

    // Ends a scanner capture and hands its text on.
    void commitScanBuffer();
    // Gives a scanned text to the page on screen, else to the focused field.
    void updateScannerField(QString text);

    void kelmStatusUpdated(KelmStatus status);
    void preferencesUpdated(KelmPreferences nPrefs);
    void databaseUpdated();

signals:
    void setNewPreferences(KelmPreferences prefs, eLambda retLambda = eLambda());
    void setScanLists(QStringList scanIpList, QStringList scanSubnetList, eLambda retLambda = eLambda());
    void beginDeviceScan(QVector<QString> ipList, eLambda retLambda = eLambda());
    void forgetDevice(DeviceId devId, eLambda retLambda = eLambda());
    void dbSyncWithDevice(DeviceId devId, bool quickSync, eLambda retLambda = eLambda());
    void clearFullSyncPopupFlag(DeviceId devId);
    void loadItemsAndSequencesToVorel(DeviceId devId, QVector<int64_t> itemRecordKeys,
                                      QVector<int64_t> seqRecordKeys, eLambda retLambda);
    void loadItemsAndSequencesToTrennic(DeviceId devId, QVector<int64_t> itemRecordKeys,
                                        QVector<int64_t> seqRecordKeys, eLambda retLambda);
    void loadItemsAndSequencesToDallix(DeviceId devId, QVector<int64_t> itemRecordKeys,
                                       QVector<int64_t> seqRecordKeys, eLambda retLambda);
    void loadItemsAndSequencesToQuibex(DeviceId devId, QVector<int64_t> itemRecordKeys,
                                       QVector<int64_t> seqRecordKeys, eLambda retLambda);
    void loadItemsAndSequencesToOmbrel3(DeviceId devId, QVector<int64_t> itemRecordKeys,
                                        QVector<int64_t> seqRecordKeys, eLambda retLambda);
    void updateUnit(DeviceId devId, eLambda retLambda = eLambda());
    void performNetworkSharedSync(eLambda retLambda = eLambda());
    void migrateZEDRAData(QString zedraDbPath, eLambda retLambda = eLambda());
    void infoPopupClosed(eLambda retLambda);
    void errorPopupClosed(eLambda retLambda);
    void yesNoPopupClosed(bool userInput, eLambda retLambda);
    void continuePressed(eLambda retLambda);

    void fennickSetCtInfo(DeviceId devId, Ct ctInfo, int ratioIndex, eLambda retLambda);
    void fennickSetVtInfo(DeviceId devId, Vt vtInfo, int ratioIndex, eLambda retLambda);

    void vorelGotoIdleMode(DeviceId devId, eLambda retLambda);
    void vorelGotoDriveMode(DeviceId devId, QString wfgSetupName, WfgSetup wfgSetup, QString service,
                            eLambda retLambda);
    void vorelGotoPulseAlign(DeviceId devId, QString wfgSetupName, WfgSetup wfgSetup, QString service,
                             eLambda retLambda);
    void vorelStartSequence(DeviceId devId, Sequence seq, eLambda retLambda);
    void vorelCancelSequence(DeviceId devId, eLambda retLambda);
    void vorelSkipCurrentTest(DeviceId devId, eLambda retLambda);
    void vorelRedoTest(DeviceId devId, int index, int iteration, eLambda retLambda);
    void vorelSetMeterInfos(DeviceId devId, QVector<Meter> meterInfo, QString service, eLambda retLambda);
    void vorelSetUserPrefs(DeviceId devId, VorelPreferences userPrefs, eLambda retLambda);
    void vorelSaveMeterSequenceResult(DeviceId devId, eLambda retLambda);
    void vorelWaveformsGetNames(DeviceId devId, ErrorStringListLambda retLambda);
    void vorelWaveformsRead(DeviceId devId, QString waveformName, ErrorStringLambda retLambda);
    void vorelInfoReply(DeviceId devId, eLambda retLambda);
    void vorelErrorReply(DeviceId devId, eLambda retLambda);
    void vorelBoolReply(bool reply, DeviceId devId, eLambda retLambda);
    void vorelIntReply(int reply, DeviceId devId, eLambda retLambda);
    void vorelDoubleReply(double reply, DeviceId devId, eLambda retLambda);
    void vorelStringReply(QString reply, DeviceId devId, eLambda retLambda);
    void vorelMeterReadingsReply(double kwhrf, double kwhrr, double kw, double kvarhrf, double kvarhrr,
                                 double ckvarhr, DeviceId devId, eLambda retLambda);

    void ombrel3InfoReply(DeviceId devId, eLambda retLambda);
    void ombrel3ErrorReply(DeviceId devId, eLambda retLambda);
    void ombrel3BoolReply(bool reply, DeviceId devId, eLambda retLambda);
    void ombrel3IntReply(int reply, DeviceId devId, eLambda retLambda);
    void ombrel3DoubleReply(double reply, DeviceId devId, eLambda retLambda);
    void ombrel3StringReply(QString reply, DeviceId devId, eLambda retLambda);
    void ombrel3CancelSequence(DeviceId devId, eLambda retLambda);
    void ombrel3SetCtInfos(DeviceId devId, JArray<Ct, 5> ctInfos, Complex ratio, eLambda retLambda);
    void ombrel3StartSequence(DeviceId devId, Sequence seq, eLambda retLambda);

    void genGetMetCalibration(DeviceId devId, ErrorMetCalibrationLambda retLambda);
    // Calibration and validation jobs: the requests of their dialogs.
    void standardValidationStart(StandardValidationParams standardValidationParams, eLambda retLambda);
    void standardValidationStop(eLambda retLambda);
    void standardValidationUserInput(bool retry, eLambda retLambda);
    void trFlukeCalibrationStart(TrFlukeCalibrationParams trFlukeCalParams, eLambda retLambda);
    void trFlukeCalibrationStop(eLambda retLambda);
    void trFlukeCalibrationUserInput(bool retry, eLambda retLambda);
    void vrRdCalibrationStart(VorelToRdCalibrationParams vrRdCalParams, eLambda retLambda);
    void vrRdCalibrationStop(eLambda retLambda);
    void vrRdCalibrationUserInput(bool retry, eLambda retLambda);
    void evseRolvCalibrationStart(EvseRolvCalibrationParams evseRolvCalParams, eLambda retLambda);
    void evseRolvCalibrationStop(eLambda retLambda);
    void evseRolvCalibrationUserInput(bool retry, eLambda retLambda);
    void evseRolvValidationStart(EvseRolvValidationParams evseRolvValParams, eLambda retLambda);
    void evseRolvValidationStop(eLambda retLambda);
    void evseRolvValidationUserInput(bool retry, eLambda retLambda);
    void evseSarnCalibrationStart(EvseSarnCalibrationParams evseSarnCalParams, eLambda retLambda);
    void evseSarnCalibrationStop(eLambda retLambda);
    void evseSarnCalibrationUserInput(bool retry, eLambda retLambda);

    // Every status snapshot, for the open job dialogs (same thread, direct):
    // after the popups and the page, before it becomes the last status.
    void jobStatusUpdated(const KelmStatus& status);

    // Stay in the GUI thread.
    void refreshDB();
    void aboutToClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private slots:
    void on_btnDevices_clicked();
    void on_btnDatabase_clicked();
    void on_btnItems_clicked();
    void on_btnSequences_clicked();
    void on_btnTestResults_clicked();
    void on_btnImport_clicked();
    void on_btnVorelTesting_clicked();
    void on_btnBulkMeterTesting_clicked();
    void on_btnManualMeterTesting_clicked();
    void on_btnFennickTesting_clicked();
    void on_btnFennickXATesting_clicked();

private:
    // The frame stays within the screen's available area: the window opens
    // there, and a page that needs more room widens it no further.
    void startKeepingOnScreen();
    // Before it is first shown: sized and placed inside the available area,
    // with the frame a window manager is likely to draw.
    void placeForOpening();
    // `before` is the size the window had before it grew (empty: opened).
    void fitToScreen(const QSize& before);
    void queueFit(const QSize& before);
    QMargins frameMargins() const;
    bool keepingOnScreen = false;
    bool fitQueued = false;
    QSize fitAskedAt;
    QMargins fittedMargins;

    // Menu actions, connected in the constructor.
    void on_actMigrateZedraDataTriggered();
    void on_actSyncWithNetworkDriveDatabaseTriggered();
    void on_actRemoteControlTriggered();
    void on_actContactSupportTriggered();
    void on_actUserManualTriggered();
    void on_actAboutTriggered();
    void on_actTrennicTriggered();
    void on_actDallixTriggered();
    void on_actFennickComparatorTriggered();
    void on_actVorelTriggered();
    void on_actQuibexTriggered();
    void on_actSvt6100QbTriggered();
    // Management > Tags: the tag popup; the database pages reload after a change.
    void on_actTagsTriggered();
    void on_actHarmBuilderTriggered();
    // Management > Custom Query, Custom Exports: the lists of the exports
    // area; they change the preferences through setNewPreferences.
    void on_actCustomQueryTriggered();
    void on_actCustomExportsTriggered();
    // Management > Defaults: the defaults editor; nothing is reloaded after it.
    void on_actDefaultsTriggered();
    // Calibration menu: the job dialogs, each registered by its class name.
    void on_actStandardValidationTriggered();
    void on_actCat7281FlukeCalibrationTriggered();
    void on_actVorelRdCalibrationTriggered();
    void on_actEvseAcCalibrationTriggered();
    void on_actEvseAcValidationTriggered();
    void on_actEvseDcCalibrationTriggered();
    void openWebPage(MenuSettings::Page page);
    void connectMenuActions();

    bool carryOutScan(const ScannerInput::Outcome& outcome, QWidget* target);
    void onScanTimeout();

    void showPopupHandler(const KelmStatus& status);
    // Shows or hides a family's side-bar entry after new preferences.
    void applyFamilyButton(int family, QPushButton* button, const KelmPreferences& nPrefs);
    void warnOfSmallScreens();
    // Edit > Preferences: the dialog on a copy of the preferences; accepted
    // ones go to the core.
    void on_actPreferencesTriggered();

    Ui::u_MainWindow* ui;
    // The popup raised for the core's prompt, until it is answered or
    // withdrawn.
    QPointer<PromptTicket> currentPopup;
    // A top-level window of its own, deleted with the main window.
    u_SharedDbSyncProgressPopup* networkSyncPopup = nullptr;
    PromptTracker promptTracker;
    // The core's initialisation error as shown at the start; the core's
    // prompt of the same text raises no second popup.
    QString startErrorText;
    KelmStatus lastStatus;
    KelmPreferences_1_0_3 preferences;
    KelmTags tags;
    QTranslator translator;
    QString currentLanguage;
    QString remoteControlFolder;

    ScannerInput scanner;
    // The widget that received the start marker.
    QPointer<QWidget> scanTarget;
    QTimer scanTimer;
    QElapsedTimer scanClock;
    // Set while the window sends its own keys, which the filter lets pass.
    bool scanErasing = false;
};
