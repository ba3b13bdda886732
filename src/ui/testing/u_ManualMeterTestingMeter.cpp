// The meter information panel: its three widget sets, the lookups of typed
// serials, the serial completers and the mirroring of form, voltage, class
// and test amps into the compact view that feeds the drive set-up.

#include "ui/testing/u_ManualMeterTesting.h"

#include "instruments/tables/CurrentRange.h"
#include "ui/database/EditorFileGate.h"
#include "ui/testing/MeterComboValue.h"
#include "ui/testing/MeterLookup.h"
#include "ui/testing/MeterSerialCompletion.h"
#include "ui_u_ManualMeterTesting.h"

#include <QCompleter>
#include <QDebug>
#include <QPointer>
#include <QSignalBlocker>
#include <QStringListModel>

namespace {

void setLineText(QLineEdit* field, const QString& text)
{
    field->setText(text);
}

void setBlockedLineText(QLineEdit* field, const QString& text)
{
    const QSignalBlocker block(field);
    field->setText(text);
}

void setTaRange(QDoubleSpinBox* spin, double maximum, double value)
{
    spin->setMaximum(maximum);
    spin->setValue(value);
}

} // namespace

// --- lookups -----------------------------------------------------------------

void u_ManualMeterTesting::on_txtMeterSN_textEdited(const QString& arg1)
{
    ++m_serialEdits;
    lookUpTypedSerial(meterFromUi(), arg1, 0);
}

void u_ManualMeterTesting::on_txtCompMtrSN_textEdited(const QString& arg1)
{
    ++m_serialEdits;
    const QString shown = completeViewSerialMtrFieldEdited(ui->txtCompMtrSN, arg1);
    if (getKelmPreferences().effectiveMeterSearchBasis() == 0)
        lookUpTypedSerial(meterFromUi(), arg1, 0, shown);
    else if (arg1.trimmed().isEmpty())
        clearMeterLookup();
}

void u_ManualMeterTesting::on_txtCompMtrUtilSN_textEdited(const QString& arg1)
{
    ++m_serialEdits;
    const QString shown = completeViewSerialMtrFieldEdited(ui->txtCompMtrUtilSN, arg1);
    if (getKelmPreferences().effectiveMeterSearchBasis() == 1)
        lookUpTypedSerial(Meter(), arg1, 1, shown);
    else if (arg1.trimmed().isEmpty())
        clearMeterLookup();
}

void u_ManualMeterTesting::on_txtCompMtrCommSN_textEdited(const QString& arg1)
{
    ++m_serialEdits;
    const QString shown = completeViewSerialMtrFieldEdited(ui->txtCompMtrCommSN, arg1);
    if (getKelmPreferences().effectiveMeterSearchBasis() == 2)
        lookUpTypedSerial(Meter(), arg1, 2, shown);
    else if (arg1.trimmed().isEmpty())
        clearMeterLookup();
}

QString u_ManualMeterTesting::completeViewSerialMtrFieldEdited(QLineEdit* serialField, const QString& arg)
{
    // The fields are this page's own: nothing of another page is kept.
    const int basis = getKelmPreferences().effectiveMeterSearchBasis();
    QLineEdit* basisField = completeViewSerialField(basis);
    if (!basisField) {
        qWarning().noquote() << Q_FUNC_INFO << QStringLiteral("Unsupported MeterSearchBasis from prefs: %1").arg(basis);
        return QString();
    }
    if (arg.trimmed().isEmpty() || serialField != basisField)
        return QString();
    return MeterLookup::column(basis);
}

void u_ManualMeterTesting::lookUpTypedSerial(const Meter& base, const QString& text, int basis,
                                             const QString& shownColumn)
{
    // While another program holds the file the typed text stays; the
    // lookup lands once it is free. The meter the column's text names is
    // read in the same request, so that both land together.
    struct Found
    {
        Meter shown;
        MeterLookup::Result lookUp;
    };
    const quint64 asked = ++m_lookUps;
    const bool useCodes = m_prefs.hlnCodeUse;
    m_files->read<Found>(
        [base, text, basis, useCodes, shownColumn](DatabaseHandle& handle) {
            Found found;
            if (!shownColumn.isEmpty())
                found.shown = handle.findMeter(shownColumn, text);
            found.lookUp = MeterLookup(handle, useCodes).lookUp(base, text, basis);
            return found;
        },
        [this, asked](const Found& found) {
            if (asked != m_lookUps)
                return;
            if (found.shown.recordKey != 0)
                showMeterInfo(found.shown);
            const MeterLookup::Result& r = found.lookUp;
            applyMeterLookup(r.meter, r.typedText, r.foundInDb, r.forceEditable, r.keepShownSerials);
        });
}

