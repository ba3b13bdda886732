#pragma once

#include "instruments/tables/Service.h"
#include "records/Meter.h"
#include "records/Sequence.h"
#include "ui/shell/Iu_Popup.h"

#include <QMap>
#include <QStringList>

#include <functional>

namespace Ui {
class u_MeterParams;
}

class DatabaseHandle;
class EditorFileGate;
class QComboBox;

// The meter type of bulk testing: its parameters, and for each kind of test
// board (series-parallel, three-phase) the service and the sequence. CONFIRM
// writes the shown values into the public members and accepts; the caller
// reads them after an accepted exec(). CANCEL leaves them as they came.
class u_MeterParams : public Iu_Popup
{
    Q_OBJECT

public:
    u_MeterParams(const Meter& meter, const Service& spService, const Service& tpService,
                  const Sequence& spSequence, const Sequence& tpSequence, const KelmPreferences& prefs,
                  QWidget* parent);
    ~u_MeterParams() override;

    Meter meter;
    Service spService;
    Service tpService;
    Sequence spSequence;
    Sequence tpSequence;
    QStringList manufacturers;

private slots:
    void on_btnConfirm_clicked();
    void on_btnCancel_clicked();
    void on_btnEditSpSequence_clicked();
    void on_btnNewSpSequence_clicked();
    void on_btnEditTpSequence_clicked();
    void on_btnNewTpSequence_clicked();
    void on_cmbForm_currentTextChanged(const QString& text);
    void on_cmbSpService_currentTextChanged(const QString& text);
    void on_cmbTpService_currentTextChanged(const QString& text);
    void on_cmbClass_currentTextChanged(const QString& text);

private:
    void fillLists();
    void showMeter(const Meter& shown);
    // Service lists of a form; the service change then rebuilds the
    // sequence lists.
    void fillServices(int form, const QString& spEntry, const QString& tpEntry);
    void fillSequences(QComboBox* box, const QStringList& names, const QString& selected);
    // Reads the sequences of the service entry `serviceText` into the
    // board kind's list, `selected` current.
    void readSequences(bool threePhase, const QString& serviceText, const QString& selected);
    // The library's meter of the form, its services and their sequences.
    void showForm(const Meter& library, int form);
    // Runs `read` off the window's thread (again while another program holds
    // the file) and hands its result to `done`, unless a later read of the
    // same `kind` was asked meanwhile. CONFIRM waits for every read.
    template <typename T>
    void readLatest(const QString& kind, const std::function<T(DatabaseHandle&)>& read,
                    const std::function<void(const T&)>& done);
    // Runs the sequence editor; true when it saved a sequence.
    void editSequence(int boardKind, bool newSequence);

    Ui::u_MeterParams* ui;
    // The popup's reads beside another program's lock.
    EditorFileGate* files = nullptr;
    QMap<QString, quint64> asked;
    int unanswered = 0;
};
