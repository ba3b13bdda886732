/*
 * Declares a popup that keeps six waveform channels in parallel widget lists, voltages at 0 to 2
 * and currents at 3 to 5, so one index finds a channel's label, boxes and legend. On the advanced
 * page resetAdvancedSetup() spreads a setup over those widgets, slots keep linked channels in
 * step, and getWaveformSetup() reads the widgets back. Drawing takes its own path: edits restart
 * graphTimer, whose timeout runs updateGraphs() on a setup from getWfgSetupFromUI().
 * buildAdvancedPage() must fill the lists before connectAdvancedPage() or resetAdvancedSetup()
 * index them, and connectAdvancedPage() must create the graphs before updateGraphs() runs.
 */
#pragma once

#include "instruments/tables/Service.h"
#include "records/TestSetup.h"
#include "records/WfgSetup.h"
#include "ui/shell/Iu_Popup.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class u_PhasorGraph;
class u_WaveformGraph;

namespace Ui {
class u_VorelTestSetup;
}

// The wizard that builds or changes one meter test of a Vorel test-board
// sequence, page by page: test type, load type, the advanced waveform (load
// "ADV" only) and the parameters of the test type. DONE hands the built test
// back through testSetup(); the wizard writes nothing.
class u_VorelTestSetup : public Iu_Popup
{
    Q_OBJECT

public:
    u_VorelTestSetup(const TestSetup& setup, const Service& service, bool readOnly, const KelmPreferences& preferences,
                     QWidget* parent);
    ~u_VorelTestSetup() override;

    // Returns a copy, so the caller's test outlives the popup.
    TestSetup testSetup() const { return heldSetup; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // The on_<object>_<signal> names follow Qt's connect-by-name pattern: renaming a widget or
    // slot on one side alone drops the connection without a compile error.
    void on_btnNext_clicked();
    void on_btnBack_clicked();
    void on_cmbMeterTestType_currentTextChanged(const QString& text);
    void on_cmbLoadType_currentTextChanged(const QString& text);
    void on_spnRmsVa_valueChanged(double value);
    void on_cmbHarmVa_currentIndexChanged(int index);
    void on_chkTaIa_toggled(bool checked);
    void on_chkTaIb_toggled(bool checked);
    void on_chkTaIc_toggled(bool checked);
    void on_spnRmsIa_valueChanged(double value);
    void on_spnRmsIb_valueChanged(double value);
    void on_spnRmsIc_valueChanged(double value);
    void on_cmbHarmIa_activated(int index);
    void on_cmbHarmIb_activated(int index);
    void on_cmbHarmIc_activated(int index);
    void on_btnIncVoltage_clicked();
    void on_btnDecVoltage_clicked();
    void on_btnIncCurrent_clicked();
    void on_btnDecCurrent_clicked();
    void on_btnIncPhase_clicked();
    void on_btnDecPhase_clicked();
    void requestToUpdateGraphs();
    void userPrefsUpdated(const KelmPreferences& nPrefs);
    TestSetup getTestSetup();
    WfgSetup getWaveformSetup();
    void resetAdvancedSetup();
    void resetTestSetupParameters();
    QStringList getHarmonicFiles();
    void setFocusIfEdit(QWidget* widget);
    void updateGraphs();

private:
    // Page 2.
    void buildAdvancedPage();
    void fillWaveformBoxes();
    void connectAdvancedPage();
    void makePensAndLegends();
    WfgSetup getWfgSetupFromUI(bool keepCurrents);
    SynthWaveform waveformNamed(const QString& name, const char* signature);
    bool isChannelActive(int index) const;
    void applyChannelEnabled(int index, bool checked);
    void shiftRmsChannels(const QVector<int>& channels, double delta);
    void shiftPhaseChannels(const QVector<int>& channels, double delta);
    void shiftCurrentChannelsByPercent(double percent, bool increase);
    void iRms_valueChanged(int channel, double value);
    void taToggled(int channel, bool checked);
    void currentWaveformChosen(int channel, int index);
    void currentPhaseEdited(int channel);
    void setTaAffixes(QDoubleSpinBox* box, bool shown);
    void shiftVoltage(bool increase);
    void shiftCurrent(bool increase);
    void shiftPhase(bool increase);

    // Parameter pages.
    void showParameterPage();
    void holdMeterTolerance(QDoubleSpinBox* box, double tolerance);
    double readTolerance(QDoubleSpinBox* box, double held) const;

    Ui::u_VorelTestSetup* ui;
    TestSetup heldSetup;
    Service service;
    KelmPreferences preferences;

    QList<QLabel*> channelLabels;
    QList<QCheckBox*> enableBoxes;
    QList<QDoubleSpinBox*> rmsBoxes;
    QList<QDoubleSpinBox*> phaseBoxes;
    QList<QComboBox*> harmonicBoxes;
    // Entries 0 to 2 are null because voltages have no TA box; test the pointer wherever a voltage
    // index can arrive.
    QList<QCheckBox*> taBoxes;
    QList<QLabel*> legendLabels;
    // Magnitudes noted by resetAdvancedSetup(), from which applyChannelEnabled() restores a
    // voltage that is ticked again.
    QVector<double> nominalRms;
    QVector<double> nominalPhase;
    // True only while shiftCurrentChannelsByPercent() writes its results, so that
    // iRms_valueChanged() does not copy one current onto the others.
    bool groupShiftActive = false;
    QTimer graphTimer;
    // Both graphs stay null until connectAdvancedPage(); updateGraphs() and eventFilter() use them
    // without a test.
    u_PhasorGraph* phasorGraph = nullptr;
    u_WaveformGraph* waveformGraph = nullptr;
    // Library waveforms already reported missing since the page was filled.
    QSet<QString> reportedMissing;
    // Tolerance boxes still standing for "the meter's own" (-1).
    QSet<QDoubleSpinBox*> meterOwnTolerance;
};
