#include "exports/QueryEditorText.h"

#include <QCoreApplication>

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("u_CustomQueryBuilder", text);
}
} // namespace

QString QueryEditorText::checkText(int checkResult, const QStringList& problems)
{
    switch (checkResult) {
    case 1:
        return QStringLiteral("<span style=\"color:red;\">") + tr("Query contains one or more restricted keywords!")
               + QStringLiteral("</span>");
    case 2:
        return QStringLiteral("<span style=\"color:red;\">") + tr("Multi-query not allowed!")
               + QStringLiteral("</span>");
    case 3: {
        QStringList escaped;
        for (const QString& p : problems)
            escaped.append(p.toHtmlEscaped());
        return QStringLiteral("<span style=\"color : red;\">") + tr("Invalid parameter(s):")
               + QStringLiteral(" <b>${") + escaped.join(QStringLiteral("}</b>, <b>${"))
               + tr("}</b>.<br/>Parameter should only contain letters, numbers, spaces and underscores.</span>");
    }
    default:
        return QString();
    }
}

int QueryEditorText::pageCount(int count, int pageSize)
{
    if (pageSize < 1 || pageSize >= count)
        return 0;
    return (count + pageSize - 1) / pageSize;
}

int QueryEditorText::pageCountFromLabel(const QString& label)
{
    const QStringList parts = label.split(QStringLiteral("of"));
    if (parts.size() < 2)
        return 0;
    return parts.at(1).trimmed().toInt();
}

QString QueryEditorText::finalQueryHtml(const QString& query, const QMap<QString, QString>& params)
{
    QString html = QStringLiteral("<pre style=\"font-family: Garamond; font-size: 15pt; color:#777;\">%1</pre>")
                       .arg(query.toHtmlEscaped());
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QString placeholder = QStringLiteral("${%1}").arg(it.key());
        const QString escapedPlaceholder = placeholder.toHtmlEscaped();
        html.replace(escapedPlaceholder,
                     QStringLiteral("<span title=\"%1\" style=\"color:green; text-decoration: underline;\">%2</span>")
                         .arg(escapedPlaceholder, it.value().toHtmlEscaped()));
    }
    return html;
}
