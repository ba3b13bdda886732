#include "database/OwnRevision.h"
#include "ui/database/FieldMarks.h"
#include "ui/database/u_EditMeter.h"
#include "ui/shell/PromptService.h"
#include "ui/shell/u_MeterInfoDiff.h"
#include "ui_u_EditMeter.h"

#include <QDateTime>

void u_EditMeter::on_btnContinue_clicked()
{
    if (mode == SetInfo && ui->txtMtrSerial->text().isEmpty()) {
        meter = meterFromForm();
        accept();
        return;
    }
    if (saveMeterInfo())
        accept();
}

bool u_EditMeter::saveMeterInfo()
{
    PromptService& prompts = PromptService::instance();
    const QString title = tr("Meter Info");
    Meter f = meterFromForm();
    if (f.meterSerial.isEmpty()) {
        prompts.showWarning(this, title, tr("Please enter ") + prefs.nomMeterSN + tr(" first!."));
        refreshSerialMarks();
        return false;
    }
    if (!checkMixedSerials(f))
        return false;
    refreshSerialMarks();

    Meter sm;
    const bool stored = storedMeter(f.meterSerial, &sm);
    if (mode == NewMeter && stored) {
        prompts.showWarning(this, title,
                            tr("Failed to save meter: A Meter with the same ") + prefs.nomMeterSN
                                + tr(" already exists."));
        refreshSerialMarks();
        return false;
    }
    meter = stored ? sm : Meter();
    if (stored) {
        // Fields the form does not show come from the stored meter.
        f.meterImage = sm.meterImage;
        f.meterRetired = sm.meterRetired;
        f.defaultSequence = sm.defaultSequence;
        if (isSameMeterInfo(f, sm)) {
            refreshSerialMarks();
            return true;
        }
    }
    if (mode != NewMeter && stored) {
        if (db.isMeterUsedAtAnyMeterStation(f.meterSerial)) {
            prompts.showWarning(this, title,
                                tr("Failed to save meter:\nMeter is currently used by a station. To proceed, assign a "
                                   "new meter to the station where this meter belongs to or make the changes by "
                                   "editing the station."));
            refreshSerialMarks();
            return false;
        }
        u_MeterInfoDiff diff(prefs, sm, f, this);
        if (diff.exec() != QDialog::Accepted) {
            refreshSerialMarks();
            return false;
        }
        if (diff.getChosenMeter() == sm) {
            refreshSerialMarks();
            return true;
        }
    }

    stampNewRevision(f);

    if (meter.recordKey != 0 && meter.isOtherMeter(f)) {
        const PromptQuestion question = PromptQuestion::revisionReason();
        const PromptAnswer answer = prompts.ask(question, this);
        if (!answer.accepted) {
            refreshSerialMarks();
            return false;
        }
        const QString reply = answer.value.toString();
        f.revReason = reply.trimmed().isEmpty() ? QString() : reply;
        f.modificationNum += 1;
    }

    const ErrorCodeString saved = db.saveMeter(f);
    if (saved.errorCode != 0) {
        prompts.showWarning(this, title, tr("Failed to save meter: ") + saved.toString());
        refreshSerialMarks();
        return false;
    }
    prompts.showMessage(this, title, tr("Successfully saved meter: ") + f.meterSerial);
    meter = f;
    refreshSerialMarks();
    return true;
}

void u_EditMeter::stampNewRevision(Meter& m)
{
    Meter sm;
    storedMeter(m.meterSerial, &sm);
    prepareOwnRevision(db, m, sm, prefs.userName, DatabaseHandle::stampNow(), &DatabaseHandle::generateRecordKey);
}

bool u_EditMeter::checkMixedSerials(const Meter& f)
{
    const QString sn = f.meterSerial.trimmed();
    const QString us = f.meterUtilitySerial.trimmed();
    const QString cs = f.meterComSerial.trimmed();
    QString uo;
    QString co;
    findUtilitySerialOwner(us, uo);
    findCommSerialOwner(cs, co);
    QStringList issues;
    const QString blanks(21, QLatin1Char(' '));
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
        return true;
    }
    PromptQuestion question = PromptQuestion::yesNo(
        tr("Meter Info"),
        tr("Serial numbers look mixed between different meters.\n\n") + issues.join(QLatin1Char('\n'))
            + tr("\n\nSave anyway?"),
        tr("Save"), tr("Cancel"));
    question.warningIcon = true;
    const bool save = PromptService::instance().ask(question, this).accepted;
    refreshSerialMarks();
    return save;
}
