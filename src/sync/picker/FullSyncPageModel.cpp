/*
 * Shows one page of rows with check boxes whose state lives in a FullSyncSelection shared with the
 * owning list. Rows hold just key and text, so replacing the page leaves keys chosen on other
 * pages alone. Changes made through the model end in `selectionChanged`; changes made directly to
 * the selection need selectionReset to refresh the view.
 */
#include "sync/picker/FullSyncPageModel.h"

#include "sync/picker/FullSyncSelection.h"

FullSyncPageModel::FullSyncPageModel(FullSyncSelection* selection, QObject* parent)
    : QAbstractListModel(parent)
    , selection_(selection)
{
}

int FullSyncPageModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : rows_.size();
}

QVariant FullSyncPageModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return QVariant();
    const Row& row = rows_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.text;
    case Qt::UserRole:
        return QVariant::fromValue<qlonglong>(row.key);
    case Qt::CheckStateRole:
        return selection_->contains(row.key) ? Qt::Checked : Qt::Unchecked;
    default:
        return QVariant();
    }
}

bool FullSyncPageModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= rows_.size())
        return false;
    const qint64 key = rows_.at(index.row()).key;
    // Checked and Unchecked are accepted; a partial state is refused and changes nothing.
    const int state = value.toInt();
    if (state == Qt::Checked)
        selection_->add(key);
    else if (state == Qt::Unchecked)
        selection_->remove(key);
    else
        return false;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit selectionChanged();
    return true;
}

Qt::ItemFlags FullSyncPageModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
}

void FullSyncPageModel::setRows(const QVector<Row>& rows)
{
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

qint64 FullSyncPageModel::keyAt(int row) const
{
    // 0 stands for a row out of range, but a row may carry key 0 too.
    return row >= 0 && row < rows_.size() ? rows_.at(row).key : 0;
}

bool FullSyncPageModel::isChecked(int row) const
{
    return row >= 0 && row < rows_.size() && selection_->contains(rows_.at(row).key);
}

// Goes to the selection directly instead of through setData, so a whole page costs one repaint and
// one `selectionChanged`.
void FullSyncPageModel::setAllChecked(bool checked)
{
    for (const Row& row : qAsConst(rows_)) {
        if (checked)
            selection_->add(row.key);
        else
            selection_->remove(row.key);
    }
    selectionReset();
    emit selectionChanged();
}

void FullSyncPageModel::selectionReset()
{
    // An empty page has no first or last index to report.
    if (!rows_.isEmpty())
        emit dataChanged(index(0), index(rows_.size() - 1), {Qt::CheckStateRole});
}
