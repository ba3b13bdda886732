#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class DatabaseHandle;
class MeterStation;
class MeterStationSequenceResult;
class QStandardItemModel;
class Sequence;

// The views of the deleted-records popup: their columns, their rows as
// read from the local database, and the cells of one site's results that
// merge into one.
class DeletedRecordsTable
{
public:
    enum class View { None, Sites, Sequences, TestResults };

    // The choices of the popup, in order: "Sites", "Sequences", "Test Results".
    static QStringList choices();
    // The view of a choice's text (exact, case-sensitive); None otherwise.
    static View viewOf(const QString& choice);
    static QStringList headers(View view);
    // Initial column widths; empty for the default width.
    static QVector<int> widths(View view);

    static QStringList siteRow(const MeterStation& station);
    static QStringList sequenceRow(const Sequence& sequence);
    static QStringList resultRow(const MeterStationSequenceResult& result, const QString& siteId);

    // Runs of consecutive equal site IDs: (first row, row count), in order.
    static QVector<QPair<int, int>> siteRuns(const QStringList& siteIds);

    // The rows of the view:
    // - Sites: the sites whose newest row is a deletion mark, one row each
    //   (the newest mark);
    // - Sequences: every sequence row marked dirty;
    // - Test Results: every site result row marked dirty, ordered by site ID
    //   so that each site's results stand together.
    static QVector<QStringList> rows(View view, DatabaseHandle& db);

    // Puts the view's headers and rows into the model: every cell centred,
    // font "MS Shell DIg2" 14 pt, white background, selectable, not editable.
    static void fill(QStandardItemModel* model, View view, const QVector<QStringList>& rows);
};
