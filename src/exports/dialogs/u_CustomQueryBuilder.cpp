#include "exports/dialogs/u_CustomQueryBuilder.h"

#include "exports/CustomQueryItem.h"
#include "exports/QueryEditorText.h"
#include "exports/QueryResultCsv.h"
#include "ui/database/PageFileAccess.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PromptService.h"
#include "ui_u_CustomQueryBuilder.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QMetaMethod>
#include <QStandardPaths>
#include <QTimer>
#include <QToolTip>
#include <QtDebug>

#include <memory>

namespace {

QString localDatabasePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("kelm.db"));
}

bool askEachParam(QWidget* parent, const QStringList& names, QMap<QString, QString>& values)
{
    QMap<QString, QString> answers;
    for (const QString& name : names) {
        const std::optional<QString> value = PromptService::instance().askText(
            parent, QObject::tr("KELM Custom Query"), name, QObject::tr("Proceed"), QObject::tr("Cancel"));
        if (!value)
            return false;
        answers.insert(name, *value);
    }
    values = answers;
    return true;
}

const QString kTemplate = QStringLiteral("Template");

} // namespace

u_CustomQueryBuilder::u_CustomQueryBuilder(const KelmPreferences& prefs, QWidget* parent)
    : Iu_ListItemBuilder(prefs, parent)
    , ui(new Ui::u_CustomQueryBuilder)
    , customQuery(DatabaseHandle(localDatabasePath(), true))
    , paramAsker(askEachParam)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setWindowTitle(tr("KELM Custom Query"));
    ui->lblQureyStat->clear();
    connect(ui->txtQuery, &QPlainTextEdit::textChanged, this, &u_CustomQueryBuilder::checkQueryText);
    connect(ui->spxPage, &QSpinBox::editingFinished, this, &u_CustomQueryBuilder::showPage);
    ui->btnViewQuery->hide();
    ui->btnViewQuery->setText(tr("VIEW Final Query"));
    ui->btnRun->setEnabled(false);
    files = new PageFileAccess(localDatabasePath(), QString(), nullptr, this);
    files->sayWaitsIn(ui->lblFileWait);
    ui->btnExport->hide();
    ui->grpPagination->hide();
    ui->grpRunMode->hide();
}

u_CustomQueryBuilder::~u_CustomQueryBuilder()
{
    delete ui;
}

int u_CustomQueryBuilder::pageSize() const
{
    return qMax(1, prefs.maxNumOfRecordsPerPage);
}

bool u_CustomQueryBuilder::isDataSupported(const QVariant& data)
{
    return data.canConvert<CustomQueryItem>();
}

void u_CustomQueryBuilder::displayData(const QVariant& data)
{
    const CustomQueryItem item = data.canConvert<CustomQueryItem>() ? data.value<CustomQueryItem>() : CustomQueryItem();
    ui->txtName->setText(item.name);
    ui->txtQuery->setPlainText(item.query);
    itemData = data;
}

int u_CustomQueryBuilder::execRunOnly()
{
    runOnly = true;
    QTimer::singleShot(100, this, &u_CustomQueryBuilder::enterRestrictedMode);
    return exec();
}

void u_CustomQueryBuilder::enterRestrictedMode()
{
    on_btnRun_clicked();
    ui->txtName->setReadOnly(true);
    ui->txtQuery->setReadOnly(true);
    ui->btnSave->hide();
    ui->lblQueryParam->hide();
    ui->grpRunMode->show();
}

void u_CustomQueryBuilder::checkQueryText()
{
    const QString text = ui->txtQuery->toPlainText();
    QStringList problems;
    const int result = CustomQuery::checkQuery(text, problems);
    QString status = QueryEditorText::checkText(result, problems);
    if (result == CustomQuery::RestrictedKeyword)
        status += QStringLiteral("(<a href=\"invKeyword\"><b>More info</b></a>)");
    ui->lblQureyStat->setText(status);
    ui->btnRun->setEnabled(QueryEditorText::checkText(result, problems).isEmpty() && !text.trimmed().isEmpty());
    ui->btnViewQuery->hide();
    ui->lblOutput->setText(tr("Output:"));
}

void u_CustomQueryBuilder::on_txtName_textChanged(const QString& arg1)
{
    QString message;
    const QString ownName = itemData.canConvert<CustomQueryItem>() ? itemData.value<CustomQueryItem>().name : QString();
    if (!arg1.isEmpty() && arg1.trimmed() != ownName) {
        bool isOk = false;
        emit validateQueryName(arg1.trimmed(), isOk);
        if (!isOk)
            message = tr("Query name not unique");
    }
    ui->lblNameStat->setText(message);
}

