/*
 * Runs the save behind Continue as steps that the file gate can repeat while another program holds
 * the file. A step checks the serials, compares the form with the stored meter, puts the open
 * questions to the user and hands a stamped revision to writeMeter. Two members carry state from
 * one run to the next: answers keeps replies already given, and unwritten keeps a finished
 * revision. Again asks for another run, and Stopped follows a warning or a refusal.
 */
#include "database/OwnRevision.h"
#include "ui/database/FieldMarks.h"
#include "ui/database/u_EditMeter.h"
#include "ui/shell/PromptService.h"
#include "ui/shell/u_MeterInfoDiff.h"
#include "ui_u_EditMeter.h"

#include <QDateTime>

#include <utility>

void u_EditMeter::on_btnContinue_clicked()
{
    // Without a serial there is nothing to look up or store, so the form goes back through meter
    // and no save step is started.
    if (mode == SetInfo && ui->txtMtrSerial->text().isEmpty()) {
        meter = meterFromForm();
        accept();
        return;
    }
    // Replies count for one press of Continue. They are cleared here and not in the step, because
    // a repeated step must still find them.
    answers.clear();
    // The choice is made anew on each run: once a revision waits in unwritten, only the write is
    // repeated, without the checks, the questions or a second stamp.
    gate->runSteps([this] { return unwritten ? writeMeter() : saveMeterInfo(); }, [this] { accept(); });
}

u_EditMeter::StepEnd u_EditMeter::saveMeterInfo()
{
    PromptService& prompts = PromptService::instance();
    const QString title = tr("Meter Info");
    Meter f = meterFromForm();
    if (f.meterSerial.isEmpty()) {
        prompts.showWarning(this, title, tr("Please enter ") + prefs.nomMeterSN + tr(" first!."));
        refreshSerialMarks();
        return StepEnd::Stopped;
    }
    const StepEnd mixed = checkMixedSerials(f);
    if (mixed != StepEnd::Done)
        return mixed;
    refreshSerialMarks();

    Meter sm;
    const bool stored = storedMeter(f.meterSerial, &sm);
    // A held read answers "none stored": nothing is decided on it.
    if (gate->heldSinceStep())
        return StepEnd::Again;
    if (mode == NewMeter && stored) {
        prompts.showWarning(this, title,
                            tr("Failed to save meter: A Meter with the same ") + prefs.nomMeterSN
                                + tr(" already exists."));
        refreshSerialMarks();
        return StepEnd::Stopped;
    }
    // The baseline for the reason question further down: the stored meter, or a blank one for a
    // new serial.
    meter = stored ? sm : Meter();
    if (stored) {
        // Fields the form does not show come from the stored meter.
        f.meterImage = sm.meterImage;
        f.meterRetired = sm.meterRetired;
        f.defaultSequence = sm.defaultSequence;
        // The revision fields stay out of this comparison, so a form that differs only in key,
        // user or time ends as done without a new revision.
        if (isSameMeterInfo(f, sm)) {
            refreshSerialMarks();
            return StepEnd::Done;
        }
    }
    if (mode != NewMeter && stored) {
        // A held read could look like "not used", so the gate is asked before the answer counts.
        const bool atStation = db.isMeterUsedAtAnyMeterStation(f.meterSerial);
        if (gate->heldSinceStep())
            return StepEnd::Again;
        if (atStation) {
            prompts.showWarning(this, title,
                                tr("Failed to save meter:\nMeter is currently used by a station. To proceed, assign a "
                                   "new meter to the station where this meter belongs to or make the changes by "
                                   "editing the station."));
            refreshSerialMarks();
            return StepEnd::Stopped;
        }
        const std::optional<Meter> chosen =
            answers.ask(QStringLiteral("update"), std::make_pair(sm, f), [&]() -> std::optional<Meter> {
                u_MeterInfoDiff diff(prefs, sm, f, this);
                if (diff.exec() != QDialog::Accepted)
                    return std::nullopt;
                return diff.getChosenMeter();
            });
        if (!chosen) {
            refreshSerialMarks();
            return StepEnd::Stopped;
        }
        if (*chosen == sm) {
            refreshSerialMarks();
            return StepEnd::Done;
        }
    }

    // Stamping reads the stored meter again, hence the check after it. A repeat builds f afresh
    // from the form, so a stamp made on a held read is dropped.
    stampNewRevision(f);
    if (gate->heldSinceStep())
        return StepEnd::Again;

    // No read follows this question before the revision is put in unwritten, so a repeat cannot
    // ask it twice and answers is not needed.
    if (meter.recordKey != 0 && meter.isOtherMeter(f)) {
        const PromptQuestion question = PromptQuestion::revisionReason();
        const PromptAnswer answer = prompts.ask(question, this);
        if (!answer.accepted) {
            refreshSerialMarks();
            return StepEnd::Stopped;
        }
        const QString reply = answer.value.toString();
        // A reply of blanks alone becomes an empty reason; other text keeps its outer blanks.
        f.revReason = reply.trimmed().isEmpty() ? QString() : reply;
        f.modificationNum += 1;
    }

    unwritten = f;
    return writeMeter();
}