void u_ManualMeterTesting::clearMeterLookup()
{
    // In place of a typed serial's lookup on its way.
    ++m_lookUps;
    applyMeterLookup(Meter(), QString(), false, false, false);
}

void u_ManualMeterTesting::applyMeterLookup(const Meter& meter, const QString& typedText, bool foundInDb,
                                            bool forceEditable, bool keepShownSerials)
{
    const QString typed = typedText.trimmed();
    const bool noSerial = meter.meterSerial.trimmed().isEmpty() && meter.meterUtilitySerial.trimmed().isEmpty()
                          && meter.meterComSerial.trimmed().isEmpty();
    if (typed.isEmpty() && noSerial) {
        setMeterFieldsEnabled(true);
    } else {
        const QString shownSn = ui->txtMeterSN->text();
        const QString shownCompSn = ui->txtCompMtrSN->text();
        if (meter.recordKey > 0 || !noSerial)
            showMeterInfo(meter);
        if (!keepShownSerials) {
            if (ui->txtMeterSN->text() != shownSn)
                setLineText(ui->txtMeterSN, shownSn);
            if (ui->txtCompMtrSN->text() != shownCompSn)
                setLineText(ui->txtCompMtrSN, shownCompSn);
        }
        if (!typed.isEmpty()) {
            for (QLineEdit* field : {ui->txtMeterSN, ui->txtCompMtrSN}) {
                if (field->text().trimmed() != typed)
                    setLineText(field, typed);
            }
        }
        setMeterFieldsEnabled(MeterLookup::nameplateEditable(forceEditable, foundInDb, m_devInfo.status));
    }
    refreshMeterSerialIcons();
    refreshDrvServiceComboBox();
    refreshSeqServiceComboBox();
    if (!m_devInfo.status.isOutputOn())
        loadDriveSetupFromMeter();
}

void u_ManualMeterTesting::setMeterFieldsEnabled(bool enabled)
{
    for (QWidget* w : {static_cast<QWidget*>(ui->cmbMeterForm), static_cast<QWidget*>(ui->cmbMeterAccClass),
                       static_cast<QWidget*>(ui->cmbMeterBase), static_cast<QWidget*>(ui->cmbMeterClass),
                       static_cast<QWidget*>(ui->cmbMeterVoltage), static_cast<QWidget*>(ui->spnMeterKh),
                       static_cast<QWidget*>(ui->spnMeterKt), static_cast<QWidget*>(ui->spnMeterTA),
                       static_cast<QWidget*>(ui->cmbMSForm), static_cast<QWidget*>(ui->cmbMSClass),
                       static_cast<QWidget*>(ui->cmbMSVoltage), static_cast<QWidget*>(ui->spnMSTA)})
        w->setEnabled(enabled);
}

QLineEdit* u_ManualMeterTesting::completeViewSerialField(int basis) const
{
    switch (basis) {
    case 0:
        return ui->txtCompMtrSN;
    case 1:
        return ui->txtCompMtrUtilSN;
    case 2:
        return ui->txtCompMtrCommSN;
    default:
        return nullptr;
    }
}

QLineEdit* u_ManualMeterTesting::getSerialSearchBasisField() const
{
    QLineEdit* field = completeViewSerialField(getKelmPreferences().effectiveMeterSearchBasis());
    if (!field)
        qWarning().noquote() << Q_FUNC_INFO << "Unsupported Meter Search basis";
    return field;
}

// --- the three widget sets -----------------------------------------------------

