#include "exports/dialogs/CustomExportsBuilderRules.h"

#include "database/DatabaseHandle.h"
#include "exports/CustomQuery.h"

#include <QMap>

namespace {
const QString customName = QStringLiteral("Custom");

// Parameter names as bold "${name}" items of a rich-text label.
QString paramList(const QStringList& names)
{
    QStringList escaped;
    for (const QString& name : names)
        escaped.append(name.toHtmlEscaped());
    return QStringLiteral("<b>${") + escaped.join(QStringLiteral("}</b>, <b>${")) + QStringLiteral("}</b>");
}
} // namespace

QString CustomExportsBuilderRules::redForm(const QString& text)
{
    return tr("<span style=\"color:red\">%1</span>").arg(text);
}

QString CustomExportsBuilderRules::nameError(const QString& name, const QString& originalName,
                                             const QVector<CustomExport>& stored)
{
    if (name.isEmpty() || name == originalName)
        return QString();
    for (const CustomExport& e : stored) {
        if (e.name == name)
            return tr("Name not unique");
    }
    return QString();
}

QString CustomExportsBuilderRules::queryError(const QString& query, int target, const QString& dbPath)
{
    QStringList problems;
    switch (CustomQuery::checkQuery(query, problems)) {
    case CustomQuery::MultiQuery:
        return redForm(tr("Multi-query not allowed!"));
    case CustomQuery::InvalidParam:
        return redForm(tr("Invalid parameter(s)") + QStringLiteral(": ") + paramList(problems)
                       + QStringLiteral(".<br/>")
                       + tr("Parameter should only contain letters, numbers, spaces and underscores."));
    case CustomQuery::RestrictedKeyword:
        return redForm(tr("Query contains one or more restricted keywords!"));
    default:
        break;
    }

    QStringList invalid;
    const QStringList params = CustomQuery::getQueryParams(query, invalid);
    const QStringList allowed = CustomExport::getAllowedQueryParams(target);
    QStringList unknown;
    for (const QString& p : params) {
        if (!allowed.contains(p))
            unknown.append(p);
    }
    if (!unknown.isEmpty())
        return redForm(tr("Query contains unknown/unsupported parameters: ") + paramList(unknown)
                       + QStringLiteral(".<br/>")
                       + tr("See <b>Available Inputs</b> for more info."));
    if (dbPath.isEmpty())
        return QString();
    return queryTestError(queryTestRun(query, dbPath));
}

ErrorCodeString CustomExportsBuilderRules::queryTestRun(const QString& query, const QString& dbPath)
{
    // An empty list in place of each parameter keeps "IN ${serials}" valid.
    QStringList invalid;
    const QStringList params = CustomQuery::getQueryParams(query, invalid);
    QString q = CustomQuery::stripComments(query).trimmed();
    for (const QString& p : params)
        q.replace(QStringLiteral("${%1}").arg(p), QStringLiteral("(\"\")"));
    CustomQuery run(DatabaseHandle(dbPath, true));
    run.query = q;
    return run.execute();
}

QString CustomExportsBuilderRules::queryTestError(const ErrorCodeString& run)
{
    if (run.errorCode != 0)
        return redForm(tr("Query test error: ") + run.errorString.toHtmlEscaped());
    return QString();
}

QString CustomExportsBuilderRules::namePageError(const QString& name, const QString& shownError)
{
    if (name.trimmed().isEmpty())
        return tr("Please provide a Custom Export Name first!");
    if (!shownError.isEmpty())
        return tr("Please fix Custom Export Name issue first!");
    return QString();
}

CustomExportsBuilderRules::QueryPageCheck CustomExportsBuilderRules::queryPageCheck(const QString& query,
                                                                                    const QString& shownStatus,
                                                                                    int target,
                                                                                    const QString& dbPath)
{
    QueryPageCheck check;
    if (!shownStatus.isEmpty()) {
        check.message = tr("Please input a valid query first!");
        return check;
    }
    if (query.trimmed().isEmpty()) {
        check.message = tr("Query cannot be empty!");
        return check;
    }
    check.setStatus = true;
    check.message = queryError(query, target, dbPath);
    if (check.message.isEmpty()) {
        QStringList invalid;
        if (CustomQuery::getQueryParams(query, invalid).isEmpty())
            check.message = redForm(tr("Query should use one or more query parameters!<br/>See <b>Available "
                                       "Inputs</b> for more info."));
    }
    check.status = check.message;
    return check;
}

