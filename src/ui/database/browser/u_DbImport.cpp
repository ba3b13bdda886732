#include "ui/database/browser/u_DbImport.h"

#include "import/CsvTemplate.h"
#include "ui/database/browser/ImportPreview.h"
#include "ui/database/browser/ImportSaveLog.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/DesktopOpener.h"
#include "ui/shell/PageRegistry.h"
#include "ui/shell/PromptService.h"
#include "ui/shell/u_ImportCsvGuide.h"
#include "ui_u_DbImport.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace {

const QString kelmTitle = QStringLiteral("KELM");

QString headersText(const QString& intro, const QString& keys)
{
    return intro + QStringLiteral(" <p style=\"font-family: Tahoma; font-size: 13px;\">") + keys.toHtmlEscaped()
           + QStringLiteral("</p>");
}

} // namespace

u_DbImport::u_DbImport(u_MainWindow* parent)
    : Iu_Widget(parent)
    , ui(new Ui::u_DbImport)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    ui->btnSave->setEnabled(false);
    userPrefUpdated(getKelmPreferences());

    QLabel* placeholder = ui->lblTblPlaceholder;
    importTable = new u_CustomTableWidget(placeholder->geometry(), placeholder->parentWidget());
    importTable->setObjectName(QStringLiteral("tblImport"));
    ui->gridLayout->replaceWidget(placeholder, importTable, Qt::FindChildrenRecursively);
    placeholder->hide();
    importTable->setStyleSheet(QStringLiteral("QTableView:hover, QTableView:focus{border : 2px solid #3B82F6}"));

    setupImportTable();
    userPrefUpdated(getKelmPreferences());
}

u_DbImport::~u_DbImport()
{
    delete ui;
}

void u_DbImport::registerPage()
{
    PageRegistry::registerPage(QStringLiteral("u_DbImport"),
                               [](u_MainWindow* window) -> Iu_Widget* { return new u_DbImport(window); });
}

void u_DbImport::userPrefUpdated(const KelmPreferences& preferences)
{
    Iu_Widget::userPrefUpdated(preferences);
    QString remembered = ui->cmbItemToImport->currentText();
    const QStringList kinds = ImportPreview::kinds(preferences);
    if (!kinds.contains(remembered))
        remembered = kinds.first();
    ui->cmbItemToImport->clear();
    ui->cmbItemToImport->addItems(kinds);
    ui->cmbItemToImport->setCurrentText(remembered);
    QTimer::singleShot(50, this, [this] { setupImportTable(); });
}

void u_DbImport::on_cmbItemToImport_currentTextChanged(QString)
{
    setupImportTable();
}

void u_DbImport::setupImportTable()
{
    if (!importTable)
        return;
    ui->btnSelectFileToImport->setEnabled(true);
    ui->btnGenerateTemplate->setEnabled(true);
    importTable->clearTable();

    const QString kind = ui->cmbItemToImport->currentText();
    const KelmPreferences current = getKelmPreferences();
    const QStringList captions = ImportPreview::captions(kind, current);
    if (captions.isEmpty()) {
        ui->btnSave->setEnabled(false);
        ui->btnSelectFileToImport->setEnabled(false);
        ui->btnGenerateTemplate->setEnabled(false);
        return;
    }
    columnCaptions = captions;
    importTable->setColumnCount(captions.size());
    importTable->setColumnHeaders(captions);
    importTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    QFont headerFont(QStringLiteral("MS Shell DIg2"), 14);
    headerFont.setWeight(100);
    importTable->horizontalHeader()->setMinimumHeight(QFontMetrics(headerFont).lineSpacing());
    for (int c = 0; c < captions.size(); ++c)
        importTable->setColumnWidth(c, 250);

    const QStringList offered = ImportPreview::kinds(current);
    if (offered.contains(QStringLiteral("Meters")))
        vorelImporter = VorelDataImporter();
    if (offered.contains(QStringLiteral("Meter Sites")))
        trennicImporter = TrennicDataImporter();
    if (offered.contains(QStringLiteral("EVSE Chargers")))
        dallixImporter = DallixDataImporter();
    ui->btnSave->setEnabled(false);
}

