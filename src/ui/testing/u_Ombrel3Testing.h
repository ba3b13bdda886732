#pragma once

#include "app/DeviceId.h"
#include "app/KelmPreferences_1_0_3.h"
#include "core/Callbacks.h"
#include "core/ErrorCodeString.h"
#include "core/JArray.h"
#include "instruments/ombrel3/Ombrel3DeviceInfo.h"
#include "instruments/types/Complex.h"
#include "records/Ct.h"
#include "records/CtTestResult.h"
#include "ui/shell/Iu_Widget.h"
#include "ui/testing/Ombrel3TutRules.h"
#include "ui/testing/RunStartGuard.h"

#include <QMap>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class BoardRequestChain;
class DevicePrompt;
class PageFileAccess;
class Ombrel3ValueFormat;
class QCheckBox;
class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class u_Ombrel3Testing;
}

// The page from which a technician runs CT tests on one Ombrel3 test set:
// up to five transformers under test and the test ratio, a manual test or a
// stored sequence, the set's questions, its live values and the results of
// the running sequence. Every instrument action is a request through the
// main window; the page learns what the set does only from the status.
// The implementation is split by concern: set-up and runs
// (u_Ombrel3TestingRuns.cpp), status and results (u_Ombrel3TestingStatus.cpp).
class u_Ombrel3Testing : public Iu_Widget
{
    Q_OBJECT

public:
    // (TUT index 0-4, its result) per row of tblSequence.
    using ResultRow = QPair<int32_t, CtTestResult>;

    explicit u_Ombrel3Testing(u_MainWindow* parent);
    ~u_Ombrel3Testing() override;

    // Makes the main window create this page for "u_Ombrel3Testing".
    static void registerPage();

    // What a start pressed while another program holds the database says:
    // nothing was sent, then or later.
    static QString heldStartText();

    // The test set of that id becomes the page's (a blank info when the last
    // status does not hold it); the page is redrawn.
    Q_INVOKABLE void setSelectedDevice(const DeviceId& id);

    void systemStatusUpdated(const KelmStatus& status) override;
    void refreshPage() override;
    void userPrefUpdated(const KelmPreferences& prefs) override;

    // Fills one TUT row from a CT and the test ratio.
    void setActiveTutInfo(int32_t tutIndex, const Ct& ct, Complex testRatio);

    // ribbons and views, each drawn from a test set's information
    void updateDeviceRibbon(const Ombrel3DeviceInfo& info);
    void updateManualSetupRibbon(const Ombrel3DeviceInfo& info);
    void updateSequenceRibbon(const Ombrel3DeviceInfo& info);
    void updateActiveTestRibbon(const Ombrel3DeviceInfo& info);
    void updateTutInfosFromDevice(const Ombrel3DeviceInfo& info);
    void updateLiveMeasurements(const Ombrel3DeviceInfo& info);
    void updateResultsTable(const Ombrel3DeviceInfo& info);
    void fillResultsTable(const Ombrel3DeviceInfo& info);

    // results table
    QVector<ResultRow> buildResultRows(const Ombrel3Status& status, QMap<QString, int>& rowMap);
    CtTestResult getTestResultInStatus(const Ombrel3Status& status, int32_t tut, int32_t testIndex,
                                       int32_t iteration) const;
    int getResultStatus(const Ombrel3Status& status, int row, const CtTestResult& result);
    QString resultStatusText(int code) const;
    int getRowOfTest(int tut, int testIndex, int iteration) const;
    QString getActiveResultTestCurrent(const CtTestResult& result) const;
    QString getActiveResultTestBurden(const CtTestResult& result, const Ct& ct, const Complex& testRatio) const;
    QString formatRcf(double value) const;
    QString formatPhase(double degrees) const;

    const Ombrel3DeviceInfo& deviceInfo() const { return m_devInfo; }
    const QVector<ResultRow>& resultRows() const { return m_resultRows; }

private slots:
    // Connected by name to the form.
    void on_btnManual_clicked();
    void on_btnSequence_clicked();
    void on_btnSetDevice_clicked();
    void on_btnUnitInput_clicked();
    void on_cmbSequence_activated(QString arg1);
    void on_btnNewSeq_clicked();
    void on_btnEditSeq_clicked();
    void on_btnStartSeq_clicked();
    void on_btnStartTest_clicked();
    void on_cmbLoadType_currentIndexChanged(QString arg1);
    void on_cmbTestType_currentIndexChanged(QString arg1);
    void on_btnLMEngg_clicked();
    void on_btnLMBasic_clicked();

