/*
 * Builds the billing CSV for a set of meters and drives the delivery steps a plug-in may hook in.
 * initExporter has to come first, since it fills the column list and loads the settings; setData
 * then supplies the serials and their rows, and exportCsv runs the export. Each field goes through
 * columnValue, which asks computeColumnValue, blanks characters that would break the line and
 * falls back to the defaults. The file is committed before the delivery steps see it, and the
 * outcome leaves through the returned bool and the exportFinished signal.
 */
#include "I_Pellory.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMetaObject>
#include <QMetaProperty>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

// Sets only the captions. Collecting them into the column list waits for initExporter, because
// inside this constructor metaObject() and the virtual calls would still resolve to I_Pellory and
// not to the plug-in's class.
I_Pellory::I_Pellory()
    : QObject(nullptr),
      IN_TYPE_SRV_GRP(QStringLiteral("Type Serv Group")),
      IN_MTR_NBR(QStringLiteral("Meter Number")),
      IN_TEST_DATE(QStringLiteral("Test Date")),
      IN_KWH_RDG_FND(QStringLiteral("KWH Reading Found")),
      IN_DMD_RDG_FND(QStringLiteral("Demand Reading Found")),
      IN_KVAR_RDG_FND(QStringLiteral("KVAR Reading Found")),
      IN_PWR_FACT_RES_FND(QStringLiteral("Power Factor Results Found")),
      IN_RES_FND_HI(QStringLiteral("High Results Found")),
      IN_RES_FND_LO(QStringLiteral("Low Results Found")),
      IN_LT_LD_RES_FND(QStringLiteral("Addl Test Results Found")),
      IN_DMD_RES_FND(QStringLiteral("Demand Results Found")),
      IN_KVAR_RES_FND(QStringLiteral("KVAR Results Found")),
      IN_REASON_FOR_TEST(QStringLiteral("Reason for Test")),
      IN_TESTER_INTL(QStringLiteral("Tester's Initials")),
      IN_TEST_CMPY(QStringLiteral("Test Company")),
      IN_RMKS(QStringLiteral("Remarks")),
      IN_KWH_RDG_LEFT(QStringLiteral("KWH Reading Left")),
      IN_DMD_RDG_LEFT(QStringLiteral("Demand Reading Left")),
      IN_KVAR_RDG_LEFT(QStringLiteral("KVAR Reading Left")),
      IN_PWR_FACT_RES_LEFT(QStringLiteral("Power Factor Results Left")),
      IN_RES_LEFT_HI(QStringLiteral("High Results Left")),
      IN_RES_LEFT_LO(QStringLiteral("Low Results Left")),
      IN_LT_LD_RES_LEFT(QStringLiteral("Addl Test Results Left")),
      IN_DMD_RES_LEFT(QStringLiteral("KW Results Left")),
      IN_KVAR_RES_LEFT(QStringLiteral("KVAR Results Left")),
      IN_REVLTN_PER_MIN(QStringLiteral("Revolutions")),
      IN_REBUILT_DT(QStringLiteral("Rebuilt Date")),
      IN_MTR_NBR_SEC(QStringLiteral("Secondary Meter Number")),
      IN_MTR_TYPE(QStringLiteral("Meter Type")),
      IN_MTR_DIALS(QStringLiteral("Usage Dials")),
      IN_TYPE_DIALS(QStringLiteral("Register Type")),
      IN_KVAR_DIALS(QStringLiteral("KVAR Dials")),
      IN_INT_MULT(QStringLiteral("Internal Multiplier")),
      IN_INT_DMD_MULT(QStringLiteral("Internal Demand Multiplier")),
      IN_PO_PUR_DT(QStringLiteral("Purchase Order Date")),
      IN_PO_NBR(QStringLiteral("Purchase Order Number")),
      IN_MTR_KH(QStringLiteral("Base KH")),
      IN_MTR_COST(QStringLiteral("Meter Cost")),
      IN_MTR_REG_RATIO(QStringLiteral("Register Ratio")),
      IN_MTR_PHS(QStringLiteral("Meter Phase")),
      IN_MTR_WIRES(QStringLiteral("Wires")),
      IN_STRG_LOC(QStringLiteral("Storage Location")),
      IN_MTR_AMPS(QStringLiteral("Amps")),
      IN_MTR_VOLTS(QStringLiteral("Volts")),
      IN_MFG(QStringLiteral("Manufacturer")),
      IN_TYPE_DESC(QStringLiteral("Meter Type Desc")),
      IN_MTR_FORM_NBR(QStringLiteral("NEMA Form")),
      IN_MISC_1(QStringLiteral("Misc Field")),
      IN_TEST_FREQ(QStringLiteral("Test Frequency")),
      IN_TEST_DUE_DT(QStringLiteral("Test Due Date")),
      IN_OMR_ID(QStringLiteral("Meter ID")),
      IN_TAMPER_FLAG(QStringLiteral("IN_TAMPER_FLAG")),
      IN_TAMPER_CD1(QStringLiteral("IN_TAMPER_CD1")),
      IN_TAMPER_CD2(QStringLiteral("IN_TAMPER_CD2")),
      IN_JUNK_FLAG(QStringLiteral("IN_JUNK_FLAG")),
      IN_MR_ID_2(QStringLiteral("Meter ID 2")),
      IN_MTR_INSTL_COST(QStringLiteral("Installed Cost")),
      IN_MTR_SEAL_NBR(QStringLiteral("IN_MTR_SEAL_NBR")),
      IN_MTR_SEAL_DT(QStringLiteral("IN_MTR_SEAL_DT")),
      IN_MTR_KE(QStringLiteral("IN_MTR_KE")),
      IN_MTR_STAT_CD(QStringLiteral("Meter Status")),
      IN_AMI_TYPE(QStringLiteral("AMI Type")),
      IN_AMI_TRANSPONDER_ID(QStringLiteral("Module ID")),
      IN_AMI_PORT_NBR(QStringLiteral("Port Number")),
      IN_AMPS_FND_LO(QStringLiteral("IN_AMPS_FND_LO")),
      IN_AMPS_FND_HI(QStringLiteral("IN_AMPS_FND_HI")),
      IN_AMPS_PWR_FACT_RES_FND(QStringLiteral("IN_AMPS_PWR_FACT_RES_FND")),
      IN_AMPS_LEFT_LO(QStringLiteral("IN_AMPS_LEFT_LO")),
      IN_AMPS_LEFT_HI(QStringLiteral("IN_AMPS_LEFT_HI")),
      IN_AMPS_PWR_FACT_RES_LEFT(QStringLiteral("IN_AMPS_PWR_FACT_RES_LEFT")),
      IN_A_FND_LO(QStringLiteral("IN_A_FND_LO")),
      IN_A_FND_HI(QStringLiteral("IN_A_FND_HI")),
      IN_A_PWR_FACT_RES_FND(QStringLiteral("IN_A_PWR_FACT_RES_FND")),
      IN_A_LEFT_LO(QStringLiteral("IN_A_LEFT_LO")),
      IN_A_LEFT_HI(QStringLiteral("IN_A_LEFT_HI")),
      IN_A_PWR_FACT_RES_LEFT(QStringLiteral("IN_A_PWR_FACT_RES_LEFT")),
      IN_B_FND_LO(QStringLiteral("IN_B_FND_LO")),
      IN_B_FND_HI(QStringLiteral("IN_B_FND_HI")),
      IN_B_PWR_FACT_RES_FND(QStringLiteral("IN_B_PWR_FACT_RES_FND")),
      IN_B_LEFT_LO(QStringLiteral("IN_B_LEFT_LO")),
      IN_B_LEFT_HI(QStringLiteral("IN_B_LEFT_HI")),
      IN_B_PWR_FACT_RES_LEFT(QStringLiteral("IN_B_PWR_FACT_RES_LEFT")),
      IN_C_FND_LO(QStringLiteral("IN_C_FND_LO")),
      IN_C_FND_HI(QStringLiteral("IN_C_FND_HI")),
      IN_C_PWR_FACT_RES_FND(QStringLiteral("IN_C_PWR_FACT_RES_FND")),
      IN_C_LEFT_LO(QStringLiteral("IN_C_LEFT_LO")),
      IN_C_LEFT_HI(QStringLiteral("IN_C_LEFT_HI")),
      IN_C_PWR_FACT_RES_LEFT(QStringLiteral("IN_C_PWR_FACT_RES_LEFT")),
      IN_REVLTN_FND_LO(QStringLiteral("IN_REVLTN_FND_LO")),
      IN_REVLTN_FND_HI(QStringLiteral("IN_REVLTN_FND_HI")),
      IN_REVLTN_PWR_FACT_RES_FND(QStringLiteral("IN_REVLTN_PWR_FACT_RES_FND")),
      IN_REVLTN_LEFT_LO(QStringLiteral("IN_REVLTN_LEFT_LO")),
      IN_REVLTN_LEFT_HI(QStringLiteral("IN_REVLTN_LEFT_HI")),
      IN_REVLTN_PWR_FACT_RES_LEF(QStringLiteral("IN_REVLTN_PWR_FACT_RES_LEF")),
      IN_STDCNS_FND_LO(QStringLiteral("IN_STDCNS_FND_LO")),
      IN_STDCNS_FND_HI(QStringLiteral("IN_STDCNS_FND_HI")),
      IN_STDCNS_PWR_FACT_RES_FND(QStringLiteral("IN_STDCNS_PWR_FACT_RES_FND")),
      IN_STDCNS_LEFT_LO(QStringLiteral("IN_STDCNS_LEFT_LO")),
      IN_STDCNS_LEFT_HI(QStringLiteral("IN_STDCNS_LEFT_HI")),
      IN_STDCNS_PWR_FACT_RES_LEFT(QStringLiteral("IN_STDCNS_PWR_FACT_RES_LEFT")),
      IN_OPEN_1(QStringLiteral("IN_OPEN_1")),
      IN_OPEN_2(QStringLiteral("IN_OPEN_2")),
      IN_OPEN_3(QStringLiteral("IN_OPEN_3")),
      IN_OPEN_4(QStringLiteral("IN_OPEN_4")),
      IN_OPEN_5(QStringLiteral("IN_OPEN_5")),
      IN_OPEN_6(QStringLiteral("IN_OPEN_6")),
      IN_OPEN_7(QStringLiteral("IN_OPEN_7")),
      IN_OPEN_8(QStringLiteral("IN_OPEN_8")),
      IN_OPEN_9(QStringLiteral("IN_OPEN_9")),
      IN_OPEN_10(QStringLiteral("IN_OPEN_10")),
      IN_MTR_CLASS(QStringLiteral("Current Class")),
      IN_MTR_BASE_TYPE(QStringLiteral("Meter Base Type")),
      IN_AMR_MOD_TYPE(QStringLiteral("Meter Type")),
      IN_AMR_RDG_CD(QStringLiteral("Reading Type")),
      IN_REM_INTER_DIS_TYPE(QStringLiteral("Disconnect Type")),
      IN_REM_INTER_DIS_ID(QStringLiteral("Unit ID")),
      IN_OMR_TYPE(QStringLiteral("OMR Type")),
      IN_OMR_ID3(QStringLiteral("Meter ID 3")),
      IN_GRP_NBR(QStringLiteral("Group Number")),
      IN_OMR_ID4(QStringLiteral("Meter ID 4")),
      IN_OMR_ID5(QStringLiteral("Meter ID 5")),
      IN_OMR_ID6(QStringLiteral("Meter ID 6")),
      IN_WATER_MTR_SZ(QStringLiteral("Meter Size")),
      IN_MDM_MTR_SW(QStringLiteral("MDM Meter")),
      IN_PART_NBR(QStringLiteral("Part Number")),
      IN_COST_OF_METER_BASE(QStringLiteral("Meter Base Cost")),
      IN_KVA_RES_FND(QStringLiteral("KVA Results Found")),
      IN_KVA_RES_LEFT(QStringLiteral("KVA Results Left")),
      IN_RETIRED_DATE(QStringLiteral("Date Retired")),
      IN_KVA_RDG_FND(QStringLiteral("KVA Reading Found")),
      IN_KVA_RDG_LEFT(QStringLiteral("KVA Reading Left")),
      IN_RES_CD(QStringLiteral("Resolution")),
      IN_FMW_VER(QStringLiteral("Firmware Version")),
      IN_BATT_INSTL_DT(QStringLiteral("Battery Install Date")),
      IN_RDG_DVC_CD(QStringLiteral("Reading Device")),
      IN_MFD_DT(QStringLiteral("Manufactured Date")),
      IN_VOLT_RANGE(QStringLiteral("Voltage Range")),
      IN_READ_TRUNC_CD(QStringLiteral("Reading Truncation"))
{
}

