#include "ui/results/widgets/u_DbTestResults.h"

#include "database/sqlite/SqlStatement.h"
#include "ui/database/PageCountText.h"
#include "ui/database/PageFileAccess.h"
#include "ui/database/u_DatabaseTable.h"
#include "ui/results/widgets/ResultKind.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PageRegistry.h"
#include "ui/shell/u_MainWindow.h"
#include "ui_u_DbTestResults.h"

#include <QDebug>
#include <QFontMetrics>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QSizePolicy>

namespace {

QString menuRules()
{
    return QStringLiteral("\nQMenu {\n\tbackground-color: white;\n\tborder: 1px solid black;\n}\n"
                          "QMenu::item {\n\tbackground-color: white;\n}\n"
                          "QMenu::item:selected, QMenu::item:hover {\n\tbackground-color: #3B82F6;\n\tcolor: white;\n}\n");
}

} // namespace

u_DbTestResults::u_DbTestResults(u_MainWindow* parent)
    : Iu_Widget(parent)
    , ui(new Ui::u_DbTestResults)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text() + menuRules());
    refreshWhenHidden = true;
    listPrefs = getKelmPreferences();
    // Reports and exports read on the window's thread: held soon, run again.
    db.setWindowWaits(true);

    QLabel* placeholder = ui->lblPlaceholder;
    resultsTable = new u_DatabaseTable(placeholder->geometry(), db.getDbPath(), placeholder->parentWidget(),
                                       databaseNotOpenText());
    resultsTable->setObjectName(QStringLiteral("tblResults"));
    files = new PageFileAccess(db.getDbPath(), databaseNotOpenText(), resultsTable, this);
    ui->gridLayout_2->replaceWidget(placeholder, resultsTable, Qt::FindChildrenRecursively);
    placeholder->hide();
    resultsTable->setStyleSheet(QStringLiteral("QTableView:hover, QTableView:focus{border : 2px solid #3B82F6}"));
    resultsTable->setUpdatesPaused(true);
    resultsTable->setPassFailColouring(true);
    resultsTable->setRecordsPerPage(getKelmPreferences().maxNumOfRecordsPerPage);

    {
        const QSignalBlocker block(ui->cmbItem);
        ui->cmbItem->addItems(ResultKind::kindsFor(getKelmPreferences()));
    }
    ui->btnDat->hide();
    ui->dateTo->setDate(today());

    connect(resultsTable, &u_DatabaseTable::dbRecordDoubleClicked, this, &u_DbTestResults::rowDblClicked);
    connect(resultsTable, &u_DatabaseTable::getContextMenu, this, &u_DbTestResults::fillContextMenu,
            Qt::DirectConnection);
    connect(resultsTable, &u_DatabaseTable::contextMenuSelected, this, &u_DbTestResults::onContextMenuSelected);
    connect(resultsTable, &u_DatabaseTable::dbPageChanged, this, &u_DbTestResults::updatePageInfo);
    resultsTable->showPageCountIn(ui->lblPageInfo);
    // Shown while a search runs; its room is kept so the pager stays put.
    QSizePolicy searchingPolicy = ui->lblSearching->sizePolicy();
    searchingPolicy.setRetainSizeWhenHidden(true);
    ui->lblSearching->setSizePolicy(searchingPolicy);
    resultsTable->showSearchStatusIn(ui->lblSearching);
}

u_DbTestResults::~u_DbTestResults()
{
    // Its answers name this page: it goes first.
    delete files;
    delete ui;
}

void u_DbTestResults::registerPage()
{
    PageRegistry::registerPage(QStringLiteral("u_DbTestResults"),
                               [](u_MainWindow* window) -> Iu_Widget* { return new u_DbTestResults(window); });
}

void u_DbTestResults::on_cmbItem_currentIndexChanged(QString arg1)
{
    const int index = ui->cmbItem->currentIndex();
    ui->btnDat->setVisible(index != 0);
    if (index == 0) {
        resultsTable->setUpdatesPaused(true);
        resultsTable->clearTable();
        updatePageInfo(1, 1);
        return;
    }
    const KelmPreferences_1_0_3 current = listPrefs;
    ui->stkExportDat->setCurrentIndex(1);
    const ResultKind kind = ResultKind::of(arg1, current);
    if (!kind.isValid())
        return;
    if (kind.datExport)
        ui->stkExportDat->setCurrentIndex(0);

    SqlStatement extra;
    if (kind.text == ResultKind::cts()) {
        const QStringList models = ResultKind::ctDeviceModels(current);
        if (!models.isEmpty()) {
            QStringList marks;
            for (const QString& m : models) {
                marks << QStringLiteral("?");
                extra.params.append(m);
            }
            extra.sql = QStringLiteral(" AND \"Device Model\" IN (") + marks.join(QStringLiteral(", "))
                        + QLatin1Char(')');
        }
    }

    resultsTable->setUpdatesPaused(true);
    if (current.maxNumOfRecordsPerPage != resultsTable->getRecordsPerPage())
        resultsTable->setRecordsPerPage(current.maxNumOfRecordsPerPage);
    resultsTable->setQueryColumns(kind.queryColumns);
    resultsTable->setDisplayColumns(kind.headers);
    resultsTable->setExtraCondition(extra);

    if (hasPendingSerial) {
        const QSignalBlocker blockText(ui->txtSearch);
        const QSignalBlocker blockExact(ui->chkExact);
        ui->txtSearch->setText(pendingSerial);
        ui->chkExact->setChecked(true);
        resultsTable->setSearchString(pendingSerial);
    } else {
        if (!ui->txtSearch->text().isEmpty())
            ui->txtSearch->clear();
        else
            on_txtSearch_textChanged(QString());
        ui->chkExact->setChecked(false);
    }

    ui->dateFrom->setDate(QDate(2000, 1, 1));
    ui->dateTo->setDate(today());
    // The range as the editors show it, also when neither changed.
    resultsTable->setStartDate(QDateTime(ui->dateFrom->date(), QTime(0, 0)));
    resultsTable->setEndDate(QDateTime(ui->dateTo->date(), QTime(23, 59, 59, 999)));

    resultsTable->setTemplateValue(QStringLiteral("${CRITERIA_ALL}"), 1);
    resultsTable->setTemplateValue(QStringLiteral("${INCLUDE_DELETED_ITEMS}"),
                                   current.includeResultsFromDirtyItems ? 1 : 0);
    resultsTable->setSqlTemplate(SqlScripts::read(kind.templatePath));
    resultsTable->setOrderByColumn(QStringLiteral("Date Performed"));
    resultsTable->setSortOrder(1);
    resultsTable->setUpdatesPaused(false);

    resultsTable->setColumnHidden(resultsTable->columnCount() - 1, true);
    const QFont headerFont(QStringLiteral("MS Shell DIg2"), 14, 100);
    resultsTable->horizontalHeader()->setMinimumHeight(QFontMetrics(headerFont).height());
}

