#include "exports/dialogs/u_CustomExportWizard.h"

#include "exports/CustomExportRun.h"
#include "exports/dialogs/u_CustomExportParam.h"
#include "database/DatabaseHandle.h"
#include "database/HeldFileWait.h"
#include "exports/hosts/FileManagerReveal.h"
#include "ui/database/PageFileAccess.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/DesktopOpener.h"
#include "ui/shell/PromptService.h"
#include "ui_u_CustomExportWizard.h"

#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QToolTip>

u_CustomExportWizard::u_CustomExportWizard(int target, const KeyValueArray& selectedRecords,
                                           const KelmPreferences& preferences, QWidget* parent)
    : Iu_Popup(preferences, parent)
    , ui(new Ui::u_CustomExportWizard)
    , selectedRecords(selectedRecords)
    , target(target)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());

    ui->cmbCExport->clear();
    for (const CustomExport& e : qAsConst(prefs.customExports)) {
        if (e.target == target)
            ui->cmbCExport->addItem(e.name);
    }
    if (ui->cmbCExport->count() == 0) {
        QTimer::singleShot(1, this, [this] {
            hide();
            PromptService::instance().ask(
                PromptQuestion::message(windowTitle(),
                                        QStringLiteral("No Custom Export created for table yet! <br/>Please add one "
                                                       "first by going to <b>Management > Custom Exports</b>."))
                    .asRichText(),
                this);
            close();
        });
    }
    ui->txtProgress->clear();
    ui->chkOpenFile->hide();
}

u_CustomExportWizard::~u_CustomExportWizard()
{
    delete ui;
}

void u_CustomExportWizard::appendProgress(const QString& text, bool isError)
{
    ui->txtProgress->appendHtml(isError ? QStringLiteral("<span style=\"color:red;\">%1</span>").arg(text) : text);
}

QMap<QString, QString> u_CustomExportWizard::getCustomFileNameValues(const QStringList& names)
{
    u_CustomExportParam dialog(names, this);
    connect(&dialog, &u_CustomExportParam::validateInput, this,
            [](const QString&, const QString& value, QString& errMsg) {
                if (!CustomExport::isValidFileName(value))
                    errMsg = tr("Value has one or more invalid characters!");
            });
    dialog.setTitle(QStringLiteral("Custom Export File Name Custom Values"));
    dialog.setInfoText(QStringLiteral(
        "Please input the following parameters: <br/> <span style=\"font-size:9pt;\">Value must not contain one of "
        "the following: <span style=\"color:red;\">\\ / : * ? \" &lt; &gt; |</span></span>"));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.getParamValues();
}

void u_CustomExportWizard::on_btnExport_clicked()
{
    ui->btnExport->setEnabled(false);
    ui->chkOverwrite->setEnabled(false);
    ui->cmbCExport->setEnabled(false);
    outputFilePath.clear();
    if (look)
        return;
    look = new PageFileAccess(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                  .filePath(QStringLiteral("kelm.db")),
                              QString(), nullptr, this);
    connect(look, &PageFileAccess::waitsChanged, this, [this](bool waits) {
        if (waits && !saidWait) {
            saidWait = true;
            appendProgress(HeldFileWait::waitText(), false);
        }
    });
    look->read<bool>([](DatabaseHandle& handle) { return !handle.getTableNames().isEmpty(); },
                     [this](const bool&) {
                         look->deleteLater();
                         runExport();
                     });
}

void u_CustomExportWizard::runExport()
{
    const QString dbPath = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                               .filePath(QStringLiteral("kelm.db"));
    CustomExportRun run(target, selectedRecords, dbPath);
    run.progress = [this](const QString& text, bool isError) { appendProgress(text, isError); };
    run.paramHandlers = CustomExportRun::defaultParamHandlers(prefs.userName);
    run.customValues = [this](const QStringList& names) { return getCustomFileNameValues(names); };
    run.overwrite = ui->chkOverwrite->isChecked();
    run.confirmOverwrite = [this] {
        return PromptService::instance().askYesNo(this, windowTitle(),
                                                  QStringLiteral("Custom Export file already exists. Overwrite file?"),
                                                  QStringLiteral("Overwrite"), QStringLiteral("Cancel Export"));
    };
    if (run.run(prefs.customExports, ui->cmbCExport->currentText(), prefs.exportPath) == CustomExportRun::Written) {
        outputFilePath = run.outputFilePath;
        ui->chkOpenFile->setVisible(true);
    }
}

void u_CustomExportWizard::on_lblCEInfo_linkActivated(const QString& link)
{
    Q_UNUSED(link)
    const QString name = ui->cmbCExport->currentText();
    for (const CustomExport& e : qAsConst(prefs.customExports)) {
        if (e.name == name) {
            QToolTip::showText(QCursor::pos(), CustomExportRun::infoText(e, prefs.exportPath), this);
            return;
        }
    }
    qWarning().noquote() << "void u_CustomExportWizard::on_lblCEInfo_linkActivated(const QString&)"
                         << "Failed to find Custom Export entry with name '" + name + "' in prefs!";
}

void u_CustomExportWizard::on_btnCancel_clicked()
{
    if (ui->chkOpenFile->isChecked() && !ui->chkOpenFile->isHidden() && !outputFilePath.isEmpty())
        if (!FileManagerReveal::reveal(outputFilePath))
            DesktopOpener::tellFailure(this, QUrl::fromLocalFile(QFileInfo(outputFilePath).absolutePath()));
    close();
}
