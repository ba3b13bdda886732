/*
 * Keeps the items in a sorted map and exposes part of them as rows: a search collects the matching
 * keys, and a counter says how many of those the view may see. New items or a new search rebuild
 * the key list inside a model reset, while fetchMore only raises the counter. Row numbers hold for
 * the current search alone, so state changes go by key and are turned back into a row just to
 * notify the view.
 */
#include "ui/devices/CheckBoxListModel.h"

#include <QJsonValue>

CheckBoxListModel::CheckBoxListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void CheckBoxListModel::setItems(const QJsonArray& items, const QStringList& fields, bool checked)
{
    beginResetModel();
    allItems.clear();
    matching.clear();
    revealed = 0;
    displayFields = fields;
    for (const QJsonValue& element : items) {
        const QJsonObject object = element.toObject();
        // toObject gives an empty object for an element of another kind, so this one test drops
        // both and keeps object.begin() below valid.
        if (object.isEmpty())
            continue;
        // A QJsonObject lists its keys in ascending order: the first is the item's key.
        const QString key = object.begin().key();
        Item item;
        item.fields = object.begin().value().toObject();
        item.checked = checked;
        allItems.insert(key, item);
    }
    endResetModel();
    // This starts a reset of its own, so the first one must have ended; between the two the list
    // has no rows.
    setSearchText(QString());
}

void CheckBoxListModel::setSearchText(const QString& text)
{
    beginResetModel();
    matching.clear();
    revealed = 0;
    const QString needle = text.toLower();
    for (auto it = allItems.cbegin(); it != allItems.cend(); ++it) {
        bool match = needle.isEmpty();
        for (auto f = it->fields.begin(); !match && f != it->fields.end(); ++f)
            match = f.value().isString() && f.value().toString().toLower().contains(needle);
        if (match)
            matching.append(it.key());
    }
    revealed = qMin(matching.size(), 3 * BatchSize);
    endResetModel();
}

QString CheckBoxListModel::itemText(const QString& key) const
{
    const QJsonObject fields = allItems.value(key).fields;
    QStringList lines;
    // Both places are filled in one pass, so a %1 inside a name or value stays plain text. From
    // the second field on, a line starts with 8 + 5 = 13 spaces.
    for (const QString& name : displayFields)
        lines.append(QStringLiteral("     %1: %2").arg(name, fields.value(name).toString()));
    return lines.join(QStringLiteral("\n        "));
}

QStringList CheckBoxListModel::checkedKeys() const
{
    QStringList keys;
    for (auto it = allItems.cbegin(); it != allItems.cend(); ++it) {
        if (it->checked)
            keys.append(it.key());
    }
    return keys;
}

bool CheckBoxListModel::isChecked(const QString& key) const
{
    return allItems.value(key).checked;
}

bool CheckBoxListModel::isEnabled(const QString& key) const
{
    // For an unknown key value() gives a default Item, whose enabled is true, hence the contains
    // test.
    return allItems.contains(key) && allItems.value(key).enabled;
}

void CheckBoxListModel::setChecked(const QString& key, bool checked)
{
    auto it = allItems.find(key);
    if (it == allItems.end() || it->checked == checked)
        return;
    changeState(key, checked);
}

// Expects a known key, since operator[] would insert a missing one. The signal comes last, so a
// listener that asks for checkedKeys finds the other boxes already unchecked in single selection.
void CheckBoxListModel::changeState(const QString& key, bool checked)
{
    allItems[key].checked = checked;
    rowChanged(key);
    if (singleSelection && checked) {
        for (auto it = allItems.begin(); it != allItems.end(); ++it) {
            if (it.key() != key && it->checked) {
                it->checked = false;
                rowChanged(it.key());
            }
        }
    }
    emit checkboxStateChanged();
}

void CheckBoxListModel::rowChanged(const QString& key)
{
    const int row = matching.indexOf(key);
    // Gives -1 for an item the search hides; a match beyond the revealed rows has no row in the
    // view either, so neither is announced.
    if (row >= 0 && row < revealed) {
        const QModelIndex i = index(row);
        emit dataChanged(i, i, {Qt::CheckStateRole});
    }
}

void CheckBoxListModel::checkItems(const QStringList& keys)
{
    for (const QString& key : keys)
        setChecked(key, true);
}

void CheckBoxListModel::checkShown()
{
    for (const QString& key : shownKeys())
        setChecked(key, true);
}

void CheckBoxListModel::uncheckShownEnabled()
{
    for (const QString& key : shownKeys()) {
        if (allItems.value(key).enabled)
            setChecked(key, false);
    }
}

void CheckBoxListModel::setItemsEnabled(const QStringList& keys, bool enabled)
{
    for (const QString& key : keys) {
        auto it = allItems.find(key);
        if (it == allItems.end() || it->enabled == enabled)
            continue;
        it->enabled = enabled;
        rowChanged(key);
    }
}

void CheckBoxListModel::enableAllItems()
{
    setItemsEnabled(allItems.keys(), true);
}

void CheckBoxListModel::setSingleSelection(bool single)
{
    // Boxes already checked stay so until another one is checked.
    singleSelection = single;
}

int CheckBoxListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : revealed;
}

QVariant CheckBoxListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= revealed)
        return QVariant();
    const QString& key = matching.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return itemText(key);
    case Qt::CheckStateRole:
        return allItems.value(key).checked ? Qt::Checked : Qt::Unchecked;
    case Qt::UserRole:
        return key;
    default:
        return QVariant();
    }
}

bool CheckBoxListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= revealed)
        return false;
    const QString key = matching.at(index.row());
    if (!allItems.value(key).enabled)
        return false;
    // Qt::Checked alone checks the box; a partial state counts as unchecked.
    setChecked(key, value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags CheckBoxListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= revealed)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
    if (allItems.value(matching.at(index.row())).enabled)
        f |= Qt::ItemIsEnabled;
    return f;
}

bool CheckBoxListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && revealed < matching.size();
}

void CheckBoxListModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // With 17 matches, 15 are revealed at first; the next call adds min(5, 2) = 2 and announces
    // rows 15 to 16, as the last row is inclusive. The guard above keeps the count at 1 or more.
    const int more = qMin(BatchSize, matching.size() - revealed);
    beginInsertRows(QModelIndex(), revealed, revealed + more - 1);
    revealed += more;
    endInsertRows();
}
