#include "ui/shell/u_ExportCsvCustomPopup.h"

#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/FileChoiceNames.h"
#include "ui/shell/PromptService.h"
#include "ui_u_ExportCsvCustomPopup.h"

u_ExportCsvCustomPopup::u_ExportCsvCustomPopup(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::u_ExportCsvCustomPopup)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
}

u_ExportCsvCustomPopup::~u_ExportCsvCustomPopup()
{
    delete ui;
}

void u_ExportCsvCustomPopup::on_btnBrowseSqlScript_clicked()
{
    const QString chosen = PromptService::instance().chooseOpenFile(this, tr("SQL script"), startFolder,
                                                                    tr("SQL script (*.sql *.SQL)"));
    if (!chosen.isEmpty())
        ui->txtFilePath->setText(FileChoiceNames::sqlScriptPath(chosen));
}

void u_ExportCsvCustomPopup::on_btnBrowseExportPath_clicked()
{
    const QString chosen = PromptService::instance().chooseSaveFile(this, tr("CSV export file"), startFolder,
                                                                    tr("CSV file (*.csv)"));
    if (!chosen.isEmpty())
        ui->txtExportPath->setText(FileChoiceNames::csvExportPath(chosen));
}

void u_ExportCsvCustomPopup::on_btnExport_clicked()
{
    emit requestExportCsvCustom(FileChoiceNames::readScript(ui->txtFilePath->text()), ui->txtExportPath->text());
    close();
}

void u_ExportCsvCustomPopup::on_btnCancel_clicked()
{
    close();
}
