#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>
#include <list>
#include <utility>

// Texts made once and kept by key, up to a number of them: a new text takes
// the place of the one used least recently. Each use costs the same however
// many are kept. Safe on any thread; a text is made outside the lock.
class SearchTextCache
{
public:
    explicit SearchTextCache(int capacity);

    // The text kept under `key`, else `make()`'s, kept from then on.
    QString text(const QString& key, const std::function<QString()>& make);
    int size() const;

private:
    using Entry = std::pair<QString, QString>;

    // Under the lock: `at` moved to the front, as just used.
    void touch(std::list<Entry>::iterator at);

    const int capacity_;
    mutable QMutex mutex_;
    // Key and text, the most recently used first.
    std::list<Entry> used_;
    QHash<QString, std::list<Entry>::iterator> at_;
};
