/*
 * Keeps the chosen keys twice: a vector holds their order and a set answers membership, and each
 * change updates both so that they hold the same keys.
 */
#include "sync/picker/FullSyncSelection.h"

void FullSyncSelection::reset(const QVector<qint64>& keys)
{
    clear();
    for (qint64 key : keys)
        add(key);
}

void FullSyncSelection::clear()
{
    keys_.clear();
    set_.clear();
}

bool FullSyncSelection::add(qint64 key)
{
    if (set_.contains(key))
        return false;
    set_.insert(key);
    keys_.append(key);
    return true;
}

bool FullSyncSelection::remove(qint64 key)
{
    if (!set_.remove(key))
        return false;
    keys_.removeAll(key);
    return true;
}

void FullSyncSelection::keepOnly(const QSet<qint64>& allowed)
{
    // A separate vector is needed, since reset() empties keys_ before it reads its argument.
    QVector<qint64> kept;
    kept.reserve(keys_.size());
    for (qint64 key : qAsConst(keys_)) {
        if (allowed.contains(key))
            kept.append(key);
    }
    reset(kept);
}

QString FullSyncSelection::counterText(int selected, qint64 total)
{
    return QStringLiteral("Selected: ") + QString::number(selected) + QLatin1Char('/') + QString::number(total);
}
