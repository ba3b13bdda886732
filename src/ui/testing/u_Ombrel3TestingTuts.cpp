// The five transformer-under-test rows of the Ombrel3 testing page and the
// CTs collected from them for a run.
#include "ui/testing/u_Ombrel3Testing.h"

#include "database/DatabaseHandle.h"
#include "records/CtRatio.h"
#include "ui/database/PageFileAccess.h"
#include "ui/database/u_EditCt.h"
#include "ui/shell/PromptService.h"
#include "ui_u_Ombrel3Testing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateTime>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringListModel>

#include <algorithm>

// Keeps the ratio as a pair, not a quotient: real is the primary value and imag the secondary, as
// the findRatioIndex calls expect.
Complex u_Ombrel3Testing::testRatio() const
{
    return Complex(ui->spnTestPri->value(), ui->spnTestSec->value());
}

// Copies one row's widgets into plain values for the rules to work on. The index is not checked
// here, so it must lie in 0 to tutCount - 1.
Ombrel3TutRules::Row u_Ombrel3Testing::tutRow(int row) const
{
    Ombrel3TutRules::Row r;
    r.checked = m_chkTut[row]->isChecked();
    r.serial = m_txtSerialTut[row]->text();
    r.maxBurden = m_cmbMaxBurdenTut[row]->currentText();
    r.accClass = m_cmbAccClassTut[row]->currentText();
    r.ratingFactor = m_spnRFTut[row]->value();
    // The tap mark has no flag of its own: any text in the status label is the mark, written and
    // cleared by setActiveTutInfo.
    r.noTapMark = !m_lblStatTut[row]->text().trimmed().isEmpty();
    return r;
}

void u_Ombrel3Testing::focusSerialEntry()
{
    QVector<Ombrel3TutRules::Row> rows;
    int focusedRow = -1;
    for (int row = 0; row < Ombrel3TutRules::tutCount; ++row) {
        rows.append(tutRow(row));
        // A row whose group is disabled counts as unchecked here, whatever its box says.
        rows.last().checked = rows.last().checked && m_grpTut[row]->isEnabled();
        if (m_txtSerialTut[row]->hasFocus())
            focusedRow = row;
    }
    const int row = Ombrel3TutRules::serialFocusRow(rows, focusedRow);
    if (row >= 0)
        m_txtSerialTut[row]->setFocus(Qt::OtherFocusReason);
}

void u_Ombrel3Testing::tutCheckToggled(int row, bool checked)
{
    if (checked) {
        // All boxes are read before one is changed, so the choice of rows to uncheck rests on a
        // single state.
        QVector<bool> states;
        for (QCheckBox* box : m_chkTut)
            states.append(box->isChecked());
        for (int other : Ombrel3TutRules::rowsToUncheck(row, states))
            m_chkTut[other]->setChecked(false);
    }
    updateTutRow(row);
}

// Hands the CT to done only if the field still shows the text it had when the read was asked.
// Otherwise the answer is dropped without a call, so a caller must not rely on done to release a
// flag.
void u_Ombrel3Testing::readTutCt(int row, const QString& serial, const std::function<void(const Ct&)>& done)
{
    // The raw text is compared, not the serial argument, because a trimmed serial would never
    // equal a field with spaces around it.
    const QString shown = m_txtSerialTut[row]->text();
    m_files->read<Ct>([serial](DatabaseHandle& handle) { return handle.getCt(serial); },
                          [this, row, shown, done](const Ct& ct) {
                              if (m_txtSerialTut[row]->text() == shown)
                                  done(ct);
                          });
}

