#pragma once

#include "records/TestSetup.h"
#include "ui/sequences/Ombrel3WizardRules.h"
#include "ui/shell/Iu_Popup.h"

#include <QVector>

namespace Ui {
class u_Ombrel3TestSetup;
}

// The wizard that builds one test of an Ombrel3 sequence: category, CT test
// type, load type, then burden and iterations. On DONE it holds the result
// in testSetup and accepts; it writes nothing and validates nothing.
class u_Ombrel3TestSetup : public Iu_Popup
{
    Q_OBJECT

public:
    using PageState = Ombrel3WizardRules::PageState;

    u_Ombrel3TestSetup(const TestSetup& testSetup, bool viewOnly, KelmPreferences prefs, QWidget* parent);
    ~u_Ombrel3TestSetup() override;

    // Puts a test's values into the pages; testSetup is left as it is.
    void setTestSetup(const TestSetup& testSetup);
    // The actual-value box set up for the chosen unit, at its default value.
    void applyUnitToActualSpin_DeviceStyle();

    // The result, read by the caller once exec() returned Accepted.
    TestSetup testSetup;

private slots:
    void on_btnNext_clicked();
    void on_btnBack_clicked();
    void on_cmbTestCategory_currentTextChanged(const QString& text);
    void on_cmbCtTestType_currentTextChanged(const QString& text);
    void on_cmbLoadType_currentTextChanged(const QString& text);
    void on_cmbBurdenTypeAcc_currentTextChanged(const QString& text);

private:
    void initUI();
    PageState getNextState(PageState state) const;
    void applyPageState(PageState state);
    void updateNextButtonText(PageState state);
    TestSetup getTestSetup() const;
    bool isDemagnetization() const;
    bool isCustomLoad() const;
    void updateBurdenPageVisibility();
    void resetUnitSelection();
    static void focusAndSelect(QWidget* widget);

    Ui::u_Ombrel3TestSetup* ui;
    PageState pageState = Ombrel3WizardRules::TestCategory;
    QVector<PageState> pageHistory;
};
