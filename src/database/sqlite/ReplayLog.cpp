/*
 * Keeps statements in order, first in memory and then as records in a temporary file. append()
 * fills memory up to the bound; the first statement that does not fit opens the Spill, and later
 * ones follow it there. Writer encodes each record into the pending bytes, which go to the file in
 * large pieces, and forEach() maps the file and decodes it with Reader. The two must agree on the
 * order and width of every field. Truncation also has to undo the numbering of texts, since a
 * number means something only after the record that wrote its text.
 */
#include "database/sqlite/ReplayLog.h"

#include "database/sqlite/SqliteTunables.h"

#include <QDataStream>
#include <QHash>
#include <QTemporaryFile>

#include <atomic>
#include <cstring>

namespace {

constexpr qint64 kMemoryValues = 500000;
// Texts the file names by number rather than writing them again.
constexpr int kKnownTexts = 256;
// Bytes gathered before they are written to the file.
constexpr int kWriteBytes = 1 << 20;

// Values (one more for each statement) kept in memory before the file
// takes the rest.
qint64 memoryValues()
{
    const qint64 tuned = SqliteTunables::replayMemoryValues();
    // A tuned value of zero or less means the default.
    return tuned > 0 ? tuned : kMemoryValues;
}

qint64 valuesOf(const SqlStatement& statement)
{
    // A statement with three parameters and two check values counts 6; one without values still
    // counts 1, so the bound holds for those too.
    return 1 + statement.params.size() + statement.checkValues.size();
}

// The file's record of a statement: its text (a number, or the text with
// a mark whether it is numbered from then on), then its values. A value is
// its type and its bytes (small numbers and Latin-1 texts shorter); types
// other than those a save binds go through QDataStream.
enum Tag : quint8 {
    // Each tag is written as one byte, and Reader::value() must read the same width after it as
    // Writer::value() wrote.
    Invalid,
    Bool,
    Int,
    Int8,
    UInt,
    LongLong,
    LongLong8,
    LongLong32,
    ULongLong,
    Double,
    String,
    Latin1String,
    NullString,
    Bytes,
    Streamed
};
// Both marks are negative, so they cannot be taken for a text's number, which counts from 0.
constexpr qint32 kNewText = -1;
constexpr qint32 kOnceText = -2;

bool isLatin1(const QString& s)
{
    const ushort* c = s.utf16();
    for (const ushort* end = c + s.size(); c != end; ++c) {
        if (*c > 0xFF)
            return false;
    }
    return true;
}

// Writes into the unused capacity of `out`, grown as needed; finish()
// leaves `out` the bytes written.
class Writer
{
public:
    explicit Writer(QByteArray& out)
        : out_(out)
    {
        const int size = out_.size();
        // From here until finish() the array's size is its whole capacity and not what was
        // written, so nothing else may go by it meanwhile.
        out_.resize(out_.capacity());
        at_ = out_.data() + size;
        end_ = out_.data() + out_.size();
    }
    void finish() { out_.resize(int(at_ - out_.data())); }
    template <class T>
    void raw(T v)
    {
        ensure(sizeof v);
        std::memcpy(at_, &v, sizeof v);
        at_ += sizeof v;
    }
    void bytes(const void* data, qint32 n)
    {
        // The count of bytes goes first, as Reader::bytes() expects it.
        raw(n);
        ensure(n);
        std::memcpy(at_, data, size_t(n));
        at_ += n;
    }
    void text(const QString& s) { bytes(s.constData(), qint32(s.size() * sizeof(QChar))); }
    void value(const QVariant& v)
    {
        const int type = v.userType();
        // A null that still has a type is streamed, which keeps both the type and the nullness;
        // the short forms below would keep only a value. Null texts have a tag of their own.
        if (type != QMetaType::UnknownType && type != QMetaType::QString && v.isNull()) {
            streamed(v);
            return;
        }
        switch (type) {
        case QMetaType::UnknownType:
            raw(quint8(Invalid));
            return;
        case QMetaType::Bool:
            raw(quint8(Bool));
            raw(quint8(*static_cast<const bool*>(v.constData())));
            return;
        case QMetaType::Int: {
            const int n = *static_cast<const int*>(v.constData());
            // 100 survives the cast and takes two bytes with its tag; 200 would turn into -56, so
            // it takes five.
            if (n == qint8(n)) {
                raw(quint8(Int8));
                raw(qint8(n));
            } else {
                raw(quint8(Int));
                raw(n);
            }
            return;
        }
        case QMetaType::UInt:
            raw(quint8(UInt));
            raw(*static_cast<const uint*>(v.constData()));
            return;
        case QMetaType::LongLong: {
            const qlonglong n = *static_cast<const qlonglong*>(v.constData());
            // With the tag, -5 takes two bytes, 40000 five and 3000000000 nine. The tags differ
            // from those of int, so the value comes back as a qlonglong.
            if (n == qint8(n)) {
                raw(quint8(LongLong8));
                raw(qint8(n));
            } else if (n == qint32(n)) {
                raw(quint8(LongLong32));
                raw(qint32(n));
            } else {
                raw(quint8(LongLong));
                raw(n);
            }
            return;
        }
        case QMetaType::ULongLong:
            raw(quint8(ULongLong));
            raw(*static_cast<const qulonglong*>(v.constData()));
            return;
        case QMetaType::Double:
            raw(quint8(Double));
            raw(*static_cast<const double*>(v.constData()));
            return;
        case QMetaType::QString: {
            const QString& s = *static_cast<const QString*>(v.constData());
            // A null text and an empty one must stay apart, as SQL tells NULL from ''.
            if (s.isNull()) {
                raw(quint8(NullString));
            } else if (isLatin1(s)) {
                raw(quint8(Latin1String));
                raw(qint32(s.size()));
                // Room for the whole text is made once, since the loop writes without checking.
                ensure(s.size());
                const ushort* c = s.utf16();
                for (int i = 0; i < s.size(); ++i)
                    *at_++ = char(c[i]);
            } else {
                raw(quint8(String));
                text(s);
            }
            return;
        }
        case QMetaType::QByteArray: {
            const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
            raw(quint8(Bytes));
            bytes(b.constData(), b.size());
            return;
        }
        default:
            streamed(v);
        }
    }
    void values(const QVector<QVariant>& vs)
    {
        raw(qint32(vs.size()));
        for (const QVariant& v : vs)
            value(v);
    }

private:
    void ensure(qint64 n)
    {
        if (end_ - at_ >= n)
            return;
        const int size = int(at_ - out_.data());
        // Cut to the bytes written before growing, so that the unused tail is not taken for
        // content. Growing may move the array, so both pointers are set again. With a capacity of
        // 10000, 9990 bytes used and 100 wanted, it asks for 20000.
        out_.resize(size);
        out_.reserve(int(qMax<qint64>(2 * qint64(out_.capacity()), size + n + 4096)));
        out_.resize(out_.capacity());
        at_ = out_.data() + size;
        end_ = out_.data() + out_.size();
    }
    void streamed(const QVariant& v)
    {
        QByteArray b;
        QDataStream s(&b, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_5_15);
        s << v;
        raw(quint8(Streamed));
        bytes(b.constData(), b.size());
    }
    QByteArray& out_;
    char* at_ = nullptr;
    char* end_ = nullptr;
};

// Reads records from memory it does not own. The first read that fails clears ok_, which nothing
// sets again, so a caller may read several fields and ask ok() once after them.
class Reader
{
public:
    Reader(const uchar* at, const uchar* end)
        : at_(at)
        , end_(end)
    {
    }
    bool ok() const { return ok_; }
    template <class T>
    T raw()
    {
        T v{};
        // Too few bytes left gives a zero value and does not move the position.
        if (end_ - at_ < qint64(sizeof v)) {
            ok_ = false;
            return v;
        }
        std::memcpy(&v, at_, sizeof v);
        at_ += sizeof v;
        return v;
    }
    // The next `n` bytes (given first), or null.
    const uchar* bytes(qint32& n)
    {
        n = raw<qint32>();
        // The length is compared with what is left before the position moves, so a bad one never
        // leads past the end. The count becomes 0 for callers that use it with the null pointer.
        if (!ok_ || n < 0 || end_ - at_ < n) {
            ok_ = false;
            n = 0;
            return nullptr;
        }
        const uchar* data = at_;
        at_ += n;
        return data;
    }
    QString text()
    {
        qint32 n = 0;
        const uchar* data = bytes(n);
        // The characters are copied, so the text stays valid after the file is unmapped.
        return QString(reinterpret_cast<const QChar*>(data), n / int(sizeof(QChar)));
    }
    QVariant value()
    {
        switch (raw<quint8>()) {
        case Invalid:
            return QVariant();
        case Bool:
            return QVariant(raw<quint8>() != 0);
        case Int:
            return QVariant(raw<int>());
        case Int8:
            return QVariant(int(raw<qint8>()));
        case UInt:
            return QVariant(raw<uint>());
        case LongLong:
            return QVariant(raw<qlonglong>());
        case LongLong8:
            return QVariant(qlonglong(raw<qint8>()));
        case LongLong32:
            return QVariant(qlonglong(raw<qint32>()));
        case ULongLong:
            return QVariant(raw<qulonglong>());
        case Double:
            return QVariant(raw<double>());
        case String:
            return QVariant(text());
        case Latin1String: {
            qint32 n = 0;
            const uchar* data = bytes(n);
            return QVariant(QString::fromLatin1(reinterpret_cast<const char*>(data), n));
        }
        case NullString:
            return QVariant(QString());
        case Bytes: {
            qint32 n = 0;
            const uchar* data = bytes(n);
            return QVariant(QByteArray(reinterpret_cast<const char*>(data), n));
        }
        case Streamed: {
            qint32 n = 0;
            const uchar* data = bytes(n);
            // The stream reads the mapped bytes in place, which holds because it ends before the
            // mapping does.
            QDataStream s(QByteArray::fromRawData(reinterpret_cast<const char*>(data), n));
            s.setVersion(QDataStream::Qt_5_15);
            QVariant v;
            s >> v;
            ok_ = ok_ && s.status() == QDataStream::Ok;
            return v;
        }
        default:
            ok_ = false;
            return QVariant();
        }
    }
    QVector<QVariant> values()
    {
        const qint32 n = raw<qint32>();
        QVector<QVariant> vs;
        // Each value takes at least its tag's byte, so a count above the bytes left is wrong, and
        // is refused before memory is reserved for it.
        if (!ok_ || n < 0 || n > end_ - at_) {
            ok_ = false;
            return vs;
        }
        vs.reserve(n);
        for (qint32 i = 0; i < n && ok_; ++i)
            vs.append(value());
        return vs;
    }

private:
    const uchar* at_;
    const uchar* end_;
    bool ok_ = true;
};

} // namespace