// An unchecked row is only disabled and keeps its values. A checked row with a serial takes its
// editability from the CT read for it; one without a serial gets starting values.
void u_Ombrel3Testing::updateTutRow(int row)
{
    const bool checked = m_chkTut[row]->isChecked();
    m_grpContainerTut[row]->setEnabled(checked);
    if (!checked)
        return;
    const QString serial = m_txtSerialTut[row]->text().trimmed();
    if (!serial.isEmpty()) {
        m_txtSerialTut[row]->setEnabled(true);
        readTutCt(row, serial, [this, row](const Ct& ct) {
            // A record key of 0 marks a CT that is not stored: its values may be entered by hand,
            // while those of a stored CT stay locked.
            const bool unsaved = ct.recordKey == 0;
            m_cmbMaxBurdenTut[row]->setEnabled(unsaved);
            m_cmbAccClassTut[row]->setEnabled(unsaved);
            m_spnRFTut[row]->setEnabled(unsaved);
        });
        return;
    }
    // Only fields still at their first entry are filled, so a burden or class already chosen
    // survives unchecking and checking the row.
    if (m_cmbMaxBurdenTut[row]->currentIndex() == 0)
        m_cmbMaxBurdenTut[row]->setCurrentText(QStringLiteral("B-0.1"));
    if (m_cmbAccClassTut[row]->currentIndex() == 0)
        m_cmbAccClassTut[row]->setCurrentText(QStringLiteral("1.2"));
    QDoubleSpinBox* rf = m_spnRFTut[row];
    // A spin box with a special value text shows it at its minimum, so the minimum means that no
    // factor has been entered yet.
    if (!rf->specialValueText().isEmpty() && rf->value() == rf->minimum())
        rf->setValue(1);
    m_lblTapTut[row]->setText(QStringLiteral("1"));
}

void u_Ombrel3Testing::serialTextChanged(int row, const QString& text)
{
    QCompleter* completer = m_txtSerialTut[row]->completer();
    auto* model = completer ? qobject_cast<QStringListModel*>(completer->model()) : nullptr;
    if (!model) {
        qWarning().noquote() << Q_FUNC_INFO << "CT Serial completer model invalid type!";
        return;
    }
    QStringList others;
    for (int i = 0; i < Ombrel3TutRules::tutCount; ++i)
        if (i != row)
            others << m_txtSerialTut[i]->text();
    const QString typed = text.trimmed();
    // Counted before the empty check, so that clearing the field also outdates a read still on its
    // way. If that read was number 5, the count is now 6 and its answer cannot refill the emptied
    // list.
    const int asked = ++m_completionsAsked[row];
    if (typed.isEmpty()) {
        model->setStringList(QStringList());
        return;
    }
    const Complex ratio = testRatio();
    m_files->read<QStringList>(
        [typed, others, ratio](DatabaseHandle& handle) {
            return Ombrel3TutRules::completions(handle.getAllCtSerials(), typed, others, ratio,
                                                [&handle](const QString& serial) { return handle.getCt(serial); });
        },
        [this, row, asked, completer, model](const QStringList& serials) {
            if (asked != m_completionsAsked[row])
                return;
            model->setStringList(serials);
            // Offered for what the user typed, as the key would have.
            QLineEdit* field = m_txtSerialTut[row];
            // setText resets the modified flag, so a serial written by the program opens no popup;
            // text typed into the focused field does.
            if (field->hasFocus() && field->isModified() && !serials.isEmpty()) {
                completer->setCompletionPrefix(field->text());
                completer->complete();
            }
        });
}

void u_Ombrel3Testing::serialCompletionHighlighted(int row, const QString& serial)
{
    {
        // Keeps textChanged from firing while the highlighted serial is written. The block ends
        // with these braces, before the read is asked.
        const QSignalBlocker blocker(m_txtSerialTut[row]);
        m_txtSerialTut[row]->setText(serial);
    }
    const Complex ratio = testRatio();
    // The read notes the field's text after the new serial is in place, so moving on to another
    // entry drops the answer for this one.
    readTutCt(row, serial, [this, row, serial, ratio](const Ct& ct) {
        if (ct.recordKey == 0) {
            qWarning().noquote() << Q_FUNC_INFO
                                 << "Failed to find Ct record of Ct from completer with serial " + serial;
            return;
        }
        const int position = ct.findRatioIndex(ratio.real, ratio.imag);
        if (position < 0) {
            qWarning().noquote() << Q_FUNC_INFO
                                 << QStringLiteral("Failed to find Ct ratio from record with serial coming from "
                                                   "completer. Test ratio is %1:%2")
                                        .arg(ratio.real)
                                        .arg(ratio.imag);
            return;
        }
        const CtRatio& found = ct.ctRatios.at(position);
        m_cmbMaxBurdenTut[row]->setCurrentText(found.maxBurdenClass);
        m_cmbAccClassTut[row]->setCurrentText(found.accClass);
        // Positions count from 0 and taps from 1: the ratio at position 2 shows as tap 3.
        m_lblTapTut[row]->setText(QString::number(position + 1));
        m_spnRFTut[row]->setValue(found.ratingFactor);
    });
}

