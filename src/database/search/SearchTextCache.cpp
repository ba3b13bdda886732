/*
 * Pairs a list in order of use with a hash from key to list node, so neither a hit nor an eviction
 * searches the list.
 */
#include "database/search/SearchTextCache.h"

#include <QMutexLocker>

SearchTextCache::SearchTextCache(int capacity) : capacity_(qMax(1, capacity)) {}

QString SearchTextCache::text(const QString& key, const std::function<QString()>& make)
{
    {
        QMutexLocker lock(&mutex_);
        const auto found = at_.constFind(key);
        if (found != at_.constEnd()) {
            touch(found.value());
            return found.value()->second;
        }
    }
    const QString made = make();
    QMutexLocker lock(&mutex_);
    // Another thread may have made it meanwhile: the same text.
    const auto found = at_.constFind(key);
    if (found != at_.constEnd()) {
        touch(found.value());
        return found.value()->second;
    }
    if (int(used_.size()) >= capacity_) {
        // The hash entry goes first: its key is read from the node that pop_back() destroys.
        at_.remove(used_.back().first);
        used_.pop_back();
    }
    used_.emplace_front(key, made);
    at_.insert(key, used_.begin());
    return made;
}

int SearchTextCache::size() const
{
    QMutexLocker lock(&mutex_);
    return int(used_.size());
}

void SearchTextCache::touch(std::list<Entry>::iterator at)
{
    // Splicing relinks the node without copying it, so the iterators kept in at_ stay valid.
    used_.splice(used_.begin(), used_, at);
}
