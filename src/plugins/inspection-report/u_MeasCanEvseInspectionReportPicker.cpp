/*
 * Shows one grid row per charger port, lets the user attach a sequence result to each, and writes
 * the chosen results into a copy of the worksheet template. The row labels are themselves the
 * state: a hidden label holds the result's key, and the YES/NO marks decide which tests are later
 * fetched. Choosing, clearing and taking the latest result all end in those labels, and generation
 * reads them back. Database queries and log texts leave through signals, while user messages go
 * through a replaceable prompts object.
 */
#include "u_MeasCanEvseInspectionReportPicker.h"

#include "InspectionWorksheet.h"
#include "ReportWrittenText.h"
#include "TarnwickMessageBoxes.h"
#include "UniversalStyleSheet.h"
#include "u_PortResultsPicker.h"
#include "u_Settings.h"
#include "ui_u_MeasCanEvseInspectionReportPicker.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace tarnwick {

namespace {

// Marks a cell without a value. In the key column it is also the test for whether a port has a
// result.
const QString kNone = QStringLiteral("--");
constexpr int kKeyColumn = 2;

// hasResult searches the label for the same translated YES, so the wording here and there must
// stay in step. The texts are built once, on the first call.
QString markText(bool yes)
{
    static const QString yesText = QStringLiteral("<span style=\"color:green;\"><b>%1</b></span>")
                                       .arg(u_MeasCanEvseInspectionReportPicker::tr("YES"));
    static const QString noText = QStringLiteral("<span style=\"color:red;\"><b>%1</b></span>")
                                      .arg(u_MeasCanEvseInspectionReportPicker::tr("NO"));
    return yes ? yesText : noText;
}

// Pads every clause but the last to 104 characters, so "SELECT *" is followed by 96 spaces. Longer
// clauses are neither cut nor followed by a space: the one carrying kLatestRevision runs straight
// into ORDER BY, which still parses because it ends in a closing parenthesis.
QString padded(const QStringList& clauses)
{
    QString query;
    for (int i = 0; i < clauses.size(); ++i)
        query += i + 1 < clauses.size() ? clauses.at(i).leftJustified(104) : clauses.at(i);
    return query;
}

// Tests count only under the newest revision of their sequence result, and
// only while neither that revision nor the test itself is marked dirty.
const QString kLatestRevision = QStringLiteral(
    "AND COALESCE(dirty, 0) = 0 AND evseSequenceResultKey IN (SELECT s.recordKey FROM EvseSequenceResult s "
    "WHERE COALESCE(s.dirty, 0) = 0 AND s.recordKey = (SELECT l.recordKey FROM EvseSequenceResult l "
    "WHERE l.sequenceResultId = s.sequenceResultId ORDER BY l.insertedDateTime DESC, l.recordKey ASC LIMIT 1))");

} // namespace

const QString u_MeasCanEvseInspectionReportPicker::templatePath =
    QStringLiteral(":/resources/reports/Measurement Canada/EVSE Inspection Worksheet rev8.xlsx");

// Settings are read from the parameter, not from the settingsPath member, because that member is
// declared after settings and is not yet constructed at that point.
u_MeasCanEvseInspectionReportPicker::u_MeasCanEvseInspectionReportPicker(const QString& settingsPathIn,
                                                                         const EvseCharger& chargerIn,
                                                                         const QString& hostExportPathIn,
                                                                         QWidget* parent)
    : I_Popup(parent)
    , ui(new Ui::u_MeasCanEvseInspectionReportPicker)
    , charger(chargerIn)
    , settings(readSettings(settingsPathIn))
    , settingsPath(settingsPathIn)
    , hostExportPath(hostExportPathIn)
    , prompts(&TarnwickMessageBoxes::instance())
{
    ui->setupUi(this);
    setStyleSheet(universalStyleSheet());
    setPortsInfo(charger.ports);
    ui->lblSeqResKey->hide();
    ui->pgExport->hide();
}

u_MeasCanEvseInspectionReportPicker::~u_MeasCanEvseInspectionReportPicker()
{
    // Child popups (the settings dialog) pass their last message on through
    // this dialog's signal, so they go while it is still whole.
    qDeleteAll(findChildren<I_Popup*>(QString(), Qt::FindDirectChildrenOnly));
    delete ui;
}

// Null brings back the shared message boxes, so prompts is never null. The object is not owned and
// must outlive its use here.
void u_MeasCanEvseInspectionReportPicker::setPrompts(TarnwickPrompts* newPrompts)
{
    prompts = newPrompts ? newPrompts : &TarnwickMessageBoxes::instance();
}