void u_DbTestResults::userPrefUpdated(const KelmPreferences& newPrefs)
{
    listPrefs = newPrefs;
    const QString current = ui->cmbItem->currentText();
    const QStringList kinds = ResultKind::kindsFor(newPrefs);
    const QString restore = kinds.contains(current) ? current : kinds.first();
    ui->cmbItem->clear();
    ui->cmbItem->addItems(kinds);
    ui->cmbItem->setCurrentText(restore);
    if (ui->cmbItem->currentIndex() != 0 && newPrefs.maxNumOfRecordsPerPage != resultsTable->getRecordsPerPage())
        resultsTable->setRecordsPerPage(newPrefs.maxNumOfRecordsPerPage);
}

void u_DbTestResults::refreshPage()
{
    if (ui->cmbItem->currentIndex() != 0)
        resultsTable->setPage(resultsTable->getCurrentPage());
}

void u_DbTestResults::setDisplayedRecord(const QString& kind, const QString& serial)
{
    if (ui->cmbItem->findText(kind, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        qWarning().noquote() << "void u_DbTestResults::setDisplayedRecord(const QString&, const QString&)"
                             << "Internal error! Item not supported: " + kind + QLatin1Char('!');
        return;
    }
    pendingSerial = serial.trimmed();
    hasPendingSerial = !pendingSerial.isEmpty();
    {
        const QSignalBlocker blockText(ui->txtSearch);
        const QSignalBlocker blockExact(ui->chkExact);
        ui->txtSearch->setText(pendingSerial);
        ui->chkExact->setChecked(true);
    }
    resultsTable->setSearchString(pendingSerial);
    if (ui->cmbItem->currentText() == kind)
        on_cmbItem_currentIndexChanged(kind);
    else
        ui->cmbItem->setCurrentText(kind);
}

void u_DbTestResults::updatePageInfo(int pageNum, int maxPageNum)
{
    {
        const QSignalBlocker block(ui->spxPage);
        ui->spxPage->setRange(1, maxPageNum);
        ui->spxPage->setValue(pageNum);
        ui->spxPage->setAlignment(Qt::AlignRight);
    }
    ui->lblPageInfo->setText(PageCountText::of(maxPageNum, resultsTable->isCounting()));
}

void u_DbTestResults::on_txtSearch_textChanged(QString)
{
    on_chkExact_toggled(ui->chkExact->isChecked());
}

void u_DbTestResults::on_chkExact_toggled(bool checked)
{
    const QString text = ui->txtSearch->text();
    resultsTable->setSearchString(checked ? text : QLatin1Char('%') + text + QLatin1Char('%'));
}

void u_DbTestResults::on_btnPrev_clicked()
{
    const int page = resultsTable->getCurrentPage();
    if (page < 2)
        return;
    resultsTable->setPage(page - 1);
    if (resultsTable->getCurrentPage() != page)
        resultsTable->scrollToTop();
}

void u_DbTestResults::on_btnNext_clicked()
{
    const int page = resultsTable->getCurrentPage();
    if (page + 1 > resultsTable->getMaxPage())
        return;
    resultsTable->setPage(page + 1);
    if (resultsTable->getCurrentPage() != page)
        resultsTable->scrollToTop();
}

void u_DbTestResults::on_dateFrom_dateTimeChanged(QDateTime dateTime)
{
    if (dateTime.date() > ui->dateTo->date())
        ui->dateTo->setDate(dateTime.date());
    resultsTable->setStartDate(QDateTime(dateTime.date(), QTime(0, 0)));
}

void u_DbTestResults::on_dateTo_dateTimeChanged(QDateTime dateTime)
{
    if (dateTime.date() < ui->dateFrom->date())
        ui->dateFrom->setDate(dateTime.date());
    resultsTable->setEndDate(QDateTime(dateTime.date(), QTime(23, 59, 59, 999)));
}

void u_DbTestResults::on_spxPage_valueChanged(int arg1)
{
    resultsTable->setPage(arg1);
}

void u_DbTestResults::on_btnToday_clicked()
{
    const QDate day = today();
    ui->dateFrom->setDateTime(QDateTime(day, QTime(0, 0)));
    ui->dateTo->setDateTime(QDateTime(day, QTime(23, 59, 59, 999)));
}

void u_DbTestResults::on_btnDat_clicked()
{
    createDATFile();
}
