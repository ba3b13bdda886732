/*
 * Turns records marked as deleted into rows of text and puts them into an item model. A choice
 * label becomes a View through viewOf, rows reads and formats the records for that view, and fill
 * writes them under the matching headers. No state is kept between these calls, so the caller must
 * pass the same view to rows and fill. Headers, widths and row builders are tied together by
 * column position alone.
 */
#include "ui/shell/DeletedRecordsTable.h"

#include "database/DatabaseHandle.h"
#include "records/MeterStation.h"
#include "records/MeterStationSequenceResult.h"
#include "records/Sequence.h"

#include <QBrush>
#include <QFont>
#include <QMap>
#include <QStandardItemModel>

#include <algorithm>

namespace {
// These labels are both what choices offers and what viewOf compares with, so the two cannot drift
// apart.
const QString kSites = QStringLiteral("Sites");
const QString kSequences = QStringLiteral("Sequences");
const QString kTestResults = QStringLiteral("Test Results");
} // namespace

QStringList DeletedRecordsTable::choices()
{
    return {kSites, kSequences, kTestResults};
}

DeletedRecordsTable::View DeletedRecordsTable::viewOf(const QString& choice)
{
    if (choice == kSites)
        return View::Sites;
    if (choice == kSequences)
        return View::Sequences;
    if (choice == kTestResults)
        return View::TestResults;
    return View::None;
}

QStringList DeletedRecordsTable::headers(View view)
{
    // The order must match siteRow, sequenceRow and resultRow, which fill the columns by position.
    static const QStringList sites{"ID",   "Site Name", "Service", "Last Updated", "Address Line 1",
                                   "Address Line 2", "City", "State", "Zip"};
    static const QStringList sequences{"Sequence Name", "Service", "Tolerance"};
    static const QStringList results{"Site ID",  "Date",    "Tech",   "SSCAN",  "MTR ACC", "MTR TRUN", "MTR DMD",
                                     "MTR EDEL", "MTR TREG", "CT RwB", "CT ADM", "DEMAG",   "recordKey"};
    switch (view) {
    case View::Sites:
        return sites;
    case View::Sequences:
        return sequences;
    case View::TestResults:
        return results;
    case View::None:
        break;
    }
    return {};
}

// One width per column: nine for sites and three for sequences. The other views get an empty list.
QVector<int> DeletedRecordsTable::widths(View view)
{
    static const QVector<int> sites{140, 140, 140, 220, 260, 140, 140, 100, 100};
    static const QVector<int> sequences{200, 140, 140};
    switch (view) {
    case View::Sites:
        return sites;
    case View::Sequences:
        return sequences;
    default:
        return {};
    }
}

QStringList DeletedRecordsTable::siteRow(const MeterStation& station)
{
    return {station.meterStationId,       station.site.siteName,     station.stationService,
            station.insertedDateTime.toString(Qt::TextDate), station.site.siteAddress,
            station.site.siteAddress2,    station.site.siteCity,     station.site.siteState,
            station.site.siteZipCode};
}

QStringList DeletedRecordsTable::sequenceRow(const Sequence& sequence)
{
    // A sequence without a service is listed as Universal. The tolerance has up to six significant
    // digits and no trailing zeros, so 0.50 reads 0.5.
    return {sequence.sequenceName, sequence.service.isEmpty() ? QStringLiteral("Universal") : sequence.service,
            QString::number(sequence.tolerance, 'g', 6)};
}

QStringList DeletedRecordsTable::resultRow(const MeterStationSequenceResult& result, const QString& siteId)
{
    QStringList row{siteId, result.startTime.toString(QStringLiteral("MM/dd/yyyy hh:mm")), result.userName};
    // The nine test columns stay empty.
    for (int i = 0; i < 9; ++i)
        row.append(QString());
    // Three leading values, nine blanks and this key make 13 cells, one for each header; the key
    // sits at column index 12.
    row.append(QString::number(result.recordKey));
    return row;
}

