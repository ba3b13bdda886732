#include "exports/CustomExportRun.h"

#include "core/SanitizeFileName.h"
#include "database/DatabaseHandle.h"
#include "exports/BillingQuery.h"
#include "exports/CustomQuery.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {
const QString kCustomPrefix = QStringLiteral("Custom:");
} // namespace

CustomExportRun::CustomExportRun(int target, const KeyValueArray& selectedRecords, const QString& dbPath)
    : target(target)
    , selectedRecords(selectedRecords)
    , dbPath(dbPath)
{
}

const QMap<int, QString>& CustomExportRun::targetKeyColumns()
{
    static const QMap<int, QString> columns{
        {CustomExport::TargetMeter, QStringLiteral("Meter Serial")},
        {CustomExport::TargetCt, QStringLiteral("CT Serial")},
        {CustomExport::TargetVt, QStringLiteral("VT Serial")},
        {CustomExport::TargetCharger, QStringLiteral("Charger Serial")},
        {CustomExport::TargetMeterSite, QStringLiteral("Site ID")},
        {CustomExport::TargetMeterSequenceResult, QStringLiteral("meterSequenceResultKey")},
        {CustomExport::TargetCtSequenceResult, QStringLiteral("ctSequenceResultKey")},
        {CustomExport::TargetVtSequenceResult, QStringLiteral("vtSequenceResultKey")},
        {CustomExport::TargetEvseSequenceResult, QStringLiteral("evseSequenceResultKey")},
        {CustomExport::TargetMeterSiteSequenceResult, QStringLiteral("meterStationSequenceResultKey")},
    };
    return columns;
}

QString CustomExportRun::dataParamName(int target)
{
    return CustomExport::isResultTarget(target) ? QStringLiteral("resultKeys") : QStringLiteral("serials");
}

QString CustomExportRun::escapeHtml(const QString& text)
{
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    return escaped;
}

QString CustomExportRun::infoText(const CustomExport& exportDef, const QString& exportPath)
{
    const QString item = QStringLiteral("<span style=\"font-size: 12pt;\"><b>%1:</b> %2</span><br/>");
    const QString table = QStringLiteral(
        "<table style=\"background:gray;\"><tr><td><table style=\"background: white;\"><tr><td rowspan=\"3\" "
        "align=\"center\" valign=\"top\"><span style=\"font-size: 12pt; font-weight: bold;\">%1</span></td>"
        "<td align=\"right\"><b>RegEx:</b></td><td><pre>%2</pre></td></tr><tr><td align=\"right\"><b>Format:</b>"
        "</td><td><pre>%3</pre></td></tr><tr style=\"border-bottom: 2px solid gray;\"><td align=\"right\">"
        "<b>Description:</b></td><td><pre>%4</pre></td></tr><tr><td colspan=\"2\">&nbsp;</td></tr></table></td>"
        "</tr></table>");
    // Plain escaping (no <br/>) inside <pre>, which keeps the line feeds.
    QString text = item.arg(QStringLiteral("Name"), exportDef.name.toHtmlEscaped());
    text += item.arg(QStringLiteral("Query"),
                     QStringLiteral("<pre>%1</pre>").arg(exportDef.query.trimmed().toHtmlEscaped()));
    text += item.arg(QStringLiteral("RegExs"), QString());
    for (int i = 0; i < exportDef.regExDef.size(); ++i) {
        const CustomExport::RegExDef& d = exportDef.regExDef.at(i);
        text += table.arg(QString::number(i + 1), escapeHtml(d[0]), escapeHtml(d[1]), escapeHtml(d[2]))
                + QStringLiteral("<br/>");
    }
    text += item.arg(QStringLiteral("Filename format"), escapeHtml(exportDef.fileNameFormat));
    text += item.arg(QStringLiteral("File extension"), exportDef.fileExt.toHtmlEscaped());
    text += item.arg(QStringLiteral("Output directory"),
                     (exportDef.outputDir.isEmpty() ? exportPath : exportDef.outputDir).toHtmlEscaped());
    return text;
}

bool CustomExportRun::bindSelectedKeys(const QString& query, int target, const KeyValueArray& rows,
                                       SqlStatement& out, QString& missingKey)
{
    // Comments go first, so a marker inside one binds nothing.
    const QString text = CustomQuery::stripComments(query);
    QStringList other;
    if (CustomExport::getTargetQueryParams(text, target, other).isEmpty()) {
        out = SqlStatement(text);
        return true;
    }
    const QString column = targetKeyColumns().value(target);
    QStringList keys;
    for (const KeyValues& row : rows) {
        const auto it = row.constFind(column);
        if (it == row.constEnd()) {
            missingKey = column;
            return false;
        }
        keys.append(it.value());
    }
    out = BillingQuery::withList(text, QStringLiteral("${") + dataParamName(target) + QLatin1Char('}'), keys);
    return true;
}

