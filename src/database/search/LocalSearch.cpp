#include "database/search/LocalSearch.h"

#include "database/sqlite/SqliteConnection.h"
#include "database/search/SearchCompanion.h"
#include "database/search/SearchFile.h"
#include "database/search/SearchMaking.h"

#include <QDebug>

#include <sqlite3.h>

#include <atomic>

QString LocalSearch::searchFileOf(const QString& dbPath)
{
    return SearchFile::searchFileOf(dbPath);
}

void LocalSearch::registerSearch()
{
    // Where the process's start has not already.
    SqliteConnection::prepareLibrary();
    CompanionFile::setMaker([] { return std::make_unique<SearchCompanion>(); });
}

void LocalSearch::useSearchFile(const QString& dbPath)
{
    static std::atomic<bool> told{false};
    if (!CompanionFile::hasMaker() && !told.exchange(true))
        qWarning().noquote() << "A search file is asked for, but no search is registered: the searches run their "
                                "templates";
    SearchFile::useSearchFile(dbPath);
}

StepBuild LocalSearch::build()
{
    return SearchMaking::build();
}

ErrorCodeString LocalSearch::stripCopy(const QString& path)
{
    SqliteConnection copy;
    // A copy is never the user's file, and its search file not attached:
    // what it holds of the search tables is an earlier layout's, and the mark.
    copy.setNoCompanion(true);
    ErrorCodeString result = copy.open(path, false, false);
    if (result.errorCode != 0)
        return result;
    bool dropped = false;
    StepBuild strip;
    strip.step = [&dropped](sqlite3* db, int, bool, StepBuild::Progress* progress) {
        progress->whole = true;
        if (!SearchFile::inMainFile(db))
            return ErrorCodeString();
        dropped = true;
        // The copy is read once: a small page cache bounds the memory of the
        // drop and of the VACUUM after it, whose new file takes the same.
        sqlite3_exec(db, "PRAGMA main.cache_size = -2048", nullptr, nullptr, nullptr);
        return SearchFile::dropFromMainFile(db);
    };
    StepBuild::Progress progress;
    result = copy.runBuildStep(strip, 1, true, &progress);
    // The dropped pages leave the file too.
    if (result.errorCode == 0 && dropped)
        result = copy.compact();
    return result;
}
