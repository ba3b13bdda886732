#include "u_Settings.h"

#include "TarnwickMessageBoxes.h"
#include "UniversalStyleSheet.h"
#include "ui_u_Settings.h"

#include <QDir>
#include <QFileInfo>

namespace tarnwick {

u_Settings::u_Settings(const QString& path, const Settings& settings, QWidget* parent)
    : I_Popup(parent)
    , currentSettings(settings)
    , editedSettings(settings)
    , ui(new Ui::u_Settings)
    , settingsPath(path)
    , prompts(&TarnwickMessageBoxes::instance())
{
    ui->setupUi(this);
    setStyleSheet(universalStyleSheet());
    ui->leExportPath->setText(settings.exportPath);
    ui->chkExclEmptyResults->setChecked(settings.exclEmptyRes);
    ui->chkExcludeErrorTests->setChecked(settings.exclErrTests);
}

u_Settings::~u_Settings()
{
    delete ui;
}

void u_Settings::setPrompts(TarnwickPrompts* newPrompts)
{
    prompts = newPrompts ? newPrompts : &TarnwickMessageBoxes::instance();
}

void u_Settings::on_btnBrowse_clicked()
{
    const QString folder = prompts->chooseFolder(this, tr("Export Directory"));
    if (folder.isEmpty())
        return;
    if (QDir(folder).exists()) {
        editedSettings.exportPath = folder;
        ui->leExportPath->setText(folder);
    } else {
        prompts->warning(this, tr("Error updating export path"));
    }
}

void u_Settings::on_btnClose_clicked()
{
    reject();
}

void u_Settings::on_btnSave_clicked()
{
    if (editedSettings == currentSettings) {
        prompts->information(this, tr("No changes to settings!"));
        reject();
        return;
    }
    if (saveSettings(editedSettings)) {
        accept();
        return;
    }
    prompts->critical(this, tr("Failed to save setting!"));
    reject();
}

void u_Settings::on_chkExcludeErrorTests_toggled(bool checked)
{
    editedSettings.exclErrTests = checked;
}

void u_Settings::on_chkExclEmptyResults_toggled(bool checked)
{
    editedSettings.exclEmptyRes = checked;
}

bool u_Settings::saveSettings(const Settings& settings)
{
    static const QString signature = QStringLiteral("bool u_Settings::saveSettings(const Settings&)");
    const QString folder = QFileInfo(settingsPath).absolutePath();
    if (!QDir().mkpath(folder)) {
        emit logErrorSig(signature + QStringLiteral("Failed to create Measurement Canada settings folder!: ") + folder);
        return false;
    }
    QString error;
    if (!Settings::writeFile(settingsPath, settings, &error)) {
        emit logErrorSig(signature + QStringLiteral("Failed to update Measurement Canada settings file: ") + error);
        return false;
    }
    return true;
}

} // namespace tarnwick
