/*
 * Turns the meter-code CSV files into maps keyed by code and keeps the parsed maps in memory for
 * the whole process. Each public loader hands its path and its parse function to cached(), which
 * compares the file's stamp with the stored one and, when they differ, reads the text through
 * CsvImportFile into a CsvText and parses that. Columns are found by header name, so a reader does
 * not depend on their order. Each map type has its own cache and mutex. After a write,
 * storeCustom() puts the snapshot of the new text straight into the custom cache.
 */
#include "import/tables/HlnCodeFiles.h"

#include "import/tables/CsvImportFile.h"
#include "import/tables/HlnCodeTable.h"
#include "records/Meter.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>

namespace {

// An index of -1, which CsvText::column() gives for a missing column, yields an empty string, so
// the parsers see an absent column and an empty cell alike.
QString field(const QStringList& fields, int index)
{
    return index >= 0 && index < fields.size() ? fields.at(index) : QString();
}

// Text that is not a whole number gives 0, which parseChar12() then takes as not given: "5" gives
// 5, while "5S", "5.0" and an empty cell give 0.
int toInt(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

double toDouble(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

float toFloat(const QString& text)
{
    bool ok = false;
    const float v = text.trimmed().toFloat(&ok);
    return ok ? v : 0.0f;
}

// A CSV text read by CsvImportFile: the header cells trimmed, and the data
// lines that are not blank, each split at every comma.
struct CsvText
{
    QStringList header;
    QList<QStringList> rows;
    // Must be checked before the rows are used: on an error, rows holds the lines read up to the
    // refused one.
    ErrorCodeString result;

    // Takes a file that is already opened and reads it to its end or to the first refused line.
    explicit CsvText(CsvImportFile& file)
    {
        if (!file.readHeader(header, result))
            return;
        for (QString& cell : header)
            cell = cell.trimmed();
        QStringList fields;
        while (!file.atEnd()) {
            if (!file.readRow(header, fields, result, true))
                return;
            // A blank line splits into one blank field and is passed over. A line such as ",," has
            // several fields, so it is kept and judged by the parser.
            if (fields.size() == 1 && fields.first().trimmed().isEmpty())
                continue;
            rows.append(fields);
        }
    }

    // Both names are normalised, so case, outer quotes and runs of spaces do not matter. When two
    // cells match, the first one counts; -1 means that none does.
    int column(const QString& name) const
    {
        const QString wanted = normalizeHeaderName(name);
        for (int i = 0; i < header.size(); ++i) {
            if (normalizeHeaderName(header.at(i)) == wanted)
                return i;
        }
        return -1;
    }
};

// What identifies one state of a file. A change that leaves both time and size equal goes
// unnoticed.
struct Stamp
{
    QDateTime modified;
    qint64 size = -1;
    bool operator==(const Stamp& o) const { return modified == o.modified && size == o.size; }
};

Stamp stampOf(const QString& path)
{
    const QFileInfo info(path);
    return Stamp{info.lastModified(), info.size()};
}

template <typename Map>
struct Entry
{
    Stamp stamp;
    HlnCodeFiles::Snapshot<Map> snapshot;
};

template <typename Map>
struct Cache
{
    QMutex mutex;
    QHash<QString, Entry<Map>> entries;
};

// The static is made once per Map type, so the same path read as two kinds of table never mixes
// their entries.
template <typename Map>
Cache<Map>& cache()
{
    static Cache<Map> c;
    return c;
}

// Returns the stored snapshot while the stamp still matches, otherwise parses the file again and
// replaces the entry. The absolute path is the key, so a relative and an absolute spelling of one
// file share an entry.
template <typename Map, typename Parse>
HlnCodeFiles::Snapshot<Map> cached(const QString& path, Parse parse, const QString& openFailure)
{
    Cache<Map>& c = cache<Map>();
    const QString key = QFileInfo(path).absoluteFilePath();
    // Taken before the file is read: if the file changes during the read, the entry carries the
    // older stamp and the next call parses again. A stamp taken afterwards could tie old contents
    // to the new state.
    const Stamp stamp = stampOf(path);
    {
        // Held for the look-up only, so that a slow read does not block other threads. Two threads
        // may then parse the same file at once, and the later insert replaces the earlier.
        QMutexLocker lock(&c.mutex);
        const auto it = c.entries.constFind(key);
        if (it != c.entries.constEnd() && it->stamp == stamp)
            return it->snapshot;
    }
    CsvImportFile file;
    // A file that does not open or split is not cached, so the next call tries it again. A refusal
    // by parse() is cached with its stamp and comes back until the file changes.
    if (file.open(path, "HlnCodeFiles").errorCode != 0)
        return HlnCodeFiles::Snapshot<Map>{Map(), ErrorCodeString(4, openFailure)};
    const CsvText csv(file);
    if (csv.result.errorCode != 0)
        return HlnCodeFiles::Snapshot<Map>{Map(), csv.result};
    const HlnCodeFiles::Snapshot<Map> snapshot = parse(csv);
    QMutexLocker lock(&c.mutex);
    c.entries.insert(key, Entry<Map>{stamp, snapshot});
    return snapshot;
}

// A row shorter than the header ends the parse with code 4, and the rows before it stay in the
// map. Rows without a test code are skipped.
HlnCodeFiles::Snapshot<HlnCodeFiles::Char12Map> parseChar12(const CsvText& csv)
{
    HlnCodeFiles::Snapshot<HlnCodeFiles::Char12Map> out;
    const int cCode = csv.column(QStringLiteral("TEST CODE"));
    const int cForm = csv.column(QStringLiteral("FORM"));
    const int cBase = csv.column(QStringLiteral("BASE"));
    const int cVolts = csv.column(QStringLiteral("VOLTS"));
    const int cTa = csv.column(QStringLiteral("TA"));
    const int cKh = csv.column(QStringLiteral("Kh (Watthours per disk revolution)"));
    const int cRr = csv.column(QStringLiteral("RR"));
    const int cPhase = csv.column(QStringLiteral("Phase"));
    const int cWire = csv.column(QStringLiteral("Wire"));
    const int cKt = csv.column(QStringLiteral("Kt (electronic test pulse value)"));
    for (const QStringList& row : csv.rows) {
        if (row.size() < csv.header.size()) {
            out.result = ErrorCodeString(4, QStringLiteral("CSV file does not match expected format. A row column size "
                                                           "is less than the header column size for Char 1-2."));
            break;
        }
        HlnChar12Record r;
        r.testCode = field(row, cCode).trimmed();
        if (r.testCode.isEmpty())
            continue;
        r.form = toInt(field(row, cForm));
        // The form gives a preset meter whose values stand in for cells that are empty, zero or
        // unreadable: form 5 with an empty VOLTS cell takes the voltage of Meter(5).
        const Meter preset(r.form);
        if (r.form == 0)
            r.form = preset.meterForm;
        r.base = field(row, cBase).trimmed();
        if (r.base.isEmpty())
            r.base = preset.meterBase;
        r.volts = toDouble(field(row, cVolts));
        if (r.volts == 0.0)
            r.volts = preset.meterVoltage;
        r.testAmps = toDouble(field(row, cTa));
        if (r.testAmps == 0.0)
            r.testAmps = preset.meterTA;
        r.kh = toDouble(field(row, cKh));
        if (r.kh == 0.0)
            r.kh = preset.meterKh;
        r.rr = toFloat(field(row, cRr));
        r.phase = toInt(field(row, cPhase));
        if (r.phase == 0)
            r.phase = 3;
        r.wire = toInt(field(row, cWire));
        if (r.wire == 0)
            r.wire = 3;
        // Comes after kh has its final value, since an absent kt takes it over: a kh of 7.2 with
        // an empty kt cell gives a kt of 7.2.
        r.kt = toDouble(field(row, cKt));
        if (r.kt == 0.0)
            r.kt = r.kh;
        // A repeated test code replaces the earlier row. The key keeps the case of the file, so
        // look-ups in this map are case-sensitive.
        out.map.insert(r.testCode, r);
    }
    return out;
}

HlnCodeFiles::Snapshot<HlnCodeFiles::Char3Map> parseChar3(const CsvText& csv)
{
    HlnCodeFiles::Snapshot<HlnCodeFiles::Char3Map> out;
    const int cChar = csv.column(QStringLiteral("Barcode Character"));
    const int cCode = csv.column(QStringLiteral("HLN Internal  Meter Data System Code"));
    const int cName = csv.column(QStringLiteral("Manufacturer Name"));
    for (const QStringList& row : csv.rows) {
        if (row.size() < csv.header.size()) {
            out.result = ErrorCodeString(4, QStringLiteral("CSV file does not match expected format. A row column size "
                                                           "is less than the header column size for Char 3."));
            break;
        }
        HlnChar3Record r;
        r.barcodeCharacter = field(row, cChar).trimmed();
        if (r.barcodeCharacter.isEmpty())
            continue;
        // A code that is not a number becomes 0 and the entry is still kept.
        r.internalCode = toFloat(field(row, cCode));
        r.manufacturerName = field(row, cName).trimmed();
        out.map.insert(r.barcodeCharacter, r);
    }
    return out;
}

// Any other text, an empty cell included, is false. writeCustomFile() writes "1" and "0", which
// this reads back.
bool toFlag(const QString& text)
{
    const QString t = text.trimmed().toLower();
    return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes")
           || t == QLatin1String("y");
}

HlnCodeFiles::Snapshot<HlnCodeFiles::CustomMap> parseCustom(const CsvText& csv)
{
    HlnCodeFiles::Snapshot<HlnCodeFiles::CustomMap> out;
    const int cCode = csv.column(QStringLiteral("Custom HLN Code"));
    // The one column that must be there, since it supplies the key; the others may be missing and
    // then leave empty, zero or default values.
    if (cCode < 0) {
        out.result = ErrorCodeString(4, QStringLiteral("Custom HLN CSV header missing 'Custom HLN Code'."));
        return out;
    }
    const int cForm = csv.column(QStringLiteral("Form"));
    const int cBase = csv.column(QStringLiteral("Base"));
    const int cKh = csv.column(QStringLiteral("Kh"));
    const int cKt = csv.column(QStringLiteral("Kt"));
    const int cTa = csv.column(QStringLiteral("TA"));
    const int cClass = csv.column(QStringLiteral("Class"));
    const int cVoltage = csv.column(QStringLiteral("Voltage"));
    const int cAcc = csv.column(QStringLiteral("Acc Class"));
    const int cMult = csv.column(QStringLiteral("Multiplier"));
    const int cFunc = csv.column(QStringLiteral("Func Code"));
    const int cModel = csv.column(QStringLiteral("Model"));
    const int cMaker = csv.column(QStringLiteral("Manufacturer"));
    const int cBidir = csv.column(QStringLiteral("Bidirectional"));
    const int cKyz = csv.column(QStringLiteral("KYZ Capable"));
    const int cDemand = csv.column(QStringLiteral("Demand Capable"));
    const int cVect = csv.column(QStringLiteral("Vectorial Arithmetic"));
    for (const QStringList& row : csv.rows) {
        if (row.size() < csv.header.size()) {
            out.result = ErrorCodeString(4, QStringLiteral("Custom HLN CSV row has fewer columns than header."));
            break;
        }
        HlnCodeRecord r;
        r.code = field(row, cCode).trimmed();
        if (r.code.isEmpty())
            continue;
        if (cForm >= 0)
            r.form = toInt(field(row, cForm));
        r.base = field(row, cBase).trimmed();
        r.kh = toDouble(field(row, cKh));
        r.kt = toDouble(field(row, cKt));
        r.testAmps = toDouble(field(row, cTa));
        r.meterClass = toInt(field(row, cClass));
        r.voltage = toDouble(field(row, cVoltage));
        r.accuracyClass = toDouble(field(row, cAcc));
        // Without the column the record keeps its default multiplier of 1, while an empty cell
        // under an existing column gives 0.
        if (cMult >= 0)
            r.multiplier = toInt(field(row, cMult));
        r.functionalityCode = field(row, cFunc).trimmed();
        r.model = field(row, cModel).trimmed();
        r.manufacturer = field(row, cMaker).trimmed();
        r.bidirectional = toFlag(field(row, cBidir));
        r.kyzCapable = toFlag(field(row, cKyz));
        r.demandCapable = toFlag(field(row, cDemand));
        r.vectorialArithmetic = toFlag(field(row, cVect));
        // Keyed in upper case, as findCustomCode() looks codes up; r.code keeps the spelling of
        // the file. Of two codes that differ only in case, the later row stays.
        out.map.insert(r.code.toUpper(), r);
    }
    return out;
}

} // namespace

HlnCodeFiles::Snapshot<HlnCodeFiles::Char12Map> HlnCodeFiles::char12(const QString& path)
{
    return cached<Char12Map>(path, &parseChar12, QStringLiteral("File could not be opened for Char 1-2."));
}

HlnCodeFiles::Snapshot<HlnCodeFiles::Char3Map> HlnCodeFiles::char3(const QString& path)
{
    return cached<Char3Map>(path, &parseChar3, QStringLiteral("File could not be opened for Char 3."));
}

HlnCodeFiles::Snapshot<HlnCodeFiles::CustomMap> HlnCodeFiles::custom(const QString& path)
{
    return cached<CustomMap>(path, &parseCustom, QStringLiteral("Custom HLN CSV could not be opened."));
}

// Call it after the text is on disk, as the stamp is read from the file itself. It replaces the
// entry even when two quick writes leave the same time and size, which the stamp alone could not
// tell apart.
void HlnCodeFiles::storeCustom(const QString& path, const QByteArray& text)
{
    CsvImportFile file;
    file.openText(text, "HlnCodeFiles");
    const Snapshot<CustomMap> snapshot = parseCustom(CsvText(file));
    Cache<CustomMap>& c = cache<CustomMap>();
    QMutexLocker lock(&c.mutex);
    c.entries.insert(QFileInfo(path).absoluteFilePath(), Entry<CustomMap>{stampOf(path), snapshot});
}

// Not recursive: a thread that holds it must not call anything that locks it again. It is taken
// before a cache mutex, never while one is held.
QMutex& HlnCodeFiles::writeMutex()
{
    static QMutex mutex;
    return mutex;
}

// The order must match the field list in writeCustomFile(), and the names must match those that
// parseCustom() looks up.
const char* HlnCodeFiles::customHeader()
{
    return "Custom HLN Code,Form,Base,Kh,Kt,TA,Class,Voltage,Acc Class,Multiplier,Func Code,Model,Manufacturer,"
           "Bidirectional,KYZ Capable,Demand Capable,Vectorial Arithmetic";
}
