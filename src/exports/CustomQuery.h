#pragma once

#include "core/ErrorCodeString.h"
#include "database/DatabaseHandle.h"
#include "records/KeyValues.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>

// Checks and runs SQL text written by a user: one reading query with
// comments and named parameters written ${name}. The checks here are the
// ones users see; the database layer adds its own when the text runs (one
// reading statement on a read-only connection).
class CustomQuery
{
public:
    // Results of checkQuery.
    enum CheckResult { QueryOk = 0, RestrictedKeyword = 1, MultiQuery = 2, InvalidParam = 3 };

    // Runs on a read-only handle of its own on the file of `db`.
    explicit CustomQuery(const DatabaseHandle& db);

    // --- Checks without database access ------------------------------------
    // The trimmed text without its comments; an unclosed comment stays.
    static QString stripComments(const QString& text);
    static QStringList tokenize(const QString& text);
    // The restricted keywords in any letter case, and the statements that
    // write without one (ANALYZE, VACUUM, REPLACE INTO, BEGIN, ...), named in
    // upper case in order of appearance.
    static QStringList findRestrictedKeywords(const QString& text);
    static QStringList getRestrictedKeywords();
    static bool isMultiQuery(const QString& text);
    static bool isValidParamName(const QString& name);
    // Distinct parameter names in order of first appearance, invalid ones
    // included; `invalidParams` receives the invalid ones.
    static QStringList getQueryParams(const QString& query, QStringList& invalidParams);
    static QStringList getCleanQueryParams(const QString& query, QStringList& invalidParams);
    static int checkQuery(const QString& query, QStringList& problems);

    // --- This query ----------------------------------------------------------
    // The comment-stripped query with every parameter of queryParams replaced
    // by its value as typed, trimmed.
    QString getFinalQuery() const;
    int checkQuery(QStringList& problems, bool useFinalQuery) const;
    bool isMultiQuery() const;
    QStringList findRestrictedKeywords(bool useFinalQuery) const;

    ErrorCodeString execQuery(const QString& sql, KeyValueArray* rows);
    // The final query's rows into queryResults.
    ErrorCodeString execute();
    // Rows of the final query, -1 when the count fails.
    int32_t getRecordCount();
    QStringList getQueryFields();

    QString query;
    KeyValueArray queryResults;
    QMap<QString, QString> queryParams;

private:
    DatabaseHandle db;
};
