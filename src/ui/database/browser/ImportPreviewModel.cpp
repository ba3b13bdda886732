/*
 * Serves the preview texts to a table view, with the captions setting the column count and the
 * stored rows the row count. Both setters wrap the change in a model reset, so attached views drop
 * their old indexes. setCaptions() also empties the rows, so captions must be set before the rows
 * they describe.
 */
#include "ui/database/browser/ImportPreviewModel.h"

#include "ui/database/u_CustomTableWidget.h"

void ImportPreviewModel::setCaptions(const QStringList& newCaptions)
{
    beginResetModel();
    captions = newCaptions;
    rows.clear();
    endResetModel();
}

void ImportPreviewModel::setRows(QVector<QStringList> newRows)
{
    beginResetModel();
    rows = std::move(newRows);
    endResetModel();
}

void ImportPreviewModel::clearRows()
{
    setRows({});
}

int ImportPreviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

int ImportPreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : captions.size();
}

QVariant ImportPreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    if (role == Qt::BackgroundRole)
        return u_CustomTableWidget::rowColour(index.row());
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    const QStringList& row = rows.at(index.row());
    // A row shorter than the captions shows empty cells instead of reading past its end.
    return index.column() < row.size() ? row.at(index.column()) : QString();
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < captions.size() ? captions.at(section) : QVariant();
    // Row headings count from 1.
    return section + 1;
}