// The records form one run of bytes: those at offsets below `written` are in the file, the others
// in `pending` at their offset less `written`.
struct ReplayLog::Spill
{
    // Unnamed where the system allows it: nothing of it outlives the process.
    QTemporaryFile file;
    // Bytes not yet written, which follow the file's `written`.
    QByteArray pending;
    qint64 written = 0;
    // Where each statement in the file begins.
    QVector<qint64> offsets;
    // Texts written so far, by number, and the statement that wrote each;
    // the last one found, by where its characters are.
    QHash<QString, int> known;
    // Indexed by text number and counted in statements of the file, not of the whole log. The
    // entries only rise, which truncate() relies on.
    QVector<int> writtenBy;
    // Held, so that its characters stay where they are.
    QString lastText;
    int lastNumber = -1;

    bool flush()
    {
        if (pending.isEmpty())
            return true;
        // A short write counts as a failure and leaves `written` as it was.
        if (file.write(pending) != pending.size())
            return false;
        written += pending.size();
        // The capacity was reserved explicitly, so Qt keeps the buffer for the next records.
        pending.resize(0);
        return true;
    }
};

ReplayLog::ReplayLog() = default;
ReplayLog::~ReplayLog() = default;
ReplayLog::ReplayLog(ReplayLog&& other) noexcept = default;
ReplayLog& ReplayLog::operator=(ReplayLog&& other) noexcept = default;