// Needs a revision in unwritten, which saveMeterInfo has just put there or an earlier held write
// has left.
u_EditMeter::StepEnd u_EditMeter::writeMeter()
{
    const ErrorCodeString saved = db.saveMeter(*unwritten);
    // Held: the same revision is written again once the file is writable.
    if (DatabaseHandle::failedRead(saved) == DatabaseHandle::FailedRead::Held)
        return StepEnd::Again;
    // Copied before the reset, since the messages and meter still need it. The reset also covers a
    // failed write, so the next Continue starts from the form again.
    const Meter f = *unwritten;
    unwritten.reset();
    PromptService& prompts = PromptService::instance();
    const QString title = tr("Meter Info");
    if (saved.errorCode != 0) {
        prompts.showWarning(this, title, tr("Failed to save meter: ") + saved.toString());
        refreshSerialMarks();
        return StepEnd::Stopped;
    }
    prompts.showMessage(this, title, tr("Successfully saved meter: ") + f.meterSerial);
    meter = f;
    refreshSerialMarks();
    return StepEnd::Done;
}

// The answer of storedMeter is not looked at here, so the caller must check for a held read
// afterwards.
void u_EditMeter::stampNewRevision(Meter& m)
{
    Meter sm;
    storedMeter(m.meterSerial, &sm);
    prepareOwnRevision(db, m, sm, prefs.userName, DatabaseHandle::stampNow(), &DatabaseHandle::generateRecordKey);
}

// Compares the owners of the two other serials with the meter serial and with each other. With
// serial 100, a utility serial of meter 200 and a comm serial of meter 300, all three tests add an
// issue, and one question lists them.
u_EditMeter::StepEnd u_EditMeter::checkMixedSerials(const Meter& f)
{
    const QString sn = f.meterSerial.trimmed();
    const QString us = f.meterUtilitySerial.trimmed();
    const QString cs = f.meterComSerial.trimmed();
    QString uo;
    QString co;
    findUtilitySerialOwner(us, uo);
    findCommSerialOwner(cs, co);
    // An owner left empty by a held read would pass for a free serial.
    if (gate->heldSinceStep())
        return StepEnd::Again;
    QStringList issues;
    const QString blanks(21, QLatin1Char(' '));
    // With no meter serial left after trimming, only the comparison between the two owners
    // remains.
    if (!sn.isEmpty()) {
        if (!uo.isEmpty() && uo != sn) {
            setIconAction(ui->txtMtrUtilSerial, FieldMarks::invalidIcon(),
                          QStringLiteral("Utility Serial belongs to Meter SN: %1.\n").arg(uo));
            issues << QStringLiteral("%1 belongs to Meter SN %2.%3.").arg(prefs.nomUtilitySerial, uo, blanks);
        }
        if (!co.isEmpty() && co != sn) {
            setIconAction(ui->txtMtrComSerial, FieldMarks::invalidIcon(),
                          QStringLiteral("Comm Serial belongs to Meter SN: %1.\n").arg(co));
            issues << QStringLiteral("%1 belongs to Meter SN %2.%3.").arg(prefs.nomCommSerial, co, blanks);
        }
    }
    if (!uo.isEmpty() && !co.isEmpty() && uo != co) {
        setIconAction(ui->txtMtrUtilSerial, FieldMarks::invalidIcon(),
                      QStringLiteral("Utility Serial belongs to Meter SN: %1.%2.\n").arg(uo, blanks));
        setIconAction(ui->txtMtrComSerial, FieldMarks::invalidIcon(),
                      QStringLiteral("Comm Serial belongs to Meter SN: %1.%2.\n").arg(co, blanks));
        issues << QStringLiteral("Utility Serial and Comm Serial belong to different meters.");
    }
    if (issues.isEmpty()) {
        refreshSerialMarks();
        return StepEnd::Done;
    }
    PromptQuestion question = PromptQuestion::yesNo(
        tr("Meter Info"),
        tr("Serial numbers look mixed between different meters.\n\n") + issues.join(QLatin1Char('\n'))
            + tr("\n\nSave anyway?"),
        tr("Save"), tr("Cancel"));
    question.warningIcon = true;
    // The text names the owners, so a repeat that finds another owner asks again.
    const bool save = answers.ask(QStringLiteral("mixed"), question.text,
                                  [&] { return PromptService::instance().ask(question, this).accepted; });
    // The icons set above serve while the question is open; the usual marks return whatever the
    // answer.
    refreshSerialMarks();
    return save ? StepEnd::Done : StepEnd::Stopped;
}
