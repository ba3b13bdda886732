/*
 * Runs the preferences dialog, from filling the form to saving it and backing up the local
 * database. The copy named edited holds the accepted preferences: a few controls write to it at
 * once, while other values stay in their widgets until readForm collects them and files.save
 * merges both. The meter views have to be prepared before preferences are loaded, because loading
 * selects entries and shows icons made there. The backup works on its own thread and posts each
 * step back to the GUI thread, and backingUp keeps the dialog open meanwhile.
 */
#include "ui/shell/u_Preferences.h"

#include "app/PreferenceTables.h"
#include "core/OwnFolder.h"
#include "database/DatabaseHandle.h"
#include "database/HeldFileWait.h"
#include "database/sqlite/SqliteTunables.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/DatabaseBackup.h"
#include "ui/shell/MeterFieldOrder.h"
#include "ui/shell/PromptService.h"
#include "ui/shell/PromptTicket.h"
#include "ui/shell/TranslationFiles.h"

#include "ui_u_Preferences.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLocale>
#include <QPixmap>
#include <QPointer>
#include <QThread>
#include <QStandardPaths>

namespace {
// The combo boxes' arrow of this dialog is wider than the common one.
const char* const kComboArrowRule = "\nQComboBox::down-arrow {\n    width: 20px;\n    height: 15px;\n"
                                    "    padding-right: 10px;\n    padding-left: 5px;\n}\n";

// Looks the text up in the translation context of KelmPreferences, not in that of this dialog.
QString defaultLabel(const char* text)
{
    return QCoreApplication::translate("KelmPreferences", text);
}

int textWidth(const QLineEdit* edit, const QString& text)
{
    // Measures pixels in the field's own font, so two texts with the same number of letters can
    // differ.
    return QFontMetrics(edit->font()).horizontalAdvance(text);
}
} // namespace

u_Preferences::u_Preferences(const KelmPreferences& prefs, QWidget* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_Preferences)
    , files(PreferencesSave::forUser())
    , edited(prefs)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text() + QLatin1String(kComboArrowRule));

    // Creates the search icons and the search basis entries that loadPreferences uses through
    // updateMeterInfoPreview and loadMeterViewSettings.
    prepareMeterViews();
    loadPreferences(edited);
    ui->tabWidget->setCurrentWidget(ui->tabGeneral);
    ui->chkLocationCode->setChecked(edited.locationCodeUse);
    ui->chkUseHlnCodes->setChecked(edited.hlnCodeUse);
    QDir().mkpath(files.logoFolder());
    fillLanguageList();
}

u_Preferences::~u_Preferences()
{
    delete ui;
}

// ---- loading ----

