#include "ui/sequences/SequenceEditorBase.h"

#include "database/DatabaseHandle.h"
#include "ui/database/EditorFileGate.h"
#include "ui/shell/PromptService.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {

const char* kDeletedRow = "kelmDeletedRow";

} // namespace

SequenceEditorBase::SequenceEditorBase(const KelmPreferences& prefs, QWidget* parent)
    : Iu_Popup(prefs, parent)
{
    // Reads of the window's thread answer held soon rather than wait.
    db.setWindowWaits(true);
    heldAtOpen = db.heldAnswers();
}

SequenceEditorBase::~SequenceEditorBase() = default;

int SequenceEditorBase::execWhenRead()
{
    if (wholeRead)
        return exec();
    EditorFileGate::tellNotOpened(parentWidget(), translated("Sequence Management"));
    return QDialog::Rejected;
}

void SequenceEditorBase::setFormParts(const FormParts& parts)
{
    form = parts;
    if (!gate)
        gate = new EditorFileGate(db, parts.save, parts.fileWait, this);
}

void SequenceEditorBase::loadSequence(const QString& name, Sequence::SEQUENCE_DEVICE_TYPE type)
{
    seq = db.getSequence(name, type);
    wholeRead = db.heldAnswers() == heldAtOpen;
    editing = seq.recordKey != 0;
    if (!editing) {
        seq = Sequence();
        seq.deviceType = type;
    }
}

void SequenceEditorBase::showTolerance(double tolerance)
{
    if (!form.tolerance)
        return;
    form.tolerance->setValue(tolerance);
    keptTolerance = tolerance;
    toleranceTouched = false;
    if (!toleranceWatched) {
        toleranceWatched = true;
        connect(form.tolerance, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                [this](double) { toleranceTouched = true; });
    }
}

double SequenceEditorBase::collectedTolerance() const
{
    if (!form.tolerance)
        return seq.tolerance;
    return SequenceEditRules::toleranceToStore(keptTolerance, form.tolerance->value(), toleranceTouched);
}

void SequenceEditorBase::populateRows()
{
    seq.setups = SequenceEditRules::loadOrder(seq.setups);
    for (const TestSetup& test : qAsConst(seq.setups)) {
        addTestItem(test);
        if (rowCount() == 1)
            QTimer::singleShot(1, this, [this] { alignElemLabels(); });
    }
}

void SequenceEditorBase::showName(const QString& name)
{
    if (!form.name)
        return;
    form.name->setText(name.isEmpty() ? translated("SEQUENCE NAME") : name);
    form.name->selectAll();
    form.name->setFocus();
}

QWidget* SequenceEditorBase::findTestItem(int index) const
{
    const QList<QWidget*> rows = rowWidgets();
    for (QWidget* row : rows) {
        if (rowTest(row).testIndex == index)
            return row;
    }
    return nullptr;
}

QWidget* SequenceEditorBase::senderRow() const
{
    QObject* from = sender();
    if (!from)
        return nullptr;
    const QList<QWidget*> rows = rowWidgets();
    for (QWidget* row : rows) {
        if (row == from)
            return row;
    }
    return nullptr;
}

void SequenceEditorBase::addTestItem(const TestSetup& test)
{
    QWidget* row = createRow(test);
    if (!form.rows)
        return;
    // Rows come first in the layout, before any spacer.
    int rowsInLayout = 0;
    for (int i = 0; i < form.rows->count(); ++i) {
        if (form.rows->itemAt(i)->widget())
            ++rowsInLayout;
    }
    form.rows->insertWidget(std::min(std::max(0, test.testIndex), rowsInLayout), row);
}

void SequenceEditorBase::appendNewTest(const TestSetup& test)
{
    addTestItem(SequenceEditRules::newRowTest(test, rowCount(), seq.recordKey));
    if (rowCount() == 1)
        QTimer::singleShot(1, this, [this] { alignElemLabels(); });
}

