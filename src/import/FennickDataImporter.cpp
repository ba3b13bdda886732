/*
 * Reads CT or VT rows from a CSV file into records, then merges them with the database and saves
 * the differences. The reading step fills cts or vts, one record per row, and must come before
 * save(), which works on those lists. The saving path is one template for both kinds; CtKind and
 * VtKind give it the field names and database calls. It folds rows by serial, compares each result
 * with the stored record, validates everything that would be written and only then writes in
 * batches. The tally counts progress in file rows, while the failure counts are in transformers.
 */
#include "import/FennickDataImporter.h"

#include "import/tables/CsvImportFile.h"
#include "import/CsvTemplate.h"
#include "import/CsvValue.h"
#include "import/ImportBatches.h"
#include "database/OwnRevision.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStandardPaths>

namespace {

const char* const context = "QObject";

QString kelmDbPath()
{
    // The AppDataLocation path contains the organization and application names, so these must be
    // set before an importer is made without a path.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("kelm.db"));
}

// What differs between the CT and the VT list.
struct CtKind
{
    using Record = Ct;
    using Ratio = CtRatio;
    static QVector<Ratio>& ratios(Record& r) { return r.ctRatios; }
    static const QVector<Ratio>& ratios(const Record& r) { return r.ctRatios; }
    static const QString& serial(const Record& r) { return r.ctSerial; }
    static QString serialColumn() { return QStringLiteral("ctSerial"); }
    // Returns a reference that serves both reading and writing, so code that holds only a const
    // ratio must copy it before asking for its index.
    static int& ratioIndex(Ratio& r) { return r.ctRatioIndex; }
    static int& defaultIndex(Record& r) { return r.ctDefaultRatioIndex; }
    static Record stored(DatabaseHandle& db, const QString& serial) { return db.getCt(serial); }
    static ErrorCodeString saveList(DatabaseHandle& db, const QVector<Record>& list) { return db.saveCt(list); }
    static const char* errorPrefix() { return "Error on CT #"; }
    // Ratio fields that the file has no column for.
    static void keepUnlisted(Ratio& fromFile, const Ratio& stored)
    {
        // The file's ratio replaces the stored one as a whole, so without this copy a merge would
        // overwrite the stored burden limits with those of a freshly made ratio.
        fromFile.minBurdenClass = stored.minBurdenClass;
        fromFile.maxBurdenClass = stored.maxBurdenClass;
    }
};

// Must offer the same member names as CtKind, since the templates below reach both kinds only
// through them. A VT ratio has nothing to carry over, so keepUnlisted is empty.
struct VtKind
{
    using Record = Vt;
    using Ratio = VtRatio;
    static QVector<Ratio>& ratios(Record& r) { return r.vtRatios; }
    static const QVector<Ratio>& ratios(const Record& r) { return r.vtRatios; }
    static const QString& serial(const Record& r) { return r.vtSerial; }
    static QString serialColumn() { return QStringLiteral("vtSerial"); }
    static int& ratioIndex(Ratio& r) { return r.vtRatioIndex; }
    static int& defaultIndex(Record& r) { return r.vtDefaultRatioIndex; }
    static Record stored(DatabaseHandle& db, const QString& serial) { return db.getVt(serial); }
    static ErrorCodeString saveList(DatabaseHandle& db, const QVector<Record>& list) { return db.saveVt(list); }
    static const char* errorPrefix() { return "Error on VT #"; }
    static void keepUnlisted(Ratio&, const Ratio&) {}
};

// The field of a column, "" when the header lacks it.
QString field(const QStringList& header, const QStringList& fields, const QString& key, bool* present = nullptr)
{
    const int at = header.indexOf(key);
    if (present)
        *present = at >= 0;
    // The second test covers a row with fewer fields than the header; it yields an empty text just
    // as a missing column does.
    return at >= 0 && at < fields.size() ? fields.at(at) : QString();
}

// Ratios name their transformer by its key, so this has to run again whenever the record gets
// another key. The list's type picks the overload.
void setOwner(QVector<CtRatio>& list, qint64 key)
{
    for (CtRatio& r : list)
        r.ctKey = key;
}

void setOwner(QVector<VtRatio>& list, qint64 key)
{
    for (VtRatio& r : list)
        r.vtKey = key;
}

// Puts `ratio` into `list`: over the ratio with the same nominals, keeping
// its index, else at the end with the index after the highest (a stored list
// may skip indexes).
template <typename Kind>
void mergeRatio(QVector<typename Kind::Ratio>& list, typename Kind::Ratio ratio, bool keepStoredFields)
{
    int at = -1;
    int next = 0;
    // The loop runs to the end even after a match, as the next free index needs the highest one.
    // Stored indexes 0 and 2 give a new ratio index 3, not 2, which would collide. An empty list
    // gives 0.
    for (int i = 0; i < list.size(); ++i) {
        typename Kind::Ratio listed = list.at(i);
        next = qMax(next, Kind::ratioIndex(listed) + 1);
        if (at < 0 && listed.priNoml == ratio.priNoml && listed.secNoml == ratio.secNoml)
            at = i;
    }
    if (at < 0) {
        Kind::ratioIndex(ratio) = next;
        list.append(ratio);
        return;
    }
    // Must come before the overwrite below, while the listed ratio still holds its own fields.
    if (keepStoredFields)
        Kind::keepUnlisted(ratio, list.at(at));
    // Keeping the index matters because the record's default ratio is stored as an index.
    Kind::ratioIndex(ratio) = Kind::ratioIndex(list[at]);
    list[at] = ratio;
}

// Refuses two ratios with one index: the results listing would show each
// result of that ratio twice. Records from instruments are not held to it.
template <typename Kind>
ErrorCodeString checkRatioIndexes(const typename Kind::Record& record)
{
    QMap<int, typename Kind::Ratio> seen;
    // Copies each ratio, because ratioIndex() needs one it could change. The first ratio seen with
    // an index is kept, so the message can name both.
    for (typename Kind::Ratio ratio : Kind::ratios(record)) {
        const int index = Kind::ratioIndex(ratio);
        const auto first = seen.constFind(index);
        if (first == seen.constEnd()) {
            seen.insert(index, ratio);
            continue;
        }
        return ErrorCodeString(4, QStringLiteral("Invalid %1 entry - the ratios %2:%3 and %4:%5 share the index %6; "
                                                 "each ratio needs its own index")
                                      .arg(record.getTableName())
                                      .arg(first->priNoml)
                                      .arg(first->secNoml)
                                      .arg(ratio.priNoml)
                                      .arg(ratio.secNoml)
                                      .arg(index));
    }
    return ErrorCodeString();
}

// Runs in four steps: fold the rows by serial, merge with what is stored, validate, write. A
// failed lookup or one invalid record ends it before anything is written.
template <typename Kind>
ErrorCodeString saveList(DatabaseHandle& db, const QVector<typename Kind::Record>& parsed, QStringList& errors,
                         ImportTally& tally)
{
    using Record = typename Kind::Record;

    QMap<QString, Record> bySerial;
    QHash<QString, int> rowsOf;
    for (const Record& row : parsed) {
        const QString& serial = Kind::serial(row);
        // Counts each row of the serial, even one merged or replaced below, because progress is
        // measured against the number of parsed rows.
        ++rowsOf[serial];
        auto it = bySerial.find(serial);
        if (it == bySerial.end()) {
            Record first = row;
            // Numbers the ratios from 0, the base from which mergeRatio gives later rows their
            // indexes.
            for (int i = 0; i < Kind::ratios(first).size(); ++i)
                Kind::ratioIndex(Kind::ratios(first)[i]) = i;
            bySerial.insert(serial, first);
        } else if (it->sameDescription(row)) {
            // Rows 400:5, 600:5 and 400:5 of one serial with the same description end as two
            // ratios with indexes 0 and 1, the third row having replaced the first. A row with
            // another description takes the entry's place instead, ratios included.
            for (const auto& ratio : Kind::ratios(row))
                mergeRatio<Kind>(Kind::ratios(*it), ratio, false);
        } else {
            *it = row;
        }
    }

    // What is stored of the file's serials, looked up by each.
    bool read = false;
    const QSet<QString> storedSerials =
        db.storedIdentities(Record().getTableName(), Kind::serialColumn(), bySerial.keys(), &read);
    // An empty set could also mean that nothing is stored. Going on after a failed read would
    // treat stored serials as new ones.
    if (!read)
        return storedItemsUnread(tally.counts, parsed.size());

    // Each revision follows every stored row of its serial, marks included.
    const OwnStamps stamps(db, Record().getTableName(), Kind::serialColumn(), bySerial.keys(),
                           DatabaseHandle::stampNow());
    QVector<Record> toSave;
    // The map is walked in serial order, so toSave is sorted by serial and not in the order of the
    // file.
    for (auto it = bySerial.cbegin(); it != bySerial.cend(); ++it) {
        const QDateTime now = stamps.of(it.key());
        Record record = it.value();
        if (!storedSerials.contains(it.key())) {
            record.recordKey = DatabaseHandle::generateRecordKey();
            record.insertedBy.clear();
            record.insertedDateTime = now;
            setOwner(Kind::ratios(record), record.recordKey);
            toSave.append(record);
            continue;
        }
        Record stored = Kind::stored(db, it.key());
        // The file describes the transformer and its ratios; what it has no
        // column for is the stored revision's.
        Record merged = it.value();
        // These stored values are taken over first so that the comparison below sees only what the
        // file changes.
        merged.recordKey = stored.recordKey;
        merged.insertedBy = stored.insertedBy;
        merged.insertedDateTime = stored.insertedDateTime;
        merged.isRef = stored.isRef;
        Kind::defaultIndex(merged) = Kind::defaultIndex(stored);
        merged.modificationNum = stored.modificationNum;
        merged.revReason = stored.revReason;
        merged.previousKey = stored.previousKey;
        // Starts from the stored ratios, so one that the file does not mention stays; an import
        // adds or updates ratios but removes none.
        Kind::ratios(merged) = Kind::ratios(stored);
        for (const auto& ratio : Kind::ratios(record))
            mergeRatio<Kind>(Kind::ratios(merged), ratio, true);
        // Ratios from the file do not carry the stored key yet. They get it here so that the owner
        // key makes no difference in the comparison.
        setOwner(Kind::ratios(merged), stored.recordKey);
        if (merged == stored) {
            ++tally.counts.alreadyStored;
            // An unchanged transformer never reaches the batches, so its rows are added to the
            // progress here.
            tally.advance(rowsOf.value(it.key()));
            continue;
        }
        // A changed transformer becomes a new revision with its own key, linked back through
        // previousKey. Its ratios must then move to the new key, replacing the owner set for the
        // comparison.
        merged.recordKey = DatabaseHandle::generateRecordKey();
        merged.insertedBy.clear();
        merged.insertedDateTime = now;
        merged.revReason.clear();
        merged.previousKey = stored.recordKey;
        setOwner(Kind::ratios(merged), merged.recordKey);
        toSave.append(merged);
    }

    errors.clear();
    ErrorCodeString invalid;
    // Checks the whole list without stopping at the first failure, so the user gets every invalid
    // record in one run.
    for (int i = 0; i < toSave.size(); ++i) {
        ErrorCodeString checked = toSave.at(i).validate(true);
        // The index check runs only on a record that passed validate(), so each record adds at
        // most one message.
        if (checked.errorCode == 0)
            checked = checkRatioIndexes<Kind>(toSave.at(i));
        if (checked.errorCode == 0)
            continue;
        // The last failure is the one returned; the error list holds them all.
        invalid = checked;
        // The number is the place in toSave, counted from 1, and not the row in the file; the
        // serial is what identifies the transformer.
        errors.append(QString::fromLatin1(Kind::errorPrefix()) + QString::number(i + 1) + QStringLiteral(" with serial \"")
                      + Kind::serial(toSave.at(i)) + QStringLiteral("\" : ") + checked.errorString);
    }
    if (invalid.errorCode != 0) {
        // With ten records to save and two invalid, failed grows by 2 and notSaved by 8.
        tally.counts.failed += errors.size();
        tally.counts.notSaved += toSave.size() - errors.size();
        return invalid;
    }

    ErrorCodeString result;
    // The last function weighs each record by its file rows, so a transformer merged from three
    // rows moves the progress by three.
    saveInBatches(
        toSave, [&db](const QVector<Record>& batch) { return Kind::saveList(db, batch); }, context, errors, result,
        tally, [](const Record&) { return false; },
        [&rowsOf](const Record& r) { return rowsOf.value(Kind::serial(r)); });
    return result;
}

} // namespace