// Rebuilds the grid from scratch, dropping any chosen results. Port index i sits in grid row i +
// 1, as row 0 is left untouched.
void u_MeasCanEvseInspectionReportPicker::setPortsInfo(const QVector<EvsePort>& ports)
{
    auto* grid = qobject_cast<QGridLayout*>(ui->grpPortResults->layout());
    if (!grid) {
        emit logErrorSig(QStringLiteral("void u_MeasCanEvseInspectionReportPicker::setPortsInfo(const QVector<EvsePort>&)"
                                        "Cannot reference results layout!"));
        return;
    }
    for (int row = 1; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column) {
            // Gives null for an empty cell, which happens because a grid layout keeps its row
            // count after its widgets are gone.
            QLayoutItem* item = grid->itemAtPosition(row, column);
            if (item && item->widget()) {
                QWidget* widget = item->widget();
                grid->removeWidget(widget);
                delete widget;
            }
        }
    }
    // The old rows still point to the labels deleted above, so they must go before anything reads
    // them.
    portRows.clear();
    for (int i = 0; i < ports.size(); ++i) {
        const int row = i + 1;
        PortRow portRow;
        portRow.labels << addPortLabel(QStringLiteral("PORT%1").arg(row), row, 0)
                       << addPortLabel(ports.at(i).portType, row, 1);
        // Labels are added in column order, so an index into labels equals the grid column: 2 is
        // the key, 3 the start time, 4 the sequence name and 5 to 9 the test marks.
        for (int column = 2; column < 10; ++column)
            portRow.labels << addPortLabel(kNone, row, column);
        portRow.labels.at(kKeyColumn)->hide();
        portRows.append(portRow);
        auto* choose = new QPushButton(tr("Choose..."), ui->grpPortResults);
        choose->setStyleSheet(QStringLiteral("min-width:80px"));
        // Copied for the lambda, since the click comes long after the caller's vector may have
        // gone.
        const EvsePort port = ports.at(i);
        connect(choose, &QPushButton::clicked, this, [this, i, port] { choosePortResult(i, port); });
        grid->addWidget(choose, row, 10);
        auto* clear = new QPushButton(QStringLiteral("Clear"), ui->grpPortResults);
        clear->setObjectName(QStringLiteral("btnClear"));
        connect(clear, &QPushButton::clicked, this, [this, i] { clearPortRow(i); });
        grid->addWidget(clear, row, 11);
    }
}

QLabel* u_MeasCanEvseInspectionReportPicker::addPortLabel(const QString& text, int row, int column)
{
    auto* label = new QLabel(text, ui->grpPortResults);
    label->setStyleSheet(QStringLiteral("border-bottom : 2px solid gray; padding: 2px 2px;font-size:10pt;"));
    // The unchecked cast relies on setPortsInfo, the one caller, having already verified the
    // layout type.
    static_cast<QGridLayout*>(ui->grpPortResults->layout())->addWidget(label, row, column, 1, 1);
    return label;
}

void u_MeasCanEvseInspectionReportPicker::clearPortRow(int port)
{
    if (port < 0 || port >= portRows.size())
        return;
    // Starts at the key column, so the port also counts as empty for generation; port name and
    // type stay.
    for (int column = 2; column < 10; ++column)
        portRows[port].labels.at(column)->setText(kNone);
}

void u_MeasCanEvseInspectionReportPicker::setPortResult(int port, const SeqResultStruct& result)
{
    if (port < 0 || port >= portRows.size())
        return;
    // An empty sequence name stands for "no result" and empties the row instead of filling it.
    if (result.sequenceName.isEmpty()) {
        clearPortRow(port);
        return;
    }
    const QList<QLabel*>& labels = portRows.at(port).labels;
    labels.at(2)->setText(QString::number(result.recordKey));
    labels.at(3)->setText(result.startTime);
    labels.at(4)->setText(result.sequenceName);
    labels.at(5)->setText(markText(result.GFCICount != 0));
    labels.at(6)->setText(markText(result.NLCount != 0));
    // The last three kinds need at least three tests, while the first two need just one. With
    // FLCount 2 the mark is NO, and generate then fetches no FL tests at all.
    labels.at(7)->setText(markText(result.FLCount >= 3));
    labels.at(8)->setText(markText(result.SLCount >= 3));
    labels.at(9)->setText(markText(result.LLCount >= 3));
}

