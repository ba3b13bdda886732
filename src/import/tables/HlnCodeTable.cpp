/*
 * Looks up meter codes and fills meters from them, using two default tables (first two characters,
 * third character) and one table of custom codes that can be edited. The constructor loads the
 * default tables and, where the data folder exists, the custom file; the maps come from
 * HlnCodeFiles, which shares parsed files across the process. Saving and deleting read the custom
 * file's current codes under writeMutex(), change them and write the whole file again.
 * applyCodeToMeter() tries an exact custom code first and the default tables after that.
 */
#include "import/tables/HlnCodeTable.h"

#include "core/AtomicFileWrite.h"
#include "import/tables/HlnCodeFiles.h"
#include "instruments/tables/CurrentRange.h"
#include "records/Meter.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStandardPaths>

// Stands outside the unnamed namespace because Q_INIT_RESOURCE cannot be used inside a namespace.
static void initHlnDefaultResources()
{
    Q_INIT_RESOURCE(hlndefault);
}

namespace {

// Falls back to the home folder when the platform names no data folder. Nothing is created here.
QString userFolderFile(const QString& name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(name);
}

bool isRegularFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

QString orDefault(const QString& path)
{
    return path.isEmpty() ? HlnCodeTable::customCodesPath() : path;
}

// Six decimals and always a point, whatever the locale; a decimal comma would split the field.
// Smaller parts are lost: 0.1234567 is written as 0.123457.
QString number(double v)
{
    return QString::number(v, 'f', 6);
}

QString flag(bool v)
{
    return v ? QStringLiteral("1") : QStringLiteral("0");
}

// The file is split at every comma and line end: a text keeps none.
QString text(QString v)
{
    for (QChar& c : v) {
        if (c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return v;
}

} // namespace

// The common form in which header names are compared. For example, a cell holding "Acc  Class" in
// quotes, with two spaces, becomes ACC CLASS.
QString normalizeHeaderName(const QString& text)
{
    QString t = text;
    // A byte order mark stays on the first header cell as U+FEFF. It becomes a space before the
    // trim, as otherwise the opening quote would not be first and the name would not match.
    t.replace(QChar(0xFEFF), QLatin1Char(' '));
    t = t.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        t = t.mid(1, t.size() - 2);
    return t.simplified().toUpper();
}

HlnCodeTable::HlnCodeTable(bool dataFolderSound)
    : dataFolderSound_(dataFolderSound)
{
    // The static initialiser registers the built-in files once per process, however many tables
    // are made. It has to run before the resource paths below are opened.
    static const bool resources = [] {
        initHlnDefaultResources();
        return true;
    }();
    Q_UNUSED(resources);
    loadDefaultCodes(char12ResourcePath(), char3ResourcePath());
    // Made only in a data folder that is there: the program makes that
    // folder once its path is known to be sound, and a table made before
    // (the refusal's own box) makes nothing.
    if (QFileInfo(QFileInfo(customCodesPath()).path()).isDir())
        loadCustomCodes();
}

QString HlnCodeTable::customCodesPath()
{
    return userFolderFile(QStringLiteral("CustomHlnCodes.csv"));
}

QString HlnCodeTable::defaultChar12Path()
{
    return userFolderFile(QStringLiteral("DefaultHlnCodes_Char12.csv"));
}

QString HlnCodeTable::defaultChar3Path()
{
    return userFolderFile(QStringLiteral("DefaultHlnCodes_Char3.csv"));
}

// An empty path leaves its table out, and a table that already has entries is not loaded again. An
// error in the first table returns before the second is tried.
ErrorCodeString HlnCodeTable::loadDefaultCodes(const QString& char12Path, const QString& char3Path)
{
    QString path12 = char12Path;
    QString path3 = char3Path;
    // A file in the user's folder takes the place of the built-in one, but only when the built-in
    // path was asked for; any other path is used as given.
    if (path12 == char12ResourcePath() && isRegularFile(defaultChar12Path()))
        path12 = defaultChar12Path();
    if (path3 == char3ResourcePath() && isRegularFile(defaultChar3Path()))
        path3 = defaultChar3Path();

    if (!path12.isEmpty() && char12_.isEmpty()) {
        if (!isRegularFile(path12))
            return ErrorCodeString(4, QStringLiteral("File could not be opened or may not exist for Char 1-2."));
        const auto snapshot = HlnCodeFiles::char12(path12);
        // Taken over before the result is checked, so the rows parsed ahead of a bad one remain
        // usable although the error is returned.
        char12_ = snapshot.map;
        if (snapshot.result.errorCode != 0)
            return snapshot.result;
    }
    if (!path3.isEmpty() && char3_.isEmpty()) {
        if (!isRegularFile(path3))
            return ErrorCodeString(4, QStringLiteral("File could not be opened or may not exist for Char 3."));
        const auto snapshot = HlnCodeFiles::char3(path3);
        char3_ = snapshot.map;
        if (snapshot.result.errorCode != 0)
            return snapshot.result;
    }
    return ErrorCodeString();
}

// Takes writeMutex() itself, so a caller that already holds it must use ensureFileLocked() instead
// or it would block forever.
ErrorCodeString HlnCodeTable::ensureCustomCodeFile(const QString& path)
{
    QMutexLocker lock(&HlnCodeFiles::writeMutex());
    return ensureFileLocked(orDefault(path));
}

// The caller holds writeMutex(), so no other table of the process can create the file between the
// check and the write. An existing file is left as it is.
ErrorCodeString HlnCodeTable::ensureFileLocked(const QString& path)
{
    if (isRegularFile(path))
        return ErrorCodeString();
    // Only the default path is held back; a path the caller chose elsewhere is still created.
    if (!dataFolderSound_ && path == customCodesPath())
        return ErrorCodeString(4, QStringLiteral("Custom HLN CSV is not made in a data folder the program refuses."));
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeCustomFile(path, QMap<QString, HlnCodeRecord>());
}

// Writes the header and all codes as one new file, so a code absent from the map is gone from the
// file. The caller holds writeMutex(). An empty map gives a file with just the header.
ErrorCodeString HlnCodeTable::writeCustomFile(const QString& path, const QMap<QString, HlnCodeRecord>& codes)
{
    QByteArray out = HlnCodeFiles::customHeader();
    out += '\n';
    for (const HlnCodeRecord& r : codes) {
        // Same order as customHeader(): the reader matches cells to names by position, so a field
        // moved here alone would land under the wrong name.
        const QStringList fields{text(r.code),
                                 QString::number(r.form),
                                 text(r.base),
                                 number(r.kh),
                                 number(r.kt),
                                 number(r.testAmps),
                                 QString::number(r.meterClass),
                                 number(r.voltage),
                                 number(r.accuracyClass),
                                 QString::number(r.multiplier),
                                 text(r.functionalityCode),
                                 text(r.model),
                                 text(r.manufacturer),
                                 flag(r.bidirectional),
                                 flag(r.kyzCapable),
                                 flag(r.demandCapable),
                                 flag(r.vectorialArithmetic)};
        out += fields.join(QLatin1Char(',')).toUtf8();
        out += '\n';
    }
    if (!writeFileAtomically(path, out))
        return ErrorCodeString(4, codes.isEmpty() ? QStringLiteral("Custom HLN CSV could not be created/opened.")
                                                  : QStringLiteral("Custom HLN CSV could not be opened for writing."));
    // Only after a successful write, so that the cache never holds text that did not reach the
    // disk.
    HlnCodeFiles::storeCustom(path, out);
    return ErrorCodeString();
}

// Creates the file if needed, then replaces the codes in memory with those of the file, even when
// its parse reports an error. If there is still no file, the codes in memory stay and the reason
// it could not be made is returned.
ErrorCodeString HlnCodeTable::loadCustomCodes(const QString& path)
{
    const QString p = orDefault(path);
    // Locks and releases writeMutex(), so this method must not be called while that mutex is held.
    const ErrorCodeString ensured = ensureCustomCodeFile(p);
    if (!isRegularFile(p))
        return ensured;
    const auto snapshot = HlnCodeFiles::custom(p);
    custom_ = snapshot.map;
    return snapshot.result;
}

// Reads the file again unless its time is the one last seen and that read came more than two
// seconds after the change. With a change at 12:00:00 and a read at 12:00:01, the next call reads
// once more, since a second change could carry the same time; after a read at 12:00:05 later calls
// return at once.
void HlnCodeTable::reloadCustomCodes(const QString& path)
{
    const QString p = orDefault(path);
    if (isRegularFile(p)) {
        const QDateTime modified = QFileInfo(p).lastModified();
        // Two seconds cover the coarsest file-system clocks.
        if (lastRead_.isValid() && lastRead_ == modified && readAt_ > modified.addSecs(2))
            return;
        readAt_ = QDateTime::currentDateTimeUtc();
        loadCustomCodes(p);
        // The time noted before the read: a change made during it gives a different time, and the
        // next call reads again.
        lastRead_ = modified;
        return;
    }
    ensureCustomCodeFile(p);
    readAt_ = QDateTime::currentDateTimeUtc();
    loadCustomCodes(p);
    // If the file could not be made, this time is invalid and the next call tries again.
    lastRead_ = QFileInfo(p).lastModified();
}

// Adds the record under its trimmed upper-case code or replaces the one there, then rewrites the
// file. The lock covers reading, changing and writing, so two tables saving at once cannot drop
// each other's codes.
ErrorCodeString HlnCodeTable::saveCustomCode(const HlnCodeRecord& record, const QString& path)
{
    const QString key = record.code.trimmed().toUpper();
    if (key.isEmpty())
        return ErrorCodeString(4, QStringLiteral("Custom HLN Code is empty."));
    HlnCodeRecord stored = record;
    stored.code = key;
    const QString p = orDefault(path);

    QMutexLocker lock(&HlnCodeFiles::writeMutex());
    const ErrorCodeString ensured = ensureFileLocked(p);
    // Without a file the code still works in this table for as long as the table lives, and the
    // caller gets the error.
    if (!isRegularFile(p)) {
        custom_.insert(key, stored);
        return ensured;
    }
    // The file as it is now: codes that other tables saved meanwhile stay.
    const auto current = HlnCodeFiles::custom(p);
    // When the file cannot be parsed, the codes this table holds are used as the base instead.
    QMap<QString, HlnCodeRecord> codes = current.result.errorCode == 0 ? current.map : custom_;
    codes.insert(key, stored);
    // Set before the write, so the new code is usable here even if writing fails.
    custom_ = codes;
    const ErrorCodeString written = writeCustomFile(p, codes);
    if (written.errorCode != 0)
        return written;
    // An invalid time makes the next reloadCustomCodes() read again, which brings in the numbers
    // as rounded in the file.
    lastRead_ = QDateTime();
    return ErrorCodeString();
}

ErrorCodeString HlnCodeTable::deleteCustomCode(const QString& code, const QString& path)
{
    const QString key = code.trimmed();
    if (key.isEmpty())
        return ErrorCodeString(4, QStringLiteral("Custom HLN Code is empty."));
    const QString p = orDefault(path);

    QMutexLocker lock(&HlnCodeFiles::writeMutex());
    // Starts from this table's codes and prefers those of the file when it parses without error,
    // so that the rewrite keeps what other tables have saved.
    QMap<QString, HlnCodeRecord> codes = custom_;
    if (isRegularFile(p)) {
        const auto current = HlnCodeFiles::custom(p);
        if (current.result.errorCode == 0)
            codes = current.map;
    }
    if (!codes.contains(key)) {
        custom_ = codes;
        return ErrorCodeString();
    }
    codes.remove(key);
    custom_ = codes;
    return writeCustomFile(p, codes);
}

QStringList HlnCodeTable::customCodes() const
{
    return custom_.keys();
}

// Asks whether the text could still grow into a custom code: with ABC12 stored, "ab" is a prefix
// and "abc123" is not. matchCustomCode() tests the other direction.
bool HlnCodeTable::isCustomCodePrefix(const QString& text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    for (auto it = custom_.constBegin(); it != custom_.constEnd(); ++it) {
        if (it.key().startsWith(t, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// One known part is enough: either the first two characters or the third. Unlike custom codes,
// these are compared with their case.
bool HlnCodeTable::isDefaultCode(const QString& text) const
{
    const QString t = text.trimmed();
    if (t.size() < 2)
        return false;
    if (char12_.contains(t.left(2)))
        return true;
    return t.size() >= 3 && char3_.contains(t.mid(2, 1));
}

// Needs the whole code, ignoring outer spaces and case. On a miss the record is left untouched; a
// null pointer just asks whether the code exists.
bool HlnCodeTable::findCustomCode(const QString& text, HlnCodeRecord* record) const
{
    const auto it = custom_.constFind(text.trimmed().toUpper());
    if (it == custom_.constEnd())
        return false;
    if (record)
        *record = it.value();
    return true;
}

bool HlnCodeTable::matchCustomCode(const QString& text, HlnCodeRecord* record, QString* matchedCode) const
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    auto best = custom_.constEnd();
    for (auto it = custom_.constBegin(); it != custom_.constEnd(); ++it) {
        // The longest code that starts the text wins: with AB and ABC stored, "abcd1" matches ABC.
        // Without the length test the shorter AB, which comes first in key order, would be taken.
        if (t.startsWith(it.key(), Qt::CaseInsensitive)
            && (best == custom_.constEnd() || it.key().size() > best.key().size()))
            best = it;
    }
    if (best == custom_.constEnd())
        return false;
    if (record)
        *record = best.value();
    if (matchedCode)
        *matchedCode = best.key();
    return true;
}

// Works on a copy and returns it, so the meter passed in stays as it was. An exact custom code
// decides alone, and the default tables are then not consulted.
Meter HlnCodeTable::applyCodeToMeter(const Meter& meter, const QString& text) const
{
    Meter m = meter;
    HlnCodeRecord r;
    if (findCustomCode(text, &r)) {
        m.meterSerial = r.code;
        // Here and below, a zero or empty field means not given and leaves the meter's own value
        // in place.
        if (r.form != 0)
            m.meterForm = r.form;
        if (!r.base.isEmpty())
            m.meterBase = r.base;
        if (r.voltage != 0.0)
            m.meterVoltage = r.voltage;
        if (r.kh != 0.0)
            m.meterKh = r.kh;
        if (r.kt != 0.0)
            m.meterKt = r.kt;
        if (r.testAmps != 0.0)
            m.meterTA = r.testAmps;
        if (r.accuracyClass != 0.0)
            m.meterAccuracyClass = r.accuracyClass;
        // A record whose file has no multiplier column carries 1, so it does overwrite the meter's
        // multiplier.
        if (r.multiplier != 0)
            m.multiplier = r.multiplier;
        if (!r.functionalityCode.isEmpty())
            m.meterFunctionalityCode = r.functionalityCode;
        if (!r.model.isEmpty())
            m.meterModel = r.model;
        if (!r.manufacturer.isEmpty())
            m.meterManufacturer = r.manufacturer;
        // The flags have no state for not given, so they replace the meter's values even when
        // false.
        m.isBidirectional = r.bidirectional;
        m.hasKYZ = r.kyzCapable;
        m.hasDemand = r.demandCapable;
        m.vectorialArithmatic = r.vectorialArithmetic;
        // Comes after the test amps are settled: a record without a class derives it from
        // m.meterTA, which is the record's value if it gave one and the meter's otherwise.
        m.meterClass = r.meterClass != 0 ? r.meterClass : classAmpsForTestAmps(m.meterTA);
        return m;
    }
    if (text.size() < 2) {
        m.meterSerial = text;
        return m;
    }
    // The maker is looked up apart from the first two characters, so it can be set even when those
    // find no entry.
    if (text.size() >= 3) {
        const auto maker = char3_.constFind(text.mid(2, 1));
        if (maker != char3_.constEnd())
            m.meterManufacturer = maker->manufacturerName;
    }
    // For "12A", "12" picks the electrical values and "A" picked the maker above. The values are
    // copied without zero checks, as parseChar12() has already filled gaps from the preset.
    const auto entry = char12_.constFind(text.left(2));
    if (entry != char12_.constEnd()) {
        m.meterSerial = text;
        m.meterForm = entry->form;
        m.meterBase = entry->base;
        m.meterVoltage = entry->volts;
        m.meterKh = entry->kh;
        m.meterKt = entry->kt;
        m.meterTA = entry->testAmps;
        m.meterClass = classAmpsForTestAmps(entry->testAmps);
    }
    return m;
}
