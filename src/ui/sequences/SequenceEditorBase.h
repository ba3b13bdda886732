#pragma once

#include "records/Sequence.h"
#include "ui/sequences/SequenceEditRules.h"
#include "ui/shell/Iu_Popup.h"
#include "instruments/tables/Service.h"
#include "ui/shell/PromptService.h"

#include <QDialog>

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

class EditorFileGate;
class QBoxLayout;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLayout;
class QLineEdit;
class QResizeEvent;

// What every sequence editor shares: the loaded sequence, the rows (one per
// test, row i holding the test with testIndex i at layout position i and
// showing number i + 1), moving, duplicating and deleting rows, the header
// aligned over the rows, the live name check and the save steps.
//
// A family editor derives through SequenceRowEditor<Row>, sets its form up,
// hands the shared widgets over with setFormParts(), loads with
// loadSequence(), fills its own widgets and calls populateRows() and
// showName(). It declares the slots editTestItem(TestSetup&) and, for rows
// that duplicate, duplicateTestSetup(TestSetup), which the rows are wired to.
class SequenceEditorBase : public Iu_Popup
{
    Q_OBJECT

public:
    // The loaded sequence; after a save the saved one.
    const Sequence& sequence() const { return seq; }
    bool isEditing() const { return editing; }
    // The opening read was answered (not held by another program): the
    // form shows what is stored and may be saved over it.
    bool readWhole() const { return wholeRead; }
    // exec() where the opening read was answered; else the user is told that
    // another program holds the database, and nothing opens (Rejected).
    int execWhenRead();

public slots:
    void moveTestSetupUp();
    void moveTestSetupDown();
    void deleteTestSetup();

protected:
    SequenceEditorBase(const KelmPreferences& prefs, QWidget* parent);
    ~SequenceEditorBase() override;

    struct FormParts
    {
        QLineEdit* name = nullptr;
        QDoubleSpinBox* tolerance = nullptr;
        QComboBox* notes = nullptr;
        QBoxLayout* rows = nullptr;         // the rows go in here
        QLayout* rowsArea = nullptr;        // the layout of the scroll area's contents
        QBoxLayout* header = nullptr;       // the header labels' layout
        QList<QPair<QLabel*, QString>> headerLabels; // label, key of its row element
        QWidget* save = nullptr;            // disabled while a save waits for the file
        QLabel* fileWait = nullptr;         // says so meanwhile
    };
    void setFormParts(const FormParts& parts);
    void widenToRows();

    // Loads the latest revision of that name; editing when one is found.
    void loadSequence(const QString& name, Sequence::SEQUENCE_DEVICE_TYPE type);
    // Shows the tolerance; it is collected as given (even where the box
    // cannot show it) until the user changes the box.
    void showTolerance(double tolerance);
    double collectedTolerance() const;
    // Sorts and renumbers the sequence's tests, then builds their rows.
    void populateRows();
    // The name (or "SEQUENCE NAME"), selected and focused.
    void showName(const QString& name);

    // --- rows ------------------------------------------------------------
    virtual QWidget* createRow(const TestSetup& test) = 0; // made and wired
    virtual QList<QWidget*> rowWidgets() const = 0;        // deleted ones left out
    virtual TestSetup rowTest(QWidget* row) const = 0;
    virtual void setRowTest(QWidget* row, const TestSetup& test) = 0;
    virtual void setRowError(QWidget* row, bool error, const QString& tooltip) = 0;
    virtual bool rowHasError(QWidget* row) const = 0;
    virtual QMap<QString, int> rowDimensions(QWidget* row) = 0;

    int rowCount() const { return rowWidgets().size(); }
    QWidget* findTestItem(int index) const;
    // The row that sent the signal being handled; null when none.
    QWidget* senderRow() const;
    void addTestItem(const TestSetup& test);
    // Appends a test from the wizard with its index and fresh keys.
    void appendNewTest(const TestSetup& test);
    // Gives a row an edited test (index and keys as the caller set them)
    // and clears its mark.
    void replaceRowTest(QWidget* row, const TestSetup& test);
    // The row's edited test under the row's keys; an "ADV" meter test gets a
    // fresh set-up key.
    void putEditedTest(QWidget* row, TestSetup edited, qint64 key, int index);
    void duplicateRow(QWidget* row, const TestSetup& copy);
    // Runs the family's test wizard from a start test for the service. The
    // accepted test when it fits the service named fitName; nothing when
    // cancelled, or after the warning (failurePrefix + the reason) when not.
    template <class Wizard>
    std::optional<TestSetup> runTestWizard(const TestSetup& start, const Service& service, const QString& fitName,
                                           const QString& failurePrefix)
    {
        Wizard wizard(start, service, false, prefs, this);
        if (wizard.exec() != QDialog::Accepted)
            return std::nullopt;
        TestSetup test = wizard.testSetup();
        const ErrorCodeString fits = test.validateForService(fitName);
        if (fits.errorCode != 0) {
            PromptService::instance().showWarning(this, QString(), failurePrefix + fits.errorString);
            return std::nullopt;
        }
        return test;
    }
    QVector<TestSetup> rowTests() const;
    bool anyRowInError() const;
    // Marks each row whose test the check refuses, clears the others.
    void markRows(const std::function<ErrorCodeString(const TestSetup&)>& check, const QString& tooltip);
    void alignElemLabels();

    // Icon and tooltip while the trimmed name belongs to another stored
    // sequence of the loaded device type.
    void checkNameLive(const QString& text);

    // --- save ------------------------------------------------------------
    struct SaveTexts
    {
        QString saveFailed;   // before the database's error text
        QString saved;        // before the name and "]"
    };
    // Once the file is writable (waiting off the window's thread), the save
    // steps on what `collect` gathers: checks, the new revision and what it
    // retires in one transaction, the outcome popup, accept. A step whose
    // reads or write another program held runs again once it lets go.
    void saveCollected(const std::function<Sequence()>& collect, const SaveTexts& texts, bool closeOldName);
    // A last change of each stamped test (the EVSE tolerance).
    virtual void stampTest(TestSetup& test) { Q_UNUSED(test) }

    // "void <class>::<function>" for the log.
    QString signature(const char* function) const;
    void internalError(const char* function, const QString& message) const;
    QString translated(const char* text) const;

    void resizeEvent(QResizeEvent* event) override;

    Sequence seq;
    bool editing = false;
    FormParts form;

private:
    void moveBy(int step, const char* function, const QString& missing);
    void saveStep(const std::function<Sequence()>& collect, const SaveTexts& texts, bool closeOldName);
    void writeRevision(const Sequence& revision, const QVector<Sequence>& closing, const QVector<Sequence>& retired,
                       const SaveTexts& texts);

    EditorFileGate* gate = nullptr;
    int heldAtOpen = 0;
    bool wholeRead = true;

    double keptTolerance = -1.0;
    bool toleranceTouched = false;
    bool toleranceWatched = false;
};