// Answers from the label shown, not from the database. A cleared row holds "--" and so gives false
// for every kind.
bool u_MeasCanEvseInspectionReportPicker::hasResult(int32_t port, const QString& testType)
{
    // The order must follow the mark columns filled by setPortResult: SL has index 3 and is read
    // from column 5 + 3 = 8.
    static const QStringList kinds{QStringLiteral("GFCI"), QStringLiteral("NL"), QStringLiteral("FL"),
                                   QStringLiteral("SL"), QStringLiteral("LL")};
    const int kind = kinds.indexOf(testType);
    if (kind < 0) {
        emit logErrorSig(QStringLiteral("bool u_MeasCanEvseInspectionReportPicker::hasResult(int32_t, const QString&)"
                                        "Unsupported testType: ")
                         + testType);
        return false;
    }
    if (port < 0 || port >= portRows.size())
        return false;
    return portRows.at(port).labels.at(5 + kind)->text().contains(tr("YES"));
}

// Returns up to resCount tests of one kind, oldest first. Because of kLatestRevision, a key that
// belongs to an older revision of its sequence result yields an empty list.
QVector<EvseTestResult> u_MeasCanEvseInspectionReportPicker::getEvseTestResultFromKey(int64_t seqResKey,
                                                                                     const QString& testType,
                                                                                     int32_t resCount)
{
    // The CASE picks the LIKE pattern: with 0 it is '%', which accepts any text in testError, and
    // with 1 the ELSE pattern applies. A NULL testError matches neither. The lone % is left alone
    // by arg(), as no digit follows it.
    static const QString gfciQuery = padded(
        {QStringLiteral("SELECT *"), QStringLiteral("FROM EvseTestResult"),
         QStringLiteral("WHERE evseSequenceResultKey=%1 AND TestType='EvseGfci'"),
         QStringLiteral("AND testError LIKE (CASE WHEN %2=0 THEN '%' ELSE '' END) ") + kLatestRevision,
         QStringLiteral("ORDER BY insertedDateTime DESC, recordKey DESC"), QStringLiteral("LIMIT %3")});
    static const QString loadQuery = padded(
        {QStringLiteral("SELECT *"), QStringLiteral("FROM EvseTestResult"),
         QStringLiteral("WHERE evseSequenceResultKey=%1 AND simTestName='%2'"),
         QStringLiteral("AND testError LIKE (CASE WHEN %3=0 THEN '%' ELSE '' END) ") + kLatestRevision,
         QStringLiteral("ORDER BY insertedDateTime DESC, recordKey DESC"), QStringLiteral("LIMIT %4")});
    static const QStringList loadKinds{QStringLiteral("NL"), QStringLiteral("FL"), QStringLiteral("SL"),
                                       QStringLiteral("LL")};

    const QString exclude = settings.exclErrTests ? QStringLiteral("1") : QStringLiteral("0");
    QString query;
    if (testType == QLatin1String("GFCI"))
        query = gfciQuery.arg(seqResKey).arg(exclude).arg(resCount);
    else if (loadKinds.contains(testType))
        query = loadQuery.arg(seqResKey).arg(testType).arg(exclude).arg(resCount);
    else
        return {}; // only the fixed kind names ever enter the query

    QVector<QMap<QString, QString>> rows;
    QString err;
    // The receiver fills rows and err through this call, so it has to be connected directly and
    // finish before emit returns. If nobody is connected, both stay empty and the result is an
    // empty list without a log entry.
    emit dbQuerySig(query, rows, err);
    if (!err.isEmpty()) {
        emit logErrorSig(QStringLiteral("QVector<EvseTestResult> u_MeasCanEvseInspectionReportPicker::"
                                        "getEvseTestResultFromKey(int64_t, const QString&, int32_t)"
                                        "Failed to query evse test results with seqResKey %1, testType %2 and "
                                        "resCount %3. ERROR: ")
                             .arg(seqResKey)
                             .arg(testType)
                             .arg(resCount)
                         + err);
        return {};
    }
    QVector<EvseTestResult> results;
    results.reserve(rows.size());
    // The query sorts newest first so that LIMIT keeps the latest tests; walking backwards
    // restores time order. Rows C, B, A come out as A, B, C.
    for (int i = rows.size() - 1; i >= 0; --i)
        results.append(EvseTestResult(rows.at(i)));
    return results;
}

// An empty return value means the cell reference was rejected, which is also logged.
QString u_MeasCanEvseInspectionReportPicker::cellLocRowOffset(const QString& cell, int32_t rows)
{
    const QString moved = InspectionWorksheet::offsetCell(cell, rows);
    if (moved.isEmpty())
        emit logErrorSig(QStringLiteral("QString u_MeasCanEvseInspectionReportPicker::cellLocRowOffset(const QString&, "
                                        "int32_t)Invalid cell location string: ")
                         + cell);
    return moved;
}

