#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

// The rows a CSV file gave, as the import page's preview shows them: texts
// only, read-only, one row per item.
class ImportPreviewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setCaptions(const QStringList& captions);
    void setRows(QVector<QStringList> rows);
    void clearRows();
    // The texts of a row; empty for a row that is not there.
    QStringList rowData(int row) const { return row >= 0 && row < rows.size() ? rows.at(row) : QStringList(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList captions;
    QVector<QStringList> rows;
};
