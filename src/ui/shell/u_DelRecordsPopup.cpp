/*
 * Rebuilds one table model each time the combo box changes: the chosen text is mapped to a view,
 * whose rows and column widths DeletedRecordsTable supplies. Filling the combo box at the end of
 * the constructor triggers the first build, so the model must be attached by then.
 */
#include "ui/shell/u_DelRecordsPopup.h"

#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/DeletedRecordsTable.h"
#include "ui_u_DelRecordsPopup.h"

#include <QHeaderView>
#include <QStandardItemModel>

u_DelRecordsPopup::u_DelRecordsPopup(const KelmPreferences& prefs, QWidget* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_DelRecordsPopup)
    , table(new QStandardItemModel(this))
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    // The dialog must be created with new, since closing it deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    ui->tblTable->setModel(table);
    // The first choice becomes current and builds its view.
    ui->cmbItem->addItems(DeletedRecordsTable::choices());
}

u_DelRecordsPopup::~u_DelRecordsPopup()
{
    delete ui;
}

void u_DelRecordsPopup::on_cmbItem_currentTextChanged(const QString& arg1)
{
    // Merged cells belong to the table view and not to the model, so they are cleared separately;
    // otherwise those of the test results could show up in the next view.
    ui->tblTable->clearSpans();
    table->clear();
    const DeletedRecordsTable::View view = DeletedRecordsTable::viewOf(arg1);
    if (view == DeletedRecordsTable::View::None)
        return;
    const QVector<QStringList> rows = DeletedRecordsTable::rows(view, db);
    DeletedRecordsTable::fill(table, view, rows);
    // The widths are set after fill(), because a section can be resized only once its column
    // exists.
    QHeaderView* header = ui->tblTable->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    const QVector<int> widths = DeletedRecordsTable::widths(view);
    for (int column = 0; column < widths.size(); ++column)
        header->resizeSection(column, widths.at(column));
    if (view != DeletedRecordsTable::View::TestResults)
        return;
    // Column 0 of the rows, in the order shown, so that the runs found in it match table rows.
    QStringList siteIds;
    for (const QStringList& row : rows)
        siteIds.append(row.value(0));
    for (const auto& run : DeletedRecordsTable::siteRuns(siteIds)) {
        // A run holds its first row and its length: first 2 and second 3 merge column 0 of rows 2
        // to 4. A single row needs no span.
        if (run.second > 1)
            ui->tblTable->setSpan(run.first, 0, run.second, 1);
    }
}

void u_DelRecordsPopup::on_tblTable_customContextMenuRequested(const QPoint& pos)
{
    Q_UNUSED(pos);
}