void u_ManualMeterTesting::showMeterInfo(const Meter& meter)
{
    // A value the list lacks is added (voltage, class, accuracy class); the
    // form lists stay the board's.
    const QString form = MeterComboValue::formText(meter.meterForm);
    const QString voltage = MeterComboValue::voltageText(meter.meterVoltage);
    const QString meterClass = MeterComboValue::classText(meter.meterClass);
    const QString accuracy = MeterComboValue::accuracyText(meter.meterAccuracyClass);

    setLineText(ui->txtMeterSN, meter.meterSerial);
    MeterComboValue::select(ui->cmbMeterForm, form);
    MeterComboValue::select(ui->cmbMeterBase, meter.meterBase);
    ui->spnMeterKh->setValue(meter.meterKh);
    ui->spnMeterKt->setValue(meter.meterKt);
    setTaRange(ui->spnMeterTA, meter.meterClass, meter.meterTA);
    MeterComboValue::selectOrAdd(ui->cmbMeterClass, meterClass, meter.meterClass);
    MeterComboValue::selectOrAdd(ui->cmbMeterAccClass, accuracy, meter.meterAccuracyClass);
    MeterComboValue::selectOrAdd(ui->cmbMeterVoltage, voltage, meter.meterVoltage);

    setLineText(ui->txtCompMtrSN, meter.meterSerial);
    setLineText(ui->txtCompMtrUtilSN, meter.meterUtilitySerial);
    setLineText(ui->txtCompMtrCommSN, meter.meterComSerial);
    setLineText(ui->txtCompMtrMfg, meter.meterManufacturer);
    ui->txtCompMtrMfg->setCursorPosition(0);
    setLineText(ui->txtCompMtrModel, meter.meterModel);
    setLineText(ui->txtCompMtrCatNum, meter.meterCatalogNum);
    MeterComboValue::select(ui->cmbCompMtrForm, form);
    MeterComboValue::select(ui->cmbCompMtrBase, meter.meterBase);
    ui->spnCompMtrKh->setValue(meter.meterKh);
    ui->spnCompMtrKt->setValue(meter.meterKt);
    setTaRange(ui->spnCompMtrTA, meter.meterClass, meter.meterTA);
    MeterComboValue::selectOrAdd(ui->cmbCompMtrClass, meterClass, meter.meterClass);
    MeterComboValue::selectOrAdd(ui->cmbCompMtrAccClass, accuracy, meter.meterAccuracyClass);
    MeterComboValue::selectOrAdd(ui->cmbCompMtrVoltage, voltage, meter.meterVoltage);
    ui->cmbCompMtrNotes->setCurrentText(meter.meterNotes.trimmed());
    ui->spnCompMtrMult->setValue(meter.multiplier);
    setLineText(ui->txtCompMtrFuncCode, meter.meterFunctionalityCode);
    ui->chkCompBidir->setChecked(meter.isBidirectional);
    ui->chkCompKYZ->setChecked(meter.hasKYZ);
    ui->chkCompDmdCapable->setChecked(meter.hasDemand);
    ui->chkCompVecArith->setChecked(meter.vectorialArithmatic);

    MeterComboValue::select(ui->cmbMSForm, form);
    MeterComboValue::selectOrAdd(ui->cmbMSVoltage, voltage, meter.meterVoltage);
    MeterComboValue::selectOrAdd(ui->cmbMSClass, meterClass, meter.meterClass);
    setTaRange(ui->spnMSTA, meter.meterClass, meter.meterTA);

    on_cmbMeterVoltage_activated(ui->cmbMeterVoltage->currentText());
    on_spnMeterTA_editingFinished();
}

Meter u_ManualMeterTesting::meterFromUi() const
{
    Meter m;
    if (getKelmPreferences().vrMtrViewType != 0) {
        m.meterSerial = ui->txtCompMtrSN->text().trimmed();
        m.meterManufacturer = ui->txtCompMtrMfg->text().trimmed();
        m.meterUtilitySerial = ui->txtCompMtrUtilSN->text().trimmed();
        m.meterComSerial = ui->txtCompMtrCommSN->text().trimmed();
        m.meterModel = ui->txtCompMtrModel->text().trimmed();
        m.meterForm = ui->cmbCompMtrForm->currentData().toInt();
        m.meterBase = ui->cmbCompMtrBase->currentText();
        m.meterVoltage = ui->cmbCompMtrVoltage->currentData().toDouble();
        m.meterKh = ui->spnCompMtrKh->value();
        m.meterKt = ui->spnCompMtrKt->value();
        m.meterClass = ui->cmbCompMtrClass->currentData().toInt();
        m.meterTA = ui->spnCompMtrTA->value();
        m.meterAccuracyClass = ui->cmbCompMtrAccClass->currentData().toDouble();
        m.meterFunctionalityCode = ui->txtCompMtrFuncCode->text().trimmed();
        m.multiplier = ui->spnCompMtrMult->value();
        m.isBidirectional = ui->chkCompBidir->isChecked();
        m.hasKYZ = ui->chkCompKYZ->isChecked();
        m.hasDemand = ui->chkCompDmdCapable->isChecked();
        m.vectorialArithmatic = ui->chkCompVecArith->isChecked();
        m.meterCatalogNum = ui->txtCompMtrCatNum->text().trimmed();
        m.meterNotes = ui->cmbCompMtrNotes->currentText().trimmed();
    } else {
        m.meterSerial = ui->txtMeterSN->text().trimmed();
        m.meterForm = ui->cmbMeterForm->currentData().toInt();
        m.meterBase = ui->cmbMeterBase->currentText();
        m.meterVoltage = ui->cmbMeterVoltage->currentData().toDouble();
        m.meterKh = ui->spnMeterKh->value();
        m.meterKt = ui->spnMeterKt->value();
        m.meterClass = ui->cmbMeterClass->currentData().toInt();
        m.meterTA = ui->spnMeterTA->value();
        m.meterAccuracyClass = ui->cmbMeterAccClass->currentData().toDouble();
    }
    return m;
}

