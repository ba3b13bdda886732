/*
 * Takes meters from a CSV file to the database in two phases that share one list of meters.
 * getMetersFromCsv() appends a meter per row to that list; save() drops the meters whose serial is
 * in use at a station, gives the rest their key by comparing them with the stored revisions,
 * validates them and writes them in batches. One invalid meter stops the write of the whole list,
 * so validation runs to its end before the first batch. save() starts the counts and error texts
 * afresh.
 */
#include "import/VorelDataImporter.h"

#include "import/tables/CsvFieldSplitter.h"
#include "import/tables/CsvImportFile.h"
#include "import/ImportBatches.h"
#include "import/CsvTemplate.h"
#include "import/MeterCsvColumns.h"
#include "database/OwnRevision.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QStandardPaths>

namespace {

const char* const context = "VorelDataImporter";

QString tr(const char* text)
{
    return QCoreApplication::translate(context, text);
}

QString kelmDbPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("kelm.db"));
}

} // namespace

VorelDataImporter::VorelDataImporter() : dbHandle(kelmDbPath()) {}

VorelDataImporter::VorelDataImporter(const QString& dbPath) : dbHandle(dbPath) {}

const QStringList& VorelDataImporter::fullCsvHeaders()
{
    static const QStringList keys = MeterCsvColumns::keys();
    return keys;
}

const QStringList& VorelDataImporter::requiredCsvHeaders()
{
    static const QStringList keys{QStringLiteral("meterSerialNumber"), QStringLiteral("meterForm")};
    return keys;
}

ErrorCodeString VorelDataImporter::getMetersFromCsv(const QString& filePath)
{
    QStringList header;
    QVector<QStringList> rows;
    const ErrorCodeString read = CsvImportFile::readTable(filePath, context, requiredCsvHeaders(), header, rows);
    if (read.errorCode != 0)
        return read;
    // One row per meter: the rows are lines 2, 3, ... of the file.
    const int serialAt = header.indexOf(QStringLiteral("meterSerialNumber"));
    QHash<QString, int> rowOf;
    for (int i = 0; i < rows.size(); ++i) {
        const QString& serial = rows.at(i).at(serialAt);
        if (serial.isEmpty())
            continue; // refused by the validation, as empty
        const auto it = rowOf.constFind(serial);
        if (it != rowOf.constEnd())
            return ErrorCodeString(4, tr("CSV file names the meter serial \"%1\" on two rows (lines %2 and %3). "
                                         "Please keep one row per meter.")
                                          .arg(serial)
                                          .arg(it.value() + 2)
                                          .arg(i + 2));
        rowOf.insert(serial, i);
    }

    // Reading a second file adds to the lists of the first; the check keeps a default pair from
    // being listed twice.
    for (const auto& pair : MeterCsvColumns::missingDefaults(header)) {
        if (!assignedDefaults.contains(pair))
            assignedDefaults.append(pair);
    }
    meters.reserve(meters.size() + rows.size());
    QVector<int> forms;
    bool baseDefaulted = false;
    for (const QStringList& fields : rows) {
        const MeterFormRule rule = MeterCsvColumns::formOf(header, fields);
        Meter meter(rule.form);
        forms.append(meter.meterForm);
        if (rule.hasBase)
            meter.meterBase = rule.base;
        else
            baseDefaulted = true;
        // Runs after the base from the form rule is set, so whatever it writes to the meter takes
        // precedence over the rule.
        MeterCsvColumns::store(meter, header, fields);
        meters.append(meter);
    }
    formDefaults = MeterFormDefaults::build(header, forms, baseDefaulted);
    return ErrorCodeString();
}

