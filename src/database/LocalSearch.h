#pragma once

#include "core/ErrorCodeString.h"
#include "database/CompanionFile.h"
#include "database/StepBuild.h"
#include "database/search/SearchCatalogue.h"
#include "database/search/SearchStatements.h"
#include "database/search/SearchUpkeep.h"

#include <QString>

// The search of the user's kelm.db as its callers see it. For each listing
// kind (SearchCatalogue) the search file (SearchFile) keeps the rows its
// template shows, ranked in the listing's first order, with a trigram
// index of their texts (SearchSchema, SearchUpkeep); a search's count and
// page read them (SearchStatements); the tables are made in the
// background (SearchMaking) and kept by every commit (SearchCompanion).
class LocalSearch
{
public:
    using Kind = SearchCatalogue::Kind;
    using PageWay = SearchStatements::PageWay;

    static const QVector<Kind>& kinds() { return SearchCatalogue::kinds(); }
    // The kind whose template text this is; nullptr for any other text.
    static const Kind* kindForTemplate(const QString& text) { return SearchCatalogue::kindForTemplate(text); }

    // The search file of a database file: "kelm-search.db" beside "kelm.db".
    static QString searchFileOf(const QString& dbPath);
    // Marks `dbPath` as the user's database: connections to it attach its
    // search file from their next transaction on.
    static void useSearchFile(const QString& dbPath);
    // A search of the tables found them not confirmed (not whole, not this
    // kelm.db's, or gone meanwhile): nothing of it ran.
    static constexpr int kNotConfirmed = CompanionFile::kNotConfirmed;
    // The making, one short piece at a time (see StepBuild).
    static StepBuild build();
    // Drops the search tables an earlier layout kept in the database file
    // at `path` (a copy of the user's file) and compacts it.
    static ErrorCodeString stripCopy(const QString& path);
    // Rows given another rank to make room for rows saved between them, since
    // the program started.
    static qint64 reranked() { return SearchUpkeep::reranked(); }

    static QString countSql(const Kind& kind, bool filtered = false, bool kept = false)
    {
        return SearchStatements::countSql(kind, filtered, kept);
    }
    static QString pageSql(const Kind& kind, PageWay way, bool byDate, bool filtered = false, bool kept = false,
                           bool ranked = false)
    {
        return SearchStatements::pageSql(kind, way, byDate, filtered, kept, ranked);
    }
    static QStringList keepMatchesSql(const Kind& kind) { return SearchStatements::keepMatchesSql(kind); }
    static int walkAbove() { return SearchStatements::walkAbove(); }
    static int linkCountUpTo() { return SearchStatements::linkCountUpTo(); }
    static void setThresholds(int walkAbove, int linkCountUpTo, int keptTexts = 20000, int packSize = 4096)
    {
        SearchStatements::setThresholds(walkAbove, linkCountUpTo, keptTexts, packSize);
    }
};