// --- form, voltage, class and test amps ----------------------------------------

void u_ManualMeterTesting::on_cmbMeterForm_activated(const QString& arg1)
{
    const QString formText = arg1.trimmed();
    if (formText.isEmpty())
        return;
    // The form's library entry, read off the window's thread; of the reads
    // asked only the latest's answer is shown.
    const quint64 asked = ++m_formReads;
    m_files->read<MeterLibrary>(
        [formText](DatabaseHandle& handle) { return handle.getMeterLibraryForm(formText); },
        [this, asked, formText](const MeterLibrary& library) {
            if (asked == m_formReads)
                showMeterForm(formText, library);
        });
}

void u_ManualMeterTesting::showMeterForm(const QString& formText, const MeterLibrary& library)
{
    // The identity and maker texts survive a change of form.
    const QList<QLineEdit*> kept{ui->txtMeterSN,       ui->txtCompMtrSN, ui->txtCompMtrUtilSN,
                                 ui->txtCompMtrCommSN, ui->txtCompMtrMfg, ui->txtCompMtrModel,
                                 ui->txtCompMtrCatNum};
    QStringList keptTexts;
    for (QLineEdit* field : kept)
        keptTexts.append(field->text().trimmed());
    const QString notes = ui->cmbCompMtrNotes->currentText().trimmed();

    Meter m(static_cast<quint8>(formText.toInt()));
    if (library.recordKey != 0) {
        m.meterVoltage = library.meterVoltage;
        m.meterKh = library.meterKh;
        m.meterKt = library.meterKt;
        m.meterClass = library.meterClass;
        m.meterTA = library.meterTA;
        m.meterFunctionalityCode = library.meterFunctionalityCode;
        m.hasDemand = library.hasDemand;
        m.hasKYZ = library.hasKYZ;
        m.isBidirectional = library.isBidirectional;
        m.vectorialArithmatic = library.vectorialArithmatic;
    }
    showMeterInfo(m);

    for (int i = 0; i < kept.size(); ++i)
        setBlockedLineText(kept.at(i), keptTexts.at(i));
    ui->txtCompMtrMfg->setCursorPosition(0);
    {
        const QSignalBlocker block(ui->cmbCompMtrNotes);
        if (ui->cmbCompMtrNotes->isEditable())
            ui->cmbCompMtrNotes->setEditText(notes);
        else
            ui->cmbCompMtrNotes->setCurrentIndex(
                ui->cmbCompMtrNotes->findText(notes, Qt::MatchFixedString));
    }

    setMeterFieldsEnabled(true);
    refreshMeterSerialIcons();
    refreshDrvServiceComboBox();
    refreshSeqServiceComboBox();
}

void u_ManualMeterTesting::on_cmbCompMtrForm_activated(const QString& arg1)
{
    MeterComboValue::select(ui->cmbMeterForm, arg1);
    on_cmbMeterForm_activated(arg1);
}

void u_ManualMeterTesting::on_cmbMSForm_activated(const QString& arg1)
{
    on_cmbCompMtrForm_activated(arg1);
}

void u_ManualMeterTesting::on_cmbMeterVoltage_activated(const QString&)
{
    loadDriveSetupFromMeter();
}

void u_ManualMeterTesting::on_cmbCompMtrVoltage_activated(const QString& arg1)
{
    MeterComboValue::select(ui->cmbMeterVoltage, arg1);
    loadDriveSetupFromMeter();
}

void u_ManualMeterTesting::on_cmbMSVoltage_activated(const QString& arg1)
{
    on_cmbCompMtrVoltage_activated(arg1);
}

void u_ManualMeterTesting::on_cmbMeterClass_activated(const QString& arg1)
{
    const double classValue = arg1.toDouble();
    const double testAmps = getRangeByValue(classValue).testAmps;
    setTaRange(ui->spnMeterTA, classValue, testAmps);
    setTaRange(ui->spnCompMtrTA, classValue, testAmps);
    if (!m_devInfo.status.isOutputOn())
        loadDriveSetupFromMeter();
}