void u_Preferences::loadPreferences(const KelmPreferences& p)
{
    const QString stored = files.existingLogoFile();
    if (!stored.isEmpty()) {
        showLogo(stored);
    } else {
        ui->lblImage->setText(tr("No Image Selected"));
    }

    ui->txtNetworkSharedDBLocation->setText(p.networkSharedDbPath);

    ui->chkVorel->setChecked(p.isDeviceSupported(0));
    ui->chkFennick->setChecked(p.isDeviceSupported(1));
    ui->chkCat7281->setChecked(p.isDeviceSupported(2));
    ui->chkW7180->setChecked(p.isDeviceSupported(3));
    ui->chkQuibex->setChecked(p.isDeviceSupported(4));
    ui->chkOmbrel3->setChecked(p.isDeviceSupported(5));

    // A colour the lists do not offer leaves the list where it was.
    const auto selectColor = [](QComboBox* combo, int index) {
        const int entry = combo->findText(colorIndexToName(index));
        // An index without a colour name gives an empty text, which must not select a blank entry.
        if (entry >= 0 && !colorIndexToName(index).isEmpty())
            combo->setCurrentIndex(entry);
    };
    selectColor(ui->cmbColorPhaseA, p.phaseAColor);
    selectColor(ui->cmbColorPhaseB, p.phaseBColor);
    selectColor(ui->cmbColorPhaseC, p.phaseCColor);

    ui->spnBxMaxNumRows->setValue(p.maxNumOfRecordsPerPage);
    if (p.includeResultsFromDirtyItems)
        ui->rdoIncludeResultsFromDeletedItemsYes->setChecked(true);
    else
        ui->rdoIncludeResultsFromDeletedItemsNo->setChecked(true);
    if (p.useRegistration)
        ui->rdoBtnUseRegistration->setChecked(true);
    else
        ui->rdoBtnUsePercentErr->setChecked(true);
    ui->chkUseZEDRAFormat->setChecked(p.useZEDRAReport);
    if (p.useLatestRevisionsForReports)
        ui->rdoBtnUseLatestRevision->setChecked(true);
    else
        ui->rdoBtnUseExactRevision->setChecked(true);
    // An empty stored path is shown as the default export folder, and readForm later takes the
    // text shown here.
    ui->txtExportPath->setText(p.exportPath.isEmpty() ? files.defaultExportFolder() : p.exportPath);

    ui->cmbNumLogo->setCurrentIndex(int(p.logoOptions));
    setPositionControlsVisible(customLogo);
    // Called directly because the list sends no change signal when the index stays the same, and
    // the transparency controls would then keep their former state.
    applyPositionRule(ui->cmbNumLogo->currentIndex());

    ui->cmbDatFileLocation->clear();
    ui->cmbDatFileLocation->addItems(datExportFolders());
    ui->cmbDatFileLocation->setCurrentText(p.datFileExportPath);

    loadMeterViews(p);

    // Default names appear as placeholders, so a field left empty still shows which name it stands
    // for.
    const KelmPreferences defaults;
    // Cleared before the texts are set: a changed text runs its width check, which may put an
    // error back. Clearing afterwards would wipe that error, and readForm relies on it.
    for (QLabel* label : {ui->ErrorLabelMeterSerial, ui->ErrorLabelUtilitySerial, ui->ErrorLabelComSerial,
                          ui->ErrorLabelSite, ui->ErrorLabelSiteName, ui->ErrorLabelLocationCode})
        label->clear();
    ui->txtNomMeterSerial->setText(p.nomMeterSN);
    ui->txtNomMeterSerial->setPlaceholderText(defaults.nomMeterSN);
    ui->txtNomUtilitySerial->setText(p.nomUtilitySerial);
    ui->txtNomUtilitySerial->setPlaceholderText(defaults.nomUtilitySerial);
    ui->txtNomCommSerial->setText(p.nomCommSerial);
    ui->txtNomCommSerial->setPlaceholderText(defaults.nomCommSerial);
    ui->txtNomSite->setText(p.nomSite);
    ui->txtNomSite->setPlaceholderText(defaults.nomSite);
    ui->txtNomSiteName->setText(p.nomLocID);
    ui->txtNomSiteName->setPlaceholderText(defaults.nomLocID);
    ui->txtNomLocationCode->setText(p.nomLocCode);
    ui->txtNomLocationCode->setPlaceholderText(defaults.nomLocCode);

    ui->chkUseHlnCodes->setChecked(p.hlnCodeUse);
    loadMeterViewSettings(p);
    ui->chkLocationCode->setChecked(p.locationCodeUse);
    ui->chkLocCodePopup->setChecked(p.uselocCodePopup);
}

void u_Preferences::showLogo(const QString& file)
{
    // The width follows the height in proportion: a 400 x 200 picture is shown as 200 x 100.
    ui->lblImage->setPixmap(QPixmap(file).scaledToHeight(100, Qt::FastTransformation));
    // readForm passes this path on to the save, while customLogo decides whether the position and
    // transparency controls are shown.
    logoPath = file;
    customLogo = true;
}