void u_CustomQueryBuilder::on_btnRun_clicked()
{
    const QString text = ui->txtQuery->toPlainText().trimmed();
    QStringList problems;
    int r = CustomQuery::checkQuery(text, problems);
    if (r != CustomQuery::QueryOk) {
        ui->lblQureyStat->setText(QueryEditorText::checkText(r, problems));
        return;
    }
    ui->lblQureyStat->clear();
    const bool sameText = text == customQuery.query;
    customQuery.query = text;
    QStringList invalid;
    const QStringList names = CustomQuery::getCleanQueryParams(customQuery.query, invalid);
    QMap<QString, QString> values;
    if (!names.isEmpty()) {
        if (sameText)
            values = customQuery.queryParams;
        if (!paramAsker || !paramAsker(this, names, values))
            return;
    }
    customQuery.queryParams = values;
    if (!values.isEmpty()) {
        ui->btnViewQuery->show();
        on_btnViewQuery_clicked();
        r = customQuery.checkQuery(problems, true);
        if (r != CustomQuery::QueryOk) {
            ui->lblQureyStat->setText(QueryEditorText::checkText(r, problems));
            return;
        }
    }
    // The rows, their count and their columns, read together on the worker
    // (again while the file is held).
    struct RunAnswer
    {
        KeyValueArray rows;
        QStringList fields;
        int count = 0;
        ErrorCodeString error;
    };
    const auto answer = std::make_shared<RunAnswer>();
    const QString finalText = customQuery.query;
    running = true;
    ui->btnRun->setEnabled(false);
    files->write(
        [answer, finalText, values](DatabaseHandle& handle) {
            CustomQuery run(handle);
            run.query = finalText;
            run.queryParams = values;
            *answer = RunAnswer();
            answer->error = run.execute();
            if (DatabaseHandle::failedRead(answer->error) == DatabaseHandle::FailedRead::Held)
                return answer->error;
            if (answer->error.errorCode == 0) {
                answer->rows = run.queryResults;
                answer->count = qMax(0, static_cast<int>(run.getRecordCount()));
                answer->fields = run.getQueryFields();
            }
            return ErrorCodeString();
        },
        [this, answer](const ErrorCodeString&) {
            running = false;
            ui->btnRun->setEnabled(true);
            customQuery.queryResults = answer->rows;
            resultFields = answer->fields;
            showRun(answer->error, answer->error.errorCode != 0 ? 0 : answer->count);
        });
}

void u_CustomQueryBuilder::showRun(const ErrorCodeString& e, int count)
{
    if (e.errorCode != 0)
        ui->lblQureyStat->setText(QStringLiteral("<span style=\"color : red;\">Error: %1</span>")
                                      .arg(e.toString().toHtmlEscaped()));
    else
        ui->lblQureyStat->setText(QStringLiteral("<span style=\"color: green;\">Success!</span>"));
    if (count > 0) {
        displayResultRows(0, pageSize() - 1);
    } else {
        ui->tblOutput->clear();
        ui->tblOutput->setRowCount(0);
        ui->tblOutput->setColumnCount(0);
    }
    ui->btnExport->setVisible(count > 0);
    const int pages = QueryEditorText::pageCount(count, pageSize());
    if (pages > 0) {
        ui->spxPage->setMaximum(pages);
        ui->spxPage->setValue(1);
        ui->lblPageInfo->setText(tr("of %1").arg(pages));
        ui->grpPagination->show();
    } else {
        ui->grpPagination->hide();
    }
    ui->lblOutput->setText(tr("Output: <b>%1</b> record(s).").arg(count));
}

void u_CustomQueryBuilder::displayResultRows(int firstRow, int lastRow)
{
    const QStringList& columns = resultFields;
    ui->tblOutput->setColumnCount(columns.size());
    ui->tblOutput->setRowCount(0);
    ui->tblOutput->clear();
    ui->tblOutput->setHorizontalHeaderLabels(columns);
    // One row count for the page: rows inserted one at a time lay the table
    // out again for each.
    const int first = qMax(0, firstRow);
    const int last = qMin(lastRow, customQuery.queryResults.size() - 1);
    if (last < first)
        return;
    ui->tblOutput->setUpdatesEnabled(false);
    ui->tblOutput->setRowCount(last - first + 1);
    for (int i = first; i <= last; ++i) {
        const KeyValues& row = customQuery.queryResults.at(i);
        for (int c = 0; c < columns.size(); ++c)
            ui->tblOutput->setItem(i - first, c, new QTableWidgetItem(row.value(columns.at(c))));
    }
    ui->tblOutput->setUpdatesEnabled(true);
}

