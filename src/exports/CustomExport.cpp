#include "exports/CustomExport.h"

#include "core/FieldTable.h"
#include "exports/CustomQuery.h"

#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QMap<int, QString>& targetTable()
{
    static const QMap<int, QString> table{
        {CustomExport::TargetUnknown, QStringLiteral("Unknown")},
        {CustomExport::TargetMeter, QStringLiteral("Meter")},
        {CustomExport::TargetCt, QStringLiteral("CT")},
        {CustomExport::TargetVt, QStringLiteral("VT")},
        {CustomExport::TargetCharger, QStringLiteral("Charger")},
        {CustomExport::TargetMeterSite, QStringLiteral("Meter Site")},
        {CustomExport::TargetMeterSequenceResult, QStringLiteral("Meter Sequence Result")},
        {CustomExport::TargetCtSequenceResult, QStringLiteral("CT Sequence Result")},
        {CustomExport::TargetVtSequenceResult, QStringLiteral("VT Sequence Result")},
        {CustomExport::TargetEvseSequenceResult, QStringLiteral("EVSE Sequence Result")},
        {CustomExport::TargetMeterSiteSequenceResult, QStringLiteral("Meter Site Sequence Result")}};
    return table;
}

const FieldTable<CustomExport>& fields()
{
    using E = CustomExport;
    static const FieldTable<E> table = FieldTable<E>()
        .custom(QStringLiteral("target"),
                [](const E& e) { return QJsonValue(E::targetToString(e.target)); },
                [](const QJsonValue& v, E& e) {
                    if (v.isString())
                        e.target = E::stringToTarget(v.toString());
                },
                [](const E& a, const E& b) { return a.target == b.target; })
        .add(QStringLiteral("query"), &E::query)
        .add(QStringLiteral("processHeader"), &E::processHeader)
        .add(QStringLiteral("regExDef"), &E::regExDef)
        .add(QStringLiteral("headerRegExDef"), &E::headerRegExDef)
        .add(QStringLiteral("fileNameFormat"), &E::fileNameFormat)
        .add(QStringLiteral("fileExt"), &E::fileExt)
        .add(QStringLiteral("outputDir"), &E::outputDir);
    return table;
}

// \ / | : < > ? * and the double quote.
bool hasInvalidFileChar(const QString& text)
{
    static const QString invalid = QStringLiteral("\\/|:<>?*\"");
    for (const QChar c : text) {
        if (invalid.contains(c))
            return true;
    }
    return false;
}

QString checkRegExDef(const QString& regex, const QString& format, bool header)
{
    const QRegularExpression re(regex);
    if (!re.isValid())
        return QStringLiteral("Invalid RegEx: ") + re.errorString();
    const int groups = re.captureCount();
    if (groups < 1)
        return QStringLiteral("RegEx should have at least one capture");
    if (format.trimmed().isEmpty())
        return QString();
    int maxIndex = -1;
    const QVector<int> indices = CustomExport::getCaptureIndices(format, &maxIndex);
    if (indices.isEmpty())
        return header ? QString() : QStringLiteral("Invalid format: Should contain at least 1 capture index");
    const int minIndex = *std::min_element(indices.constBegin(), indices.constEnd());
    if (minIndex >= 1 && groups >= maxIndex)
        return QString();
    return QStringLiteral("Capture indices should be within the range of ${1} to ${%1}.").arg(groups);
}

QString placeholderList(const QStringList& placeholders)
{
    return QStringLiteral("&lt;") + placeholders.join(QStringLiteral("&gt;, &lt;"));
}

} // namespace

CustomExport::CustomExport(const QJsonValue& value)
{
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    if (object.isEmpty())
        return;
    // Keys come sorted: the first one names the definition.
    name = object.constBegin().key();
    fields().read(object.constBegin().value(), *this);
}

QJsonObject CustomExport::toJson() const
{
    QJsonObject object;
    object.insert(name, fields().toJson(*this));
    return object;
}