void u_DbImport::on_btnSelectFileToImport_clicked()
{
    const QString path = PromptService::instance().chooseOpenFile(this, tr("Select import file"), QString(),
                                                                  tr("CSV (Comma-Separated Values) (*.csv)"));
    if (path.isEmpty())
        return;
    QFile check(path);
    if (!check.open(QIODevice::ReadOnly)) {
        PromptService::instance().showWarning(this, kelmTitle,
                                              tr("Failed to open file to be imported: ") + check.errorString());
        ui->txtFilePath->clear();
        return;
    }
    check.close();
    ui->txtFilePath->setText(path);
    setupImportTable();
    parseFile(ui->cmbItemToImport->currentText(), path);
}

void u_DbImport::parseFile(const QString& kind, const QString& path)
{
    ErrorCodeString result;
    QVector<QStringList> rows;
    QVector<QPair<QString, QString>> defaulted;
    QString report; // rich text, when any column was defaulted
    if (kind == QLatin1String("Meters")) {
        vorelImporter = VorelDataImporter();
        result = vorelImporter.getMetersFromCsv(path);
        for (const Meter& m : vorelImporter.getMeters())
            rows << ImportPreview::cells(m);
        if (!vorelImporter.getFormDefaults().isEmpty())
            report = ImportPreview::defaultsReport(vorelImporter.getFormDefaults());
    } else if (kind == QLatin1String("Cts") || kind == QLatin1String("Vts")) {
        const bool isCt = kind == QLatin1String("Cts");
        fennickImporter = FennickDataImporter(isCt);
        result = fennickImporter.getTransformersFromCsv(path);
        if (isCt) {
            for (const Ct& ct : fennickImporter.getCts())
                rows << ImportPreview::cells(ct);
        } else {
            for (const Vt& vt : fennickImporter.getVts())
                rows << ImportPreview::cells(vt);
        }
        defaulted = fennickImporter.getAssignedDefaults();
    } else if (kind == QLatin1String("Meter Sites")) {
        trennicImporter = TrennicDataImporter();
        result = trennicImporter.getSiteMapsFromCsv(path);
        for (const MeterStation& s : trennicImporter.getMeterStations())
            rows << ImportPreview::cells(s);
        defaulted = trennicImporter.getAssignedDefaults();
    } else if (kind == QLatin1String("EVSE Chargers")) {
        dallixImporter = DallixDataImporter();
        result = dallixImporter.getSiteMapsFromCsv(path);
        for (const EvseCharger& c : dallixImporter.getChargers())
            rows << ImportPreview::cells(c);
        defaulted = dallixImporter.getAssignedDefaults();
    } else {
        return;
    }
    if (result.errorCode != 0) {
        PromptService::instance().showWarning(this, kelmTitle, tr("Failed to import: ") + result.errorString);
        return;
    }
    if (rows.isEmpty()) {
        PromptService::instance().showWarning(this, kelmTitle, tr("Found no new items to import"));
        return;
    }
    for (const QStringList& row : rows)
        importTable->addRow(row);
    if (report.isEmpty() && !defaulted.isEmpty())
        report = ImportPreview::defaultsReport(defaulted);
    if (!report.isEmpty()) {
        PromptQuestion notice = PromptQuestion::message(kelmTitle, report);
        notice.richText = true;
        PromptService::instance().ask(notice, this);
    }
    ui->btnSave->setEnabled(true);
}

void u_DbImport::on_btnHelp_clicked()
{
    u_ImportCsvGuide guide(this);
    guide.exec();
}

