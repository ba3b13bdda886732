#include "import/VorelDataImporter.h"

#include "import/CsvFieldSplitter.h"
#include "import/CsvImportFile.h"
#include "import/CsvTemplate.h"
#include "import/MeterCsvColumns.h"
#include "records/PrepareRevision.h"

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
    CsvImportFile file;
    const ErrorCodeString opened = file.open(filePath, context);
    if (opened.errorCode != 0)
        return opened;

    QByteArray line;
    ErrorCodeString error;
    if (!file.readLine(line, error))
        return error;
    const QStringList header = CsvImportFile::headerCells(line);
    for (const QString& key : requiredCsvHeaders()) {
        if (!header.contains(key))
            return ErrorCodeString(4, tr("CSV file does not include required header of : ") + key);
    }

    QVector<QStringList> rows;
    while (!file.atEnd()) {
        if (!file.readLine(line, error))
            return error;
        const QStringList fields = CsvFieldSplitter::split(CsvImportFile::dataText(line));
        if (fields.size() < header.size())
            return ErrorCodeString(4, tr("CSV file does not match expected format.  A row's column size is less than "
                                         "the header column size. Please check your csv file's formatting."));
        rows.append(fields);
    }
    file.close();

    for (const auto& pair : MeterCsvColumns::missingDefaults(header)) {
        if (!assignedDefaults.contains(pair))
            assignedDefaults.append(pair);
    }
    meters.reserve(meters.size() + rows.size());
    for (const QStringList& fields : rows) {
        const MeterFormRule rule = MeterCsvColumns::formOf(header, fields);
        Meter meter(rule.form);
        if (rule.hasBase)
            meter.meterBase = rule.base;
        MeterCsvColumns::store(meter, header, fields);
        meters.append(meter);
    }
    return ErrorCodeString();
}

ErrorCodeString VorelDataImporter::save()
{
    errorList.clear();
    const QDateTime now = QDateTime::currentDateTime();
    const QStringList storedList = dbHandle.getAllMeterSerials();
    const QSet<QString> stored(storedList.begin(), storedList.end());
    const QStringList usedList = dbHandle.getAllMeterSerialsThatBelongsToAStation();
    const QSet<QString> used(usedList.begin(), usedList.end());

    QVector<Meter> kept;
    QVector<int> keptAt;
    kept.reserve(meters.size());
    for (int i = 0; i < meters.size(); ++i) {
        const Meter& meter = meters.at(i);
        if (used.contains(meter.meterSerial)) {
            errorList.append(tr("Skipping a meter which is currently used in a station. Meter Serial: ")
                             + meter.meterSerial);
            continue;
        }
        kept.append(meter);
        keptAt.append(i);
    }

    QHash<QString, int> lastOf;
    for (int i = 0; i < kept.size(); ++i)
        lastOf.insert(kept.at(i).meterSerial, i);
    const std::function<qint64()> newKey = &DatabaseHandle::generateRecordKey;
    for (int i = 0; i < kept.size(); ++i) {
        Meter& meter = kept[i];
        if (lastOf.value(meter.meterSerial) != i)
            continue;
        const Meter storedMeter = stored.contains(meter.meterSerial) ? dbHandle.getMeter(meter.meterSerial) : Meter();
        prepareRevision(meter, storedMeter, QString(), now, newKey);
        meters[keptAt.at(i)] = meter;
    }

    ErrorCodeString failure;
    for (int i = 0; i < kept.size(); ++i) {
        const ErrorCodeString valid = kept.at(i).validate(true);
        if (valid.errorCode != 0) {
            errorList.append(tr("Error on meter #") + QString::number(i + 1) + tr(" with serial ") + QLatin1Char('"')
                             + kept.at(i).meterSerial + QStringLiteral("\" : ") + valid.errorString);
            failure = valid;
        }
    }
    if (failure.errorCode != 0)
        return failure;

    ErrorCodeString result;
    for (int from = 0; from < kept.size(); from += 1000) {
        result = dbHandle.saveMeters(kept.mid(from, 1000));
        if (result.errorCode != 0)
            errorList.append(tr("Error encountered while saving: ") + result.errorString);
    }
    return result;
}

bool VorelDataImporter::generateCsvTemplate(bool fullHeaders, bool& cancelled)
{
    return CsvTemplate::write("bool VorelDataImporter::generateCsvTemplate(bool, bool&)",
                              fullHeaders ? fullCsvHeaders() : requiredCsvHeaders(), cancelled);
}
