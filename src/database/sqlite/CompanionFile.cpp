/*
 * Holds the process's one maker of companions behind a mutex; setMaker() replaces it, and make()
 * runs a copy of it.
 */
#include "database/sqlite/CompanionFile.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

struct CompanionMaker
{
    QMutex mutex;
    CompanionFile::Maker maker;
};

// Never destroyed: a connection can open or close during the exit's
// destructors.
CompanionMaker& companionMaker()
{
    static CompanionMaker* maker = new CompanionMaker;
    return *maker;
}

} // namespace

void CompanionFile::setMaker(Maker maker)
{
    CompanionMaker& registered = companionMaker();
    QMutexLocker lock(&registered.mutex);
    registered.maker = std::move(maker);
}

std::unique_ptr<CompanionFile> CompanionFile::make()
{
    CompanionMaker& registered = companionMaker();
    Maker maker;
    {
        QMutexLocker lock(&registered.mutex);
        // The copy stays valid if setMaker() replaces the registered one meanwhile.
        maker = registered.maker;
    }
    // Called outside the lock, so a maker may itself use these functions without deadlocking.
    return maker ? maker() : nullptr;
}

bool CompanionFile::hasMaker()
{
    CompanionMaker& registered = companionMaker();
    QMutexLocker lock(&registered.mutex);
    return bool(registered.maker);
}
