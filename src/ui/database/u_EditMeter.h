#pragma once

#include "records/Meter.h"
#include "ui/database/EditorFileGate.h"
#include "ui/database/GivenAnswers.h"
#include "ui/database/KeptNumbers.h"
#include "ui/shell/Iu_Popup.h"

#include <QStringList>

#include <optional>

class QAction;
class QDoubleSpinBox;
class QIcon;
class QLineEdit;

namespace Ui {
class u_EditMeter;
}

// The meter editor: creates a meter, edits a stored one (mode 1) or sets the
// meter information of a test socket (mode 2). Marks on the three serial
// fields tell when a serial belongs to a stored meter; Continue checks the
// serials and saves the form as a new revision, once the file is writable
// (waiting off the window's thread while another program holds it).
class u_EditMeter : public Iu_Popup
{
    Q_OBJECT

public:
    enum Mode { NewMeter = 0, EditMeter = 1, SetInfo = 2 };

    u_EditMeter(const KelmPreferences& prefs, const Meter& meter, bool setInfoOnly, QWidget* parent);
    ~u_EditMeter() override;

    Meter getMeter() const { return meter; }
    // Every read of the opening answered: false when one was held by
    // another program, and the form is not to be shown.
    bool readWhole() const { return readWhole_; }
    int getMode() const { return mode; }

    // Meter::operator== without the revision fields (key, user, time,
    // modification number, previous key, reason).
    static bool isSameMeterInfo(const Meter& a, const Meter& b);

signals:
    void iconActionClicked(QAction* action);

private slots:
    void on_cmbMtrForm_activated(const QString& arg1);
    void on_txtMtrSerial_textChanged(const QString& arg1);
    void on_txtMtrUtilSerial_textChanged(const QString& arg1);
    void on_txtMtrComSerial_textChanged(const QString& arg1);
    void on_btnContinue_clicked();
    void on_btnCancel_clicked();
    void on_cmbMtrClass_activated(const QString& arg1);
    void revertMeterInfo(QLineEdit* clickedField);

private:
    void fillLists();
    void placeSerialRows();
    void showMeter(const Meter& m, bool overwrite);
    Meter meterFromForm() const;
    void applyLibraryDefaults(int form);
    void refreshSerialMarks();
    bool formDiffersFrom(const Meter& m) const;
    bool findUtilitySerialOwner(const QString& text, QString& owner);
    bool findCommSerialOwner(const QString& text, QString& owner);
    bool storedMeter(const QString& serial, Meter* out = nullptr);
    void onIconAction(QAction* action);
    void setSerialSignalsBlocked(bool blocked);
    void setSpin(QDoubleSpinBox* box, double value);
    void setTestAmpsRange(double classAmps, double testAmps);

    using StepEnd = EditorFileGate::StepEnd;
    StepEnd saveMeterInfo();
    StepEnd writeMeter();
    StepEnd checkMixedSerials(const Meter& f);
    void stampNewRevision(Meter& m);

    void setIconAction(QLineEdit* field, const QIcon& icon, const QString& toolTip);
    static void removeIconAction(QLineEdit* field, const QIcon& icon);

    Ui::u_EditMeter* ui;
    Meter meter;
    const int mode;
    QStringList manufacturers;
    KeptNumbers keptNumbers;
    EditorFileGate* gate = nullptr;
    bool readWhole_ = true;
    // The revision built and stamped whose write found the file held: it is
    // written again as it is.
    std::optional<Meter> unwritten;
    // Answers given in the save under way. A read held after a question runs
    // the step again: the same question (the same text, the same stored
    // meter beside the same form) takes its answer from here.
    GivenAnswers answers;
};
