#pragma once

#include "instruments/tables/Service.h"
#include "records/TestSetup.h"
#include "ui/shell/Iu_Popup.h"
#include "ui/wizards/TrennicTestCatalogue.h"

#include <QHash>
#include <QVector>

#include <array>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTimeEdit;

// The page logic that the Trennic and Quibex test-setup wizards share: the
// page history, the meter test type and load pages, the advance-load page
// with its TA toggles, and the meter parameter pages. The derived wizard
// sets its form up on the dialog, then calls initialise(); its form's
// common controls carry the same object names in both families.
class u_TrennicTestSetupBase : public Iu_Popup
{
    Q_OBJECT

public:
    // Stack indices of the pages both families have.
    struct Pages
    {
        int meterTestType;
        int loadType;
        int advancedLoad;
        int firstMeter; // accuracy; the other five follow in form order
        int done;
    };

    ~u_TrennicTestSetupBase() override;

    // The set-up held; after DONE the one built from the pages.
    const TestSetup& testSetup() const { return m_testSetup; }

protected:
    u_TrennicTestSetupBase(const TestSetup& testSetup, const Service& service, const KelmPreferences& preferences,
                           QWidget* parent, TrennicTestCatalogue::Family family, const Pages& pages);

    // Everything the constructor does after setupUi.
    void initialise(bool readOnly);

    // The state NEXT leads to from a state.
    virtual int getNextState(int state) = 0;
    // Shows a state only the family has; false for a state it leaves to the base.
    virtual bool goToFamilyState(int state) = 0;
    // The family's part of putting a set-up into the pages (after the meter part).
    virtual void setFamilyTestSetup(const TestSetup& setup) = 0;
    // The set-up built from the pages.
    virtual TestSetup getTestSetup() = 0;
    // The focus control of construction (the first page's combo box).
    virtual QWidget* firstControl() const = 0;

    void goToState(int state);
    void updateNextButton(int state);
    // The meter part of getTestSetup: type, page fields, load, waveform set-up
    // and measure type, by the meter test type text.
    void takeMeterPages(TestSetup& result);
    // The tag of a finished set-up.
    void applyTag(TestSetup& result) const;
    void focusAndSelect(QWidget* control);
    // "void <wizard class>::" + the rest: the start of a warning.
    QString signature(const char* returnType, const char* rest) const;
    QString className() const;

    TrennicTestCatalogue::Family family;
    Pages pages;
    TestSetup m_testSetup;
    Service m_service;
    int m_pageState = 0;
    QVector<int> m_stateHistory;

    QStackedWidget* stack = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnBack = nullptr;
    QComboBox* cmbMeterTestType = nullptr;
    QComboBox* cmbLoadType = nullptr;

private slots:
    void on_btnNext_clicked();
    void on_btnBack_clicked();
    void on_cmbMeterTestType_currentTextChanged(const QString& text);
    void on_cmbLoadType_currentTextChanged(const QString& text);
    void on_chkUseTaA_toggled(bool checked);
    void on_chkUseTaB_toggled(bool checked);
    void on_chkUseTaC_toggled(bool checked);
    void on_spnIrmsA_editingFinished();
    void on_spnIrmsB_editingFinished();
    void on_spnIrmsC_editingFinished();
    void on_chkSyncToClock_clicked(bool checked);

private:
    // The controls of one meter parameter page (null where it has none).
    struct MeterPage
    {
        TestSetup::TestType type;
        QWidget* page = nullptr;
        QWidget* firstInput = nullptr;
        QDoubleSpinBox* weight = nullptr;
        QSpinBox* iterations = nullptr;
        QDoubleSpinBox* tolerance = nullptr;
        QComboBox* measureType = nullptr;
    };

    void findControls();
    void initUI();
    void setTestSetup(const TestSetup& setup, const Service& service);
    void resetTestSetupParameters(int testType, const QString& code);
    void presetAdvancedPage();
    WfgSetup getWaveformSetup(const Service& service);
    QStringList getWaveformNames();
    int getMeasureType(int testType) const;
    void updateCurrentUnits(bool ta, double value, int phase);
    void toggleTa(int phase, bool checked);
    void syncToClock(bool checked);
    const MeterPage* meterPage(int testType) const;
    // A tolerance box showing a held "use the meter's own" value.
    void holdTolerance(QDoubleSpinBox* box, double tolerance);
    void setTolerance(QDoubleSpinBox* box, double tolerance);
    double toleranceOf(QDoubleSpinBox* box) const;

    std::array<QDoubleSpinBox*, 3> m_irmsSpins{};
    std::array<QDoubleSpinBox*, 3> m_phaseSpins{};
    std::array<QComboBox*, 3> m_harmCombos{};
    std::array<QCheckBox*, 3> m_taChecks{};
    std::array<MeterPage, 6> meterPages{};
    QLabel* lblMeterTestTypeNote = nullptr;
    QLabel* lblLoadTypeNote = nullptr;
    QLineEdit* txtTestTag = nullptr;
    QSpinBox* spnPulsesAcc = nullptr;
    QTimeEdit* teTimeTimRun = nullptr;
    QTimeEdit* teTimeTmdReg = nullptr;
    QTimeEdit* teTimeDrive = nullptr;
    QTimeEdit* teIntervalDem = nullptr;
    QTimeEdit* teSubIntervalDem = nullptr;
    QCheckBox* chkSyncToClock = nullptr;
    QDoubleSpinBox* spnEnergyED = nullptr;
    // Tolerance boxes still showing a held value the box cannot take.
    QHash<QDoubleSpinBox*, double> heldTolerances;
};
