// Binding a statement's values and reading its rows.
#include "database/sqlite/SqliteConnection.h"

#include "core/RealText.h"
#include "database/sqlite/SqliteErrors.h"
#include "database/sqlite/SqliteRow.h"
#include "records/DbText.h"

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QVector>

#include <sqlite3.h>

#include <charconv>
#include <memory>

namespace {

// The buffer of bound ASCII texts is kept between steps up to this size.
constexpr int kKeptBoundBytes = 256 * 1024;

QString decode(const unsigned char* text, int bytes)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text), bytes);
}

// Texts and blobs are bound in place: `held` keeps their bytes until the
// statement's bindings are cleared, which spares SQLite a copy of each.
int bindValue(sqlite3_stmt* stmt, int index, const QVariant& v, QVector<QByteArray>& held)
{
    if (!v.isValid())
        return sqlite3_bind_null(stmt, index);
    switch (static_cast<int>(v.type())) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Bool:
        return sqlite3_bind_int64(stmt, index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, v.toDouble());
    case QMetaType::QByteArray:
        held.append(v.toByteArray());
        return sqlite3_bind_blob(stmt, index, held.last().constData(), held.last().size(), SQLITE_STATIC);
    default:
        held.append(v.toString().toUtf8());
        return sqlite3_bind_text(stmt, index, held.last().constData(), held.last().size(), SQLITE_STATIC);
    }
}

// Copies an all-ASCII text (whose UTF-8 is one byte a character) to `out`;
// false, with `out` partly written, for any other text.
bool copyAscii(const QString& text, char* out)
{
    const QChar* c = text.constData();
    for (int k = 0, n = text.size(); k < n; ++k) {
        const ushort u = c[k].unicode();
        if (u >= 0x80)
            return false;
        out[k] = static_cast<char>(u);
    }
    return true;
}

// Replaces the text of `value` by ASCII bytes; an unshared text of enough
// capacity is refilled without allocating.
void setAscii(QString& value, const char* bytes, int n)
{
    value.resize(n);
    QChar* out = value.data();
    for (int k = 0; k < n; ++k)
        out[k] = QLatin1Char(bytes[k]);
}

bool isAscii(const unsigned char* bytes, int n)
{
    for (int k = 0; k < n; ++k) {
        if (bytes[k] >= 0x80)
            return false;
    }
    return true;
}

// The text of one column as a collected row holds it, written into `value`.
void readCell(sqlite3_stmt* stmt, int column, QString& value)
{
    const int type = sqlite3_column_type(stmt, column);
    if (type == SQLITE_FLOAT) {
        char buffer[kRealTextChars];
        setAscii(value, buffer, writeRealText(sqlite3_column_double(stmt, column), buffer));
    } else if (type == SQLITE_INTEGER) {
        char buffer[32];
        const auto end = std::to_chars(buffer, buffer + sizeof(buffer), sqlite3_column_int64(stmt, column)).ptr;
        setAscii(value, buffer, static_cast<int>(end - buffer));
    } else {
        const unsigned char* text = sqlite3_column_text(stmt, column);
        if (!text) {
            value = QString();
            return;
        }
        const int bytes = sqlite3_column_bytes(stmt, column);
        if (bytes > 0 && isAscii(text, bytes))
            setAscii(value, reinterpret_cast<const char*>(text), bytes);
        else
            value = decode(text, bytes);
    }
}

// The shared data of a text: two texts with the same data are one text.
// Whether a value is a number that a record's row binds as text.
bool isNumber(const QVariant& v)
{
    switch (static_cast<int>(v.type())) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
        return true;
    default:
        return false;
    }
}

// Room for the longest text writeNumber gives.
constexpr int kNumberBytes = kRealTextChars;

// The text a record's row holds for a number (see toDbText). Returns its length.
int writeNumber(const QVariant& v, char* out)
{
    if (static_cast<int>(v.type()) == QMetaType::Double)
        return writeRealText(v.toDouble(), out);
    return static_cast<int>(std::to_chars(out, out + kNumberBytes, v.toLongLong()).ptr - out);
}

// The bytes of the ASCII texts of the values step() binds from `from`
// (`count` of them), sized for every text, ASCII or not.
int asciiBytesOf(const QVector<QVariant>& params, int from, int count, bool numbersAsText)
{
    int bytes = 0;
    for (int i = from; i < from + count && i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        if (v.userType() == QMetaType::QString)
            bytes += static_cast<const QString*>(v.constData())->size();
        else if (numbersAsText && isNumber(v))
            bytes += kNumberBytes;
    }
    return bytes;
}

// Column names in key order, each once (a later column of the same name
// wins), so that rows are built by appending to the map.
using ColumnOrder = QVector<QPair<QString, int>>;

ColumnOrder columnOrder(sqlite3_stmt* stmt)
{
    QMap<QString, int> byName;
    for (int c = 0, columns = sqlite3_column_count(stmt); c < columns; ++c)
        byName.insert(QString::fromUtf8(sqlite3_column_name(stmt, c)), c);
    ColumnOrder order;
    for (auto it = byName.constBegin(); it != byName.constEnd(); ++it)
        order.append(qMakePair(it.key(), it.value()));
    return order;
}