QString CustomExportRun::regExFormat(const QString& text, const QString& regEx, const QString& format,
                                     bool allowNoIndex)
{
    static const char* signature =
        "QString CustomExportRun::regExFormat(const QString&, const QString&, const QString&, bool)";
    const QRegularExpressionMatch match = QRegularExpression(regEx).match(text);
    if (!match.hasMatch())
        return QString();
    int maxIndex = -1;
    const QVector<int> indices = CustomExport::getCaptureIndices(format, &maxIndex);
    if (indices.isEmpty() && !allowNoIndex) {
        qWarning().noquote() << signature << "No capture index found in format " + format;
        return QString();
    }
    if (maxIndex >= match.capturedTexts().size()) {
        qWarning().noquote() << signature
                             << QStringLiteral("Capture indices max [%1] exceed capture count of regEx!").arg(maxIndex);
        return QString();
    }
    // One pass over the format, so a captured text is never read as a mark.
    static const QRegularExpression mark(QStringLiteral("\\$\\{(\\d+)\\}"));
    QString result;
    int from = 0;
    QRegularExpressionMatchIterator it = mark.globalMatch(format);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        result += format.midRef(from, m.capturedStart() - from);
        result += match.captured(m.captured(1).toInt());
        from = m.capturedEnd();
    }
    result += format.midRef(from);
    return result;
}

QString CustomExportRun::processCExportData(const KeyValueArray& records, const QStringList& fields,
                                            bool processHeader, const CustomExport::RegExDef& headerRegExDef,
                                            const QVector<CustomExport::RegExDef>& regExDefs, QString& errMsg,
                                            const Progress& progress)
{
    errMsg.clear();
    QString out;
    if (processHeader) {
        out = fields.join(QLatin1Char(','));
        if (!headerRegExDef[0].isEmpty()) {
            if (progress)
                progress(tr("Applying RegEx to header."), false);
            out = regExFormat(out, headerRegExDef[0], headerRegExDef[1], true);
        }
        out += QLatin1Char('\n');
    }
    const int n = regExDefs.size();
    for (int i = 0; i < records.size(); ++i) {
        const KeyValues& record = records.at(i);
        QStringList values;
        for (const QString& field : fields) {
            const auto it = record.constFind(field);
            if (it == record.constEnd()) {
                qWarning().noquote() << "QString CustomExportRun::processCExportData(...)"
                                     << "Failed to find '" + field + "' in table records!";
                errMsg = tr("Missing expected field from table records.");
                return QString();
            }
            values.append(it.value());
        }
        QString line = values.join(QLatin1Char(','));
        for (int j = 0; j < n; ++j) {
            if (progress)
                progress(tr("Applying RegEx %1 of %2 to record @ row %3.").arg(j + 1).arg(n).arg(i + 1), false);
            line = regExFormat(line, regExDefs.at(j)[0], regExDefs.at(j)[1], false);
        }
        out += line;
        out += QLatin1Char('\n');
    }
    return out.trimmed();
}

QString CustomExportRun::dateTimeStamp(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyyMMdd_HH.mm.ss"));
}

QMap<QString, CustomExportRun::ParamHandler> CustomExportRun::defaultParamHandlers(const QString& userName)
{
    return {
        {QStringLiteral("DateTimeStamp"), [] { return dateTimeStamp(QDateTime::currentDateTime()); }},
        {QStringLiteral("Username"), [userName] { return sanitizeFileName(userName); }},
        {QStringLiteral("GUID"), [] { return QString::number(DatabaseHandle::generateRecordKey()); }},
    };
}

void CustomExportRun::report(const QString& text, bool isError) const
{
    if (progress)
        progress(text, isError);
}

CustomExportRun::Outcome CustomExportRun::buildFilePath(const CustomExport& exportDef, const QString& exportPath,
                                                        QString& path) const
{
    QString name = exportDef.fileNameFormat;
    const QStringList params = CustomExport::getFileNameParams(name);
    QStringList customNames;
    for (int k = 0; k < params.size(); ++k) {
        const QString& param = params.at(k);
        report(tr("Generating filename param values %1 of %2.").arg(k + 1).arg(params.size()));
        if (param.startsWith(kCustomPrefix)) {
            customNames.append(param.section(QLatin1Char(':'), 1, 1));
            continue;
        }
        const auto handler = paramHandlers.constFind(param);
        if (handler == paramHandlers.constEnd() || !handler.value()) {
            qWarning().noquote() << "CustomExportRun::buildFilePath"
                                 << "Failed to find Filename param handler for param '" + param + "'";
            report(tr("------<br/>Failed to generate Custom Export filename!"), true);
            return Failed;
        }
        // Every occurrence takes the one value.
        name.replace(QLatin1Char('<') + param + QLatin1Char('>'), handler.value()());
    }
    if (!customNames.isEmpty()) {
        report(tr("Getting Custom Filename parameter user input."));
        const QMap<QString, QString> values = customValues ? customValues(customNames) : QMap<QString, QString>();
        if (values.isEmpty()) {
            report(tr("------<br/><span style=\"color: gray;\">User canceled.</span>"));
            return Cancelled;
        }
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            name.replace(QLatin1Char('<') + kCustomPrefix + it.key() + QLatin1Char('>'), it.value());
    }
    name += QLatin1Char('.') + exportDef.fileExt;
    const QString folder = exportDef.outputDir.isEmpty() ? exportPath : exportDef.outputDir;
    path = QDir(folder).filePath(name);
    return Written;
}