void ReplayLog::clear()
{
    memory_.clear();
    values_ = 0;
    spill_.reset();
}

int ReplayLog::size() const
{
    return memory_.size() + (spill_ ? spill_->offsets.size() : 0);
}

int ReplayLog::inMemory() const
{
    return memory_.size();
}

bool ReplayLog::append(const SqlStatement& statement)
{
    const qint64 values = valuesOf(statement);
    // Once there is a spill, even a statement that would fit in memory goes to the file; otherwise
    // forEach(), which runs memory first, would change the order. At a bound of 500000 with 499998
    // counted, a statement of 6 spills, and so does one of 1 after it.
    if (!spill_ && values_ + values <= memoryValues()) {
        values_ += values;
        memory_.append(statement);
        return true;
    }
    return spill(statement);
}

bool ReplayLog::spill(const SqlStatement& statement)
{
    if (!spill_) {
        spill_ = std::make_unique<Spill>();
        if (!spill_->file.open()) {
            // Without its file the spill is dropped again, and the log holds what it held before.
            spill_.reset();
            return false;
        }
        spill_->pending.reserve(kWriteBytes + 4096);
    }
    Spill& s = *spill_;
    // Taken before the Writer exists, as that stretches `pending` to its capacity. With 1048600
    // bytes written and 200 pending, the record begins at 1048800.
    s.offsets.append(s.written + s.pending.size());
    Writer out(s.pending);
    // A statement run again usually shares its text's characters, so comparing the address and
    // length spares hashing the whole text.
    int number = s.lastText.constData() == statement.sql.constData() && s.lastText.size() == statement.sql.size()
                     ? s.lastNumber
                     : -1;
    if (number < 0)
        number = s.known.value(statement.sql, -1);
    if (number >= 0) {
        out.raw(qint32(number));
        s.lastText = statement.sql;
        s.lastNumber = number;
    } else if (s.known.size() < kKnownTexts) {
        out.raw(kNewText);
        out.text(statement.sql);
        // The new number is the count of numbered texts so far. forEach() numbers them alike by
        // appending each to its list as it meets it.
        s.known.insert(statement.sql, s.writtenBy.size());
        s.writtenBy.append(s.offsets.size() - 1);
    } else {
        out.raw(kOnceText);
        out.text(statement.sql);
    }
    // forEach() reads the fields back in just this order.
    out.values(statement.params);
    out.raw(quint8(statement.numbersAsText));
    out.text(statement.checkTable);
    out.value(statement.checkKey);
    out.raw(qint32(statement.checkColumns.size()));
    for (const QString& column : statement.checkColumns)
        out.text(column);
    out.values(statement.checkValues);
    out.finish();
    // Below the limit the record only waits in memory, so a failure of the file may show at a
    // later statement or in forEach().
    return s.pending.size() < kWriteBytes || s.flush();
}