I_Pellory::~I_Pellory() = default;

// The local time down to the millisecond gives 17 digits, so the whole name has 25 characters. A
// later call gives another name; runExport therefore calls this once and keeps the result in
// filePath.
QString I_Pellory::exportFileName()
{
    return QStringLiteral("MTU-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"))
           + QStringLiteral(".csv");
}

QString I_Pellory::query()
{
    return QString();
}

QStringList I_Pellory::exportColumns()
{
    return {};
}

// Without an override each computed value is empty, so columnValue falls back to the column's
// default, unless the column's allowed list contains the empty string.
QString I_Pellory::computeColumnValue(QString, QString)
{
    return QString();
}

// Takes the same path as the export, so a caller sees the text the CSV would hold. The null
// pointer means that replaced characters are not reported.
QString I_Pellory::getColumnValue(QString serial, QString column)
{
    return columnValue(serial, column, nullptr);
}

// The order is compute, blank out, then test. If "A,B" is computed, the allowed list is searched
// for "A B", so an entry that itself contains a comma never matches.
QString I_Pellory::columnValue(const QString& serial, const QString& column, bool* cleaned)
{
    QString value = computeColumnValue(serial, column);
    // The file quotes nothing: a comma would shift the later fields, a
    // leading quote makes a CSV reader join records, and a control
    // character or a Unicode line end would start a new line.
    bool changed = false;
    // One character is exchanged for one blank, so the length stays the same: "5,25" becomes "5
    // 25".
    for (QChar& c : value) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == u',' || u == u'"' || u == 0x85 || u == 0x2028 || u == 0x2029) {
            c = QLatin1Char(' ');
            changed = true;
        }
    }
    // Speaks of the computed value, whichever value is returned below.
    if (cleaned)
        *cleaned = changed;
    // An entry in allowedValues, even an empty list, makes the column strict. With the list "Y",
    // "N" and the default "N", a computed "y" gives "N", because the comparison is case-sensitive.
    const auto allowed = allowedValues.constFind(column);
    if (allowed != allowedValues.constEnd())
        return allowed.value().contains(value) ? value : defaultValues.value(column);
    // Without a list only an empty value is replaced. If there is no default either, the field
    // stays empty but keeps its place between the commas.
    return value.isEmpty() ? defaultValues.value(column) : value;
}

