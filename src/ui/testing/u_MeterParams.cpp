#include "ui/testing/u_MeterParams.h"

#include "ui/database/EditorFileGate.h"
#include "ui/sequences/u_EditVorelSeq.h"
#include "ui/testing/MeterComboValue.h"
#include "ui/testing/MeterParamsLists.h"
#include "ui/testing/TestingPageStyle.h"
#include "ui_u_MeterParams.h"

#include <QCompleter>
#include <QPair>
#include <QPointer>
#include <QSignalBlocker>
#include <QStringListModel>

#include <algorithm>

namespace {

void fillCombo(QComboBox* box, const QVector<MeterParamsLists::Entry>& entries)
{
    box->clear();
    for (const MeterParamsLists::Entry& entry : entries)
        box->addItem(entry.first, entry.second);
}

// Makes the entry with that text current; a text the list lacks is added
// first, so that the box shows and gives back the value it was given.
void selectOrAppend(QComboBox* box, const QString& text)
{
    if (text.isEmpty() || MeterComboValue::select(box, text))
        return;
    box->addItem(text);
    box->setCurrentIndex(box->count() - 1);
}

} // namespace

template <typename T>
void u_MeterParams::readLatest(const QString& kind, const std::function<T(DatabaseHandle&)>& read,
                               const std::function<void(const T&)>& done)
{
    const quint64 serial = ++asked[kind];
    ++unanswered;
    ui->btnConfirm->setEnabled(false);
    files->read<T>(read, [this, kind, serial, done](const T& result) {
        if (--unanswered == 0)
            ui->btnConfirm->setEnabled(true);
        if (asked.value(kind) == serial)
            done(result);
    });
}

u_MeterParams::u_MeterParams(const Meter& meter, const Service& spService, const Service& tpService,
                             const Sequence& spSequence, const Sequence& tpSequence,
                             const KelmPreferences& prefs, QWidget* parent)
    : Iu_Popup(prefs, parent)
    , meter(meter)
    , spService(spService)
    , tpService(tpService)
    , spSequence(spSequence)
    , tpSequence(tpSequence)
    , ui(new Ui::u_MeterParams)
{
    ui->setupUi(this);
    setStyleSheet(TestingPageStyle::popupSheet());

    fillLists();
    // The popup's reads run off the window's thread, again while another
    // program holds the file; CONFIRM waits for them.
    files = new EditorFileGate(db, ui->btnConfirm, ui->lblDbWait, this);

    auto* codes = new QStringListModel(this);
    ui->txtFunctionalityCode->setCompleter(new QCompleter(codes, this));
    {
        const QSignalBlocker block(ui->txtMfg);
        ui->txtMfg->clear();
    }
    // Read off the window's thread; the text shown or typed stays.
    struct Lists
    {
        QStringList codes, manufacturers;
    };
    files->read<Lists>(
        [](DatabaseHandle& handle) {
            return Lists{handle.getAllUniqueMeterFunctionalityCodes(), handle.searchMeterManufacturers(QString())};
        },
        [this, codes](const Lists& lists) {
            codes->setStringList(lists.codes);
            manufacturers = lists.manufacturers;
            std::sort(manufacturers.begin(), manufacturers.end());
            const QSignalBlocker block(ui->txtMfg);
            const QString shown = ui->txtMfg->currentText();
            ui->txtMfg->clear();
            ui->txtMfg->addItems(manufacturers);
            ui->txtMfg->setCurrentText(shown);
        });

    showMeter(this->meter);

    // The lists are those of the meter's own form, with the given services
    // and sequences current.
    fillServices(this->meter.meterForm, MeterParamsLists::spEntryText(this->spService.name),
                 this->tpService.name);
    selectOrAppend(ui->cmbSpSequence, this->spSequence.sequenceName);
    selectOrAppend(ui->cmbTpSequence, this->tpSequence.sequenceName);
    ui->txtTestReasonNote->setText(this->tpSequence.testReason);
}

u_MeterParams::~u_MeterParams()
{
    delete ui;
}

void u_MeterParams::fillLists()
{
    const QSignalBlocker blockForm(ui->cmbForm);
    const QSignalBlocker blockClass(ui->cmbClass);
    fillCombo(ui->cmbForm, MeterParamsLists::formEntries());
    ui->cmbBase->clear();
    ui->cmbBase->addItems(MeterParamsLists::baseEntries());
    fillCombo(ui->cmbClass, MeterParamsLists::classEntries());
    fillCombo(ui->cmbAccClass, MeterParamsLists::accuracyEntries());
    fillCombo(ui->cmbVoltage, MeterParamsLists::voltageEntries());
}