void u_Preferences::setPositionControlsVisible(bool visible)
{
    ui->cmbNumLogo->setVisible(visible);
    ui->label_23->setVisible(visible);
}

void u_Preferences::applyPositionRule(int position)
{
    const bool watermark = PreferencesSave::isWatermarkPosition(position);
    // Choosing a watermark position refills the box from edited, so a percentage typed earlier but
    // not saved is replaced.
    if (watermark)
        ui->spnLogoTransp->setValue(PreferencesSave::shownTransparencyPercent(edited.logoTransparency));
    // Both conditions are needed: a watermark position without a custom logo leaves the
    // transparency hidden.
    ui->spnLogoTransp->setVisible(watermark && customLogo);
    ui->label_24->setVisible(watermark && customLogo);
}

void u_Preferences::fillLanguageList()
{
    const QStringList names = QDir(TranslationFiles::folder())
                                  .entryList({QStringLiteral("Translation_*.qm")}, QDir::Files, QDir::NoSort);
    for (const QString& name : names) {
        const QString base = QFileInfo(name).completeBaseName();
        // Everything after the first underscore is the locale code. "Translation_fr.qm" gives "fr"
        // and the entry French; "Translation_pt_BR.qm" gives "pt_BR" and Portuguese.
        const QString code = base.mid(base.indexOf(QLatin1Char('_')) + 1);
        ui->cmbLanguageSupport->addItem(QLocale::languageToString(QLocale(code).language()));
    }
    ui->cmbLanguageSupport->setCurrentText(edited.currentLanguage);
    // The list is hidden but still has to be filled, because readForm takes the current language
    // from it.
    ui->cmbLanguageSupport->hide();
    ui->grpLanguage->hide();
}

// ---- immediate reactions ----

void u_Preferences::on_rdoBtnUsePercentErr_toggled(bool checked)
{
    // Switching the radio pair runs both slots, and they agree: choosing the percentage sends true
    // here and false to the other, and each stores false.
    edited.useRegistration = !checked;
}

void u_Preferences::on_rdoBtnUseRegistration_toggled(bool checked)
{
    edited.useRegistration = checked;
}

void u_Preferences::on_chkUseZEDRAFormat_toggled(bool checked)
{
    edited.useZEDRAReport = checked;
    // Logo position and transparency cannot be changed while this report format is on; their
    // values stay in the controls.
    ui->cmbNumLogo->setEnabled(!checked);
    ui->spnLogoTransp->setEnabled(!checked);
}

void u_Preferences::on_spnBxMaxNumRows_valueChanged(int value)
{
    // The number is tried on a copy, so edited takes it over only after the whole set of
    // preferences has passed validate().
    KelmPreferences changed = edited;
    changed.maxNumOfRecordsPerPage = value;
    const ErrorCodeString valid = changed.validate();
    if (valid.isOk()) {
        edited = changed;
        return;
    }
    PromptService::instance().showWarning(this, tr("Internal Error"), valid.errorString);
    // Puts the accepted values back into the form. This sets the spin box as well, so the slot may
    // run again, now with the number already held in edited.
    loadPreferences(edited);
}

void u_Preferences::on_cmbNumLogo_currentIndexChanged(int index)
{
    applyPositionRule(index);
}

void u_Preferences::on_btnBrowseNetworkShared_clicked()
{
    const QString folder = PromptService::instance().chooseFolder(
        this, tr("Select Network Shared Database Location"), QString());
    if (!folder.isEmpty())
        ui->txtNetworkSharedDBLocation->setText(folder);
}

void u_Preferences::on_btnBrowseExportPath_clicked()
{
    const QString folder =
        PromptService::instance().chooseFolder(this, tr("Select Export Path"), edited.exportPath);
    // An empty answer from the chooser keeps the current path. Otherwise a slash is added, so
    // choosing "/data/out" shows "/data/out/".
    if (!folder.isEmpty())
        ui->txtExportPath->setText(folder + QLatin1Char('/'));
}