bool CustomExport::operator==(const CustomExport& other) const
{
    return name == other.name && fields().equal(*this, other);
}

ErrorCodeString CustomExport::validate() const
{
    auto fail = [](const QString& message) { return ErrorCodeString(4, message); };
    if (name.isEmpty())
        return fail(QStringLiteral("Name should not be empty!"));
    if (target == TargetUnknown)
        return fail(QStringLiteral("Target data is unknown!"));
    if (query.trimmed().isEmpty())
        return fail(QStringLiteral("Query should not be empty!"));

    QStringList problems;
    switch (CustomQuery::checkQuery(query, problems)) {
    case CustomQuery::MultiQuery:
        return fail(QStringLiteral("Query cannot be a multi-query!"));
    case CustomQuery::InvalidParam:
        return fail(QStringLiteral("Invalid query parameter(s: ") + problems.join(QStringLiteral(", ")));
    case CustomQuery::RestrictedKeyword:
        return fail(QStringLiteral("Constains restricted keywords!"));
    default:
        break;
    }

    QStringList invalid;
    const QStringList params = CustomQuery::getQueryParams(query, invalid);
    if (params.isEmpty())
        return fail(QStringLiteral("Query should contain one or more query parameters!"));
    const QStringList allowed = getAllowedQueryParams(target);
    QStringList notAllowed;
    for (const QString& p : params) {
        if (!allowed.contains(p))
            notAllowed.append(p);
    }
    if (!notAllowed.isEmpty())
        return fail(QStringLiteral("Query contains invalid data parameters: %1").arg(notAllowed.join(QStringLiteral(", "))));

    for (int i = 0; i < regExDef.size(); ++i) {
        const QString message = validateRegExDef(regExDef.at(i)[0], regExDef.at(i)[1]);
        if (!message.isEmpty())
            return fail(QStringLiteral("RegEx def. @index %1 is invalid: %2").arg(QString::number(i), message));
    }
    if (processHeader && !headerRegExDef[0].isEmpty()) {
        const QString message = validateHeaderRegExDef(headerRegExDef[0], headerRegExDef[1]);
        if (!message.isEmpty())
            return fail(QStringLiteral("Header RegEx def. is invalid: %1").arg(message));
    }

    if (fileNameFormat.trimmed().isEmpty())
        return fail(QStringLiteral("Filename Format should not be empty!"));
    if (fileExt.trimmed().isEmpty())
        return fail(QStringLiteral("File Extension should not be empty!"));
    const QString formatMessage = validateFileNameFormat(fileNameFormat, fileExt);
    if (!formatMessage.isEmpty())
        return fail(QStringLiteral("File Format is invalid: ") + formatMessage);
    return ErrorCodeString();
}

// --- Placeholder names -------------------------------------------------------

const QStringList& CustomExport::placeholderNames()
{
    static const QStringList names{QStringLiteral("Unknown"), QStringLiteral("DateTimeStamp"),
                                   QStringLiteral("Username"), QStringLiteral("GUID"),
                                   QStringLiteral("Custom"), QStringLiteral("serials"),
                                   QStringLiteral("resultKeys")};
    return names;
}

const QStringList& CustomExport::fileNamePlaceholderNames()
{
    static const QStringList names = placeholderNames().mid(0, 5);
    return names;
}

// --- Targets -----------------------------------------------------------------

QString CustomExport::targetToString(int target)
{
    const QMap<int, QString>& table = targetTable();
    return table.value(target, table.value(TargetUnknown));
}

int CustomExport::stringToTarget(const QString& name)
{
    const QMap<int, QString>& table = targetTable();
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        if (it.value() == name)
            return it.key();
    }
    return TargetUnknown;
}

QList<int> CustomExport::getTargetNames()
{
    QList<int> keys = targetTable().keys();
    keys.removeAll(TargetUnknown);
    return keys;
}