void u_MeterParams::showMeter(const Meter& shown)
{
    const QSignalBlocker blockClass(ui->cmbClass);
    const QSignalBlocker blockForm(ui->cmbForm);

    ui->dblSpBxTA->setMaximum(MeterParamsLists::testAmpsLimit(shown.meterClass));

    MeterComboValue::selectOrAdd(ui->cmbForm, MeterParamsLists::formText(shown.meterForm), shown.meterForm);
    selectOrAppend(ui->cmbBase, shown.meterBase);
    MeterComboValue::selectOrAdd(ui->cmbVoltage, MeterParamsLists::voltageText(shown.meterVoltage),
                                 shown.meterVoltage);
    ui->dblSpBxKh->setValue(shown.meterKh);
    ui->dblSpBxKt->setValue(shown.meterKt);
    MeterComboValue::selectOrAdd(ui->cmbClass, MeterParamsLists::classText(shown.meterClass), shown.meterClass);
    ui->txtFunctionalityCode->setText(shown.meterFunctionalityCode);
    ui->chkKYZ->setChecked(shown.hasKYZ);
    ui->chkBidirectional->setChecked(shown.isBidirectional);
    ui->chkDemand->setChecked(shown.hasDemand);
    ui->chkVectorialArithmetic->setChecked(shown.vectorialArithmatic);
    ui->dblSpBxTA->setValue(shown.meterTA);
    ui->spnMtrMult->setValue(shown.multiplier);
    ui->txtMfg->setCurrentText(shown.meterManufacturer);
    ui->txtModel->setText(shown.meterModel);
    ui->txtCatNum->setText(shown.meterCatalogNum);
    MeterComboValue::selectOrAdd(ui->cmbAccClass, MeterParamsLists::accuracyText(shown.meterAccuracyClass),
                                 shown.meterAccuracyClass);
}

void u_MeterParams::fillServices(int form, const QString& spEntry, const QString& tpEntry)
{
    {
        const QSignalBlocker blockSp(ui->cmbSpService);
        const QSignalBlocker blockTp(ui->cmbTpService);
        ui->cmbSpService->clear();
        ui->cmbSpService->addItems(MeterParamsLists::spServiceEntries(form));
        selectOrAppend(ui->cmbSpService, spEntry);
        ui->cmbTpService->clear();
        ui->cmbTpService->addItems(MeterParamsLists::tpServiceEntries(form));
        selectOrAppend(ui->cmbTpService, tpEntry);
    }
    on_cmbSpService_currentTextChanged(ui->cmbSpService->currentText());
    on_cmbTpService_currentTextChanged(ui->cmbTpService->currentText());
}

void u_MeterParams::fillSequences(QComboBox* box, const QStringList& names, const QString& selected)
{
    box->clear();
    box->addItems(names);
    MeterComboValue::select(box, selected);
}

void u_MeterParams::on_cmbForm_currentTextChanged(const QString& text)
{
    if (text.isEmpty())
        return;
    const int form = text.toInt();
    // The fields stay until the file answers.
    readLatest<Meter>(
        QStringLiteral("form"), [form](DatabaseHandle& handle) { return MeterParamsLists::meterForForm(handle, form); },
        [this, form](const Meter& library) { showForm(library, form); });
}

void u_MeterParams::showForm(const Meter& library, int form)
{
    showMeter(library);
    const QString entry = MeterParamsLists::spEntryText(spService.name);
    {
        const QSignalBlocker blockSp(ui->cmbSpService);
        const QSignalBlocker blockTp(ui->cmbTpService);
        ui->cmbSpService->clear();
        ui->cmbSpService->addItems(MeterParamsLists::spServiceEntries(form));
        MeterComboValue::select(ui->cmbSpService, entry);
        ui->cmbTpService->clear();
        ui->cmbTpService->addItems(MeterParamsLists::tpServiceEntries(form));
        MeterComboValue::select(ui->cmbTpService, entry);
    }
    on_cmbSpService_currentTextChanged(ui->cmbSpService->currentText());
    on_cmbTpService_currentTextChanged(ui->cmbTpService->currentText());
}

void u_MeterParams::on_cmbSpService_currentTextChanged(const QString& text)
{
    readSequences(false, text, spSequence.sequenceName);
}

void u_MeterParams::on_cmbTpService_currentTextChanged(const QString& text)
{
    readSequences(true, text, tpSequence.sequenceName);
}