FennickDataImporter::FennickDataImporter(bool isCt) : db(kelmDbPath()), isCt(isCt) {}

FennickDataImporter::FennickDataImporter(bool isCt, const QString& dbPath) : db(dbPath), isCt(isCt) {}

const QStringList& FennickDataImporter::ctColumns()
{
    // The order carries meaning: the first seven are the required columns, and the last is the one
    // reported with the default "false". A new optional column belongs between them.
    static const QStringList keys{
        QStringLiteral("ctSerial"),        QStringLiteral("ctPriNoml"),      QStringLiteral("ctSecNoml"),
        QStringLiteral("ctAccClass"),      QStringLiteral("ctBurdenClass"),  QStringLiteral("ctRatingFactor"),
        QStringLiteral("ctMaxTestBurden"), QStringLiteral("ctModel"),        QStringLiteral("ctManufacturer"),
        QStringLiteral("ctNotes"),         QStringLiteral("ctRetired")};
    return keys;
}

const QStringList& FennickDataImporter::ctRequiredColumns()
{
    static const QStringList keys = ctColumns().mid(0, 7);
    return keys;
}

const QStringList& FennickDataImporter::vtColumns()
{
    // Ordered like the CT columns, but with the first five required and the retired flag last.
    static const QStringList keys{
        QStringLiteral("vtSerial"),      QStringLiteral("vtPriNoml"), QStringLiteral("vtSecNoml"),
        QStringLiteral("vtAccClass"),    QStringLiteral("vtBurdenClass"), QStringLiteral("vtModel"),
        QStringLiteral("vtManufacturer"), QStringLiteral("vtNotes"),  QStringLiteral("vtRetired")};
    return keys;
}

