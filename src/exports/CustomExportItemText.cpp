#include "exports/CustomExportItemText.h"

#include "exports/CustomQuery.h"

#include <QStringList>
#include <QtDebug>

namespace {

QString highlighted(const QString& html)
{
    return QStringLiteral("<b style=\"color:blue\">%1</b>").arg(html);
}

QString pre(const QString& html)
{
    return QStringLiteral("<pre style=\"font-size:11pt; font-weight:600;\">%1</pre>").arg(html);
}

QString withBreaks(QString html)
{
    html.replace(QLatin1String("\r\n"), QLatin1String("<br/>"));
    html.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    return html;
}

}  // namespace

QString CustomExportItemText::regExCountText(int count, bool processHeader)
{
    return QStringLiteral("%1 Entr%2").arg(count).arg(count < 2 ? QStringLiteral("y") : QStringLiteral("ies"))
        + QStringLiteral("<br/><span style=\"color:#6fa9ef; font-size:6pt;\">%1</span>")
              .arg(processHeader ? QStringLiteral("W/ HEADERS") : QString());
}

QString CustomExportItemText::fileFormatText(const QString& fileNameFormat, const QString& fileExt)
{
    return fileNameFormat + QLatin1Char('.') + fileExt;
}

QString CustomExportItemText::plainToolTip(const QString& text)
{
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(text.toHtmlEscaped());
}

QString CustomExportItemText::escapeHtml(const QString& text)
{
    return withBreaks(text.toHtmlEscaped());
}

QString CustomExportItemText::beautifyQueryDisplay(const QString& query)
{
    QStringList invalid;
    const QStringList params = CustomQuery::getQueryParams(query, invalid);
    if (!invalid.isEmpty())
        qWarning() << Q_FUNC_INFO << "Query contains invalid params: " << qPrintable(invalid.join(QStringLiteral(", ")));

    QString html = query.toHtmlEscaped();
    for (const QString& name : params) {
        const QString placeholder = QStringLiteral("${%1}").arg(name).toHtmlEscaped();
        html.replace(placeholder, highlighted(placeholder), Qt::CaseSensitive);
    }
    return pre(withBreaks(html));
}

QString CustomExportItemText::beautifyFileFormatDisplay(const QString& fileFormat)
{
    const QStringList pieces = fileFormat.split(QLatin1Char('.'));
    const QString format = pieces.value(0);
    QString formatHtml = format.toHtmlEscaped();
    QStringList names = CustomExport::getFileNameParams(format);
    names.removeDuplicates();
    for (const QString& name : qAsConst(names)) {
        const QString placeholder = QStringLiteral("<%1>").arg(name).toHtmlEscaped();
        formatHtml.replace(placeholder, highlighted(placeholder), Qt::CaseSensitive);
    }
    return QStringLiteral("<table width=\"100%\">"
                          "<tr><th align=\"left\">Filename Format</th><th align=\"left\"></th>"
                          "<th align=\"left\">Extension</th></tr>"
                          "<tr><td>%1</td><td>.</td><td>%2</td></tr></table>")
        .arg(pre(formatHtml), pre(pieces.value(1).toHtmlEscaped()));
}

QString CustomExportItemText::beautifyRegExDisplay(const QVector<CustomExport::RegExDef>& regExDef)
{
    QString html;
    for (int i = 0; i < regExDef.size(); ++i) {
        const CustomExport::RegExDef& rule = regExDef.at(i);
        const auto row = [](const QString& label, const QString& value, const QString& style) {
            return QStringLiteral("<td align=\"right\"%3><b>%1</b></td><td%3><pre>%2</pre></td>")
                .arg(label, escapeHtml(value), style);
        };
        const QString bottom = QStringLiteral(" style=\"border-bottom:2px solid gray;\"");
        html += QStringLiteral("<table style=\"background-color:gray;\"><tr><td>"
                               "<table style=\"background-color:white;\">"
                               "<tr><td rowspan=\"3\" align=\"center\" valign=\"top\">"
                               "<b style=\"font-size:12pt;\">%1</b></td>%2</tr>"
                               "<tr>%3</tr>"
                               "<tr>%4</tr>"
                               "<tr><td colspan=\"2\">&nbsp;</td></tr>"
                               "</table></td></tr></table><br/>")
                    .arg(i + 1)
                    .arg(row(QStringLiteral("RegEx:"), rule[0], QString()),
                         row(QStringLiteral("Format:"), rule[1], QString()),
                         row(QStringLiteral("Description:"), rule[2], bottom));
    }
    return html;
}