// Settles the row on the serial in its field. A serial without a record becomes an unsaved CT
// built from the row's present inputs, so values entered by hand are carried on.
void u_Ombrel3Testing::applyTutSerial(int row)
{
    const QString typed = m_txtSerialTut[row]->text();
    readTutCt(row, typed.trimmed(), [this, row, typed](Ct ct) {
        if (ct.recordKey == 0) {
            Ombrel3TutRules::Row r = tutRow(row);
            r.serial = typed;
            ct = Ombrel3TutRules::unsavedCt(r, testRatio());
        }
        setActiveTutInfo(row, ct, testRatio());
    });
}

// Matches the stored CTs against the new ratio, with one read per row. Rows without a serial or
// with an unsaved CT are left alone, which keeps their hand-entered values.
void u_Ombrel3Testing::applyTestRatio(const Complex& ratio)
{
    for (int row = 0; row < Ombrel3TutRules::tutCount; ++row) {
        const QString serial = m_txtSerialTut[row]->text().trimmed();
        if (serial.isEmpty())
            continue;
        readTutCt(row, serial, [this, row, ratio](const Ct& ct) {
            if (ct.recordKey != 0)
                setActiveTutInfo(row, ct, ratio);
        });
    }
}

// Shows a CT in a row with the values of its ratio that matches the test ratio. Without a match, a
// stored CT gets the tap mark and a factor of 0, while an unsaved one gets no mark and stays
// editable.
void u_Ombrel3Testing::setActiveTutInfo(int32_t tutIndex, const Ct& ct, Complex testRatio)
{
    if (tutIndex < 0 || tutIndex >= Ombrel3TutRules::tutCount) {
        qWarning().noquote() << Q_FUNC_INFO << QStringLiteral("TutIndex out of range: %1").arg(tutIndex);
        return;
    }
    // An inactive CT counts as having no match, so a stored one is marked even if it holds the
    // test ratio.
    const int position =
        Ombrel3TutRules::isActive(ct) ? ct.findRatioIndex(testRatio.real, testRatio.imag) : -1;
    const bool hasRatio = position >= 0;
    const CtRatio ratio = hasRatio ? ct.ctRatios.at(position) : CtRatio();
    const QString none = QStringLiteral("--");

    m_txtSerialTut[tutIndex]->setText(ct.ctSerial);
    m_lblTapTut[tutIndex]->setText(hasRatio ? QString::number(position + 1) : none);
    m_cmbMaxBurdenTut[tutIndex]->setCurrentText(hasRatio ? ratio.maxBurdenClass : none);
    m_cmbAccClassTut[tutIndex]->setCurrentText(hasRatio ? ratio.accClass : none);
    // Without a match, a checked row gets the factor of a default CtRatio and an unchecked one 0.
    // For a stored CT the last branch below overwrites this with 0.
    if (hasRatio)
        m_spnRFTut[tutIndex]->setValue(ratio.ratingFactor);
    else
        m_spnRFTut[tutIndex]->setValue(m_chkTut[tutIndex]->isChecked() ? CtRatio().ratingFactor : 0.0);

    const bool unsaved = ct.recordKey == 0;
    m_txtSerialTut[tutIndex]->setEnabled(true);
    m_cmbMaxBurdenTut[tutIndex]->setEnabled(unsaved);
    m_cmbAccClassTut[tutIndex]->setEnabled(unsaved);
    m_spnRFTut[tutIndex]->setEnabled(unsaved);

    if (unsaved || hasRatio) {
        m_lblStatTut[tutIndex]->clear();
    } else {
        // This text is state as well as display: tutRow and validateTuts read it back as the mark.
        m_lblStatTut[tutIndex]->setText(
            QStringLiteral("<span style=\"color:red;text-align:center;font-size:9pt;\">NO TAP<br/>SUPPORT</span>"));
        m_spnRFTut[tutIndex]->setValue(0.0);
    }
}

