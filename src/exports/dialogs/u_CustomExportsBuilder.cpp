#include "exports/dialogs/u_CustomExportsBuilder.h"

#include "exports/dialogs/DbSchemaPicture.h"
#include "ui_u_CustomExportsBuilder.h"

#include "core/OwnFolder.h"
#include "database/sqlite/SqliteLibrary.h"
#include "exports/dialogs/CustomExportsBuilderRules.h"
#include "ui/database/PageFileAccess.h"
#include "exports/dialogs/u_ExportFieldsPage.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/DesktopOpener.h"
#include "ui/shell/PromptService.h"

#include <QCheckBox>
#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QToolTip>
#include <QUrl>

namespace {
const int lastPage = 4;
} // namespace

u_CustomExportsBuilder::u_CustomExportsBuilder(const KelmPreferences& prefs, const CustomExport& cexport,
                                               QWidget* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_CustomExportsBuilder)
    , editedExport(cexport)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setWindowTitle(tr("KELM Custom Exports"));
    files = new PageFileAccess(db.getDbPath(), QString(), nullptr, this);
    files->sayWaitsIn(ui->lblFileWait);

    exportFieldsPage = new u_ExportFieldsPage(ui->stackedWidget);
    {
        const QSignalBlocker block(ui->stackedWidget);
        ui->stackedWidget->insertWidget(2, exportFieldsPage);
    }

    {
        const QSignalBlocker block(ui->cmbTarget);
        ui->cmbTarget->clear();
        for (int key : CustomExport::getTargetNames())
            ui->cmbTarget->addItem(CustomExport::targetToString(key), key);
    }
    on_cmbTarget_currentIndexChanged(ui->cmbTarget->currentIndex());

    ui->lblFNInfo->setText(CustomExportsBuilderRules::fileNameInfo(this->prefs.userName));

    ui->stackedWidget->setCurrentIndex(0);
    on_stackedWidget_currentChanged(0);
    ui->btnBack->setEnabled(false);
    ui->btnSave->hide();

    fieldErrMap.insert(ui->txtCEName, ui->lblCENameStat);
    fieldErrMap.insert(ui->txtFNFormat, ui->lblFNameStat);
    fieldErrMap.insert(ui->txtFNExtension, ui->lblExtStat);

    if (!editedExport.name.isEmpty()) {
        ui->txtCEName->setText(editedExport.name);
        ui->txtCEName->setCursorPosition(0);
        ui->cmbTarget->setCurrentIndex(ui->cmbTarget->findData(editedExport.target));
        ui->txtQuery->setPlainText(editedExport.query);
        ui->txtQuery->moveCursor(QTextCursor::Start);
        ui->txtFNFormat->setText(editedExport.fileNameFormat);
        ui->txtFNFormat->setCursorPosition(0);
        ui->txtFNExtension->setText(editedExport.fileExt);
        ui->txtFNExtension->setCursorPosition(0);
        ui->txtOutputDir->setText(editedExport.outputDir);
        ui->txtOutputDir->setCursorPosition(0);
        exportFieldsPage->setDefinition(editedExport);
    }
}

u_CustomExportsBuilder::~u_CustomExportsBuilder()
{
    delete ui;
}

int u_CustomExportsBuilder::currentTarget() const
{
    const QVariant data = ui->cmbTarget->currentData();
    return data.isValid() ? data.toInt() : int(CustomExport::TargetUnknown);
}

CustomExport u_CustomExportsBuilder::getCustomExportFromUI() const
{
    CustomExport e;
    e.name = ui->txtCEName->text();
    e.target = currentTarget();
    e.query = ui->txtQuery->toPlainText();
    exportFieldsPage->collectInto(e);
    e.fileNameFormat = ui->txtFNFormat->text().trimmed();
    e.fileExt = ui->txtFNExtension->text().trimmed();
    e.outputDir = ui->txtOutputDir->text().trimmed();
    return e;
}

