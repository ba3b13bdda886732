/*
 * Lets the user edit two sets of defaults, one by meter form and one by HLN code, on two tabs with
 * matching fields. Form defaults are read and written through jobs given to files, whose answers
 * arrive in callbacks; formAsked, formShown and writing keep late answers and half-loaded fields
 * from being used. HLN codes come straight from the code table of db, reloaded before use.
 * Choosing a form or code fills the fields, and saving reads them back. Changing a form or class
 * also fires slots that overwrite other fields, so fields are filled in a fixed order.
 */
#include "import/dialogs/u_Defaults.h"

#include "database/DatabaseHandle.h"
#include "import/DefaultsEditorRules.h"
#include "import/FormDefaultStore.h"
#include "import/dialogs/u_ComboBoxDelegate.h"
#include "records/Meter.h"
#include "ui/database/PageFileAccess.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PopupRegistry.h"
#include "ui/shell/PromptService.h"
#include "ui_u_Defaults.h"

#include <QCollator>
#include <QCompleter>
#include <QStringListModel>

#include <algorithm>
#include <memory>

namespace {

using Rules = DefaultsEditorRules;

// Appends the items (the first becomes current).
void appendItems(QComboBox* box, const QVector<Rules::Item>& items)
{
    box->clear();
    for (const Rules::Item& item : items)
        box->addItem(item.text, item.data);
}

// Puts each item at the top, lowest first, so the list shows them in the
// given order and its current item is the bottom one.
void insertItemsAtTop(QComboBox* box, const QVector<Rules::Item>& items)
{
    // With items A, B, C the insertions run C, B, A. C becomes current as the first entry of the
    // empty box and is pushed down to row 2 by the others.
    box->clear();
    for (auto it = items.crbegin(); it != items.crend(); ++it)
        box->insertItem(0, it->text, it->data);
}

// Selects the item showing a stored value; a value missing from the list
// is added in its place, so that a save writes back what is stored.
void selectOrAdd(QComboBox* box, const Rules::Item& item, int index)
{
    // A negative index means that the lookup found nothing. The numbers behind the present items
    // are collected so that Rules can pick the row where the missing value belongs, and the new
    // item is then selected like a listed one.
    if (index < 0) {
        QVector<double> shown;
        for (int i = 0; i < box->count(); ++i)
            shown.append(box->itemData(i).toDouble());
        index = Rules::rowForMissingValue(shown, item.data.toDouble());
        box->insertItem(index, item.text, item.data);
    }
    box->setCurrentIndex(index);
}

void selectVoltage(QComboBox* box, double voltage)
{
    // The lookup compares the number held as item data, not the text shown.
    selectOrAdd(box, Rules::voltageItem(voltage), box->findData(voltage, Qt::UserRole, Qt::MatchExactly));
}

void selectAccuracyClass(QComboBox* box, double accuracyClass)
{
    // Unlike the voltage, this is looked up by text: the number is first turned into an item by
    // Rules, so a match depends on the list's texts being written the same way.
    const Rules::Item item = Rules::accuracyClassItem(accuracyClass);
    selectOrAdd(box, item, box->findText(item.text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void selectClass(QComboBox* box, int meterClass)
{
    const Rules::Item item = Rules::classItem(meterClass);
    selectOrAdd(box, item, box->findText(item.text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// A preset's values: a voltage not listed selects the first item, a class
// not listed changes nothing.
void selectPresetVoltage(QComboBox* box, double voltage)
{
    box->setCurrentIndex(std::max(0, box->findData(voltage, Qt::UserRole, Qt::MatchExactly)));
}

// No change when the text is not an item.
void selectText(QComboBox* box, const QString& text)
{
    // The index is tested because setCurrentIndex(-1) would clear the selection instead of keeping
    // it.
    const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        box->setCurrentIndex(index);
}

int findIgnoringCase(const QComboBox* box, const QString& text)
{
    // Returns the first match when several entries differ in letter case alone, and -1 when there
    // is none.
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A stored value beyond the box's range widens the range rather than being
// cut to it.
void setStoredValue(QDoubleSpinBox* box, double value)
{
    // The limits move before the value is set, since the spin box would clamp it: with a maximum
    // of 100, a stored 120 first raises the maximum to 120 and then shows as 120.
    if (value > box->maximum())
        box->setMaximum(value);
    if (value < box->minimum())
        box->setMinimum(value);
    box->setValue(value);
}

void applyTestAmps(QDoubleSpinBox* box, const Rules::TestAmps& amps)
{
    // The maximum comes first. Going from a maximum of 30 to one of 50, setting the value 50
    // before it would leave 30. This also takes back a maximum that setStoredValue() had widened
    // for an earlier record.
    box->setMaximum(amps.maximum);
    box->setValue(amps.value);
}

} // namespace

// Connects the slots, fills both tabs from a default record, then loads the codes and the stored
// forms. The slots are live while the lists are being filled, so the order of the statements
// decides which values remain in the fields.
u_Defaults::u_Defaults(const KelmPreferences& prefs, QWidget* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_Defaults)
    , highlightColor(QStringLiteral("#ab88bf"))
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    // Uses the same database file as db, but runs its work as jobs with callbacks; it is a child
    // of the dialog and goes with it.
    files = new PageFileAccess(db.getDbPath(), QString(), nullptr, this);
    files->sayWaitsIn(ui->lblFileWait);

    // The signal carries an index and the slots want the text. For a cleared list the index is -1
    // and itemText() gives an empty string, which the slots therefore have to accept.
    connect(ui->cmbFormDefaults, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { on_cmbFormDefaults_currentIndexChanged(ui->cmbFormDefaults->itemText(i)); });
    connect(ui->cmbMtrClass, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { on_cmbMtrClass_currentIndexChanged(ui->cmbMtrClass->itemText(i)); });
    connect(ui->cmbForm_CHC, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { on_cmbForm_CHC_currentIndexChanged(ui->cmbForm_CHC->itemText(i)); });
    connect(ui->cmbMtrClass_CHC, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { on_cmbMtrClass_CHC_currentIndexChanged(ui->cmbMtrClass_CHC->itemText(i)); });
    connect(ui->cmbHLNCode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { on_cmbHLNCode_currentIndexChanged(ui->cmbHLNCode->itemText(i)); });

    // Both tabs start from the record defaults.
    const MeterLibrary record;
    ui->labelSavedFormDefaults->setText(tr("No Set Default"));
    ui->labelSavedFormDefaults->setStyleSheet(plainStyle());
    ui->cmbFormDefaults->setStyleSheet(plainStyle());

    appendItems(ui->cmbMtrBase, Rules::baseItems());
    selectText(ui->cmbMtrBase, record.meterBase);
    // Filling and selecting the class runs its slot, which sets the maximum and value of spnMtrTA.
    // The record's own test amps are set further down for that reason.
    insertItemsAtTop(ui->cmbMtrClass, Rules::classItems());
    insertItemsAtTop(ui->cmbVoltage, Rules::voltageItems());
    insertItemsAtTop(ui->cmbMtrAccClass, Rules::accuracyClassItems());
    selectAccuracyClass(ui->cmbMtrAccClass, record.meterAccuracyClass);
    selectVoltage(ui->cmbVoltage, record.meterVoltage);
    selectClass(ui->cmbMtrClass, record.meterClass);
    ui->txtFunctionalityCode->setText(record.meterFunctionalityCode);
    ui->chkMtrKYZ->setChecked(record.hasKYZ);
    ui->chkMtrBidirectional->setChecked(record.isBidirectional);
    ui->chkMtrDemand->setChecked(record.hasDemand);
    ui->chkMtrVecArith->setChecked(record.vectorialArithmatic);
    ui->spnMtrMult->setValue(record.multiplier);
    ui->spnMtrKh->setValue(record.meterKh);
    ui->spnMtrKt->setValue(record.meterKt);
    ui->spnMtrTA->setValue(record.meterTA);

    // The first item added becomes current and fires the form slot, which writes that form's
    // preset into this tab. The record's values follow and replace it.
    appendItems(ui->cmbForm_CHC, Rules::formItems());
    appendItems(ui->cmbMtrBase_CHC, Rules::baseItems());
    selectText(ui->cmbMtrBase_CHC, record.meterBase);
    insertItemsAtTop(ui->cmbMtrClass_CHC, Rules::classItems());
    insertItemsAtTop(ui->cmbVoltage_CHC, Rules::voltageItems());
    insertItemsAtTop(ui->cmbMtrAccClass_CHC, Rules::accuracyClassItems());
    selectAccuracyClass(ui->cmbMtrAccClass_CHC, record.meterAccuracyClass);
    selectVoltage(ui->cmbVoltage_CHC, record.meterVoltage);
    selectClass(ui->cmbMtrClass_CHC, record.meterClass);
    ui->txtFunctionalityCode_CHC->setText(record.meterFunctionalityCode);
    ui->chkMtrKYZ_CHC->setChecked(record.hasKYZ);
    ui->chkMtrBidirectional_CHC->setChecked(record.isBidirectional);
    ui->chkMtrDemand_CHC->setChecked(record.hasDemand);
    ui->chkMtrVecArith_CHC->setChecked(record.vectorialArithmatic);
    ui->spnMtrMult_CHC->setValue(record.multiplier);
    ui->spnMtrKh_CHC->setValue(record.meterKh);
    ui->spnMtrKt_CHC->setValue(record.meterKt);
    ui->spnMtrTA_CHC->setValue(record.meterTA);

    updateHlnDefaultCombox();
    // Besides filling the list, this starts the read of the first form's default, so saving and
    // deleting stay disabled until that answer has arrived.
    updateFormDefaultCombox();

    setWindowTitle(tr("Defaults Settings"));
    ui->tabWidget->setCurrentIndex(0);

    // The codes for completion arrive later, in the callback; until then the two text fields have
    // no suggestions from the database.
    files->read<QStringList>([](DatabaseHandle& handle) { return handle.getAllUniqueMeterFunctionalityCodes(); },
                             [this](const QStringList& codes) {
                                 setFormFunctionalityCompleter(codes);
                                 auto* codesModel = new QStringListModel(codes, this);
                                 ui->txtFunctionalityCode_CHC->setCompleter(new QCompleter(codesModel, this));
                             });

    // The box must be editable before setCompleter(), which has no effect on a combo box without a
    // line edit.
    ui->cmbHLNCode->setEditable(true);
    // Works on the box's own model, so codes added or removed by a later refill are offered or
    // dropped without a new completer. It suggests with regard to letter case, while
    // findIgnoringCase() accepts a code in another case.
    auto* codeCompleter = new QCompleter(ui->cmbHLNCode->model(), this);
    codeCompleter->setCaseSensitivity(Qt::CaseSensitive);
    codeCompleter->setFilterMode(Qt::MatchStartsWith);
    ui->cmbHLNCode->setCompleter(codeCompleter);
    // Typing runs the same slot as choosing from the list, so the custom codes are reloaded and
    // the fields refreshed at each change of the text. Picking an entry can run the slot twice,
    // once by index and once by text; the slot must stay harmless when repeated.
    connect(ui->cmbHLNCode, &QComboBox::editTextChanged, this, &u_Defaults::on_cmbHLNCode_currentIndexChanged);

    db.getCodeTables().ensureCustomCodeFile();
    db.getCodeTables().loadCustomCodes();
    // Now the box has a line edit, so a text that matches no entry can be put back by
    // setEditText(), which does nothing on a box that is not editable.
    updateHlnDefaultCombox();
}

u_Defaults::~u_Defaults()
{
    delete ui;
}

void u_Defaults::registerWithMainWindow()
{
    // The dialog lives inside the callback, so an opening starts with fresh fields and exec()
    // holds the callback until it is closed. The widget handed in is not used as parent.
    PopupRegistry::registerPopup(QStringLiteral("u_Defaults"), [](const KelmPreferences& p, QWidget*) {
        u_Defaults dialog(p, nullptr);
        dialog.exec();
        return false;
    });
}

bool u_Defaults::readsFile() const
{
    // True while a write is unanswered, files waits, the chosen form's default has not been shown
    // yet, or a save or delete holds the dialog.
    return files->writesUnanswered() > 0 || files->waits() || !formShown || writing;
}

QString u_Defaults::highlightStyle()
{
    // Must stay the same colour as highlightColor, set in the constructor, or the labels and the
    // list entries would differ.
    return QStringLiteral("color: ") + QColor(QStringLiteral("#ab88bf")).name() + QLatin1Char(';');
}

QString u_Defaults::plainStyle()
{
    return QStringLiteral("color: black;");
}

void u_Defaults::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
}

void u_Defaults::on_btnCancel_clicked()
{
    // Goes through reject() so that the check on writing applies to the button as well.
    reject();
}

void u_Defaults::reject()
{
    // Escape ends here too. While a write is running the request is ignored, because its callback
    // still uses this dialog and reports the result in it.
    if (!writing)
        Iu_Popup::reject();
}

void u_Defaults::setFormFunctionalityCompleter(const QStringList& codes)
{
    auto* model = new QStringListModel(codes, this);
    ui->txtFunctionalityCode->setCompleter(new QCompleter(model, this));
}

void u_Defaults::enableFormButtons()
{
    // Has to be called after a change of formShown or writing, as the buttons do not follow them
    // by themselves. Saving and deleting need a form whose fields are loaded; cancelling needs no
    // more than that nothing is being written.
    ui->btnSaveFormDefault->setEnabled(formShown && !writing);
    ui->btnDeleteFormDefault->setEnabled(formShown && !writing);
    ui->btnCancel->setEnabled(!writing);
}

void u_Defaults::on_cmbMtrClass_currentIndexChanged(const QString& className)
{
    // Replaces the test amps whenever the class changes, so code that sets both must set the class
    // first.
    applyTestAmps(ui->spnMtrTA, Rules::testAmpsForClass(className));
}

void u_Defaults::on_cmbMtrClass_CHC_currentIndexChanged(const QString& className)
{
    applyTestAmps(ui->spnMtrTA_CHC, Rules::testAmpsForClass(className));
}

void u_Defaults::on_cmbFormDefaults_currentIndexChanged(const QString& form)
{
    // Numbers the requests so that a late answer can be recognised. Choosing one form as request 1
    // and another as request 2 leaves formAsked at 2; the answer to request 1 then finds 1 != 2
    // and is dropped, instead of filling the fields with the wrong form's values.
    const int asked = ++formAsked;
    // The emptied list (no form) has no stored default: its preset at once.
    if (form.isEmpty()) {
        // The counter has already moved on, so an answer still due for the previous form is
        // dropped as well.
        showFormDefault(form, MeterLibrary());
        return;
    }
    // Until the answer is in, the fields still show the previous form; with the buttons disabled
    // they cannot be saved under the new one.
    formShown = false;
    enableFormButtons();
    files->read<MeterLibrary>([form](DatabaseHandle& handle) { return handle.getMeterLibraryForm(form); },
                              [this, form, asked](const MeterLibrary& stored) {
                                  if (asked != formAsked)
                                      return;
                                  showFormDefault(form, stored);
                                  formShown = true;
                                  enableFormButtons();
                              });
}

void u_Defaults::showFormDefault(const QString& form, const MeterLibrary& stored)
{
    // A key of 0 stands for no stored default, in which case the fields come from the preset of
    // the form number. Text that is not a number, the empty one included, asks for the preset of
    // form 0.
    if (stored.recordKey != 0) {
        showStoredFormDefault(stored);
        return;
    }
    const Rules::PresetValues preset = Rules::presetValues(form.toInt());
    // The class goes in before the test amps: its slot sets spnMtrTA for the class, and the
    // preset's own test amps then replace that at the end.
    selectText(ui->cmbMtrClass, Rules::classText(preset.meterClass));
    selectPresetVoltage(ui->cmbVoltage, preset.voltage);
    ui->spnMtrKh->setValue(preset.kh);
    ui->spnMtrKt->setValue(preset.kh);
    ui->txtFunctionalityCode->clear();
    ui->chkMtrKYZ->setChecked(false);
    ui->chkMtrBidirectional->setChecked(false);
    ui->chkMtrDemand->setChecked(false);
    ui->chkMtrVecArith->setChecked(false);
    ui->spnMtrMult->setValue(1);
    applyTestAmps(ui->spnMtrTA, preset.testAmps);
    ui->labelSavedFormDefaults->setText(tr("No Set Default"));
    ui->labelSavedFormDefaults->setStyleSheet(plainStyle());
    ui->cmbFormDefaults->setStyleSheet(plainStyle());
    // There is no stored record to delete; showStoredFormDefault() brings the button back.
    ui->btnDeleteFormDefault->hide();
}

void u_Defaults::showStoredFormDefault(const MeterLibrary& stored)
{
    ui->labelSavedFormDefaults->setText(tr("Custom Default"));
    ui->labelSavedFormDefaults->setStyleSheet(highlightStyle());
    ui->cmbFormDefaults->setStyleSheet(highlightStyle());
    ui->btnDeleteFormDefault->show();
    // The lists are rebuilt so that a value which selectOrAdd() inserted for an earlier form does
    // not remain on offer for this one.
    appendItems(ui->cmbMtrBase, Rules::baseItems());
    selectText(ui->cmbMtrBase, stored.meterBase);
    insertItemsAtTop(ui->cmbMtrClass, Rules::classItems());
    insertItemsAtTop(ui->cmbVoltage, Rules::voltageItems());
    insertItemsAtTop(ui->cmbMtrAccClass, Rules::accuracyClassItems());
    selectAccuracyClass(ui->cmbMtrAccClass, stored.meterAccuracyClass);
    selectVoltage(ui->cmbVoltage, stored.meterVoltage);
    // Stored values are selected with insertion of missing ones, where a preset merely picks among
    // the listed items.
    selectClass(ui->cmbMtrClass, stored.meterClass);
    ui->txtFunctionalityCode->setText(stored.meterFunctionalityCode);
    ui->chkMtrKYZ->setChecked(stored.hasKYZ);
    ui->chkMtrBidirectional->setChecked(stored.isBidirectional);
    ui->chkMtrDemand->setChecked(stored.hasDemand);
    ui->chkMtrVecArith->setChecked(stored.vectorialArithmatic);
    ui->spnMtrMult->setValue(stored.multiplier);
    ui->spnMtrKh->setValue(stored.meterKh);
    ui->spnMtrKt->setValue(stored.meterKt);
    // Set after the class, whose slot has just put the class's own maximum and value in the box; a
    // stored value above that maximum widens it.
    setStoredValue(ui->spnMtrTA, stored.meterTA);
}

void u_Defaults::on_cmbForm_CHC_currentIndexChanged(const QString& form)
{
    // Needs no read of the database, so the preset is in place when the slot returns.
    // showCodeRecord() and showDefaultCode() rely on that when they choose the form first and the
    // other fields after it.
    const Rules::PresetValues preset = Rules::presetValues(form.toInt());
    selectText(ui->cmbMtrClass_CHC, Rules::classText(preset.meterClass));
    selectPresetVoltage(ui->cmbVoltage_CHC, preset.voltage);
    ui->spnMtrKh_CHC->setValue(preset.kh);
    ui->spnMtrKt_CHC->setValue(preset.kh);
    ui->txtFunctionalityCode_CHC->clear();
    ui->chkMtrKYZ_CHC->setChecked(false);
    ui->chkMtrBidirectional_CHC->setChecked(false);
    ui->chkMtrDemand_CHC->setChecked(false);
    ui->chkMtrVecArith_CHC->setChecked(false);
    ui->spnMtrMult_CHC->setValue(1);
    applyTestAmps(ui->spnMtrTA_CHC, preset.testAmps);
}

MeterLibrary u_Defaults::getMeterLibraryFromUi() const
{
    MeterLibrary m;
    // Text that is not a number gives form 0.
    m.meterForm = ui->cmbFormDefaults->currentText().trimmed().toInt();
    m.meterBase = ui->cmbMtrBase->currentText().trimmed();
    // Voltage and class are taken from the item data, so the wording of an item does not matter.
    // Without a selection the data is invalid and reads as 0.
    m.meterVoltage = ui->cmbVoltage->currentData().toDouble();
    m.meterClass = ui->cmbMtrClass->currentData().toInt();
    // Here the text itself is parsed, so the item texts of this list have to be plain numbers.
    m.meterAccuracyClass = ui->cmbMtrAccClass->currentText().toDouble();
    m.multiplier = ui->spnMtrMult->value();
    m.meterTA = ui->spnMtrTA->value();
    m.meterKh = ui->spnMtrKh->value();
    m.meterKt = ui->spnMtrKt->value();
    m.meterFunctionalityCode = ui->txtFunctionalityCode->text().trimmed();
    m.hasKYZ = ui->chkMtrKYZ->isChecked();
    m.isBidirectional = ui->chkMtrBidirectional->isChecked();
    m.hasDemand = ui->chkMtrDemand->isChecked();
    m.vectorialArithmatic = ui->chkMtrVecArith->isChecked();
    return m;
}

HlnCodeRecord u_Defaults::getCodeRecordFromUi() const
{
    HlnCodeRecord r;
    // Taken from the edit line, so it may be a code that is not in the list yet.
    r.code = ui->cmbHLNCode->currentText().trimmed();
    r.form = ui->cmbForm_CHC->currentText().trimmed().toInt();
    r.base = ui->cmbMtrBase_CHC->currentText().trimmed();
    r.voltage = ui->cmbVoltage_CHC->currentData().toDouble();
    r.accuracyClass = ui->cmbMtrAccClass_CHC->currentText().toDouble();
    r.meterClass = ui->cmbMtrClass_CHC->currentData().toInt();
    // The conversion drops a fraction: 2.9 would become 2.
    r.multiplier = static_cast<int>(ui->spnMtrMult_CHC->value());
    r.testAmps = ui->spnMtrTA_CHC->value();
    r.kh = ui->spnMtrKh_CHC->value();
    r.kt = ui->spnMtrKt_CHC->value();
    r.functionalityCode = ui->txtFunctionalityCode_CHC->text().trimmed();
    r.kyzCapable = ui->chkMtrKYZ_CHC->isChecked();
    r.bidirectional = ui->chkMtrBidirectional_CHC->isChecked();
    r.demandCapable = ui->chkMtrDemand_CHC->isChecked();
    r.vectorialArithmetic = ui->chkMtrVecArith_CHC->isChecked();
    r.model = ui->txtModel_CHC->text().trimmed();
    r.manufacturer = ui->cmbManufacturer_CHC->currentText().trimmed();
    return r;
}

void u_Defaults::updateFormDefaultCombox()
{
    // Refilling fires the form slot for the emptied list and again for the first form, which
    // starts a read. A caller that wants another form shown sets the index afterwards; the newer
    // request then makes the first one's answer stale.
    appendItems(ui->cmbFormDefaults, Rules::formItems());
    files->read<QStringList>([](DatabaseHandle& handle) { return handle.getAllMeterLibraryByForm(); },
                             [this](const QStringList& stored) { showStoredForms(stored); });
}

void u_Defaults::showStoredForms(const QStringList& stored)
{
    // The answer may come after the user has moved on, so the style is decided by the text that is
    // current now, not by the one at the time of the request.
    ui->cmbFormDefaults->setItemDelegate(new u_ComboBoxDelegate(stored, highlightColor, ui->cmbFormDefaults));
    ui->cmbFormDefaults->setStyleSheet(stored.contains(ui->cmbFormDefaults->currentText()) ? highlightStyle()
                                                                                          : plainStyle());
}

void u_Defaults::on_btnSaveFormDefault_clicked()
{
    // Index, record and form are captured before the job starts; neither the job nor its callback
    // has to read the fields again, and the index is needed because the refill resets the list.
    const int index = ui->cmbFormDefaults->currentIndex();
    const MeterLibrary record = getMeterLibraryFromUi();
    const QString form = QString::number(record.meterForm);
    // Read and written in one job, asked again while the file is held.
    const auto changed = std::make_shared<bool>(false);
    // Locks the buttons and reject() before the job is handed over; the callback releases them
    // whether the save succeeded or not.
    writing = true;
    enableFormButtons();
    files->write(
        [record, form, changed](DatabaseHandle& handle) {
            // A read that met a hold returns a record all the same, which could pass for a missing
            // default. The counter shows the difference: if it was 3 before and is 4 after the
            // read, the record is discarded and heldRead() is returned in place of a save.
            const int heldBefore = handle.heldAnswers();
            const MeterLibrary stored = handle.getMeterLibraryForm(form);
            if (handle.heldAnswers() != heldBefore)
                return PageFileAccess::heldRead();
            *changed = !(record == stored);
            // An unchanged record is not written and counts as success. The shared flag carries
            // this to the callback, which says "Successfully Changed" after a write and
            // "Successfully saved" when there was nothing to write.
            return *changed ? FormDefaultStore::save(handle, stored, record) : ErrorCodeString();
        },
        [this, index, form, changed](const ErrorCodeString& saved) {
            writing = false;
            enableFormButtons();
            const QString title = tr("Form Defaults");
            if (!saved.isOk())
                PromptService::instance().showWarning(this, title, tr("Failed to save: ") + saved.toString());
            else if (*changed)
                PromptService::instance().showMessage(this, title, tr("Successfully Changed: ") + form);
            else
                PromptService::instance().showMessage(this, title, tr("Successfully saved: ") + form);
            updateFormDefaultCombox();
            // Returns to the form that was being edited, since the refill made the first one
            // current. If that was the first form already, no signal follows and the read started
            // by the refill supplies the fields.
            ui->cmbFormDefaults->setCurrentIndex(index);
        });
}

void u_Defaults::on_btnDeleteFormDefault_clicked()
{
    const QString form = ui->cmbFormDefaults->currentText().trimmed();
    const int index = ui->cmbFormDefaults->currentIndex();
    // Set although this first job merely reads: the dialog must not close or start another save
    // before the answer is handled.
    writing = true;
    enableFormButtons();
    files->read<MeterLibrary>(
        [form](DatabaseHandle& handle) { return handle.getMeterLibraryForm(form); },
        [this, form, index](const MeterLibrary& stored) {
            // Released before the messages, so that leaving early, for a missing default or the
            // answer No, does not keep the dialog locked.
            writing = false;
            enableFormButtons();
            if (stored.recordKey == 0) {
                PromptService::instance().showMessage(
                    this, tr("Delete"), tr("Unable to delete ") + form + tr(" default. Default not in Database."));
                return;
            }
            if (!PromptService::instance().askYesNo(
                    this, tr("Confirm delete"),
                    tr("Are you sure you want to delete Form Default ") + form + QLatin1Char('?'), tr("Yes"),
                    tr("No")))
                return;
            // Locked again for the second job. It works on the record just read, not on the values
            // in the fields, which the user may have edited without saving.
            writing = true;
            enableFormButtons();
            files->write([stored](DatabaseHandle& handle) { return handle.markAsDirty(stored); },
                         [this, index](const ErrorCodeString& deleted) {
                             writing = false;
                             enableFormButtons();
                             if (!deleted.isOk())
                                 PromptService::instance().showWarning(this, tr("Delete"),
                                                                       tr("Failed to delete: ") + deleted.toString());
                             updateFormDefaultCombox();
                             ui->cmbFormDefaults->setCurrentIndex(index);
                         });
        });
}

void u_Defaults::updateHlnDefaultCombox()
{
    HlnCodeTable& tables = db.getCodeTables();
    tables.ensureCustomCodeFile();
    tables.loadCustomCodes();
    // Remembered before the list is cleared, because clearing also empties the edit line; a
    // half-typed code would otherwise be lost.
    const QString kept = ui->cmbHLNCode->currentText().trimmed();
    QStringList codes = tables.customCodes();
    QCollator order;
    order.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(codes.begin(), codes.end(), order);

    // Custom codes that also exist as default codes; the delegate paints these in the highlight
    // colour.
    QStringList overriding;
    for (const QString& code : qAsConst(codes))
        if (Rules::isDefaultCode(tables, code))
            overriding.append(code.trimmed());
    {
        // Without the blocker, clearing and filling would run the code slot for entries that are
        // current just in passing, and overwrite the fields with their values.
        const QSignalBlocker blocker(ui->cmbHLNCode);
        ui->cmbHLNCode->clear();
        ui->cmbHLNCode->addItems(codes);
        ui->cmbHLNCode->setItemDelegate(new u_ComboBoxDelegate(overriding, highlightColor, ui->cmbHLNCode));
    }
    // With "ab1" typed and "AB1" in the list, the entry is selected; a text without a match goes
    // back into the edit line as it was.
    const int found = findIgnoringCase(ui->cmbHLNCode, kept);
    if (found >= 0)
        ui->cmbHLNCode->setCurrentIndex(found);
    else
        ui->cmbHLNCode->setEditText(kept);
    // Called directly because the signals were blocked during the refill, and selecting the entry
    // that is already current sends none.
    on_cmbHLNCode_currentIndexChanged(ui->cmbHLNCode->currentText());
}

void u_Defaults::on_cmbHLNCode_currentIndexChanged(const QString& text)
{
    HlnCodeTable& tables = db.getCodeTables();
    tables.ensureCustomCodeFile();
    tables.loadCustomCodes();
    const QString code = text.trimmed();
    HlnCodeRecord record;
    // A custom record takes precedence over a default code of the same name. A code that is both
    // gets the override label and the highlight, one that is custom alone is shown plain, and the
    // delete button appears for these two cases.
    const bool custom = tables.findCustomCode(code, &record);
    const bool isDefault = Rules::isDefaultCode(tables, code);
    ui->cmbHLNCode->setStyleSheet(custom && isDefault ? highlightStyle() : plainStyle());

    if (custom) {
        ui->labelSaveHLNDefaults->setText(isDefault ? tr("Custom Override of Default: ") : tr("Custom HLN Code: "));
        ui->labelSaveHLNDefaults->setStyleSheet(isDefault ? highlightStyle() : plainStyle());
        ui->btnDeleteCodeDefault_CHC->show();
        showCodeRecord(record);
    } else if (isDefault) {
        ui->btnDeleteCodeDefault_CHC->hide();
        ui->labelSaveHLNDefaults->setText(tr("Default HLN Code: "));
        ui->labelSaveHLNDefaults->setStyleSheet(highlightStyle());
        showDefaultCode(code);
        ui->cmbHLNCode->setStyleSheet(plainStyle());
    } else {
        // The fields keep their values for an unknown code, so someone typing a new one can save
        // it with what is on screen.
        ui->btnDeleteCodeDefault_CHC->hide();
        ui->labelSaveHLNDefaults->setText(tr("No Set Default"));
        ui->labelSaveHLNDefaults->setStyleSheet(plainStyle());
        ui->cmbHLNCode->setStyleSheet(plainStyle());
    }
}

void u_Defaults::showCodeRecord(const HlnCodeRecord& record)
{
    // The form first: its preset resets the other fields, set after it.
    selectText(ui->cmbForm_CHC, QString::number(record.form));
    // Set field by field even though the form's preset has run, and needed also because choosing
    // the form that is already current sends no signal and resets nothing.
    selectText(ui->cmbMtrBase_CHC, record.base);
    selectVoltage(ui->cmbVoltage_CHC, record.voltage);
    selectAccuracyClass(ui->cmbMtrAccClass_CHC, record.accuracyClass);
    selectClass(ui->cmbMtrClass_CHC, record.meterClass);
    ui->txtFunctionalityCode_CHC->setText(record.functionalityCode);
    ui->chkMtrKYZ_CHC->setChecked(record.kyzCapable);
    ui->chkMtrBidirectional_CHC->setChecked(record.bidirectional);
    ui->chkMtrDemand_CHC->setChecked(record.demandCapable);
    ui->chkMtrVecArith_CHC->setChecked(record.vectorialArithmetic);
    ui->spnMtrMult_CHC->setValue(record.multiplier);
    ui->spnMtrKh_CHC->setValue(record.kh);
    ui->spnMtrKt_CHC->setValue(record.kt);
    // Follows the class for the same reason as on the other tab: the class slot would replace the
    // recorded test amps and their maximum.
    setStoredValue(ui->spnMtrTA_CHC, record.testAmps);
    ui->txtModel_CHC->setText(record.model);
    showManufacturer(record.manufacturer);
}

void u_Defaults::showDefaultCode(const QString& code)
{
    // The code is applied to a blank Meter, so no value of the code shown before gets into the
    // result.
    const Meter m = db.getCodeTables().applyCodeToMeter(Meter(), code);
    selectText(ui->cmbForm_CHC, QString::number(m.meterForm));
    selectText(ui->cmbMtrBase_CHC, m.meterBase);
    selectVoltage(ui->cmbVoltage_CHC, m.meterVoltage);
    selectClass(ui->cmbMtrClass_CHC, m.meterClass);
    ui->spnMtrKh_CHC->setValue(m.meterKh);
    ui->spnMtrKt_CHC->setValue(m.meterKt);
    setStoredValue(ui->spnMtrTA_CHC, m.meterTA);
    // These fields are reset by hand, as the form slot that would do it does not run when the form
    // stays the same.
    ui->txtFunctionalityCode_CHC->clear();
    ui->spnMtrMult_CHC->setValue(1);
    ui->chkMtrKYZ_CHC->setChecked(false);
    ui->chkMtrBidirectional_CHC->setChecked(false);
    ui->chkMtrDemand_CHC->setChecked(false);
    ui->chkMtrVecArith_CHC->setChecked(false);
    ui->txtModel_CHC->clear();
    showManufacturer(m.meterManufacturer);
}

void u_Defaults::showManufacturer(const QString& manufacturer)
{
    QComboBox* box = ui->cmbManufacturer_CHC;
    // An empty name must clear both the selection and the text, or the previous code's
    // manufacturer would be saved with this one.
    if (manufacturer.isEmpty()) {
        box->setCurrentIndex(-1);
        box->clearEditText();
        return;
    }
    const int found = findIgnoringCase(box, manufacturer);
    if (found >= 0) {
        box->setCurrentIndex(found);
        return;
    }
    // A name that is not in the list is kept as free text. The cursor goes to the start so that a
    // long name shows its beginning.
    box->setEditText(manufacturer);
    if (box->lineEdit())
        box->lineEdit()->setCursorPosition(0);
}

// Refreshes the table before a save or delete, so that the change is applied to the codes as they
// are stored now. On failure it has already told the user, with the caller's prefix, and the
// caller just has to stop.
bool u_Defaults::reloadCustomCodesFor(const QString& failurePrefix)
{
    HlnCodeTable& tables = db.getCodeTables();
    tables.ensureCustomCodeFile();
    const ErrorCodeString loaded = tables.loadCustomCodes();
    if (loaded.isOk())
        return true;
    PromptService::instance().showWarning(this, tr("Custom HLN Code"), failurePrefix + loaded.toString());
    return false;
}

void u_Defaults::on_btnSaveCodeDefault_CHC_clicked()
{
    const QString title = tr("Custom HLN Code");
    if (!reloadCustomCodesFor(tr("Failed to save: ")))
        return;
    const QString code = ui->cmbHLNCode->currentText().trimmed();
    // Checked after trimming, so a code made of blanks is refused too.
    if (code.isEmpty()) {
        PromptService::instance().showWarning(this, title, tr("HLN Code is empty."));
        return;
    }
    HlnCodeRecord record = getCodeRecordFromUi();
    record.code = code;
    const ErrorCodeString saved = db.getCodeTables().saveCustomCode(record);
    if (!saved.isOk()) {
        PromptService::instance().showWarning(this, title, tr("Failed to save: ") + saved.toString());
        return;
    }
    updateHlnDefaultCombox();
    // The saved code may be listed in another letter case than it was typed, hence the lookup that
    // ignores case.
    const int found = findIgnoringCase(ui->cmbHLNCode, code);
    if (found < 0) {
        ui->cmbHLNCode->setEditText(code);
    } else {
        // The refill has already shown this code's record; the blocker keeps the selection from
        // running the slot once more.
        const QSignalBlocker blocker(ui->cmbHLNCode);
        ui->cmbHLNCode->setCurrentIndex(found);
    }
    PromptService::instance().showMessage(this, title, tr("Successfully saved: ") + code);
}

void u_Defaults::on_btnDeleteCodeDefault_CHC_clicked()
{
    if (!reloadCustomCodesFor(tr("Failed to delete: ")))
        return;
    const QString code = ui->cmbHLNCode->currentText().trimmed();
    if (code.isEmpty()) {
        PromptService::instance().showMessage(this, tr("Delete"), tr("No HLN Code selected."));
        return;
    }
    if (!PromptService::instance().askYesNo(this, tr("Confirm delete"),
                                            tr("Are you sure you want to delete Custom HLN Code ") + code
                                                + QLatin1Char('?'),
                                            tr("Yes"), tr("No")))
        return;
    // The table's keys are upper case; the code is found whatever its case.
    const ErrorCodeString deleted = db.getCodeTables().deleteCustomCode(code.toUpper());
    if (!deleted.isOk()) {
        PromptService::instance().showWarning(this, tr("Custom HLN Code"), tr("Failed to delete: ") + deleted.toString());
        return;
    }
    // The refill no longer finds the deleted code in the list, so its text stays in the edit line
    // and its look is decided anew.
    updateHlnDefaultCombox();
    ui->labelSaveHLNDefaults->setText(tr("No Set Default"));
    ui->labelSaveHLNDefaults->setStyleSheet(plainStyle());
    ui->cmbHLNCode->setStyleSheet(plainStyle());
    ui->btnDeleteCodeDefault_CHC->hide();
}