void SequenceEditorBase::replaceRowTest(QWidget* row, const TestSetup& test)
{
    setRowTest(row, test);
    if (rowHasError(row))
        setRowError(row, false, QString());
}

void SequenceEditorBase::putEditedTest(QWidget* row, TestSetup edited, qint64 key, int index)
{
    edited.recordKey = key;
    edited.testIndex = index;
    edited.sequenceKey = seq.recordKey;
    if (TestSetup::isMeterTest(edited.testType) && edited.wfgSetupName == QLatin1String("ADV"))
        edited.wfgSetup.recordKey = DatabaseHandle::generateRecordKey();
    if (!row) {
        internalError("editTestItem(TestSetup&)", QStringLiteral(": Internal Error: Failed to reference selected Test Item"));
        return;
    }
    replaceRowTest(row, edited);
}

void SequenceEditorBase::duplicateRow(QWidget* row, const TestSetup& copy)
{
    if (!row) {
        internalError("duplicateTestSetup(TestSetup)", QStringLiteral(": Failed to reference source SeqTestItem"));
        return;
    }
    const int source = rowTest(row).testIndex;
    for (int i = rowCount() - 1; i > source; --i) {
        if (QWidget* later = findTestItem(i)) {
            TestSetup test = rowTest(later);
            test.testIndex = i + 1;
            setRowTest(later, test);
        }
    }
    addTestItem(SequenceEditRules::newRowTest(copy, source + 1, seq.recordKey));
    alignElemLabels();
}

QVector<TestSetup> SequenceEditorBase::rowTests() const
{
    QVector<TestSetup> tests;
    const QList<QWidget*> rows = rowWidgets();
    for (QWidget* row : rows)
        tests.append(rowTest(row));
    std::stable_sort(tests.begin(), tests.end(),
                     [](const TestSetup& a, const TestSetup& b) { return a.testIndex < b.testIndex; });
    return tests;
}

bool SequenceEditorBase::anyRowInError() const
{
    const QList<QWidget*> rows = rowWidgets();
    return std::any_of(rows.begin(), rows.end(), [this](QWidget* row) { return rowHasError(row); });
}

void SequenceEditorBase::markRows(const std::function<ErrorCodeString(const TestSetup&)>& check,
                                  const QString& tooltip)
{
    const QList<QWidget*> rows = rowWidgets();
    for (QWidget* row : rows) {
        if (check(rowTest(row)).errorCode != 0)
            setRowError(row, true, tooltip);
        else
            setRowError(row, false, QString());
    }
}

void SequenceEditorBase::alignElemLabels()
{
    QWidget* first = findTestItem(0);
    if (!first) {
        internalError("alignElemLabels()", QStringLiteral(": Internal Error: SeqTestItem is NULL"));
        return;
    }
    if (!form.header)
        return;
    const QMap<QString, int> sizes = rowDimensions(first);
    const QMargins own = form.header->contentsMargins();
    const int left = form.rowsArea ? form.rowsArea->contentsMargins().left() : own.left();
    form.header->setContentsMargins(left, own.top(), own.right(), own.bottom());
    form.header->setSpacing(sizes.value(QStringLiteral("spacing")));
    for (const auto& label : qAsConst(form.headerLabels)) {
        const int width = sizes.value(label.second);
        label.first->setMinimumWidth(width);
        label.first->setMaximumWidth(width);
    }
    widenToRows();
}

void SequenceEditorBase::widenToRows()
{
    // The rows' scroll area is as wide as its rows want, so that the dialog
    // grows with it instead of squeezing or scrolling them sideways.
    QWidget* contents = form.rows ? form.rows->parentWidget() : nullptr;
    QWidget* viewport = contents ? contents->parentWidget() : nullptr;
    auto* area = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
    if (!area)
        return;
    area->setMinimumWidth(contents->sizeHint().width() + 2 * area->frameWidth()
                          + area->verticalScrollBar()->sizeHint().width());
}

