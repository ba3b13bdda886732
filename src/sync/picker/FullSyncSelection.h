#pragma once

#include <QSet>
#include <QString>
#include <QVector>

// The record keys chosen in one list of the full-sync picker: each key at
// most once, in the order added. Paging, searching and filtering never touch
// it; only check changes, the select buttons and the first fill do.
class FullSyncSelection
{
public:
    void reset(const QVector<qint64>& keys);
    void clear();
    // Appends the key unless present; true when it was added.
    bool add(qint64 key);
    bool remove(qint64 key);
    bool contains(qint64 key) const { return set_.contains(key); }
    int size() const { return keys_.size(); }
    const QVector<qint64>& keys() const { return keys_; }
    // Drops every key not in `allowed`, keeping the order of the rest.
    void keepOnly(const QSet<qint64>& allowed);

    // The select-all button selects unless exactly `total` keys are chosen.
    bool selectAllSelects(qint64 total) const { return size() != total; }

    // "Selected: <selected>/<total>".
    static QString counterText(int selected, qint64 total);

private:
    QVector<qint64> keys_;
    QSet<qint64> set_;
};