ErrorCodeString VorelDataImporter::save(ImportControl* control)
{
    errorList.clear();
    counts = ImportCounts();
    ImportTally tally(counts, control, meters.size());
    // What is stored of the file's serials, looked up by serial: the cost
    // follows the file's rows, not the stored ones.
    QSet<QString> serials;
    for (const Meter& meter : qAsConst(meters))
        serials.insert(meter.meterSerial);
    bool read = false;
    // An empty set could mean that no serial is used or that the query failed; read tells the two
    // apart.
    const QSet<QString> used = dbHandle.getMeterSerialsAtStations(serials.values(), &read);
    if (!read)
        return storedItemsUnread(counts, meters.size());

    // kept is a shorter copy and keptAt leads back to meters: with four meters and the second in
    // use, keptAt is 0, 2, 3, so kept[1] belongs to meters[2].
    QVector<Meter> kept;
    QVector<int> keptAt;
    kept.reserve(meters.size());
    for (int i = 0; i < meters.size(); ++i) {
        const Meter& meter = meters.at(i);
        if (used.contains(meter.meterSerial)) {
            errorList.append(tr("Skipping a meter which is currently used in a station. Meter Serial: ")
                             + meter.meterSerial);
            ++counts.failed;
            continue;
        }
        kept.append(meter);
        keptAt.append(i);
    }
    tally.advance(meters.size() - kept.size());

    // A later insert replaces the earlier one, so a serial that came from two files and sits at
    // positions 0 and 5 maps to 5, and the last meter gets the revision.
    QHash<QString, int> lastOf;
    for (int i = 0; i < kept.size(); ++i)
        lastOf.insert(kept.at(i).meterSerial, i);
    const std::function<qint64()> newKey = &DatabaseHandle::generateRecordKey;
    // Each revision follows every stored row of its serial, marks included.
    const OwnStamps stamps(dbHandle, QStringLiteral("Meter"), QStringLiteral("meterSerial"), lastOf.keys(),
                           DatabaseHandle::stampNow());
    const QHash<QString, Meter> stored = dbHandle.getMeters(lastOf.keys(), &read);
    if (!read)
        return storedItemsUnread(counts, kept.size());
    // Meters that keep their stored identity: the database writes nothing.
    QSet<qint64> unchanged;
    // Meters compared with their stored revision count as done here, the
    // long part of a file read again; the others as their batch is saved.
    QSet<qint64> examined;
    int examinedUnreported = 0;
    for (int i = 0; i < kept.size(); ++i) {
        Meter& meter = kept[i];
        if (lastOf.value(meter.meterSerial) != i)
            continue;
        // A serial without a stored row gives a default Meter, told apart below by its recordKey
        // of 0.
        const Meter storedMeter = stored.value(meter.meterSerial);
        prepareRevision(meter, storedMeter, QString(), stamps.of(meter.meterSerial), newKey);
        if (storedMeter.recordKey != 0) {
            // The same key after prepareRevision() means that the stored revision still holds.
            if (meter.recordKey == storedMeter.recordKey)
                unchanged.insert(meter.recordKey);
            examined.insert(meter.recordKey);
            // Progress goes out in lots of kImportBatchSize; the remainder is reported after the
            // loop.
            if (++examinedUnreported == kImportBatchSize) {
                tally.advance(examinedUnreported);
                examinedUnreported = 0;
            }
        }
        meters[keptAt.at(i)] = meter;
    }
    tally.advance(examinedUnreported);

    ErrorCodeString failure;
    int invalid = 0;
    for (int i = 0; i < kept.size(); ++i) {
        // The loop goes on after a failure so that errorList names each invalid meter; the last
        // failure is returned. With 10 kept and 2 invalid, failed rises by 2 and notSaved is 8.
        const ErrorCodeString valid = kept.at(i).validate(true);
        if (valid.errorCode != 0) {
            errorList.append(tr("Error on meter #") + QString::number(i + 1) + tr(" with serial ") + QLatin1Char('"')
                             + kept.at(i).meterSerial + QStringLiteral("\" : ") + valid.errorString);
            failure = valid;
            ++invalid;
        }
    }
    if (failure.errorCode != 0) {
        counts.failed += invalid;
        counts.notSaved = kept.size() - invalid;
        return failure;
    }

    ErrorCodeString result;
    // Meters already reported as examined weigh 0 here, or their progress would be counted twice.
    saveInBatches(
        kept, [this](const auto& batch) { return dbHandle.saveMeters(batch); }, context, errorList, result, tally,
        [&unchanged](const Meter& m) { return unchanged.contains(m.recordKey); },
        [&examined](const Meter& m) { return examined.contains(m.recordKey) ? 0 : 1; });
    return result;
}

bool VorelDataImporter::generateCsvTemplate(bool fullHeaders, bool& cancelled)
{
    return CsvTemplate::write("bool VorelDataImporter::generateCsvTemplate(bool, bool&)",
                              fullHeaders ? fullCsvHeaders() : requiredCsvHeaders(), cancelled);
}