// The one row handed to a RowSink, its nodes made for the first row and its
// values replaced in place at each row.
void readStreamed(sqlite3_stmt* stmt, const ColumnOrder& order, KeyValues& streamed)
{
    if (streamed.isEmpty()) {
        for (const auto& column : order)
            streamed.insert(streamed.constEnd(), column.first, QString());
    }
    auto cell = streamed.begin();
    for (const auto& column : order) {
        readCell(stmt, column.second, cell.value());
        ++cell;
    }
}

// The text of a collected row's cell.
QString collectedText(sqlite3_stmt* stmt, int column)
{
    // SQLite renders a REAL with 15 digits; the shortest round-trip
    // text keeps every double exactly as the record wrote it.
    const int type = sqlite3_column_type(stmt, column);
    if (type == SQLITE_FLOAT)
        return toDbText(sqlite3_column_double(stmt, column));
    // The decimal text SQLite would give, without its conversion.
    if (type == SQLITE_INTEGER)
        return QString::number(sqlite3_column_int64(stmt, column));
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text ? decode(text, sqlite3_column_bytes(stmt, column)) : QString();
}

// A row to keep: the first row's map (`shape`, empty until then) copied,
// its values replaced in key order.
KeyValues collectRow(sqlite3_stmt* stmt, const ColumnOrder& order, const KeyValues& shape)
{
    KeyValues row = shape;
    auto cell = row.begin();
    for (const auto& column : order) {
        if (shape.isEmpty()) {
            row.insert(row.constEnd(), column.first, collectedText(stmt, column.second));
        } else {
            cell.value() = collectedText(stmt, column.second);
            ++cell;
        }
    }
    return row;
}

// Steps the bound statement to its end, each row to where `rows`, `sink`
// or `cells` (the first of them given) wants it; none drops the rows.
ErrorCodeString readRows(sqlite3_stmt* stmt, KeyValueArray* rows, const SqliteConnection::RowSink* sink,
                         const SqliteConnection::CellSink* cells)
{
    ColumnOrder order;
    bool named = false;
    KeyValues shape;
    KeyValues streamed;
    std::unique_ptr<SqliteRow> cellRow;
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            return ErrorCodeString();
        if (rc != SQLITE_ROW)
            return SqliteErrors::last(sqlite3_db_handle(stmt));
        if (cells) {
            if (!cellRow)
                cellRow.reset(new SqliteRow(stmt));
            (*cells)(*cellRow);
            continue;
        }
        if (!rows && !sink)
            continue;
        if (!named) {
            named = true;
            order = columnOrder(stmt);
        }
        if (sink) {
            readStreamed(stmt, order, streamed);
            (*sink)(streamed);
            continue;
        }
        const KeyValues row = collectRow(stmt, order, shape);
        if (shape.isEmpty())
            shape = row;
        rows->append(row);
    }
}

} // namespace

ErrorCodeString SqliteConnection::step(sqlite3_stmt* stmt, const QVector<QVariant>& params, bool numbersAsText,
                                       int& paramIndex, const RowOutput& out)
{
    QVector<QByteArray> held;
    const ErrorCodeString bound = bindValues(stmt, params, numbersAsText, paramIndex, held);
    if (bound.errorCode != 0) {
        sqlite3_clear_bindings(stmt);
        return bound;
    }
    const ErrorCodeString result = readRows(stmt, out.rows, out.sink, out.cells);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // A large text is not kept for the life of the connection.
    if (bound_.size() > kKeptBoundBytes)
        bound_ = QByteArray();
    return result;
}

ErrorCodeString SqliteConnection::bindValues(sqlite3_stmt* stmt, const QVector<QVariant>& params, bool numbersAsText,
                                             int& paramIndex, QVector<QByteArray>& held)
{
    // A text given without values runs as sqlite3_exec would run it: any
    // parameter in it stays NULL.
    const int count = params.isEmpty() ? 0 : sqlite3_bind_parameter_count(stmt);
    // ASCII texts go into one buffer, sized first so that it never moves
    // while SQLite holds pointers into it.
    const int asciiBytes = asciiBytesOf(params, paramIndex, count, numbersAsText);
    if (bound_.size() < asciiBytes)
        bound_.resize(asciiBytes);
    char* ascii = bound_.data();
    for (int i = 1; i <= count; ++i) {
        if (paramIndex >= params.size())
            return ErrorCodeString(1000 + SQLITE_RANGE, QStringLiteral("Missing value for parameter %1").arg(i));
        const QVariant& value = params.at(paramIndex++);
        int bound = SQLITE_OK;
        if (value.userType() == QMetaType::QString && copyAscii(*static_cast<const QString*>(value.constData()), ascii)) {
            const int n = static_cast<const QString*>(value.constData())->size();
            // Never a null pointer: an empty text is "", not NULL.
            bound = sqlite3_bind_text(stmt, i, n == 0 ? "" : ascii, n, SQLITE_STATIC);
            ascii += n;
        } else if (numbersAsText && isNumber(value)) {
            const int n = writeNumber(value, ascii);
            bound = sqlite3_bind_text(stmt, i, ascii, n, SQLITE_STATIC);
            ascii += n;
        } else {
            bound = bindValue(stmt, i, value, held);
        }
        if (bound != SQLITE_OK)
            return lastError();
    }
    return ErrorCodeString();
}
