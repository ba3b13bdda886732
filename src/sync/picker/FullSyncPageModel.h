#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVector>

class FullSyncSelection;

// One page of a picker list: rows of text keyed by record key, user-checkable
// and enabled, checked when the selection holds the key. Checking a row adds
// its key to the selection; unchecking removes it.
class FullSyncPageModel : public QAbstractListModel
{
    Q_OBJECT

public:
    struct Row {
        qint64 key = 0;
        QString text;
    };

    FullSyncPageModel(FullSyncSelection* selection, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void setRows(const QVector<Row>& rows);
    void clear() { setRows({}); }
    const QVector<Row>& rows() const { return rows_; }
    qint64 keyAt(int row) const;
    bool isChecked(int row) const;
    // Every row checked (keys added) or unchecked (keys removed).
    void setAllChecked(bool checked);
    // The selection changed behind the model: repaint the check boxes.
    void selectionReset();

signals:
    // A check box changed the selection.
    void selectionChanged();

private:
    FullSyncSelection* selection_;
    QVector<Row> rows_;
};
