#pragma once

#include <QMetaType>
#include <QString>

// Pieces of schema that make a database slow to read: each adds a table
// "Extra" of plain rows to an existing file, and a piece that SQLite would
// evaluate (a 100 MB text, under the defensive length bound) for every row
// a read, check or write touches. Made with cheap expressions that are then
// swapped in the schema text, so a file is made at once.
class HostileDatabase
{
public:
    enum class Kind { ExpressionIndex, PartialIndex, CheckConstraint, GeneratedColumn, DefaultExpression, LongValue };

    // Adds the piece to the database at `path`. LongValue writes one value
    // a byte longer than DefensiveLimits::valueBytes() (tests lower it).
    static bool add(Kind kind, const QString& path, int rows = 2000);
    // The end of the refusal's text, as in `Database refused: it holds the …`.
    static QString refusal(Kind kind);
    // A QTest data column "kind" with a row for each kind (the default
    // expression only where `withDefault`).
    static void addRows(bool withDefault = true);
};

Q_DECLARE_METATYPE(HostileDatabase::Kind)