// This step and the two after it succeed without doing anything, so a plug-in overrides just those
// it needs. An override that returns false has to fill the error text, as exportFinished carries
// nothing else about the failure.
bool I_Pellory::afterExport(QString&)
{
    return true;
}

bool I_Pellory::pushExport(QString&)
{
    return true;
}

bool I_Pellory::afterPush(QString&)
{
    return true;
}

QString I_Pellory::exportFilePath()
{
    return filePath;
}

QString I_Pellory::defaultValue(QString column)
{
    return defaultValues.value(column);
}

QJsonObject I_Pellory::settings()
{
    return jsonSettings;
}

void I_Pellory::setDefaultValues(QMap<QString, QString> values)
{
    defaultValues = values;
}

void I_Pellory::setAllowedValues(QMap<QString, QStringList> values)
{
    allowedValues = values;
}

// Changes the copy in memory only; it reaches the disk with the next writeSettings, which
// exportCsv triggers at its end.
void I_Pellory::setSettings(QJsonObject settings)
{
    jsonSettings = settings;
}

bool I_Pellory::exportCsv()
{
    emit exportStarted();
    QString error;
    // However the run ends, the settings are written and the end is
    // announced exactly once, after everything else of the run.
    struct Finish
    {
        I_Pellory* self;
        // A reference, so the destructor sees what runExport wrote last. The string is declared
        // before finish and therefore outlives it.
        QString& error;
        ~Finish()
        {
            self->writeSettings();
            emit self->exportFinished(error);
        }
    } finish{this, error};
    // The result is worked out before finish is destroyed, so directly connected slots of
    // exportFinished have run by the time the caller gets the bool.
    return runExport(error);
}

