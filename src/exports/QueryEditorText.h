#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// What the saved-query editor shows, decided without widgets: the check
// texts, the paging figures and the final query with its values in place.
class QueryEditorText
{
public:
    QueryEditorText() = delete;

    // The text for a CustomQuery check result; empty for a query that passed.
    static QString checkText(int checkResult, const QStringList& problems);
    // Pages needed for count rows; 0 when one page holds them all.
    static int pageCount(int count, int pageSize);
    // The N of an "of N" page label; 0 when it has none.
    static int pageCountFromLabel(const QString& label);
    // First and last row index of a 1-based page.
    static int firstRowOfPage(int page, int pageSize) { return (page - 1) * pageSize; }
    static int lastRowOfPage(int page, int pageSize) { return page * pageSize - 1; }
    // The query in grey with every ${name} of params replaced by its value in
    // green, the placeholder as its tool tip; query and values HTML-escaped.
    static QString finalQueryHtml(const QString& query, const QMap<QString, QString>& params);
};