void SequenceEditorBase::checkNameLive(const QString& text)
{
    if (!form.name)
        return;
    const QString name = text.trimmed();
    const bool taken = name != seq.sequenceName.trimmed() && db.getSequence(name, seq.deviceType).recordKey != 0;
    if (taken) {
        if (form.name->actions().isEmpty())
            form.name->addAction(QIcon(QStringLiteral(":/resources/ui-elements/invalid.png")),
                                 QLineEdit::TrailingPosition);
        form.name->setToolTip(translated("Sequence name is not unique!"));
    } else {
        const QList<QAction*> actions = form.name->actions();
        for (QAction* action : actions) {
            form.name->removeAction(action);
            action->deleteLater();
        }
        form.name->setToolTip(QString());
    }
}

void SequenceEditorBase::moveTestSetupUp()
{
    moveBy(-1, "moveTestSetupUp()", QStringLiteral(": Internal Error: Failed to reference top SeqTestItem"));
}

void SequenceEditorBase::moveTestSetupDown()
{
    moveBy(1, "moveTestSetupDown()", QStringLiteral(": Internal Error: Failed to reference below SeqTestItem"));
}

void SequenceEditorBase::moveBy(int step, const char* function, const QString& missing)
{
    QWidget* row = senderRow();
    if (!row) {
        internalError(function, QStringLiteral(": Internal Error: SeqTestItem is NULL"));
        return;
    }
    TestSetup mine = rowTest(row);
    const int target = mine.testIndex + step;
    if (target < 0 || target >= rowCount())
        return;
    QWidget* other = findTestItem(target);
    if (!other) {
        internalError(function, missing);
        return;
    }
    TestSetup theirs = rowTest(other);
    const bool myMark = rowHasError(row);
    const bool theirMark = rowHasError(other);
    theirs.testIndex = mine.testIndex;
    mine.testIndex = target;
    setRowTest(row, theirs);
    setRowTest(other, mine);
    setRowError(row, theirMark, QString());
    setRowError(other, myMark, QString());
}

void SequenceEditorBase::deleteTestSetup()
{
    QWidget* row = senderRow();
    if (!row) {
        internalError("deleteTestSetup()", QStringLiteral(": Internal Error: SeqTestItem ios NULL"));
        return;
    }
    const int index = rowTest(row).testIndex;
    if (!PromptService::instance().askYesNo(
            this, translated("Confirm delete"),
            translated("Are you sure you want to delete test #") + QString::number(index + 1) + QStringLiteral("?"),
            translated("Yes"), translated("No")))
        return;
    const int rows = rowCount();
    for (int i = index + 1; i < rows; ++i) {
        QWidget* later = findTestItem(i);
        if (!later) {
            internalError("deleteTestSetup()",
                          QStringLiteral(": Internal Error: Failed to reference below SeqTestItem with index ")
                              + QString::number(i));
            continue;
        }
        TestSetup test = rowTest(later);
        test.testIndex = i - 1;
        setRowTest(later, test);
    }
    // Out of the rows at once, so that nothing done before the event loop
    // runs counts it.
    row->setProperty(kDeletedRow, true);
    if (form.rows)
        form.rows->removeWidget(row);
    row->hide();
    row->deleteLater();
}

void SequenceEditorBase::saveCollected(const std::function<Sequence()>& collect, const SaveTexts& texts,
                                       bool closeOldName)
{
    if (!gate) {
        saveStep(collect, texts, closeOldName);
        return;
    }
    gate->whenWritable([this, collect, texts, closeOldName] { saveStep(collect, texts, closeOldName); });
}