// Leaving before the commit puts no new file at filePath, because QSaveFile discards its temporary
// file when it is destroyed uncommitted.
bool I_Pellory::runExport(QString& error)
{
    emit updateStatus(tr("Initializing CSV export ..."));
    // The default is copied into exportDir itself, so later runs keep this folder even if
    // defaultExportDir changes in between.
    if (exportDir.isEmpty())
        exportDir = defaultExportDir;
    // A folder given without its final separator still holds the file.
    QString folder = exportDir;
    // Without the separator, "/tmp/out" and the file name would merge into one name inside "/tmp".
    // If both folders are empty, the bare file name is left, which is relative to the working
    // directory.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    filePath = folder + exportFileName();
    qDebug().noquote() << filePath;

    emit updateStatus(tr("Creating export file..."));
    // A new home has no export folder yet.
    const QString fileFolder = QFileInfo(filePath).absolutePath();
    // mkpath also returns true for a folder that already exists, so only a real failure ends the
    // run here.
    if (!QDir().mkpath(fileFolder)) {
        error = tr("Failed to create the export folder: ") + QDir::toNativeSeparators(fileFolder);
        return false;
    }
    // The file is replaced only once the whole text is written.
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }

    emit updateStatus(tr("Generating CSV data..."));
    QString text;
    CleanedFields cleaned;
    QSet<QString> cleanedSerials;
    // The rows' serials, read once: a scan per serial is quadratic.
    const QSet<QString> meters = meterNumbers();
    for (const QString& serial : qAsConst(serials)) {
        // A serial without a row gets no line. The order of serials is the order of the lines, and
        // a serial listed twice is written twice.
        if (!meters.contains(serial))
            continue;
        QStringList cleanedColumns;
        // The captions only select the values; they are not written, so the file has no heading
        // line.
        for (const QString& column : qAsConst(columns)) {
            bool changed = false;
            text += columnValue(serial, column, &changed);
            text += QLatin1Char(',');
            // Two columns can share a caption, as "Meter Type" does, and the notice names it once
            // per meter.
            if (changed && !cleanedColumns.contains(column))
                cleanedColumns.append(column);
        }
        // Every field brought its own comma, so the last one has to go: "a,b," becomes "a,b". This
        // counts on at least one column being there.
        text.chop(1);
        text += QLatin1Char('\n');
        // A serial listed twice has two lines in the file but one entry in the notice.
        if (!cleanedColumns.isEmpty() && !cleanedSerials.contains(serial)) {
            cleanedSerials.insert(serial);
            cleaned.append({serial, cleanedColumns});
        }
    }
    // Removes the last line end, so the file stops right after its last field. If no serial had a
    // row, the text is empty, chop does nothing and an empty file is written.
    text.chop(1);
    // Lines end in CR LF, as the importer of the billing system reads them.
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    if (!cleaned.isEmpty())
        emit updateStatus(cleanedFieldsStatus(cleaned));

    emit updateStatus(tr("Writing to CSV file..."));
    // Converted before writing because write counts bytes, not characters: an "é" is one character
    // in the text but two bytes here.
    const QByteArray bytes = text.toUtf8();
    // A short write or the -1 of a failed one skips the commit. commit moves the finished file to
    // filePath, so it has to succeed before the delivery steps start.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        error = tr("Failed to write data to export file");
        return false;
    }

    // Each step runs only if the one before returned true. The file is already in place, so a
    // failed push leaves it on disk.
    return afterExport(error) && pushExport(error) && afterPush(error);
}

