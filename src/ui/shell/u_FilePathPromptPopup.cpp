#include "ui/shell/u_FilePathPromptPopup.h"

#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PromptService.h"
#include "ui_u_FilePathPromptPopup.h"

u_FilePathPromptPopup::u_FilePathPromptPopup(const KelmPreferences& prefs, const QString& prompt,
                                             const QString& path, QWidget* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_FilePathPromptPopup)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    ui->lblPrompt->setText(prompt);
    ui->txtFilePath->setText(path);
}

u_FilePathPromptPopup::~u_FilePathPromptPopup()
{
    delete ui;
}

void u_FilePathPromptPopup::on_btnBrowse_clicked()
{
    const QString folder = PromptService::instance().chooseFolder(this, tr("Choose Directory"), ui->txtFilePath->text());
    if (!folder.isEmpty())
        ui->txtFilePath->setText(folder);
}

void u_FilePathPromptPopup::on_btnConfirmPath_clicked()
{
    if (ui->txtFilePath->text().isEmpty()) {
        PromptService::instance().showWarning(this, tr("Input Error"), tr("No file path has been specified."));
        return;
    }
    emit filePathConfirmed(ui->txtFilePath->text());
    close();
}