// A failed read is logged but not fatal: whatever readFile returned is still used.
Settings u_MeasCanEvseInspectionReportPicker::readSettings(const QString& path)
{
    QString error;
    const Settings read = Settings::readFile(path, &error);
    if (!error.isEmpty())
        emit logErrorSig(QStringLiteral("Settings u_MeasCanEvseInspectionReportPicker::readSettings(const QString&)"
                                        "Failed to open Measurement Canada Settings file: ")
                         + error);
    return read;
}

// Built anew for each use so that it gets the current exclErrTests. Callers delete it when done;
// otherwise, as a child, it would live as long as this dialog.
u_PortResultsPicker* u_MeasCanEvseInspectionReportPicker::makeResultsPicker(const EvsePort& evsePort)
{
    auto* picker = new u_PortResultsPicker(charger.chargerSerial, evsePort.portName, settings.exclErrTests, this);
    picker->setPrompts(prompts);
    connect(picker, &I_Popup::logErrorSig, this, &I_Popup::logErrorSig);
    connect(picker, &I_Popup::dbQuerySig, this, &I_Popup::dbQuerySig);
    return picker;
}

void u_MeasCanEvseInspectionReportPicker::choosePortResult(int port, const EvsePort& evsePort)
{
    if (port < 0 || port >= portRows.size())
        return;
    u_PortResultsPicker* picker = makeResultsPicker(evsePort);
    const QString keyText = portRows.at(port).labels.at(kKeyColumn)->text();
    // Opens the picker on the result already in the row. Cancelling leaves that row unchanged.
    if (keyText != kNone)
        picker->selectResultByKey(keyText.toLongLong());
    if (picker->exec() == QDialog::Accepted)
        setPortResult(port, picker->selectedResult);
    delete picker;
}

void u_MeasCanEvseInspectionReportPicker::on_btnUseLatest_clicked()
{
    // Both bounds are needed, because setPortsInfo can be called with a list whose length differs
    // from charger.ports.
    for (int i = 0; i < charger.ports.size() && i < portRows.size(); ++i) {
        u_PortResultsPicker* picker = makeResultsPicker(charger.ports.at(i));
        setPortResult(i, picker->getLatestSequenceResult());
        delete picker;
    }
}

void u_MeasCanEvseInspectionReportPicker::on_btnSettings_clicked()
{
    // Kept for the comparison below, as settings is overwritten once the dialog is accepted.
    const bool excludedErrors = settings.exclErrTests;
    // Stays a child of this dialog until it is destroyed.
    auto* dialog = new u_Settings(settingsPath, settings, this);
    dialog->setPrompts(prompts);
    connect(dialog, &I_Popup::logErrorSig, this, &I_Popup::logErrorSig);
    if (dialog->exec() != QDialog::Accepted)
        return;
    settings = dialog->editedSettings;
    // The chosen results were picked under the old exclusion rule, so their marks may no longer
    // match what the queries return. All ports have to be chosen again.
    if (settings.exclErrTests != excludedErrors) {
        for (int i = 0; i < portRows.size(); ++i)
            clearPortRow(i);
    }
}

// The progress bar restarts at 0 on both entering and leaving the busy state.
void u_MeasCanEvseInspectionReportPicker::setBusy(bool busy)
{
    ui->btnGenerate->setVisible(!busy);
    ui->grpPortResults->setEnabled(!busy);
    ui->pgExport->setVisible(busy);
    ui->pgExport->setValue(0);
}

void u_MeasCanEvseInspectionReportPicker::on_btnGenerate_clicked()
{
    bool anyResult = false;
    int32_t toWrite = 0;
    for (const PortRow& row : qAsConst(portRows)) {
        // Empty ports take up room too unless settings exclude them. With three ports, one chosen
        // and exclEmptyRes off, toWrite is 3; at least one real result is required in either case.
        const bool chosen = row.labels.at(kKeyColumn)->text() != kNone;
        anyResult = anyResult || chosen;
        if (chosen || !settings.exclEmptyRes)
            ++toWrite;
    }
    if (!anyResult) {
        prompts->information(this, tr("There are no port results to generate"));
        return;
    }
    if (toWrite > InspectionWorksheet::maxPorts) {
        prompts->warning(this, tr("The worksheet has room for %1 ports, but %2 would be written!")
                                   .arg(InspectionWorksheet::maxPorts)
                                   .arg(toWrite));
        return;
    }
    setBusy(true);
    const bool written = generate();
    // Reached after failure as well, since generate reports it by return value. The dialog then
    // stays open with its choices intact for another try.
    setBusy(false);
    if (written)
        accept();
}

