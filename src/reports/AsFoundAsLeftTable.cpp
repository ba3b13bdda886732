/*
 * Reduces a list of meter test results to two table rows and draws them on the report page. pick()
 * does the selection without touching the frame, and draw() turns its values into a table, starts
 * a new page if the table doesn't fit, and moves the frame's y along. The three lists in Values
 * run in parallel: index p means the same load point in each.
 */
#include "reports/AsFoundAsLeftTable.h"

#include "records/MeterTestResult.h"
#include "reports/ReportFonts.h"
#include "reports/ReportFrame.h"

#include <QTableWidget>

AsFoundAsLeftTable::Values AsFoundAsLeftTable::pick(const QVector<MeterTestResult>& results,
                                                     bool useRegistration, bool trennic)
{
    Values v;
    v.loadPoints = trennic ? QStringList{QStringLiteral("CL"), QStringLiteral("FL"), QStringLiteral("LL"),
                                         QStringLiteral("PF")}
                           : QStringList{QStringLiteral("FL"), QStringLiteral("LL"), QStringLiteral("PF")};
    // One slot per load point. An empty string means "nothing yet", which works because
    // QString::number() never returns an empty string.
    QVector<QString> first(v.loadPoints.size());
    QVector<QString> last(v.loadPoints.size());
    for (const MeterTestResult& r : results) {
        if (!r.testError.isEmpty())
            continue;
        if (r.testType != TestSetup::MeterAccuracy && r.testType != TestSetup::MeterTimeRun)
            continue;
        // Results for targets outside the chosen list are ignored, so a "CL" result counts only
        // when trennic is set.
        const int p = v.loadPoints.indexOf(r.wfgTargetName);
        if (p < 0)
            continue;
        // Registration is percent error plus 100: an error of 0.1234 becomes "100.123" with
        // trennic and "100.123400" without.
        const QString value =
            QString::number(r.percentError + (useRegistration ? 100.0 : 0.0), 'f', trennic ? 3 : 6);
        // The first slot is written once and the last one each time, so "first" and "last" follow
        // the order of results, not a date. A single result fills both rows.
        if (first[p].isEmpty())
            first[p] = value;
        last[p] = value;
    }
    for (int p = 0; p < v.loadPoints.size(); ++p) {
        v.found.append(first[p].isEmpty() ? QStringLiteral("X") : first[p]);
        v.left.append(last[p].isEmpty() ? QStringLiteral("X") : last[p]);
    }
    return v;
}

void AsFoundAsLeftTable::draw(ReportFrame& frame, const QVector<MeterTestResult>& results, bool useRegistration,
                              bool trennic)
{
    const Values v = pick(results, useRegistration, trennic);
    QStringList headers;
    for (const QString& p : v.loadPoints)
        headers.append(QStringLiteral("    %1    ").arg(p));
    const auto table = ReportFrame::createTable(headers);
    if (!trennic)
        frame.y += 320;
    const QFont itemFont = ReportFonts::segoeSemibold(9);
    for (const QStringList* row : {&v.found, &v.left}) {
        const int n = table->rowCount();
        table->insertRow(n);
        for (int c = 0; c < row->size(); ++c)
            table->setItem(n, c, ReportFrame::createTableItem(row->at(c), Qt::white, itemFont));
    }
    // Labels are applied only to rows that exist, so this has to follow the inserts; found went in
    // first and therefore gets "AF".
    table->setVerticalHeaderLabels({QStringLiteral("AF"), QStringLiteral("AL")});
    // The 320 added above for the other form is already in y, so it counts towards this check.
    if (frame.y + frame.tableHeight(table.get()) + 20 > ReportFrame::PageLimit)
        frame.startNewPage();
    const QString title = QStringLiteral("As Found As Left Table (%1)")
                              .arg(useRegistration ? QStringLiteral("Registration") : QStringLiteral("% Error"));
    frame.drawTitledTable(table.get(), title);
    frame.y += 160;
}