bool ReplayLog::truncate(int size)
{
    if (size >= this->size())
        return true;
    if (size <= memory_.size()) {
        // Nothing of the file is left to keep, and with the spill gone the next statements may go
        // to memory again.
        spill_.reset();
        for (int i = size; i < memory_.size(); ++i)
            values_ -= valuesOf(memory_.at(i));
        memory_.resize(size);
        return true;
    }
    Spill& s = *spill_;
    // With 10 statements in memory and 5 in the file, a size of 12 keeps 2 of the file's, and the
    // cut falls where its third begins.
    const int kept = size - memory_.size();
    const qint64 end = s.offsets.at(kept);
    s.offsets.resize(kept);
    // Texts first written by a statement undone are written again.
    int texts = s.writtenBy.size();
    // With 2 kept and texts first written by statements 0, 1 and 3, the last is dropped and
    // numbers 0 and 1 remain.
    while (texts > 0 && s.writtenBy.at(texts - 1) >= kept)
        --texts;
    s.writtenBy.resize(texts);
    for (auto it = s.known.begin(); it != s.known.end();) {
        if (it.value() >= texts)
            it = s.known.erase(it);
        else
            ++it;
    }
    // The last text may be one whose number was just dropped, and the shortcut in spill() would
    // still use it.
    s.lastText.clear();
    // The cut lies in what is still pending, so the file need not change: with 1000 bytes written
    // and an end at 1300, 300 pending bytes stay.
    if (end >= s.written) {
        s.pending.resize(int(end - s.written));
        return true;
    }
    s.pending.resize(0);
    s.written = end;
    // The next flush writes at the file's position, so that must be the new end.
    return s.file.resize(end) && s.file.seek(end);
}

ErrorCodeString ReplayLog::forEach(const std::function<ErrorCodeString(const SqlStatement&)>& run)
{
    for (const SqlStatement& statement : memory_) {
        const ErrorCodeString result = run(statement);
        if (result.errorCode != 0)
            return result;
    }
    if (!spill_ || spill_->offsets.isEmpty())
        return ErrorCodeString();
    Spill& s = *spill_;
    const ErrorCodeString unread(3, QStringLiteral("The kept statements could not be read"));
    // The first flush hands the pending bytes to the QTemporaryFile, the second empties its buffer
    // to the system; the mapping shows only what got that far.
    if (!s.flush() || !s.file.flush())
        return unread;
    uchar* const mapped = s.written > 0 ? s.file.map(0, s.written) : nullptr;
    if (!mapped)
        return unread;
    Reader in(mapped, mapped + s.written);
    QStringList texts;
    ErrorCodeString result;
    // One statement serves for all records. Every field below is set anew each time, and the
    // columns are cleared because they are appended.
    SqlStatement statement;
    for (int i = 0; i < s.offsets.size() && result.errorCode == 0; ++i) {
        const qint32 text = in.raw<qint32>();
        if (text == kNewText || text == kOnceText) {
            statement.sql = in.text();
            if (text == kNewText)
                texts.append(statement.sql);
        } else if (text >= 0 && text < texts.size()) {
            statement.sql = texts.at(text);
        } else {
            result = unread;
            break;
        }
        statement.params = in.values();
        statement.numbersAsText = in.raw<quint8>() != 0;
        statement.checkTable = in.text();
        statement.checkKey = in.value();
        const qint32 columns = in.raw<qint32>();
        statement.checkColumns.clear();
        for (qint32 c = 0; c < columns && in.ok(); ++c)
            statement.checkColumns.append(in.text());
        statement.checkValues = in.values();
        // Checked before the run, so a record read only in part is never executed.
        if (!in.ok()) {
            result = unread;
            break;
        }
        result = run(statement);
    }
    // The loop leaves by break and not by return, so that this is reached after a failure too.
    s.file.unmap(mapped);
    return result;
}