bool CustomExport::isResultTarget(int target)
{
    return target >= TargetMeterSequenceResult && target <= TargetMeterSiteSequenceResult;
}

QStringList CustomExport::getAllowedQueryParams(int target)
{
    return QStringList{isResultTarget(target) ? placeholderNames().at(6) : placeholderNames().at(5)};
}

QStringList CustomExport::getTargetQueryParams(const QString& query, int target, QStringList& otherParams)
{
    QStringList invalid;
    const QStringList params = CustomQuery::getQueryParams(query, invalid);
    const QStringList allowed = getAllowedQueryParams(target);
    otherParams = invalid;
    QStringList result;
    for (const QString& p : params) {
        if (allowed.contains(p))
            result.append(p);
        else
            otherParams.append(p);
    }
    return result;
}

// --- Field checks --------------------------------------------------------------

QString CustomExport::validateRegExDef(const QString& regex, const QString& format)
{
    return checkRegExDef(regex, format, false);
}

QString CustomExport::validateHeaderRegExDef(const QString& regex, const QString& format)
{
    return checkRegExDef(regex, format, true);
}

QVector<int> CustomExport::getCaptureIndices(const QString& format, int* maxIndex)
{
    static const QRegularExpression re(QStringLiteral("\\$\\{(\\d+)\\}"));
    QVector<int> indices;
    int largest = -1;
    QRegularExpressionMatchIterator it = re.globalMatch(format);
    while (it.hasNext()) {
        const int index = it.next().captured(1).toInt();
        if (indices.contains(index))
            continue;
        indices.append(index);
        largest = qMax(largest, index);
    }
    if (maxIndex)
        *maxIndex = largest;
    return indices;
}

QStringList CustomExport::getFileNameParams(const QString& format)
{
    static const QRegularExpression re(QStringLiteral("<([^>]+)>"));
    QStringList params;
    QRegularExpressionMatchIterator it = re.globalMatch(format);
    while (it.hasNext())
        params.append(it.next().captured(1));
    return params;
}

QString CustomExport::getFileNameParamType(const QString& param)
{
    return param.section(QLatin1Char(':'), 0, 0);
}

QString CustomExport::validateFileNameFormat(const QString& format, const QString& ext)
{
    static const QString customPrefix = QStringLiteral("Custom:");
    const QStringList params = getFileNameParams(format);
    QStringList unknown;
    QStringList badLabels;
    for (const QString& p : params) {
        if (!fileNamePlaceholderNames().contains(getFileNameParamType(p)))
            unknown.append(p);
        else if (p.startsWith(customPrefix) && !CustomQuery::isValidParamName(p.mid(customPrefix.size())))
            badLabels.append(p);
    }
    if (!unknown.isEmpty())
        return QStringLiteral("Unknown parameter(s): ") + placeholderList(unknown) + QStringLiteral("&gt;.");
    if (!badLabels.isEmpty())
        return QStringLiteral("Invalid value part of Custom parameter(s): ") + placeholderList(badLabels)
               + QStringLiteral("&gt; .Parameter should only contain letters, numbers, spaces and underscores.");

    QString rest = format;
    for (const QString& p : params)
        rest.remove(QLatin1Char('<') + p + QLatin1Char('>'), Qt::CaseSensitive);
    if (hasInvalidFileChar(rest))
        return QStringLiteral("Filename must NOT contain one of these invalid characters: \\ / : * ? \" &lt; &gt; |");
    return ext.isEmpty() ? QString() : validateFileExt(ext);
}

QString CustomExport::validateFileExt(const QString& ext)
{
    if (hasInvalidFileChar(ext) || ext.contains(QLatin1Char('.')))
        return QStringLiteral(
            "File Extension must NOT contain one of these invalid characters: \\ / : * ? \" &lt; &gt; | .");
    return QString();
}

bool CustomExport::isValidFileName(const QString& text)
{
    return !hasInvalidFileChar(text);
}