void u_CustomQueryBuilder::showPage()
{
    const int page = ui->spxPage->value();
    displayResultRows(QueryEditorText::firstRowOfPage(page, pageSize()),
                      QueryEditorText::lastRowOfPage(page, pageSize()));
}

void u_CustomQueryBuilder::on_btnPrev_clicked()
{
    if (ui->spxPage->value() > 1) {
        ui->spxPage->setValue(ui->spxPage->value() - 1);
        emit ui->spxPage->editingFinished();
    }
}

void u_CustomQueryBuilder::on_btnNext_clicked()
{
    if (ui->spxPage->value() < QueryEditorText::pageCountFromLabel(ui->lblPageInfo->text())) {
        ui->spxPage->setValue(ui->spxPage->value() + 1);
        emit ui->spxPage->editingFinished();
    }
}

void u_CustomQueryBuilder::on_btnViewQuery_clicked()
{
    const QSignalBlocker blocker(ui->txtQuery);
    ui->txtQuery->clear();
    ui->txtQuery->moveCursor(QTextCursor::Start);
    if (ui->btnViewQuery->text().contains(kTemplate)) {
        ui->btnViewQuery->setText(tr("VIEW Final Query"));
        ui->txtQuery->setPlainText(customQuery.query);
        ui->txtQuery->setReadOnly(runOnly);
        ui->btnRun->show();
        ui->txtQuery->setFocus();
    } else {
        ui->btnViewQuery->setText((runOnly ? tr("VIEW") : tr("EDIT")) + tr(" Template Query"));
        ui->txtQuery->appendHtml(QueryEditorText::finalQueryHtml(customQuery.query, customQuery.queryParams));
        ui->txtQuery->setReadOnly(true);
        ui->btnRun->hide();
    }
}

void u_CustomQueryBuilder::on_btnSave_clicked()
{
    if (ui->btnViewQuery->text().contains(QStringLiteral("Template Query"))) {
        on_btnViewQuery_clicked();
        QCoreApplication::processEvents();
    }
    const QString name = ui->txtName->text().trimmed();
    const QString query = ui->txtQuery->toPlainText().trimmed();
    QString refusal;
    QWidget* focus = nullptr;
    QStringList problems;
    int r = CustomQuery::QueryOk;
    if (name.isEmpty()) {
        refusal = tr("Please input a name first!");
        focus = ui->txtName;
    } else if (query.isEmpty()) {
        refusal = tr("Cannot save an <i>empty</i> query!");
        focus = ui->txtQuery;
    } else if (!ui->lblNameStat->text().isEmpty()) {
        refusal = tr("Please fix error in Query Name first!");
        focus = ui->txtName;
    } else if ((r = CustomQuery::checkQuery(query, problems)) != CustomQuery::QueryOk) {
        refusal = tr("Query error:<br/><br/>") + QueryEditorText::checkText(r, problems)
                  + tr("<br/><br/>Fix error first before saving!");
        focus = ui->txtQuery;
    }
    if (focus) {
        PromptService::instance().ask(PromptQuestion::warning(windowTitle(), refusal).asRichText(), this);
        focus->setFocus();
        return;
    }
    itemData = QVariant::fromValue(CustomQueryItem(name, query));
    accept();
}

void u_CustomQueryBuilder::on_btnEnaEdit_clicked()
{
    runOnly = false;
    ui->grpRunMode->hide();
    ui->txtName->setReadOnly(false);
    ui->btnSave->show();
    if (ui->btnViewQuery->text() == tr("VIEW Template Query"))
        ui->btnViewQuery->setText(tr("EDIT Template Query"));
    else
        ui->txtQuery->setReadOnly(false);
}

void u_CustomQueryBuilder::on_btnExport_clicked()
{
    const QString path = PromptService::instance().chooseSaveFile(this, tr("Export Query Results"), QString(),
                                                                  QStringLiteral("CSV File (*.csv)"));
    if (path.isEmpty())
        return;
    if (saveAsCsv(path))
        PromptService::instance().showMessage(this, tr("KELM Custom Query"), tr("Export successful!"));
    else
        PromptService::instance().showWarning(this, tr("KELM Custom Query"), tr("Export failed!"));
}

