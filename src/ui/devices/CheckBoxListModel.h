#pragma once

#include <QAbstractListModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QStringList>

// The items of a check-box list picker and their check rules. Each item of
// the array handed to setItems is an object whose first key is the item's
// key; the object under it holds the item's fields. Rows are the items that
// match the search text, in ascending key order, revealed in batches of five
// (fetchMore) so that long lists open fast. Check states belong to the items
// and survive searches; hidden items keep theirs.
class CheckBoxListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int BatchSize = 5;

    explicit CheckBoxListModel(QObject* parent = nullptr);

    // Replaces everything; every box starts checked or not as given. Elements
    // that are not objects, and empty objects, give no item; a key given
    // twice keeps the later item. The first batches are revealed as by an
    // empty search.
    void setItems(const QJsonArray& items, const QStringList& displayFields, bool checked);
    // Keeps the items whose string fields (any field, not only the shown
    // ones) contain text, case-insensitively; all items for an empty text.
    // Starts over with three batches revealed.
    void setSearchText(const QString& text);

    // "     <field>: <value>" per shown field, joined by a line break and 8
    // spaces; a missing or non-string value shows empty.
    QString itemText(const QString& key) const;

    // Keys of the checked items, in key order, hidden ones included.
    QStringList checkedKeys() const;
    // Every item's key, in key order.
    QStringList keys() const { return allItems.keys(); }
    // Keys of the rows revealed now, in row order.
    QStringList shownKeys() const { return matching.mid(0, revealed); }
    int matchingCount() const { return matching.size(); }

    bool isChecked(const QString& key) const;
    bool isEnabled(const QString& key) const;
    // Changes one item's state; unknown keys are ignored. In single selection
    // a checked item unchecks every other one.
    void setChecked(const QString& key, bool checked);
    void checkItems(const QStringList& keys);
    // Checks every revealed row, enabled or not.
    void checkShown();
    // Unchecks every revealed row that is enabled.
    void uncheckShownEnabled();
    void setItemsEnabled(const QStringList& keys, bool enabled);
    void enableAllItems();

    void setSingleSelection(bool single);
    bool isSingleSelection() const { return singleSelection; }

    // QAbstractListModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // After a box changed state. In single selection the boxes unchecked in
    // consequence add no signal of their own.
    void checkboxStateChanged();

private:
    struct Item
    {
        QJsonObject fields;
        bool checked = false;
        bool enabled = true;
    };

    void changeState(const QString& key, bool checked);
    void rowChanged(const QString& key);

    QStringList displayFields;
    QMap<QString, Item> allItems;
    QStringList matching; // keys matching the search, in key order
    int revealed = 0;
    bool singleSelection = false;
};