void SequenceEditorBase::saveStep(const std::function<Sequence()>& collect, const SaveTexts& texts,
                                  bool closeOldName)
{
    // A read held by another program answered empty: nothing decided on it
    // stands, the step runs again once the file is free.
    const auto readHeld = [this, &collect, &texts, closeOldName] {
        if (!gate || !gate->heldSinceStep())
            return false;
        saveCollected(collect, texts, closeOldName);
        return true;
    };
    const Sequence collected = collect();
    const QString title = translated("Sequence Management");
    PromptService& prompts = PromptService::instance();
    const auto taken = [this, &collected](const QString& name) {
        return db.getSequence(name, collected.deviceType).recordKey != 0;
    };
    const SequenceEditRules::Check check =
        SequenceEditRules::checkSave(collected, seq, editing, anyRowInError(), taken);
    if (readHeld())
        return;
    switch (check.refusal) {
    case SequenceEditRules::Refusal::NameTaken:
        prompts.showWarning(this, title,
                            translated("Failed to save sequence: A sequence with the same name already exists."));
        return;
    case SequenceEditRules::Refusal::NoTests:
        prompts.showWarning(this, title, translated("Failed to save sequence: Add at least one test setup."));
        return;
    case SequenceEditRules::Refusal::RowsInError:
        prompts.showWarning(
            this, title,
            translated("Failed to save sequence: One or more tests in the sequence is not compatible with Service!"));
        return;
    case SequenceEditRules::Refusal::None:
        break;
    }
    if (check.outcome == SequenceEditRules::Outcome::Unchanged) {
        accept();
        return;
    }

    // Later than every stored row of the name and, on a rename, of the old one.
    QDateTime now = db.stampAfterStored(collected);
    if (SequenceEditRules::isRename(collected, seq, editing))
        now = db.stampAfterStored(seq, now);
    if (readHeld())
        return;
    Sequence revision = SequenceEditRules::newRevision(collected, prefs.userName, now);
    for (TestSetup& test : revision.setups)
        stampTest(test);
    QVector<Sequence> closing;
    QVector<Sequence> retired;
    if (SequenceEditRules::isRename(revision, seq, editing)) {
        if (closeOldName)
            closing.append(SequenceEditRules::closingRevision(seq, prefs.userName, now));
        retired.append(seq);
    }
    writeRevision(revision, closing, retired, texts);
}

void SequenceEditorBase::writeRevision(const Sequence& revision, const QVector<Sequence>& closing,
                                       const QVector<Sequence>& retired, const SaveTexts& texts)
{
    const QString title = translated("Sequence Management");
    PromptService& prompts = PromptService::instance();
    DatabaseHandle::SequenceRevisionStep failed = DatabaseHandle::SequenceRevisionStep::None;
    const ErrorCodeString written = db.saveSequenceRevision(revision, closing, retired, &failed);
    if (gate && DatabaseHandle::failedRead(written) == DatabaseHandle::FailedRead::Held) {
        // Another program took the file after the look: the same revision
        // once it lets go.
        gate->whenWritable([this, revision, closing, retired, texts] {
            writeRevision(revision, closing, retired, texts);
        });
        return;
    }
    if (written.errorCode != 0) {
        const bool retiring = failed == DatabaseHandle::SequenceRevisionStep::Closing
                              || failed == DatabaseHandle::SequenceRevisionStep::Retire;
        prompts.showWarning(this, title,
                            (retiring ? translated("Failed to update sequence: ") : texts.saveFailed)
                                + written.errorString);
        return;
    }
    seq = revision;
    prompts.showMessage(this, title, texts.saved + revision.sequenceName + QStringLiteral("]"));
    accept();
}

QString SequenceEditorBase::signature(const char* function) const
{
    return QStringLiteral("void ") + QLatin1String(metaObject()->className()) + QStringLiteral("::")
           + QLatin1String(function);
}

void SequenceEditorBase::internalError(const char* function, const QString& message) const
{
    qWarning().noquote().nospace() << signature(function) << message;
}

QString SequenceEditorBase::translated(const char* text) const
{
    return QCoreApplication::translate(metaObject()->className(), text);
}

void SequenceEditorBase::resizeEvent(QResizeEvent* event)
{
    Iu_Popup::resizeEvent(event);
    if (rowCount() > 0)
        alignElemLabels();
}