void u_Preferences::on_btnBrowseDatExportPath_clicked()
{
    const QString folder = PromptService::instance().chooseFolder(this, tr("Select DAT File Export Path"),
                                                                  edited.datFileExportPath);
    if (!folder.isEmpty())
        ui->cmbDatFileLocation->setCurrentText(folder + QLatin1Char('/'));
}

void u_Preferences::on_btnBrowseLogo_clicked()
{
    const QString file = PromptService::instance().chooseOpenFile(
        this, tr("Select Company Logo image file"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        tr("Image Files (*.png *.jpg *.bmp)"));
    if (file.isEmpty())
        return;
    showLogo(file);
    // The position starts from the accepted preference, not from what the list showed before the
    // logo was chosen.
    ui->cmbNumLogo->setCurrentIndex(int(edited.logoOptions));
    setPositionControlsVisible(true);
    applyPositionRule(ui->cmbNumLogo->currentIndex());
}

void u_Preferences::on_btnRemoveCustomLogo_clicked()
{
    ui->lblImage->setPixmap(QPixmap());
    ui->lblImage->setText(tr("No Image Selected"));
    // Nothing is deleted on disk here; the empty path reaches the save through readForm.
    logoPath.clear();
    customLogo = false;
    setPositionControlsVisible(false);
    // Hiding the box also makes readForm report the transparency as not shown.
    ui->spnLogoTransp->hide();
    ui->label_24->hide();
}

void u_Preferences::on_btnCancel_clicked()
{
    reject();
}

// ---- nomenclature width checks ----

void u_Preferences::checkNomenclatureWidth(QLineEdit* edit, QLabel* errorLabel, const QString& reference,
                                           const QString& errorText)
{
    // The limit is the drawn width of the reference text, not a number of characters: in a
    // proportional font a word of narrow letters may fit where a shorter one of wide letters does
    // not. The error text doubles as the flag that readForm looks for, so a fitting text has to
    // clear it.
    if (textWidth(edit, edit->text()) > textWidth(edit, reference)) {
        errorLabel->setText(errorText);
        errorLabel->setStyleSheet(QStringLiteral("color: red; background-color: transparent;"));
    } else {
        errorLabel->clear();
        errorLabel->setStyleSheet(QStringLiteral("background-color: transparent;"));
    }
}

void u_Preferences::on_txtNomMeterSerial_textChanged()
{
    checkNomenclatureWidth(ui->txtNomMeterSerial, ui->ErrorLabelMeterSerial, KelmPreferences().nomMeterSN,
                           tr("Error: Text is too long"));
}

void u_Preferences::on_txtNomUtilitySerial_textChanged()
{
    checkNomenclatureWidth(ui->txtNomUtilitySerial, ui->ErrorLabelUtilitySerial,
                           KelmPreferences().nomUtilitySerial, tr("Error: Text is too long"));
}

void u_Preferences::on_txtNomCommSerial_textChanged()
{
    checkNomenclatureWidth(ui->txtNomCommSerial, ui->ErrorLabelComSerial, KelmPreferences().nomCommSerial,
                           tr("Error: Text is too long"));
}

void u_Preferences::on_txtNomSite_textChanged()
{
    // The reference is this translated word and not the default from KelmPreferences, so the width
    // allowed here varies with the language.
    checkNomenclatureWidth(ui->txtNomSite, ui->ErrorLabelSite, tr("Station"), tr("Error: Text is too long"));
}

void u_Preferences::on_txtNomSiteName_textChanged()
{
    checkNomenclatureWidth(ui->txtNomSiteName, ui->ErrorLabelSiteName, KelmPreferences().nomLocID,
                           QStringLiteral("Error: Text is too long"));
}

void u_Preferences::on_txtNomLocationCode_textChanged()
{
    checkNomenclatureWidth(ui->txtNomLocationCode, ui->ErrorLabelLocationCode, KelmPreferences().nomLocCode,
                           tr("Error: Text is too long"));
}

// ---- SAVE ----

PreferencesFormValues u_Preferences::readForm() const
{
    PreferencesFormValues form;
    // The numbers are the device indexes that loadPreferences passes to isDeviceSupported. A pair
    // changed in one place has to be changed in the other, or a box would be stored for another
    // device.
    form.supportedDevices = {{2, ui->chkCat7281->isChecked()}, {3, ui->chkW7180->isChecked()},
                             {0, ui->chkVorel->isChecked()},   {1, ui->chkFennick->isChecked()},
                             {4, ui->chkQuibex->isChecked()},  {5, ui->chkOmbrel3->isChecked()}};
    form.phaseAColorName = ui->cmbColorPhaseA->currentText();
    form.phaseBColorName = ui->cmbColorPhaseB->currentText();
    form.phaseCColorName = ui->cmbColorPhaseC->currentText();
    form.networkSharedDbPath = ui->txtNetworkSharedDBLocation->text();
    form.includeResultsFromDirtyItems = ui->rdoIncludeResultsFromDeletedItemsYes->isChecked();
    form.exportPath = ui->txtExportPath->text();
    // The position in the list is the row in the meter view. The item data holds the default
    // label, which stays the same when the user renames a field.
    form.meterWidgetsOrder = QStringList{ui->cmbMtrField1->currentData().toString(),
                                         ui->cmbMtrField2->currentData().toString(),
                                         ui->cmbMtrField3->currentData().toString()};
    form.useLatestRevisionsForReports = ui->rdoBtnUseLatestRevision->isChecked();
    form.logoOptions = ui->cmbNumLogo->currentIndex();
    form.nomMeterSN = ui->txtNomMeterSerial->text();
    form.nomUtilitySerial = ui->txtNomUtilitySerial->text();
    form.nomCommSerial = ui->txtNomCommSerial->text();
    form.nomSite = ui->txtNomSite->text();
    form.nomLocID = ui->txtNomSiteName->text();
    form.nomLocCode = ui->txtNomLocationCode->text();
    form.hlnCodeUse = ui->chkUseHlnCodes->isChecked();
    form.locationCodeUse = ui->chkLocationCode->isChecked();
    form.uselocCodePopup = ui->chkLocCodePopup->isChecked();
    // isHidden() reports an explicit hide, whereas isVisible() would also be false while the box
    // sits on a tab that is not in front.
    form.transparencyShown = !ui->spnLogoTransp->isHidden();
    form.transparencyPercent = int(ui->spnLogoTransp->value());
    for (const QLabel* label : {ui->ErrorLabelMeterSerial, ui->ErrorLabelUtilitySerial, ui->ErrorLabelComSerial,
                                ui->ErrorLabelSite, ui->ErrorLabelSiteName, ui->ErrorLabelLocationCode}) {
        // One error label with text is enough to mark the nomenclature as too long; the save
        // receives this flag along with the texts.
        if (!label->text().isEmpty())
            form.nomenclatureTooLong = true;
    }
    form.logoPath = logoPath;
    form.datFileExportPath = ui->cmbDatFileLocation->currentText();
    form.currentLanguage = ui->cmbLanguageSupport->currentText();
    form.vrMtrViewType = ui->radMinimalView->isChecked() ? KelmPreferences::minimalView
                                                         : KelmPreferences::completeView;
    // Both controls are passed on, because the basis may follow the top serial field instead of
    // the list.
    form.mtrSearchBasis = MeterFieldOrder::savedSearchBasis(ui->chkUseTopMtrSN->isChecked(),
                                                            ui->cmbMtrSearchBasis->currentData().toInt());
    return form;
}

void u_Preferences::on_btnDone_clicked()
{
    KelmPreferences saved;
    // Takes edited for the values written directly and the form for the rest. On failure edited
    // stays unchanged and the dialog stays open with the user's input.
    const ErrorCodeString result = files.save(edited, readForm(), &saved);
    if (!result.isOk()) {
        PromptService::instance().showWarning(this, tr("Failed to save user preferences"), result.errorString);
        return;
    }
    edited = saved;
    accept();
}

// ---- database backup ----

void u_Preferences::on_btnDBackup_clicked()
{
    // The folder is made before the chooser opens, so that it has a place to start in.
    const QString archives =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Archives"));
    // The chooser opens in the program's own folder, never through a link
    // put at its name since the start.
    OwnFolder::make(archives);
    const QString start = archives + QLatin1Char('/');
    PromptTicket* ticket =
        PromptService::instance().open(PromptQuestion::folder(tr("DB Backup Location"), start), this);
    // The answer arrives by signal after this slot has returned. With this as the context object,
    // the connection ends when the dialog is destroyed.
    connect(ticket, &PromptTicket::answered, this, [this](const PromptAnswer& answer) {
        if (answer.accepted)
            backupDatabaseTo(answer.value.toString());
    });
}

void u_Preferences::reject()
{
    // Escape and the window's close button end in reject() too, so this one test covers them along
    // with Cancel.
    if (!backingUp)
        Iu_Popup::reject();
}

void u_Preferences::setBackupRuns(bool runs)
{
    // Flag and buttons change together: the buttons stop clicks, and the flag stops reject() and a
    // second backup.
    backingUp = runs;
    ui->btnDBackup->setEnabled(!runs);
    ui->btnDone->setEnabled(!runs);
    ui->btnCancel->setEnabled(!runs);
}

void u_Preferences::showBackupWaits(bool waits)
{
    ui->lblBackupWait->setText(HeldFileWait::waitText());
    // A wait is shown only while a backup runs, so the call after setBackupRuns(false) hides the
    // label in any case.
    ui->lblBackupWait->setVisible(waits && backingUp);
}

void u_Preferences::backupDatabaseTo(const QString& folder)
{
    // The folder answer may arrive while another backup is running, and it is then dropped.
    if (folder.isEmpty() || backingUp)
        return;
    // Read here on the GUI thread; the worker gets copies of both paths and touches no widget
    // itself.
    const QString source = files.localDatabase();
    setBackupRuns(true);
    const QPointer<u_Preferences> self(this);
    QThread* thread = QThread::create([self, source, folder] {
        const auto post = [self](std::function<void(u_Preferences&)> step) {
            // Called from the worker with qApp as the target, so the step is queued to the GUI
            // thread. self is tested there, where the dialog is also destroyed, so the dialog
            // cannot vanish between the test and the step.
            QMetaObject::invokeMethod(qApp, [self, step] {
                if (self)
                    step(*self);
            });
        };
        DatabaseBackup::Result result;
        // A missing file skips the wait and is left for DatabaseBackup to report. The handle lives
        // only inside this block, so it is gone before the backup starts.
        if (QFileInfo(source).isFile()) {
            // Asked often (each try answers soon), so the wait shows at once.
            DatabaseHandle db(source);
            db.setWindowWaits(true);
            ErrorCodeString failure;
            // Blocks the worker, not the dialog, until the file can be written or the time limit
            // is reached; the callback switches the wait text on and off meanwhile.
            const HeldFileWait::End end = HeldFileWait::untilWritable(
                db, nullptr, [post](bool waits) { post([waits](u_Preferences& p) { p.showBackupWaits(waits); }); },
                SqliteTunables::heldFileWaitMs(), &failure);
            // Only running out of time ends the job here, with an outcome of its own; any other
            // end goes on to the backup.
            if (end == HeldFileWait::End::TimedOut) {
                result.outcome = DatabaseBackup::Outcome::Failed;
                result.error = HeldFileWait::nothingWrittenText();
                post([folder, source, result](u_Preferences& p) { p.showBackupResult(folder, source, result); });
                return;
            }
        }
        result = DatabaseBackup(source).backupTo(folder);
        post([folder, source, result](u_Preferences& p) { p.showBackupResult(folder, source, result); });
    });
    // The thread object has no parent, so it deletes itself once its work is finished.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void u_Preferences::showBackupResult(const QString& folder, const QString& source,
                                     const DatabaseBackup::Result& result)
{
    // The controls are released before any message is shown, so the dialog can be used again
    // whatever the outcome.
    setBackupRuns(false);
    showBackupWaits(false);
    switch (result.outcome) {
    // Ends without a message; the controls have already been released above.
    case DatabaseBackup::Outcome::Nothing:
        return;
    case DatabaseBackup::Outcome::MissingSource:
        PromptService::instance().showWarning(
            this, tr("Preferences"), tr("Could not find DB file in '%1'. Aborting operation").arg(source));
        return;
    case DatabaseBackup::Outcome::Done:
        PromptService::instance().showMessage(this, QString(),
                                              tr("Database successfully backed up to\n'%1'").arg(folder));
        return;
    case DatabaseBackup::Outcome::Failed:
        PromptService::instance().showWarning(this, QString(),
                                              tr("Failed to backup Database. \nError: ") + result.error);
        return;
    }
}

// ---- meter serial fields and meter information view ----

void u_Preferences::prepareMeterViews()
{
    const QIcon find(QStringLiteral(":/resources/icons/find.png"));
    QLineEdit* rows[3] = {ui->txtSN1, ui->txtSN2, ui->txtSN3};
    // The icons are made before the search basis list is filled. Adding its first entry changes
    // the current index, and the slot for that change uses all three icons.
    for (int i = 0; i < 3; ++i) {
        searchIcons[i] = rows[i]->addAction(find, QLineEdit::LeadingPosition);
        searchIcons[i]->setVisible(true);
    }
    ui->txtMSN->addAction(find, QLineEdit::LeadingPosition)->setVisible(true);
    ui->cmbMtrSearchBasis->clear();
    // Each entry carries its number as item data, so loading and saving do not depend on the
    // translated label.
    for (int value = 0; value <= 2; ++value)
        ui->cmbMtrSearchBasis->addItem(searchBasisLabels().value(value), value);
}

void u_Preferences::fillMeterFieldCombo(QComboBox* combo, const QStringList& taken)
{
    combo->clear();
    // The user sees the label with their own naming, while the code compares and stores the
    // default label.
    for (const MeterFieldOrder::Field& field : MeterFieldOrder(edited).choicesWithout(taken))
        combo->addItem(field.label, field.defaultLabel);
}

void u_Preferences::updateMeterFieldChoices(QComboBox* changed)
{
    const QString first = ui->cmbMtrField1->currentData().toString();
    // Choices pass downwards: a new first field refills the second and third lists, a new second
    // field only the third. With A, B and C on offer, A in the first leaves B and C for the
    // second, and B there leaves C for the third.
    if (changed == ui->cmbMtrField1)
        fillMeterFieldCombo(ui->cmbMtrField2, {first});
    fillMeterFieldCombo(ui->cmbMtrField3, {first, ui->cmbMtrField2->currentData().toString()});
}

void u_Preferences::updateMeterInfoPreview()
{
    // The page follows one radio button: whenever the complete view is not checked, the minimal
    // page is shown.
    ui->stkMeterInfoView->setCurrentWidget(ui->radCompleView->isChecked() ? ui->pgCompleteView
                                                                          : ui->pgMinimalView);
    QLabel* labels[3] = {ui->lblSN1, ui->lblSN2, ui->lblSN3};
    const QComboBox* fields[3] = {ui->cmbMtrField1, ui->cmbMtrField2, ui->cmbMtrField3};
    for (int i = 0; i < 3; ++i) {
        labels[i]->setText(fields[i]->currentText() + QLatin1Char(':'));
        // The row label is passed with its colon, as set in the line above, and compared against
        // the text of the chosen basis.
        searchIcons[i]->setVisible(
            MeterFieldOrder::rowShowsSearchIcon(labels[i]->text(), ui->cmbMtrSearchBasis->currentText()));
    }
    ui->lblMSN->setText(edited.nomenclatureFor(defaultLabel("Meter SN")) + QLatin1Char(':'));
}

void u_Preferences::loadMeterViews(const KelmPreferences& p)
{
    QComboBox* combos[3] = {ui->cmbMtrField1, ui->cmbMtrField2, ui->cmbMtrField3};
    for (int i = 0; i < 3; ++i) {
        fillMeterFieldCombo(combos[i], {});
        // A stored field that is not in the list gives -1, which becomes 0, the first entry.
        combos[i]->setCurrentIndex(qMax(0, combos[i]->findData(p.meterWidgetsOrder.value(i))));
    }
    // Setting an index from code does not send activated(), so the handler is called by hand to
    // bring the dependent lists and the preview up to date.
    on_cmbMtrField1_activated(ui->cmbMtrField1->currentIndex());
    updateMeterFieldChoices(ui->cmbMtrField2);
    updateMeterInfoPreview();
}

void u_Preferences::loadMeterViewSettings(const KelmPreferences& p)
{
    if (p.vrMtrViewType == KelmPreferences::minimalView)
        ui->radMinimalView->setChecked(true);
    else
        ui->radCompleView->setChecked(true);
    // Set before the list index: toggling this box runs a slot that picks a basis of its own, and
    // the stored basis chosen below has to come after it.
    ui->chkUseTopMtrSN->setChecked(p.mtrSearchBasis == KelmPreferences::searchViaTopSN);
    const int entry = ui->cmbMtrSearchBasis->findData(MeterFieldOrder::shownSearchBasis(p));
    // A basis the list does not offer falls back to the entry whose data is 0.
    ui->cmbMtrSearchBasis->setCurrentIndex(entry >= 0 ? entry : ui->cmbMtrSearchBasis->findData(0));
    updateMeterInfoPreview();
}

void u_Preferences::on_cmbMtrField1_activated(int)
{
    updateMeterFieldChoices(ui->cmbMtrField1);
    // While the basis follows the top field, a new first field means a new basis, so the slot is
    // run again although the box itself did not change.
    if (ui->chkUseTopMtrSN->isChecked())
        on_chkUseTopMtrSN_toggled(true);
    updateMeterInfoPreview();
}

void u_Preferences::on_cmbMtrField2_activated(int)
{
    updateMeterFieldChoices(ui->cmbMtrField2);
    updateMeterInfoPreview();
}

void u_Preferences::on_chkUseTopMtrSN_toggled(bool checked)
{
    // The list is locked while it follows the top field. Unchecking the box unlocks it and returns
    // it to basis 0.
    ui->cmbMtrSearchBasis->setEnabled(!checked);
    const int basis =
        checked ? MeterFieldOrder::searchBasisOf(ui->cmbMtrField1->currentData().toString()) : 0;
    // A basis without an entry gives -1, and qMax turns that into the first entry instead of an
    // empty selection.
    ui->cmbMtrSearchBasis->setCurrentIndex(qMax(0, ui->cmbMtrSearchBasis->findData(basis)));
}

void u_Preferences::on_radCompleView_toggled(bool)
{
    // One slot serves both radio buttons if they exclude each other, since choosing the minimal
    // view also toggles this one.
    updateMeterInfoPreview();
}

void u_Preferences::on_cmbMtrSearchBasis_currentIndexChanged(int)
{
    // Moves the search icon in the preview to the rows that match the newly chosen basis.
    updateMeterInfoPreview();
}