bool CustomExportRun::writeFile(const QString& path, const QString& content) const
{
    report(tr("Opening file for writing."));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        report(tr("------<br/>Export Failed: Error creating export file!") + QStringLiteral("[") + path
               + QStringLiteral("]: ") + file.errorString());
        return false;
    }
    report(tr("Writing to file."));
    const QByteArray data = content.toUtf8();
    const bool written = writer ? writer(file, data) : file.write(data) == data.size();
    if (!written || !file.commit()) {
        const QString error = file.errorString();
        file.cancelWriting();
        report(tr("------<br/>Export Failed: Error writing to export file: ") + error);
        return false;
    }
    return true;
}

CustomExportRun::Outcome CustomExportRun::run(const QVector<CustomExport>& exports, const QString& exportName,
                                              const QString& exportPath)
{
    static const char* signature = "CustomExportRun::run";
    outputFilePath.clear();

    report(QStringLiteral("Checking Custom Exports integrity."));
    const CustomExport* found = nullptr;
    for (const CustomExport& e : exports) {
        if (e.name == exportName) {
            found = &e;
            break;
        }
    }
    if (!found) {
        qWarning().noquote() << signature << "Custom Export not found in prefs!";
        report(tr("Custom Export data cannot be checked!"), true);
        return Failed;
    }
    const CustomExport exportDef = *found;

    report(tr("Checking table record selection."));
    if (!targetKeyColumns().contains(target)) {
        qWarning().noquote() << signature
                             << QStringLiteral(" Failed to find column bases for Target Data: %1!").arg(target);
        report(tr("Missing information on selected table!"), true);
        return Failed;
    }

    report(tr("Validating Custom Exports."));
    const ErrorCodeString valid = exportDef.validate();
    if (valid.errorCode != 0) {
        qWarning().noquote() << signature << "Custom Export is invalid: " + valid.toString();
        report(tr("Internal: Custom Export failed in validation!"), true);
        return Failed;
    }

    report(QStringLiteral("Generating query parameter values."));
    SqlStatement statement;
    QString missingKey;
    if (!bindSelectedKeys(exportDef.query, target, selectedRecords, statement, missingKey)) {
        qWarning().noquote() << signature << "Record has no '" + missingKey + "' column/key!";
        report(tr("Failed to extract data from table selection!"), true);
        return Failed;
    }

    report(QStringLiteral("Running Custom Export query."));
    // Read-only, one reading statement, values bound.
    DatabaseHandle db(dbPath, true);
    KeyValueArray rows;
    const ErrorCodeString result = db.queryUserSql(statement.sql, statement.params, &rows);
    if (result.errorCode != 0) {
        qWarning().noquote() << signature << "Query exection error: " + result.toString();
        report(tr("Query execution error: ") + result.errorString, true);
        return Failed;
    }
    if (rows.isEmpty()) {
        report(tr("Custom Export query yielded no results to export!"));
        return Failed;
    }

    report(QStringLiteral("Applying RegEx."));
    const QStringList fields = db.getQueryFields(statement.sql);
    if (fields.isEmpty()) {
        report(tr("Failed to retrieve additional Custom Export query information!"), true);
        return Failed;
    }
    QString errMsg;
    const QString content = processCExportData(rows, fields, exportDef.processHeader, exportDef.headerRegExDef,
                                               exportDef.regExDef, errMsg, progress);
    if (!errMsg.isEmpty()) {
        report(tr("Failed to process Custom Export query results!<br/>") + errMsg, true);
        return Failed;
    }

    QString path;
    const Outcome named = buildFilePath(exportDef, exportPath, path);
    if (named != Written)
        return named;

    report(tr("Checking file/directory validity."));
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        report(tr("------<br/>Export Failed: Output directory cannot be created!"));
        return Failed;
    }
    if (QFileInfo::exists(path) && !overwrite && !(confirmOverwrite && confirmOverwrite())) {
        report(tr("------<br/><span style=\"color: gray;\">User canceled.</span>"));
        return Cancelled;
    }
    if (!writeFile(path, content))
        return Failed;
    report(tr("------<br/><span style=\"color: green; font-weight: bold;\">Export successful!</span>"));
    outputFilePath = path;
    return Written;
}
