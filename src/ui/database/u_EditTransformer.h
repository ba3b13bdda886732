#pragma once

#include "ui/database/EditorFileGate.h"
#include "ui/database/TransformerEdits.h"
#include "ui/shell/Iu_Popup.h"

#include <QVariant>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class u_CustomTableWidget;

// What the CT and VT editors share: the ratio table with its buttons, the
// serial marks, restore and save. Each kind gives its form, its record's
// decisions (TransformerEdits) and its ratio editor. A save runs once the
// file is writable, waiting off the window's thread while another program
// holds it.
class u_EditTransformer : public Iu_Popup
{
    Q_OBJECT

public:
    ~u_EditTransformer() override;

    // Presets of a tap made by Add (a negative value keeps the ratio's own),
    // and whether Add refuses a zero primary.
    double newRatioPriNoml = -1.0;
    double newRatioSecNoml = -1.0;
    bool requireNonZeroPrimary = false;

    u_CustomTableWidget* table() const { return ratioTable; }
    // Every read of the opening answered: false when one was held by
    // another program, and the form is not to be shown.
    bool readWhole() const { return readWhole_; }

signals:
    void iconActionClicked(QAction* action);

protected:
    struct FormWidgets {
        QLineEdit* serial = nullptr;
        QLineEdit* manufacturer = nullptr;
        QLineEdit* model = nullptr;
        QWidget* placeholder = nullptr;
        QPushButton* setDefault = nullptr;
        QPushButton* editRatio = nullptr;
        QPushButton* deleteRatio = nullptr;
        QPushButton* save = nullptr;
        QLabel* fileWait = nullptr;
    };

    u_EditTransformer(const KelmPreferences& prefs, std::unique_ptr<TransformerEdits> edits, QWidget* parent);

    // Called by the kind's constructor once its form is set up.
    void setUpEditor(const FormWidgets& widgets, double selectPri, double selectSec, bool resizeColumns);
    void serialChanged(const QString& text);
    // Runs the ratio editor on the ratio; the edited ratio when accepted.
    virtual std::optional<QVariant> runRatioEditor(const QVariant& ratio, bool requireNonZero) = 0;

    TransformerEdits& edits() { return *logic; }
    const TransformerEdits& edits() const { return *logic; }

protected slots:
    void on_btnSave_clicked();
    void on_btnCancel_clicked();
    void on_btnAddRatio_clicked();
    void on_btnEditRatio_clicked();
    void on_btnDeleteRatio_clicked();
    void on_btnSetDefault_clicked();

private:
    using StepEnd = EditorFileGate::StepEnd;
    StepEnd planStep();
    StepEnd writeStep();
    void showFields(const TransformerEdits::Fields& fields, double selectPri, double selectSec);
    void fillRatioTable(double selectPri, double selectSec);
    void updateButtons();
    int selectedRow() const;
    void restoreStored();
    QString restoreTip() const;

    std::unique_ptr<TransformerEdits> logic;
    FormWidgets form;
    u_CustomTableWidget* ratioTable = nullptr;
    EditorFileGate* gate = nullptr;
    bool readWhole_ = true;
    // The candidate planned whose write found the file held: written again
    // as it is.
    bool unwritten = false;
};
