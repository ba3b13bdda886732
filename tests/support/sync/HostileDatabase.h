#pragma once

#include <QMetaType>
#include <QString>

// Pieces of schema that make a database slow to read: each adds a table
// "Extra" of plain rows to an existing file, and a piece that SQLite would
// evaluate (a 100 MB text, under the defensive length bound) for every row
// a read, check or write touches. Made with cheap expressions that are then
// swapped in the schema text, so a file is made at once.
//
// The defaults are made another way: Meter loses columns, gains 300 meters
// by SQL, then has the columns back with a DEFAULT, which every read of those
// stored rows yields. BlobDefault and LongTextDefault take "meterImage", with
// a DEFAULT of `defaultBytes` (X'4141…', or a text of as many "A"): with
// 1,000,000 bytes the file is some 2.2 MB and reads as 300 MB. ManyDefaults
// takes every column but the key, each with a text DEFAULT of 32 bytes.
class HostileDatabase
{
public:
    enum class Kind {
        ExpressionIndex,
        PartialIndex,
        CheckConstraint,
        GeneratedColumn,
        DefaultExpression,
        LongValue,
        BlobDefault,
        LongTextDefault,
        ManyDefaults,
    };

    // Adds the piece to the database at `path`. LongValue writes one value
    // a byte longer than DefensiveLimits::valueBytes() (tests lower it). The
    // defaults need the program's schema at `path`; `rows` is the number of
    // rows of "Extra" for the others.
    static bool add(Kind kind, const QString& path, int rows = 2000, int defaultBytes = 1000000);
    // The end of the refusal's text, as in `Database refused: it holds the …`.
    static QString refusal(Kind kind);
    // A QTest data column "kind" with a row for each kind (the default
    // expression only where `withDefault`).
    static void addRows(bool withDefault = true);
};

Q_DECLARE_METATYPE(HostileDatabase::Kind)