// Names the meters in export order. With 23 of them, 20 are listed and the text ends in "; and 3
// more meter(s)".
QString I_Pellory::cleanedFieldsStatus(const CleanedFields& cleaned)
{
    // Rich text: every serial and caption is escaped. A long export names the
    // first meters only.
    constexpr int shown = 20;
    QStringList meters;
    for (int i = 0; i < cleaned.size() && i < shown; ++i) {
        // One arg call with both texts fills the two places in a single pass, so a "%2" inside a
        // serial is not taken for a marker.
        meters.append(QStringLiteral("%1 (%2)").arg(cleaned.at(i).first.toHtmlEscaped(),
                                                    cleaned.at(i).second.join(QStringLiteral(", ")).toHtmlEscaped()));
    }
    QString list = meters.join(QStringLiteral("; "));
    if (cleaned.size() > shown)
        list += tr("; and %n more meter(s)", nullptr, cleaned.size() - shown);
    // The list goes into the sentence first and the sentence into the span second; neither step
    // searches the inserted text for markers again.
    return QStringLiteral("<span style=\"color:orange\">%1</span>")
        .arg(tr("Commas, quotes, line breaks and control characters were replaced by blanks in the fields of these meters: %1").arg(list));
}

// Replaces the data of an earlier export completely and has to run before exportCsv.
void I_Pellory::setData(QStringList serials, QVector<QMap<QString, QString>> rows)
{
    this->serials = serials;
    this->rows = rows;
}

