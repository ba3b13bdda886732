// Binding a statement's values and reading its rows.
#include "database/sqlite/SqliteConnection.h"

#include "core/RealText.h"
#include "database/sqlite/SqliteConnectionInternal.h"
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

} // namespace

ErrorCodeString SqliteConnection::step(sqlite3_stmt* stmt, const QVector<QVariant>& params, bool numbersAsText,
                                       int& paramIndex, const RowOutput& out)
{
    KeyValueArray* rows = out.rows;
    const RowSink* sink = out.sink;
    // A text given without values runs as sqlite3_exec would run it: any
    // parameter in it stays NULL.
    const int count = params.isEmpty() ? 0 : sqlite3_bind_parameter_count(stmt);
    QVector<QByteArray> held;
    // ASCII texts go into one buffer, sized first (for every text, ASCII or
    // not) so that it never moves while SQLite holds pointers into it.
    int asciiBytes = 0;
    for (int i = paramIndex; i < paramIndex + count && i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        if (v.userType() == QMetaType::QString)
            asciiBytes += static_cast<const QString*>(v.constData())->size();
        else if (numbersAsText && isNumber(v))
            asciiBytes += kNumberBytes;
    }
    if (bound_.size() < asciiBytes)
        bound_.resize(asciiBytes);
    char* ascii = bound_.data();
    for (int i = 1; i <= count; ++i) {
        if (paramIndex >= params.size()) {
            sqlite3_clear_bindings(stmt);
            return ErrorCodeString(1000 + SQLITE_RANGE, QStringLiteral("Missing value for parameter %1").arg(i));
        }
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
        if (bound != SQLITE_OK) {
            const ErrorCodeString error = lastError();
            sqlite3_clear_bindings(stmt);
            return error;
        }
    }
    ErrorCodeString result;
    const int columns = sqlite3_column_count(stmt);
    // Column names in key order, each once (a later column of the same name
    // wins), so that rows are built by appending to the map.
    QVector<QPair<QString, int>> order;
    bool named = false;
    // The first row's map, copied for every later row whose values then
    // replace its own in key order.
    KeyValues shape;
    // The one row handed to `sink`, its nodes made for the first row.
    KeyValues streamed;
    std::unique_ptr<SqliteRow> cellRow;
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            result = lastError();
            break;
        }
        if (out.cells) {
            if (!cellRow)
                cellRow.reset(new SqliteRow(stmt));
            (*out.cells)(*cellRow);
            continue;
        }
        if (!rows && !sink)
            continue;
        if (!named) {
            named = true;
            QMap<QString, int> byName;
            for (int c = 0; c < columns; ++c)
                byName.insert(QString::fromUtf8(sqlite3_column_name(stmt, c)), c);
            for (auto it = byName.constBegin(); it != byName.constEnd(); ++it)
                order.append(qMakePair(it.key(), it.value()));
            if (sink) {
                for (const auto& column : qAsConst(order))
                    streamed.insert(streamed.constEnd(), column.first, QString());
            }
        }
        if (sink) {
            auto cell = streamed.begin();
            for (const auto& column : qAsConst(order)) {
                readCell(stmt, column.second, cell.value());
                ++cell;
            }
            (*sink)(streamed);
            continue;
        }
        KeyValues row = shape;
        auto cell = row.begin();
        for (const auto& column : qAsConst(order)) {
            QString value;
            // SQLite renders a REAL with 15 digits; the shortest round-trip
            // text keeps every double exactly as the record wrote it.
            const int type = sqlite3_column_type(stmt, column.second);
            if (type == SQLITE_FLOAT) {
                value = toDbText(sqlite3_column_double(stmt, column.second));
            } else if (type == SQLITE_INTEGER) {
                // The decimal text SQLite would give, without its conversion.
                value = QString::number(sqlite3_column_int64(stmt, column.second));
            } else {
                const unsigned char* text = sqlite3_column_text(stmt, column.second);
                if (text)
                    value = decode(text, sqlite3_column_bytes(stmt, column.second));
            }
            if (shape.isEmpty() && !order.isEmpty()) {
                row.insert(row.constEnd(), column.first, value);
            } else {
                cell.value() = value;
                ++cell;
            }
        }
        if (shape.isEmpty())
            shape = row;
        rows->append(row);
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // A large text is not kept for the life of the connection.
    if (bound_.size() > kKeptBoundBytes)
        bound_ = QByteArray();
    return result;
}