void u_CustomExportsBuilder::updateFieldErr(QWidget* field, const QString& text)
{
    if (!field) {
        qWarning().noquote() << Q_FUNC_INFO << "TxtField is NULL";
        return;
    }
    QLabel* label = fieldErrMap.value(field);
    if (!label) {
        qWarning().noquote() << Q_FUNC_INFO << "Failed to reference field error label!";
        return;
    }
    label->setText(text);
}

QString u_CustomExportsBuilder::validateQuery(bool testRun) const
{
    return CustomExportsBuilderRules::queryError(ui->txtQuery->toPlainText(), currentTarget(),
                                                 testRun ? db.getDbPath() : QString());
}

QString u_CustomExportsBuilder::pageError()
{
    switch (ui->stackedWidget->currentIndex()) {
    case 0:
        return CustomExportsBuilderRules::namePageError(ui->txtCEName->text(), ui->lblCENameStat->text());
    case 1: {
        // The test run follows, off the window's thread (testQueryThenNext).
        const CustomExportsBuilderRules::QueryPageCheck check = CustomExportsBuilderRules::queryPageCheck(
            ui->txtQuery->toPlainText(), ui->lblQueryStat->text(), currentTarget(), QString());
        if (check.setStatus)
            ui->lblQueryStat->setText(check.status);
        return check.message;
    }
    case 2:
        return exportFieldsPage->nextError();
    case 3:
        return CustomExportsBuilderRules::fileNamePageError(ui->txtFNFormat->text(), ui->txtFNExtension->text(),
                                                            ui->lblFNameStat->text(), ui->lblExtStat->text());
    default:
        return QString();
    }
}

void u_CustomExportsBuilder::on_btnNext_clicked()
{
    const QString message = pageError();
    if (!message.isEmpty()) {
        // The query page's errors are the rich text its status label shows.
        PromptService::instance().ask(PromptQuestion::warning(tr("KELM Custom Exports"), message).asRichText(), this);
        return;
    }
    if (ui->stackedWidget->currentIndex() == 1) {
        testQueryThenNext();
        return;
    }
    nextPage();
}

void u_CustomExportsBuilder::testQueryThenNext()
{
    if (testing)
        return;
    testing = true;
    ui->btnNext->setEnabled(false);
    const QString query = ui->txtQuery->toPlainText();
    files->write([query](DatabaseHandle& handle) {
        return CustomExportsBuilderRules::queryTestRun(query, handle.getDbPath());
    },
                 [this](const ErrorCodeString& run) {
                     testing = false;
                     ui->btnNext->setEnabled(true);
                     const QString message = CustomExportsBuilderRules::queryTestError(run);
                     if (!message.isEmpty()) {
                         ui->lblQueryStat->setText(message);
                         PromptService::instance().ask(
                             PromptQuestion::warning(tr("KELM Custom Exports"), message).asRichText(), this);
                         return;
                     }
                     nextPage();
                 });
}

void u_CustomExportsBuilder::nextPage()
{
    const int index = qMin(ui->stackedWidget->currentIndex() + 1, lastPage);
    ui->stackedWidget->setCurrentIndex(index);
    ui->btnNext->setVisible(index != lastPage);
    ui->btnSave->setVisible(ui->btnNext->isHidden());
    ui->btnBack->setEnabled(index > 0);
}

void u_CustomExportsBuilder::on_btnBack_clicked()
{
    const int index = ui->stackedWidget->currentIndex();
    if (index == 0) {
        ui->btnBack->setEnabled(false);
        return;
    }
    ui->stackedWidget->setCurrentIndex(index - 1);
    ui->btnNext->show();
    ui->btnSave->hide();
    ui->btnBack->setEnabled(index - 1 > 0);
}

void u_CustomExportsBuilder::on_stackedWidget_currentChanged(int index)
{
    QWidget* field = nullptr;
    switch (index) {
    case 0:
        field = ui->txtCEName;
        break;
    case 1:
        field = ui->txtQuery;
        break;
    case 2:
        field = exportFieldsPage->findChild<QCheckBox*>(QStringLiteral("chkIncludeCSVHeaders"));
        break;
    case 3:
        field = ui->txtFNFormat;
        break;
    case 4:
        field = ui->txtOutputDir;
        break;
    default:
        break;
    }
    if (field)
        field->setFocus(Qt::OtherFocusReason);
    // A live query error holds the query page only; the other pages stay
    // reachable so that the user can come back and mend it.
    ui->btnNext->setEnabled(index != 1 || ui->lblQueryStat->text().isEmpty());
}