void u_MeterParams::readSequences(bool threePhase, const QString& serviceText, const QString& selected)
{
    QComboBox* box = threePhase ? ui->cmbTpSequence : ui->cmbSpSequence;
    const QString kind = threePhase ? QStringLiteral("tp sequences") : QStringLiteral("sp sequences");
    if (serviceText.isEmpty()) {
        // No list to wait for.
        ++asked[kind];
        box->clear();
        return;
    }
    const QString service = threePhase ? serviceText : MeterParamsLists::spServiceName(serviceText);
    const Sequence::SEQUENCE_DEVICE_TYPE type = threePhase ? Sequence::VorelThreePhase : Sequence::VorelSeriesParallel;
    // The list stays until the file answers.
    readLatest<QStringList>(
        kind, [service, type](DatabaseHandle& handle) { return MeterParamsLists::sequenceNames(handle, service, type); },
        [this, box, selected](const QStringList& names) { fillSequences(box, names, selected); });
}

void u_MeterParams::on_cmbClass_currentTextChanged(const QString& text)
{
    ui->dblSpBxTA->setMaximum(text.toInt());
    ui->dblSpBxTA->setValue(MeterParamsLists::defaultTestAmps(text));
}

void u_MeterParams::editSequence(int boardKind, bool newSequence)
{
    const bool threePhase = boardKind == Sequence::VorelThreePhase;
    QComboBox* services = threePhase ? ui->cmbTpService : ui->cmbSpService;
    QComboBox* sequences = threePhase ? ui->cmbTpSequence : ui->cmbSpSequence;

    QPointer<u_EditVorelSeq> editor =
        new u_EditVorelSeq(prefs, newSequence ? QString() : sequences->currentText(), boardKind, this);
    if (newSequence)
        editor->setService(services->currentText());
    const int result = editor->execWhenRead();
    if (!editor)
        return;
    const QString saved = editor->sequence().sequenceName;
    delete editor;
    if (result != QDialog::Accepted)
        return;
    readSequences(threePhase, services->currentText(), saved);
}

void u_MeterParams::on_btnEditSpSequence_clicked()
{
    editSequence(Sequence::VorelSeriesParallel, false);
}

void u_MeterParams::on_btnNewSpSequence_clicked()
{
    editSequence(Sequence::VorelSeriesParallel, true);
}

void u_MeterParams::on_btnEditTpSequence_clicked()
{
    editSequence(Sequence::VorelThreePhase, false);
}

void u_MeterParams::on_btnNewTpSequence_clicked()
{
    editSequence(Sequence::VorelThreePhase, true);
}

void u_MeterParams::on_btnConfirm_clicked()
{
    MeterParamsLists::Fields fields;
    fields.formText = ui->cmbForm->currentText();
    fields.base = ui->cmbBase->currentText();
    fields.voltage = ui->cmbVoltage->currentData().toDouble();
    fields.kh = ui->dblSpBxKh->value();
    fields.kt = ui->dblSpBxKt->value();
    fields.testAmps = ui->dblSpBxTA->value();
    fields.multiplier = ui->spnMtrMult->value();
    fields.classText = ui->cmbClass->currentText();
    fields.accuracyClass = ui->cmbAccClass->currentData().toDouble();
    fields.manufacturer = ui->txtMfg->currentText();
    fields.model = ui->txtModel->text();
    fields.catalogNum = ui->txtCatNum->text();
    fields.hasDemand = ui->chkDemand->isChecked();
    fields.hasKYZ = ui->chkKYZ->isChecked();
    fields.isBidirectional = ui->chkBidirectional->isChecked();
    fields.vectorialArithmetic = ui->chkVectorialArithmetic->isChecked();
    fields.functionalityCode = ui->txtFunctionalityCode->text();

    // Accepted once both sequences could be read.
    using Pair = QPair<Sequence, Sequence>;
    const QString spName = ui->cmbSpSequence->currentText();
    const QString tpName = ui->cmbTpSequence->currentText();
    readLatest<Pair>(
        QStringLiteral("confirm"),
        [spName, tpName](DatabaseHandle& handle) {
            return Pair(handle.getSequence(spName, Sequence::VorelSeriesParallel),
                        handle.getSequence(tpName, Sequence::VorelThreePhase));
        },
        [this, fields](const Pair& read) {
            meter = MeterParamsLists::confirmedMeter(meter, fields);
            spService = getService(MeterParamsLists::spServiceName(ui->cmbSpService->currentText()));
            spSequence = read.first;
            tpService = getService(ui->cmbTpService->currentText());
            tpSequence = read.second;
            const QString note = ui->txtTestReasonNote->text();
            spSequence.testReason = note;
            tpSequence.testReason = note;
            accept();
        });
}

void u_MeterParams::on_btnCancel_clicked()
{
    reject();
}