void u_DbImport::on_btnGenerateTemplate_clicked()
{
    const QString kind = ui->cmbItemToImport->currentText();
    QStringList all;
    QStringList required;
    if (kind == QLatin1String("Meters")) {
        all = VorelDataImporter::fullCsvHeaders();
        required = VorelDataImporter::requiredCsvHeaders();
    } else if (kind == QLatin1String("Cts")) {
        all = FennickDataImporter::ctColumns();
        required = FennickDataImporter::ctRequiredColumns();
    } else if (kind == QLatin1String("Vts")) {
        all = FennickDataImporter::vtColumns();
        required = FennickDataImporter::vtRequiredColumns();
    } else if (kind == QLatin1String("Meter Sites")) {
        all = TrennicDataImporter::fullCsvHeaders();
        required = TrennicDataImporter::requiredCsvHeaders();
    } else if (kind == QLatin1String("EVSE Chargers")) {
        all = DallixDataImporter::fullCsvHeaders();
        required = DallixDataImporter::requiredCsvHeaders();
    }
    const QString allText = all.join(QStringLiteral(", "));
    const QString requiredText = required.join(QStringLiteral(", "));

    PromptQuestion question =
        PromptQuestion::threeWay(tr("Data Import"), headersText(tr("The required headers for importing CSV are:"), requiredText),
                                 tr("Create Template"), QString(), tr("OK"));
    question.checkText = tr("Full CSV headers");
    question.checkedText = headersText(QStringLiteral("The <b>full </b> headers for importing CSV are: "), allText);
    const PromptAnswer answer = PromptService::instance().ask(question, this);
    if (!answer.accepted)
        return;

    CsvTemplate::setChooser([this](const QString& title, const QString& filter) {
        return PromptService::instance().chooseSaveFile(this, title, QString(), filter);
    });
    const bool allColumns = answer.value.toBool();
    bool cancelled = false;
    bool written = false;
    if (kind == QLatin1String("Meters"))
        written = VorelDataImporter::generateCsvTemplate(allColumns, cancelled);
    else if (kind == QLatin1String("Cts") || kind == QLatin1String("Vts"))
        written = FennickDataImporter(kind == QLatin1String("Cts")).generateCsvTemplate(allColumns, cancelled);
    else if (kind == QLatin1String("Meter Sites"))
        written = TrennicDataImporter::generateCsvTemplate(allColumns, cancelled);
    else if (kind == QLatin1String("EVSE Chargers"))
        written = DallixDataImporter::generateCsvTemplate(allColumns, cancelled);
    CsvTemplate::setChooser(nullptr);

    if (!written)
        PromptService::instance().showWarning(this, tr("Data Import"), tr("Failed to generate CSV Template!"));
    else if (!cancelled)
        PromptService::instance().showMessage(this, tr("Data Import"), tr("CSV Template successfully generated!"));
}

void u_DbImport::on_btnSave_clicked()
{
    const QString kind = ui->cmbItemToImport->currentText();
    if (kind.isEmpty())
        return;
    if (!PromptService::instance().askYesNo(this, tr("Save built ") + kind + tr(" from csv to KELM database"),
                                            tr("Importing ") + kind + tr(" from csv may update existing ones. Proceed?"),
                                            tr("Yes"), tr("No")))
        return;

    const QDateTime when = QDateTime::currentDateTime();
    ErrorCodeString result;
    QStringList lines;
    if (kind == QLatin1String("Meters")) {
        result = vorelImporter.save();
        lines = vorelImporter.getErrorList();
    } else if (kind == QLatin1String("Cts") || kind == QLatin1String("Vts")) {
        result = fennickImporter.save();
        lines = fennickImporter.getErrorList();
    } else if (kind == QLatin1String("Meter Sites")) {
        result = trennicImporter.save();
        lines = trennicImporter.getErrorList();
    } else if (kind == QLatin1String("EVSE Chargers")) {
        result = dallixImporter.save();
        lines = dallixImporter.getErrorList();
    } else {
        qWarning().noquote() << QStringLiteral("void u_DbImport::on_btnSave_clicked() Unsupported import object. "
                                               "This should not happen!!!");
        return;
    }

    if (ImportSaveLog::isSuccess(result, lines)) {
        PromptService::instance().showMessage(this, tr("Data Import"), tr("Successfully saved imported records to DB!"));
        setupImportTable();
        return;
    }

    const QStringList logLines = ImportSaveLog::contents(result, lines);
    const QString logPath = ImportSaveLog::write(getKelmPreferences().exportPath, when, logLines);
    if (logPath.isEmpty()) {
        qWarning().noquote() << QStringLiteral("void u_DbImport::on_btnSave_clicked() Failed to open created log file.");
        PromptService::instance().showWarning(
            this, tr("Database Save Error"),
            tr("Some errors were detected when saving records to the database:\n") + logLines.join(QLatin1Char('\n')));
        return;
    }
    if (PromptService::instance().askYesNo(this, tr("Database Save Error"),
                                           tr("Some errors were detected when saving records to the database, for "
                                              "details, see log file at: \n")
                                               + logPath,
                                           tr("Open Log file"), tr("Close")))
        DesktopOpener::open(this, QUrl::fromLocalFile(logPath));
}