void u_Ombrel3Testing::editTut(QPushButton* button)
{
    const int row = int(std::find(m_btnEditTut.begin(), m_btnEditTut.end(), button) - m_btnEditTut.begin());
    if (row < 0 || row >= Ombrel3TutRules::tutCount || m_openingEditor)
        return;
    // Stays set through the read and any wait for the file, so a second press meanwhile is
    // ignored. Each way out of editTutRow has to clear it.
    m_openingEditor = true;
    editTutRow(row);
}

// The editor opens once the row's CT is read; one whose own reads met
// another program's lock opens again once the file can take a write, and a
// file that cannot take one is told.
void u_Ombrel3Testing::editTutRow(int row)
{
    const QString serial = m_txtSerialTut[row]->text().trimmed();
    const QString shown = m_txtSerialTut[row]->text();
    // Does not go through readTutCt, which drops an outdated answer silently: m_openingEditor
    // would then stay set and block later presses.
    m_files->read<Ct>([serial](DatabaseHandle& handle) { return handle.getCt(serial); },
                          [this, row, serial, shown](Ct ct) {
                              if (m_txtSerialTut[row]->text() != shown) {
                                  m_openingEditor = false;
                                  return;
                              }
                              if (ct.recordKey == 0) {
                                  Ombrel3TutRules::Row r = tutRow(row);
                                  r.serial = serial;
                                  ct = Ombrel3TutRules::unsavedCt(r, testRatio());
                                  ct.ctDefaultRatioIndex = 0;
                              }
                              u_EditCt editor(getKelmPreferences(), ct, testRatio(), testRatio(), this);
                              if (!editor.readWhole()) {
                                  m_files->whenWritable([this, row](const ErrorCodeString& answer) {
                                      if (PageFileAccess::toldUnwritable(this, answer))
                                          m_openingEditor = false;
                                      else
                                          editTutRow(row);
                                  });
                                  return;
                              }
                              // Cleared before exec, which returns only when the dialog closes;
                              // the flag covers the opening, not the editing.
                              m_openingEditor = false;
                              if (editor.exec() != QDialog::Accepted)
                                  return;
                              setActiveTutInfo(row, editor.getCt(), testRatio());
                          });
}