void u_ManualMeterTesting::on_cmbCompMtrClass_activated(const QString& arg1)
{
    MeterComboValue::select(ui->cmbMeterClass, arg1);
    on_cmbMeterClass_activated(arg1);
}

void u_ManualMeterTesting::on_cmbMSClass_activated(const QString& arg1)
{
    const double classValue = arg1.toDouble();
    setTaRange(ui->spnMSTA, classValue, getRangeByValue(classValue).testAmps);
    on_spnMSTA_editingFinished();
    MeterComboValue::select(ui->cmbMeterClass, arg1);
    on_cmbMeterClass_activated(arg1);
}

void u_ManualMeterTesting::on_spnMeterTA_editingFinished()
{
    if (!m_devInfo.status.isOutputOn())
        loadDriveSetupFromMeter();
}

void u_ManualMeterTesting::on_spnCompMtrTA_editingFinished()
{
    ui->spnMeterTA->setValue(ui->spnCompMtrTA->value());
    on_spnMeterTA_editingFinished();
}

void u_ManualMeterTesting::on_spnMSTA_editingFinished()
{
    ui->spnMeterTA->setValue(ui->spnMSTA->value());
    on_spnMeterTA_editingFinished();
}

// --- completers ----------------------------------------------------------------

void u_ManualMeterTesting::updateSerialCompleter(const QLineEdit* field,
                                                 KelmPreferences_1_0_3::MeterSearchBasis basis, int form,
                                                 int voltage)
{
    if (MeterLookup::column(basis).isEmpty()) {
        qCritical().noquote() << Q_FUNC_INFO << QStringLiteral("Meter search basis is not supported: %1").arg(basis);
        return;
    }
    if (basis == KelmPreferences_1_0_3::searchViaUtilSN)
        m_meterSerials = m_utilitySerials;
    else if (basis == KelmPreferences_1_0_3::searchViaCommSN)
        m_meterSerials = m_commSerials;

    QCompleter* completer = field ? field->completer() : nullptr;
    if (!completer) {
        qCritical().noquote() << Q_FUNC_INFO << "Meter serial completer not attached!";
        m_meterSerials.clear();
        return;
    }
    auto* model = qobject_cast<QStringListModel*>(completer->model());
    if (!model) {
        qCritical().noquote() << Q_FUNC_INFO << "Completer model invalid type";
        m_meterSerials.clear();
        return;
    }
    readSerialCompletion(model, nullptr, basis, form, voltage);
}

void u_ManualMeterTesting::updateMeterSerialCompleter(int form, int voltage, QLineEdit* alsoField)
{
    QCompleter* completer = ui->txtMeterSN->completer();
    if (!completer) {
        qCritical().noquote() << Q_FUNC_INFO << "Meter serial completer not attached!";
        m_meterSerials.clear();
        return;
    }
    auto* model = qobject_cast<QStringListModel*>(completer->model());
    if (!model) {
        qCritical().noquote() << Q_FUNC_INFO << "Meter serial completer model invalid type";
        m_meterSerials.clear();
        return;
    }
    QCompleter* also = alsoField ? alsoField->completer() : nullptr;
    readSerialCompletion(model, also ? qobject_cast<QStringListModel*>(also->model()) : nullptr,
                         KelmPreferences_1_0_3::searchViaMeterSN, form, voltage);
}

void u_ManualMeterTesting::readSerialCompletion(QStringListModel* model, QStringListModel* also, int basis, int form,
                                                int voltage)
{
    // Form and voltage are bound values of the read, never SQL text. Read
    // off the window's thread: the list stays until the file answers, and
    // of the reads of one list only the latest's answer is taken.
    const quint64 asked = ++m_completionReads[model];
    const QPointer<QStringListModel> to(model);
    const QPointer<QStringListModel> alsoTo(also);
    m_files->read<MeterSerialCompletion::Result>(
        [basis, form, voltage](DatabaseHandle& handle) {
            return MeterSerialCompletion::serials(handle, basis, form, voltage);
        },
        [this, to, alsoTo, asked](const MeterSerialCompletion::Result& r) {
            if (!to || m_completionReads.value(to.data()) != asked)
                return;
            if (!r.message.isEmpty()) {
                qWarning().noquote() << "void u_ManualMeterTesting::readSerialCompletion(...)" << r.message;
                return;
            }
            if (r.outcome == MeterSerialCompletion::Replace)
                to->setStringList(r.list);
            m_meterSerials = to->stringList();
            if (alsoTo)
                alsoTo->setStringList(m_meterSerials);
        });
}