// Gives a pair of first row and length for each stretch of equal neighbouring ids. The ids A, A,
// B, A give (0,2), (2,1), (3,1): equal ids that are apart are not joined, so the rows must arrive
// grouped by site.
QVector<QPair<int, int>> DeletedRecordsTable::siteRuns(const QStringList& siteIds)
{
    QVector<QPair<int, int>> runs;
    for (int row = 0; row < siteIds.size(); ++row) {
        if (!runs.isEmpty() && siteIds.at(runs.last().first) == siteIds.at(row))
            ++runs.last().second;
        else
            runs.append({row, 1});
    }
    return runs;
}

QVector<QStringList> DeletedRecordsTable::rows(View view, DatabaseHandle& db)
{
    QVector<QStringList> out;
    switch (view) {
    case View::Sites: {
        // The newest deletion mark of each site that has no current row.
        QMap<QString, MeterStation> deleted;
        for (qint64 key : db.getAllKeys(QStringLiteral("MeterStation"), QStringLiteral("dirty"), QStringLiteral("1"))) {
            const MeterStation mark = db.getMeterStation(key, false);
            // Skips a mark that could not be read, and one whose site still has a current row.
            if (mark.recordKey == 0 || db.getMeterStation(key, true).recordKey != 0)
                continue;
            // A later mark replaces an earlier one; with equal times the first one found stays.
            // The map also puts the sites in order of their id.
            auto it = deleted.find(mark.meterStationId);
            if (it == deleted.end() || it->insertedDateTime < mark.insertedDateTime)
                deleted.insert(mark.meterStationId, mark);
        }
        for (const MeterStation& station : qAsConst(deleted))
            out.append(siteRow(station));
        break;
    }
    case View::Sequences:
        // The keys are fetched without a filter here, so each sequence is loaded and its dirty
        // flag checked.
        for (qint64 key : db.getAllKeys(QStringLiteral("Sequence"))) {
            const Sequence sequence = db.getSequence(key);
            if (sequence.dirty)
                out.append(sequenceRow(sequence));
        }
        break;
    case View::TestResults: {
        QVector<QPair<QString, MeterStationSequenceResult>> results;
        for (qint64 key :
             db.getAllKeys(QStringLiteral("MeterStationSequenceResult"), QStringLiteral("dirty"), QStringLiteral("1"))) {
            const MeterStationSequenceResult result = db.getMeterStationSequenceResult(key);
            if (result.recordKey == 0)
                continue;
            results.append({db.getMeterStation(result.meterStationKey, true).meterStationId, result});
        }
        // Sorting brings the results of a site together, as siteRuns needs, and being stable it
        // keeps their fetched order within the site. Ids compare as text, so 10 comes before 9.
        std::stable_sort(results.begin(), results.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& r : qAsConst(results))
            out.append(resultRow(r.second, r.first));
        break;
    }
    case View::None:
        break;
    }
    return out;
}

void DeletedRecordsTable::fill(QStandardItemModel* model, View view, const QVector<QStringList>& rows)
{
    // Clearing removes the headers along with the rows, so the column count and labels are set
    // again each time, even when there are no rows.
    model->clear();
    const QStringList labels = headers(view);
    model->setColumnCount(labels.size());
    model->setHorizontalHeaderLabels(labels);
    QFont font(QStringLiteral("MS Shell DIg2"));
    font.setPointSize(14);
    for (const QStringList& row : rows) {
        QList<QStandardItem*> cells;
        for (const QString& text : row) {
            auto* cell = new QStandardItem(text);
            cell->setTextAlignment(Qt::AlignCenter);
            cell->setFont(font);
            cell->setBackground(QBrush(Qt::white));
            // Leaving out the editable flag makes the cells read-only while they can still be
            // selected.
            cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            cells.append(cell);
        }
        // The model takes ownership of the cells and deletes them on the next clear.
        model->appendRow(cells);
    }
}