// Turns the rows into CTs, saving new ones, and runs alsoRead on the same handle. A run ends in
// done, in held, in a warning about a failed save, or silently once givenUp is set. On success
// m_starting is left for done to clear.
void u_Ombrel3Testing::collectTuts(const std::function<Sequence(DatabaseHandle&)>& alsoRead,
                                   const std::shared_ptr<std::atomic<bool>>& givenUp,
                                   const std::function<void(const JArray<Ct, 5>&, const Sequence&)>& done,
                                   const std::function<void()>& held)
{
    // Widgets and preferences are read up front, so the database step works on copies and one time
    // serves all the CTs.
    QVector<Ombrel3TutRules::Row> rows;
    for (int row = 0; row < Ombrel3TutRules::tutCount; ++row)
        rows.append(tutRow(row));
    const Complex ratio = testRatio();
    // New CTs are stamped with the user who is logged in.
    const QString user = getKelmPreferences().userName;
    const QDateTime now = DatabaseHandle::stampNow();
    using Answer = QPair<Ombrel3TutRules::Collected, Sequence>;
    m_files->readOnce<Answer>(
        [rows, ratio, user, now, alsoRead, givenUp](DatabaseHandle& handle) {
            // A read that met the lock answers "not stored": nothing is
            // saved after it, nor once the start gave up.
            const int heldBefore = handle.heldAnswers();
            const Ombrel3TutRules::Store store{
                [&handle](const QString& serial) { return handle.getCt(serial); },
                []() { return DatabaseHandle::generateRecordKey(); },
                [&handle, heldBefore, givenUp](const Ct& ct) {
                    // The count is compared with the one taken at the start, so a lock met by an
                    // earlier read of this run also stops the save. Going from 2 to 3 means a "not
                    // stored" may be untrue, and saving could then add a second record for a
                    // stored CT.
                    if (handle.heldAnswers() != heldBefore || givenUp->load())
                        return PageFileAccess::heldRead();
                    return handle.saveCt(ct);
                },
                [&handle](const Ct& ct, const QDateTime& at) { return handle.stampAfterStored(ct, at); }};
            Answer answer;
            answer.first = Ombrel3TutRules::collect(rows, ratio, user, now, store);
            if (answer.first.failedTut == 0 && alsoRead)
                answer.second = alsoRead(handle);
            return answer;
        },
        [this, done, held, givenUp](const Answer& answer, bool wasHeld) {
            // A start that gave up has been told.
            if (givenUp->load())
                return;
            const Ombrel3TutRules::Collected& collected = answer.first;
            // Tested before failedTut, because a save refused over a lock would otherwise be
            // reported as a failed save.
            if (wasHeld) {
                held();
                return;
            }
            if (collected.failedTut != 0) {
                PromptService::instance().showWarning(this, tr("KELM"),
                                                      tr("Failed to save new Ct info for TUT: ")
                                                          + QString::number(collected.failedTut)
                                                          + QStringLiteral(": ") + collected.saveError.toString());
                // The start ends here without reaching done, so the flag is released here;
                // whenTutsReady would refuse later starts otherwise.
                m_starting = false;
                return;
            }
            done(collected.cts, answer.second);
        });
}

ErrorCodeString u_Ombrel3Testing::validateTuts(const JArray<Ct, 5>& ctInfos)
{
    QVector<bool> marks;
    for (QLabel* label : m_lblStatTut)
        marks.append(!label->text().trimmed().isEmpty());
    return Ombrel3TutRules::validate(ctInfos, marks);
}

// A start reads the rows' CTs at once and acts in the answer, never later:
// one pressed while the page waits for another program's lock, or whose own
// reads come to wait, sends nothing and says so.
void u_Ombrel3Testing::whenTutsReady(const std::function<Sequence(DatabaseHandle&)>& alsoRead,
                                     const std::function<void(const JArray<Ct, 5>&, const Sequence&)>& start)
{
    if (m_starting)
        return;
    if (m_files->waits()) {
        PromptService::instance().showWarning(this, tr("Database"), heldStartText());
        return;
    }
    m_starting = true;
    const int asked = ++m_startsAsked;
    // Each start gets its own flag. An abandoned run keeps its copy set to true, so a new start
    // cannot revive it.
    m_startGivenUp = std::make_shared<std::atomic<bool>>(false);
    // A CT that could not be saved has been reported; the start ends there.
    collectTuts(
        alsoRead, m_startGivenUp,
        [this, asked, start](const JArray<Ct, 5>& ctInfos, const Sequence& sequence) {
            if (asked != m_startsAsked)
                return;
            // Released before the check, so that a refused set of CTs leaves the page ready for
            // another start.
            m_starting = false;
            const ErrorCodeString checked = validateTuts(ctInfos);
            if (checked.errorCode != 0) {
                PromptService::instance().showWarning(this, tr("Cannot start sequence test"), checked.errorString);
                return;
            }
            start(ctInfos, sequence);
        },
        [this, asked] {
            if (asked == m_startsAsked)
                refuseHeldStart();
        });
}

// Gives up the running start in two ways: the raised count makes its answer outdated (4 no longer
// matches 5), and the flag stops further saves in the database step. With no start running it does
// nothing, so a repeated call gives no second warning.
void u_Ombrel3Testing::refuseHeldStart()
{
    if (!m_starting)
        return;
    m_starting = false;
    ++m_startsAsked;
    if (m_startGivenUp)
        m_startGivenUp->store(true);
    PromptService::instance().showWarning(this, tr("Database"), heldStartText());
}