QString CustomExportsBuilderRules::fileNamePageError(const QString& format, const QString& ext,
                                                     const QString& formatError, const QString& extError)
{
    if (format.trimmed().isEmpty() || ext.trimmed().isEmpty())
        return tr("Make sure Filename Format and Extension fields are filled up!");
    if (!formatError.isEmpty() || !extError.isEmpty())
        return tr("Make sure Filename Format and Extesion values are valid!");
    return QString();
}

QString CustomExportsBuilderRules::paramsInfo(int target)
{
    const QString entry = QStringLiteral(
        "<p><span style=\" font-weight:600;\"><a href=\"${%1}\" alt=\"Click to add to query\">${%1}<a/></span><br/>"
        "<span style=\" font-size:10pt; color:#565656;\">Comma-separated list of %1.</span></p>");
    QString text;
    for (const QString& name : CustomExport::getAllowedQueryParams(target))
        text += entry.arg(name);
    return text;
}

const QMap<QString, QString>& CustomExportsBuilderRules::fileNamePlaceholders()
{
    static const QMap<QString, QString> table{
        {QStringLiteral("DateTimeStamp"), QStringLiteral("Date and Time stamp in the format YYYYMMDD_hh:mm:ss")},
        {QStringLiteral("Username"), QStringLiteral("Logged in username")},
        {QStringLiteral("GUID"), QStringLiteral("System-generated unique text")},
        {customName,
         QStringLiteral("Custom value<br/>User-supplied value used in the filename.<br/><i>Value</i> is the name of "
                        "the custom value.<br/>For example, to input <i>company name</i> as part of the filename,<br/>"
                        "include the following in the file format:<br/> &nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
                        "&nbsp;&nbsp;&nbsp;<b>&lt;Custom:Company&gt;</b><br/>NOTE: An input dialog will be shown to "
                        "get the custom value.")},
    };
    return table;
}

QString CustomExportsBuilderRules::fileNameInfo(const QString& userName)
{
    const QString entry =
        QStringLiteral("<p><span style=\" font-weight:600;\"><a href=\"%1\">&lt;%1&gt;</a></span><br/>"
                       "<span style=\" font-size:10pt; color:#565656;\">%2</span></p>");
    QString text;
    const QMap<QString, QString>& table = fileNamePlaceholders();
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const QString name = it.key() == customName ? customName + QStringLiteral(":<i>Value</i>") : it.key();
        text += entry.arg(name, it.value());
    }
    text += QStringLiteral(
                "<hr/><p>Example:</p><span style=\" font-size: 9pt;\"><p>Filename format of</p><p><b>&nbsp;&nbsp;"
                "&nbsp;&nbsp;Hello_&lt;%1&gt;</b></p><p>and Extension of</p><p><b>&nbsp;&nbsp;&nbsp;&nbsp;DAT</b></p>"
                "<p>generates a sample filename</p><p><b>&nbsp;&nbsp;&nbsp;&nbsp;Hello_%2.DAT</b></p></span>")
                .arg(QStringLiteral("Username"), userName);
    return text;
}

QString CustomExportsBuilderRules::placeholderOfLink(const QString& link, int* selectFrom, int* selectLength)
{
    QString name = link;
    name.remove(QStringLiteral("<i>")).remove(QStringLiteral("</i>"));
    const QString inserted = QLatin1Char('<') + name + QLatin1Char('>');
    const QString customStart = QStringLiteral("<%1:").arg(customName);
    const bool custom = inserted.startsWith(customStart);
    if (selectFrom)
        *selectFrom = custom ? customStart.size() : 0;
    if (selectLength)
        *selectLength = custom ? 5 : 0;
    return inserted;
}

QString CustomExportsBuilderRules::sqliteToolTip(const QString& version)
{
    return tr("KELM uses <b>SQLITE Version %1</b>.<br/>For more info, please visit ").arg(version)
           + QStringLiteral("<b style=\"font-family: monospace;\">https://www.sqlite.org</b>.");
}
