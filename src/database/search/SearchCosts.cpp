/*
 * Holds one process-wide table behind a mutex; readers get copies, which a later swap leaves
 * unchanged.
 */
#include "database/search/SearchCosts.h"

#include <QMutex>

namespace {

struct CostsInUse
{
    QMutex mutex;
    SearchCosts::Table table;
};

CostsInUse& costsInUseNow()
{
    static CostsInUse c;
    return c;
}

} // namespace

SearchCosts::Table SearchCosts::inUse()
{
    CostsInUse& c = costsInUseNow();
    QMutexLocker lock(&c.mutex);
    return c.table;
}

SearchCosts::Table SearchCosts::putInUse(const Table& table)
{
    CostsInUse& c = costsInUseNow();
    QMutexLocker lock(&c.mutex);
    // Copied under the same lock as the assignment, so no other swap falls between.
    const Table before = c.table;
    c.table = table;
    return before;
}