    // TUT rows, wired by the page
    void tutCheckToggled(int row, bool checked);
    void serialTextChanged(int row, const QString& text);
    void serialCompletionHighlighted(int row, const QString& serial);

private:
    // set-up and runs (u_Ombrel3TestingRuns.cpp)
    void updateTutRow(int row);
    void applyTutSerial(int row);
    void applyTestRatio(const Complex& ratio);
    void editTut(QPushButton* button);
    void editTutRow(int row);
    // Reads the stored CT of `serial` off the window's thread and hands it
    // to `done` while row's serial field still shows what it showed when
    // asked (what was typed since wins).
    void readTutCt(int row, const QString& serial, const std::function<void(const Ct&)>& done);
    ErrorCodeString validateTuts(const JArray<Ct, 5>& ctInfos);
    double getManualTestSecCurrent();
    void reloadSequenceList(const QString& preferred);
    void openSequenceEditor(const QString& name);
    // Reads the sequence names and test reasons, then draws the ribbon from
    // the last status.
    void readSequenceRibbonLists();
    void drawSequenceRibbon(const Ombrel3DeviceInfo& info);
    // Sends the CTs, then starts the sequence from the first reply's success.
    void sendCtInfosAndStart(const JArray<Ct, 5>& ctInfos, const Sequence& sequence, const QString& startFailureTitle);
    void cancelRun(const QString& failurePrefix);
    // The test set is selected and connected.
    bool deviceUsable() const;
    // Deletes (deferred) and forgets the open unit-input popup.
    void dropUnitInputPopup();
    // TUT rows (u_Ombrel3TestingTuts.cpp), prompts (u_Ombrel3TestingPrompts.cpp)
    Complex testRatio() const;
    Ombrel3TutRules::Row tutRow(int row) const;
    // Collects the rows' CTs (new ones stored) off the window's thread,
    // with `alsoRead` read after, and hands them to `done`; a CT that could
    // not be saved is told and ends it. Where the file is held it stores
    // nothing, and nothing once `givenUp` is set, and says so to `held`.
    void collectTuts(const std::function<Sequence(DatabaseHandle&)>& alsoRead,
                     const std::shared_ptr<std::atomic<bool>>& givenUp,
                     const std::function<void(const JArray<Ct, 5>&, const Sequence&)>& done,
                     const std::function<void()>& held);
    // The start that waits gives up: nothing is sent, then or later, and
    // the user is told so.
    void refuseHeldStart();
    // The serial the user types next takes the focus; no entry during a run.
    void focusSerialEntry();
    // The rows' CTs (and what `alsoRead` reads) once collected and valid.
    void whenTutsReady(const std::function<Sequence(DatabaseHandle&)>& alsoRead,
                       const std::function<void(const JArray<Ct, 5>&, const Sequence&)>& start);
    void warnNoDevice();
    DevicePrompt* devicePrompt();
    // Follows every status: open prompts and starts not yet reported.
    void followStatus();

    // status and results (u_Ombrel3TestingStatus.cpp)
    void wireDisplayOptions();
    void setUpResultsTable();
    bool isRunning(const Ombrel3DeviceInfo& info) const;
    bool deviceSelected() const;
    // The display options as a value format.
    Ombrel3ValueFormat valueFormat() const;

    Ui::u_Ombrel3Testing* ui;
    KelmPreferences_1_0_3 m_prefs;
    Ombrel3DeviceInfo m_devInfo;
    QPointer<QDialog> m_unitInputPopup;
    BoardRequestChain* m_requests = nullptr;
    QPointer<DevicePrompt> m_devicePrompt;
    RunStartGuard m_startGuard;
    bool m_followingStatus = false;
    QStringList m_testReasons;

    // The page's reads and saves of the file, off the window's thread.
    PageFileAccess* m_files = nullptr;
    // Completions asked per row: only the last one's answer shows.
    std::array<int, 5> m_completionsAsked{};
    bool m_ribbonListsAsked = false;
    // A start waits for its CTs; an editor for its CT.
    bool m_starting = false;
    // The start that waits (its answer is dropped once it gave up).
    int m_startsAsked = 0;
    std::shared_ptr<std::atomic<bool>> m_startGivenUp;
    bool m_openingEditor = false;

    // TUT row widgets, rows 1 to 5
    std::array<QCheckBox*, 5> m_chkTut{};
    std::array<QLineEdit*, 5> m_txtSerialTut{};
    std::array<QComboBox*, 5> m_cmbMaxBurdenTut{};
    std::array<QComboBox*, 5> m_cmbAccClassTut{};
    std::array<QLabel*, 5> m_lblTapTut{};
    std::array<QDoubleSpinBox*, 5> m_spnRFTut{};
    std::array<QGroupBox*, 5> m_grpTut{};
    std::array<QLabel*, 5> m_lblStatTut{};
    std::array<QPushButton*, 5> m_btnEditTut{};
    std::array<QGroupBox*, 5> m_grpContainerTut{};

    // results and display options
    QVector<ResultRow> m_resultRows;
    // "tut-testIndex-iteration" -> row of tblSequence
    QMap<QString, int> m_rowMap;
    QStringList m_headers;
    QString m_phaseUnit;
    bool m_showRcf = true;
    bool m_rawData = true;
    bool m_showAccClass = true;
    bool m_amps = true;
};