void u_CustomExportsBuilder::on_txtCEName_textChanged(const QString& text)
{
    updateFieldErr(ui->txtCEName,
                   CustomExportsBuilderRules::nameError(text, editedExport.name, prefs.customExports));
}

void u_CustomExportsBuilder::on_txtQuery_textChanged()
{
    const QString error = validateQuery(false);
    ui->lblQueryStat->setText(error);
    ui->btnNext->setEnabled(error.isEmpty());
}

void u_CustomExportsBuilder::on_cmbTarget_currentIndexChanged(int)
{
    ui->lblParamsInfo->setText(CustomExportsBuilderRules::paramsInfo(currentTarget()));
    on_txtQuery_textChanged();
}

void u_CustomExportsBuilder::on_lblParamsInfo_linkActivated(const QString& link)
{
    ui->txtQuery->insertPlainText(link);
}

void u_CustomExportsBuilder::on_lblQuery_linkActivated(const QString& link)
{
    Q_UNUSED(link)
    static const QString tip = CustomExportsBuilderRules::sqliteToolTip(SqliteLibrary::version());
    QToolTip::showText(QCursor::pos(), tip, this);
}

void u_CustomExportsBuilder::on_btnDBSchema_clicked()
{
    static const QString resource = QStringLiteral(":/Documents/Database/DB schema.png");
    static const QString copy =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Temp//DB_Schema.png");
    if (!QFile::exists(copy)) {
        OwnFolder::make(QFileInfo(copy).absolutePath());
        if (QFile::exists(resource)) {
            if (!QFile::copy(resource, copy)) {
                qWarning().noquote() << Q_FUNC_INFO << "Failed to copy resource file to temp dir!";
                return;
            }
        } else {
            // Without a shipped picture, the one of the user's own database.
            const QImage picture = DbSchemaPicture::render(DbSchemaPicture::readTables(db));
            if (picture.isNull() || !picture.save(copy, "PNG")) {
                qWarning().noquote() << Q_FUNC_INFO << "Resource file doesn't exits!";
                return;
            }
        }
    }
    if (!DesktopOpener::open(this, QUrl::fromLocalFile(copy)))
        qWarning().noquote() << Q_FUNC_INFO << "Failed to open DB schema file!";
}

void u_CustomExportsBuilder::on_txtFNFormat_textChanged(const QString& text)
{
    ui->lblFNameStat->setText(CustomExport::validateFileNameFormat(text, QString()));
}

void u_CustomExportsBuilder::on_txtFNExtension_textChanged(const QString& text)
{
    ui->lblExtStat->setText(CustomExport::validateFileExt(text));
}

void u_CustomExportsBuilder::on_lblFNInfo_linkActivated(const QString& link)
{
    const int p = ui->txtFNFormat->cursorPosition();
    int from = 0;
    int length = 0;
    ui->txtFNFormat->insert(CustomExportsBuilderRules::placeholderOfLink(link, &from, &length));
    if (length > 0)
        ui->txtFNFormat->setSelection(p + from, length);
    ui->txtFNFormat->setFocus(Qt::OtherFocusReason);
}

void u_CustomExportsBuilder::on_btnBrowse_clicked()
{
    const QString folder =
        PromptService::instance().chooseFolder(this, tr("Select Custom Export Output directotry"), QString());
    if (folder.isEmpty())
        return;
    ui->txtOutputDir->setText(folder);
    ui->btnDefault->show();
}

void u_CustomExportsBuilder::on_btnDefault_clicked()
{
    ui->txtOutputDir->clear();
    ui->btnDefault->hide();
}

void u_CustomExportsBuilder::on_btnSave_clicked()
{
    accept();
}
