#pragma once

#include "core/ErrorCodeString.h"
#include "records/KeyValues.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

// One SQL text with its bound values, in the order of its "?" marks. A text
// may hold several statements; each takes the values of its own marks.
// Values: an invalid QVariant binds NULL; a QString (null or not) binds a
// text, so an empty field is stored as "" and never as NULL; integers and
// bools bind 64-bit integers, doubles reals, QByteArray blobs.
class SqlStatement
{
public:
    SqlStatement() = default;
    SqlStatement(const QString& text, const QVector<QVariant>& values = QVector<QVariant>());

    bool isEmpty() const { return sql.trimmed().isEmpty(); }

    QString sql;
    QVector<QVariant> params;
    // Numbers (doubles and integers) are bound as the texts a record's row
    // holds for them (see toDbText), so that they are stored as those texts
    // would be.
    bool numbersAsText = false;
    // The way a search's statement answers by, as its log line names it
    // ("count by index", "page walked", ...); empty for any other.
    QString way;
    // A page whose way may give up (a walk of a share of the rows that did
    // not fill it): when it gives fewer than `fills` rows, `unfilled`, a way
    // right on its own, answers in its place; a run that cannot take rows
    // back (streamed) asks `unfilled` alone.
    std::shared_ptr<const SqlStatement> unfilled;
    qint64 fills = 0;
    // A way asked on what the search tables hold for its text: `look` runs
    // first (one row, its first value), and where that is not 1,
    // `otherwise`, a way right on its own as this one is, answers in its
    // place.
    std::shared_ptr<const SqlStatement> look;
    std::shared_ptr<const SqlStatement> otherwise;
    // This way without its look and `otherwise`.
    SqlStatement unlooked() const;
    // This way without `unfilled`: the walk that may give up.
    SqlStatement unbacked() const;
    // The way the look's rows choose: this one unlooked() where its one
    // row's "look" is 1, `otherwise` else.
    SqlStatement chosenBy(const KeyValueArray& looked) const;

    // For a guarded insert of a record: when the statement inserts nothing,
    // the row stored under `checkKey` in `checkTable` must hold the same
    // values in `checkColumns` (bound by `checkValues`); otherwise the key
    // belongs to another row and the batch fails.
    QString checkTable;
    QVariant checkKey;
    QStringList checkColumns;
    QVector<QVariant> checkValues;
};

// Statements run one after the other in one transaction.
using SqlBatch = QVector<SqlStatement>;

// Told of each named way (SqlStatement::way) a run took, a look's among
// them, with its time and rows, or the error it gave.
using SqlWayRan = std::function<void(const SqlStatement& way, qint64 nanoseconds, int rows, const ErrorCodeString& error)>;

// Gives the next batch of a transaction: false when there is none; an error
// set in `error` ends the transaction with a rollback.
using SqlBatchSource = std::function<bool(SqlBatch& batch, ErrorCodeString& error)>;