bool u_CustomQueryBuilder::saveAsCsv(const QString& filePath)
{
    QString error;
    if (!QueryResultCsv::write(filePath, resultFields, customQuery.queryResults, &error)) {
        qWarning().noquote() << "bool u_CustomQueryBuilder::saveAsCsv(const QString&)" << error;
        return false;
    }
    return true;
}

void u_CustomQueryBuilder::on_lblQueryParam_linkActivated(const QString& link)
{
    if (link != QLatin1String("queryParams"))
        return;
    static const QString tip = tr(
        "<span style=\"font-size:9pt;\">To set <i>query parameters</i>, include a </span>"
        "<p align=\"center\" style=\"font-size:11pt; font-weight:bold;\">${<i>parameter</i>}</p>"
        "<span style=\"font-size:9pt;\">Value will be prompted when running the query.<br/>E.g. </span>"
        "<p align=\"center\" style=\"color:#a1a1a1; font-size:10pt; font-weight:bold;\">SELECT * FROM Meter<br/>"
        "WHERE meterSerial=<br/>\"<span style=\"color:black; font-size:11pt;\">${Meter Serial}</span>\"</p><br/><br/>");
    QToolTip::showText(QCursor::pos(), tip, this);
}

void u_CustomQueryBuilder::on_lblQureyStat_linkActivated(const QString& link)
{
    if (link != QLatin1String("invKeyword"))
        return;
    static const QString tip = QStringLiteral("Restricted keywords: <br/>&nbsp;&nbsp;<b>")
                               + CustomQuery::getRestrictedKeywords().join(QStringLiteral("</b><br/>&nbsp;&nbsp;<b>"))
                               + QStringLiteral("</b>");
    QToolTip::showText(QCursor::pos(), tip, this);
}

bool u_CustomQueryBuilder::saveChangesToActiveQueryIfNeeded(const QString& action)
{
    const QString title = tr("KELM Custom Query");
    const QString name = ui->txtName->text();
    const QString query = ui->txtQuery->toPlainText();
    if (name == tr("<p><span style=\"font-weight:normal; font-style:italic; color:#5a5a5a;\">[Unsaved Query]</span></p>"))
        return true;
    if (!prefs.customQueries.contains(name)) {
        PromptService::instance().showWarning(this, title, tr("Internal error. Cannot find active query info!"));
        return false;
    }
    if (prefs.customQueries.value(name).trimmed() == query.trimmed())
        return true;

    QStringList problems;
    const int r = CustomQuery::checkQuery(query, problems);
    PromptService::ThreeWayChoice choice;
    if (r != CustomQuery::QueryOk) {
        const QString text = tr("<b>[%1]</b> has one or more errors:<br/><br/>").arg(name)
                             + QueryEditorText::checkText(r, problems)
                             + tr(".<br/><br/>Changes should be <b>discarded</b> first") + action + QLatin1Char('.');
        choice = PromptService::instance().askThreeWay(this, title, text, QString(), tr("Discard"), tr("Cancel"));
    } else {
        const QString text = tr("Save changes to <b>[%1]</b> first").arg(name) + action + QLatin1Char('?');
        choice = PromptService::instance().askThreeWay(this, title, text, tr("Save"), tr("Discard"), tr("Cancel"));
    }
    if (choice == PromptService::ThreeWayChoice::Alternative)
        return true;
    if (choice == PromptService::ThreeWayChoice::Cancel)
        return false;

    KelmPreferences copy = prefs;
    copy.customQueries.insert(name, query);
    struct Wait
    {
        bool done = false;
        ErrorCodeString result;
    };
    auto wait = std::make_shared<Wait>();
    // Without a receiver no reply would ever come.
    if (!isSignalConnected(QMetaMethod::fromSignal(&u_CustomQueryBuilder::updatePreferences))) {
        wait->result = ErrorCodeString(1, QStringLiteral("No receiver for the preferences"));
        wait->done = true;
    } else {
        emit updatePreferences(copy, [wait](ErrorCodeString result) {
            wait->result = result;
            wait->done = true;
        });
    }
    while (!wait->done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (!wait->result.isOk()) {
        qCritical().noquote() << "bool u_CustomQueryBuilder::saveChangesToActiveQueryIfNeeded(const QString&)"
                              << "Failed to save updates to active query: " + wait->result.toString();
        PromptService::instance().showWarning(this, title, tr("Failed to save changes: Operation canceled!"));
        return false;
    }
    prefs = copy;
    return true;
}
