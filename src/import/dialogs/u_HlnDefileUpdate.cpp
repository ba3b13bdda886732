/*
 * Lets the user pick a default code file and one of two digit tables, then imports the file into
 * the local database through that database's code tables. The Open slot stores the path in
 * `filePath`; the Update slot needs it, pairs it with the selected table and reports the result in
 * a message box. Nothing is written before Update is clicked.
 */
#include "import/dialogs/u_HlnDefileUpdate.h"

#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PromptService.h"
#include "ui_u_HlnDefileUpdate.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// AppDataLocation contains the application's name, so that name must be set before the dialog is
// constructed.
QString localDatabasePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("kelm.db"));
}
} // namespace

u_HlnDefileUpdate::u_HlnDefileUpdate(const KelmPreferences_1_0_3& prefs, QWidget* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_HlnDefileUpdate)
    , importDb(localDatabasePath(), false)
{
    // Creates the widgets used below and connects the on_..._clicked slots by object name;
    // renaming a button or a slot breaks that link without a build error.
    ui->setupUi(this);
    // The universal sheet: black text on white, the form's font, the style classes.
    setStyleSheet(CommonStyleSheet::text());
    setWindowTitle(tr("Update Default HLN Codes"));
    ui->cmbDefaultHlnCodeSheet->clear();
    // The order matters: the Update slot takes index 0 for "Digit 1-2" and any other index for
    // "Digit 3".
    ui->cmbDefaultHlnCodeSheet->addItems({tr("Digit 1-2"), tr("Digit 3")});
    ui->cmbDefaultHlnCodeSheet->setCurrentIndex(0);
}

u_HlnDefileUpdate::~u_HlnDefileUpdate()
{
    importDb.close();
    delete ui;
}

void u_HlnDefileUpdate::on_btnOpen_HLN_clicked()
{
    qDebug() << "OPEN clicked";
    const QString chosen =
        PromptService::instance()
            .chooseOpenFile(this, tr("Select Default HLN Excel File"), QDir::homePath(),
                            tr("Excel Files (*.csv *.xls *.xlsx)"))
            .trimmed();
    // Cancelling keeps the file chosen earlier.
    if (chosen.isEmpty())
        return;
    filePath = chosen;
    ui->txtDefualtHLNFIle->setText(filePath);
    ui->txtDefualtHLNFIle->setToolTip(filePath);
}

void u_HlnDefileUpdate::on_btnUpdate_HLN_clicked()
{
    const QString title = tr("Default HLN Import");
    if (filePath.isEmpty()) {
        PromptService::instance().showWarning(this, title, tr("Please click Open File first."));
        return;
    }
    const QString sheet = ui->cmbDefaultHlnCodeSheet->currentText().trimmed();
    // With no current item the index is -1, which would pass for "Digit 3" below.
    if (sheet.isEmpty()) {
        PromptService::instance().showWarning(this, title, tr("Please select Digit 1-2 or Digit 3."));
        return;
    }
    // The table knows the selections by their untranslated names.
    const QString selection = ui->cmbDefaultHlnCodeSheet->currentIndex() == 0 ? QStringLiteral("Digit 1-2")
                                                                              : QStringLiteral("Digit 3");
    const ErrorCodeString result = importDb.getCodeTables().importDefaultCodes(filePath, selection);
    if (!result.isOk()) {
        PromptService::instance().showWarning(this, title, tr("Failed to update default HLN codes: ") + result.toString());
        return;
    }
    PromptService::instance().showMessage(this, title, tr("Successfully updated default HLN codes from: ")
                                                           + QFileInfo(filePath).fileName());
}