// The keys of pushMethods are the accepted names. An unknown name is logged and the current method
// stays; while pushMethods is not overridden, its map is empty and each name is refused.
void I_Pellory::setPushMethod(QString method)
{
    if (pushMethods().contains(method)) {
        applyPushMethod(method);
        return;
    }
    qWarning().noquote() << "virtual void I_Pellory::setPushMethod(QString)"
                         << "Unsupported push method";
}

QMap<QString, QString> I_Pellory::pushMethods()
{
    return {};
}

void I_Pellory::initExporter()
{
    // Runs before exportColumns is asked, so an override of that method can rely on what the
    // plug-in prepared here.
    initColumnValues();
    const QStringList own = exportColumns();
    if (own.isEmpty()) {
        // Without this, a second call would append the 138 captions again and give 276 columns.
        columns.clear();
        const QMetaObject* meta = metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            // The prefix keeps out QObject's objectName. metaObject() is virtual, so IN_
            // properties that a subclass declares would follow after the inherited ones.
            if (QLatin1String(property.name()).startsWith(QLatin1String("IN_")))
                columns.append(property.read(this).toString());
        }
    } else {
        columns = own;
    }
    // Comes last, so a readable settings file replaces what initColumnValues may have put into
    // jsonSettings; without one, that content stays.
    readSettings();
}

// The folder depends on the application's name. filePath only joins the parts, so the folder need
// not exist yet; writeSettings creates it.
QString I_Pellory::settingsPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("Pellory.json"));
}

void I_Pellory::readSettings()
{
    static const char* signature = "void I_Pellory::readSettings()";
    QFile file(settingsPath());
    // The normal state before the first export, so it is not logged.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << signature << "Failed to open settings file: " + file.errorString();
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // jsonSettings keeps its content when the text is not valid JSON.
    if (parseError.error != QJsonParseError::NoError) {
        qWarning().noquote() << signature << "Failed to parse settings file: " + parseError.errorString();
        return;
    }
    // Valid JSON that is not an object, such as an array, gives empty settings.
    jsonSettings = document.object();
}

QString I_Pellory::writeSettings()
{
    const QString path = settingsPath();
    // QSaveFile creates no folders. If this fails, the open below fails too and returns the
    // reason.
    QDir().mkpath(QFileInfo(path).path());
    // Written beside and renamed: a failed write keeps the former settings.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return tr("Failed to open settings file: ") + file.errorString();
    // The plug-in's settings may hold sealed secrets: the user's alone.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = QJsonDocument(jsonSettings).toJson(QJsonDocument::Indented);
    if (file.write(bytes) != bytes.size() || !file.commit())
        return tr("Failed to write to settings file: ") + file.errorString();
    return QString();
}

QSet<QString> I_Pellory::meterNumbers() const
{
    QSet<QString> numbers;
    numbers.reserve(rows.size());
    // A row without that key adds an empty string, and several rows of one meter collapse into one
    // entry.
    for (const auto& row : qAsConst(rows))
        numbers.insert(row.value(QStringLiteral("Meter Number")));
    return numbers;
}