// Fills a temporary copy of the template and has the worksheet written to the export folder. Each
// failure before that is complete warns the user and returns false.
bool u_MeasCanEvseInspectionReportPicker::generate()
{
    // The folder from the settings takes precedence over the one supplied by the host.
    QString folder = settings.exportPath.isEmpty() ? hostExportPath : settings.exportPath;
    if (folder.isEmpty()) {
        prompts->warning(this, tr("No export folder is set! Choose one in Settings."));
        return false;
    }
    if (!QDir().mkpath(folder)) {
        prompts->warning(this, tr("Failed to create output directory!"));
        return false;
    }
    // Removed with its contents when this function returns, whichever way it returns, so the
    // working copy needs no cleanup of its own.
    QTemporaryDir temporary(QDir::tempPath() + QStringLiteral("/EVSE Repeatability Reports-XXXXXX"));
    if (!temporary.isValid()) {
        prompts->warning(this, tr("Failed to create temp. directory!"));
        return false;
    }
    ui->pgExport->setValue(10);
    const QString stampFormat = QStringLiteral("yyyyMMdd_HHmmss_zzz");
    const QString copy = temporary.filePath(QStringLiteral("__TEMP_") + QDateTime::currentDateTime().toString(stampFormat)
                                            + QStringLiteral(".xlsx"));
    const QString output = QDir(folder).filePath(QStringLiteral("EVSE_Report_")
                                                 + QDateTime::currentDateTime().toString(stampFormat)
                                                 + QStringLiteral(".xlsx"));
    if (!QFile::copy(templatePath, copy)) {
        prompts->warning(this, tr("Failed to create output file!"));
        return false;
    }
    // Files copied out of Qt resources come out read-only, so write access has to be granted
    // explicitly.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    ui->pgExport->setValue(15);

    // The order must match the lists array below, which is indexed by the same k.
    static const QStringList kinds{QStringLiteral("FL"), QStringLiteral("GFCI"), QStringLiteral("LL"),
                                   QStringLiteral("NL"), QStringLiteral("SL")};
    const int ports = charger.ports.size();
    // Shares the span from 15 to 90 among the ports in whole numbers: four ports give steps of 18
    // and end at 87. The check avoids dividing by zero when there are no ports.
    const int step = ports > 0 ? (90 - 15) / ports : 0;
    QVector<InspectionWorksheet::PortBlock> blocks;
    for (int i = 0; i < ports && i < portRows.size(); ++i) {
        ui->pgExport->setValue(ui->pgExport->value() + step);
        const QString keyText = portRows.at(i).labels.at(kKeyColumn)->text();
        if (keyText == kNone && settings.exclEmptyRes)
            continue;
        InspectionWorksheet::PortBlock block;
        // Numbered by position in the charger, not in blocks: if port 2 is skipped as empty, port
        // 3 is still written as 3.
        block.portNumber = i + 1;
        block.portType = charger.ports.at(i).portType;
        if (keyText != kNone) {
            const int64_t key = keyText.toLongLong();
            QVector<EvseTestResult>* lists[] = {&block.fl, &block.gfci, &block.ll, &block.nl, &block.sl};
            for (int k = 0; k < kinds.size(); ++k) {
                // Kinds marked NO keep an empty list. The limit of 3 equals the count that FL, SL
                // and LL need for a YES.
                if (hasResult(i, kinds.at(k)))
                    *lists[k] = getEvseTestResultFromKey(key, kinds.at(k), 3);
            }
        }
        blocks.append(block);
    }

    // The worksheet reports back through two callbacks: its log texts go out by this dialog's
    // signal, and each progress call moves the bar on by 5.
    InspectionWorksheet worksheet([this](const QString& text) { emit logErrorSig(text); },
                                  [this]() { ui->pgExport->setValue(ui->pgExport->value() + 5); });
    if (!worksheet.write(copy, output, charger, blocks)) {
        prompts->warning(this, tr("Failed to create output file!"));
        return false;
    }
    ui->pgExport->setValue(100);
    // Set only after a successful write, so a failed run leaves the path of the previous worksheet
    // in place.
    lastOutputFile = output;
    // The file already exists by now, so declining to open it, or having no program for it, still
    // counts as success and closes the dialog.
    if (prompts->question(this, ReportWrittenText::of(output)) && !prompts->openFile(output))
        prompts->warning(this, tr("No program on this computer opens \"%1\". It is in this folder:\n%2")
                                   .arg(QFileInfo(output).fileName(), QDir::toNativeSeparators(folder)));
    return true;
}

} // namespace tarnwick