const QStringList& FennickDataImporter::vtRequiredColumns()
{
    static const QStringList keys = vtColumns().mid(0, 5);
    return keys;
}

ErrorCodeString FennickDataImporter::getTransformersFromCsv(const QString& filePath)
{
    QStringList header;
    QVector<QStringList> rows;
    const ErrorCodeString read =
        CsvImportFile::readTable(filePath, context, isCt ? ctRequiredColumns() : vtRequiredColumns(), header, rows);
    if (read.errorCode != 0)
        return read;

    const QStringList& all = isCt ? ctColumns() : vtColumns();
    const int required = isCt ? ctRequiredColumns().size() : vtRequiredColumns().size();
    // Lists the optional columns that the header lacks, for getAssignedDefaults(). It covers
    // absent columns only, not empty fields within a present one.
    for (int i = required; i < all.size(); ++i) {
        if (header.contains(all.at(i)))
            continue;
        const QPair<QString, QString> pair(all.at(i), i == all.size() - 1 ? QStringLiteral("false")
                                                                          : QStringLiteral("[Blank]"));
        // The list outlives the call, so reading a second file must not enter the same column
        // twice.
        if (!defaultedColumns.contains(pair))
            defaultedColumns.append(pair);
    }

    // An absent optional column leaves its field empty (not retired).
    for (const QStringList& fields : rows) {
        const auto text = [&](const char* key) { return field(header, fields, QLatin1String(key)); };
        const auto number = [&](const char* key, double zero) {
            const double value = CsvValue::toReal(text(key));
            // A zero is replaced too, not just an empty field: a ctSecNoml of 0 becomes 5.
            return value == 0.0 ? zero : value;
        };
        const auto word = [&](const char* key, const QString& empty) {
            const QString value = text(key);
            return value.isEmpty() ? empty : value;
        };
        if (isCt) {
            Ct ct;
            ct.ctSerial = text("ctSerial");
            ct.ctModel = text("ctModel");
            ct.ctManufacturer = text("ctManufacturer");
            ct.ctNotes = text("ctNotes");
            ct.ctRetired = CsvValue::toFlag(text("ctRetired"));
            // Relies on a new Ct already holding one ratio, since first() must not be called on an
            // empty list.
            CtRatio& ratio = ct.ctRatios.first();
            // The primary nominal gets no substitute, unlike the secondary one; a zero stays for
            // validate() to judge.
            ratio.priNoml = CsvValue::toReal(text("ctPriNoml"));
            ratio.secNoml = number("ctSecNoml", 5.0);
            ratio.accClass = word("ctAccClass", QStringLiteral("0.3"));
            ratio.burdenClass = word("ctBurdenClass", QStringLiteral("0.2"));
            ratio.ratingFactor = number("ctRatingFactor", 4.0);
            ratio.maxTestBurden = number("ctMaxTestBurden", 1.0);
            // Appends to what earlier calls read, so the rows of several files are saved together.
            cts.append(ct);
        } else {
            Vt vt;
            vt.vtSerial = text("vtSerial");
            vt.vtModel = text("vtModel");
            vt.vtManufacturer = text("vtManufacturer");
            vt.vtNotes = text("vtNotes");
            vt.vtRetired = CsvValue::toFlag(text("vtRetired"));
            VtRatio& ratio = vt.vtRatios.first();
            ratio.priNoml = CsvValue::toReal(text("vtPriNoml"));
            ratio.secNoml = number("vtSecNoml", 120.0);
            ratio.accClass = word("vtAccClass", QStringLiteral("0.3"));
            ratio.burdenClass = word("vtBurdenClass", QStringLiteral("W"));
            vts.append(vt);
        }
    }
    return ErrorCodeString();
}

ErrorCodeString FennickDataImporter::save(ImportControl* control)
{
    // Starts from zero, so that a second save does not add to the counts of the first.
    counts = ImportCounts();
    // The total is the number of parsed rows, before any merging, which is why saveList advances
    // by rows and not by transformers.
    ImportTally tally(counts, control, isCt ? cts.size() : vts.size());
    return isCt ? saveList<CtKind>(db, cts, errors, tally) : saveList<VtKind>(db, vts, errors, tally);
}

bool FennickDataImporter::generateCsvTemplate(bool allColumns, bool& cancelled) const
{
    // The template uses the same column lists as the reading step, so its headers match what the
    // import looks for.
    const QStringList& keys = isCt ? (allColumns ? ctColumns() : ctRequiredColumns())
                                   : (allColumns ? vtColumns() : vtRequiredColumns());
    return CsvTemplate::write("bool FennickDataImporter::generateCsvTemplate(bool, bool&)", keys, cancelled);
}
