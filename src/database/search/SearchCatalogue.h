#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The listings that the search file serves: for each, the template it
// stands for, its columns, how its rows are computed from the tables of
// kelm.db and which writes to those tables redo which of its items.
class SearchCatalogue
{
public:
    // One listing kind.
    struct Kind
    {
        QString tag;           // table names: kelm_<tag>_item, _row, _fts (and _order while ranked)
        QString templateName;  // the listing template in dbTableScriptPath()
        QString keyColumn;     // tie key, the row's integer primary key
        QString dateColumn;    // the column the date range is on
        // The listing's first order: the rows' ranks (the trigram index's
        // rowids) follow it descending, the key ascending.
        QString rankColumn;
        QStringList columns;   // shown columns besides the key, in template order
        QStringList searchable;// searched columns; the first alone when ${CRITERIA_ALL} is 0
        QString itemColumn;    // identity column of the source table
        QString sourceTable;   // table of the revisions listed
        int dependencies = 1;  // other items a row is computed from (1 or 2)
        QString itemFill;      // fills _item; ${ITEMS}: a condition on the source table
        QString rowFill;       // fills ${ROWS} (_row); ${ITEMS}: a condition on i."item"
        // Per watched table: the items to redo when the rows whose rowids
        // are in temp.kelm_ls_rowids were inserted, deleted or updated.
        struct Watch
        {
            QString table;
            QString changed;
            // Run besides only when rows were deleted or updated; none when
            // empty.
            QString removed = {};
            // The item table's template reads the table.
            bool readByItems = false;
        };
        QVector<Watch> watches;
        // The template has the results page's markers ${CRITERIA_ALL} and
        // ${INCLUDE_DELETED_ITEMS}; without them every column is searched
        // and no deleted item is listed.
        bool markers = true;
        // The search's own ${CRITERIA_ALL}, as the planner writes a search's
        // statements for it: 1 every searched column, 0 the first alone.
        int criteriaAll = 1;
        // The template's LIKE has ESCAPE '\'.
        bool escape = false;
        // Rows without a date are in every range (dated at its start).
        bool undatedInRange = false;
        // The name an owner's ${EXT_CONDITION} gives the listed rows.
        QString alias;
        // The template limits the rows to the date range; without, every
        // range lists them all.
        bool dateRange = true;

        // The template's rows read straight from kelm.db (for a page in the
        // first order while the search tables are not there): each shown
        // column's value over an item's latest revision "m", found on the
        // index of the source table by item ("streamIndex"), with the joins
        // the values need. Empty for a kind whose rows are not one a latest
        // revision.
        QStringList streamValues;
        QString streamJoins;
        QString streamIndex;
        // A column that holds a date of another table's rows: it matches a
        // pattern only when one of that table's dates does, which is asked
        // once, so that the column's value is not made for every row.
        QString streamDated;
        QString streamDatedTable;
        QString streamDatedColumn;
        // The date the template's range is on, over "m".
        QString streamDate;
        // A shown column that joins two values with a separator: a typed
        // text without the separator is in it only when it is in one of
        // them, so two numbers need not be made a text for every row.
        struct Joined
        {
            QString column;
            QString separator;
            QString first;
            QString second;
        };
        QVector<Joined> streamJoined;

        // "item", "row", "fts", "order"; also the parts of an earlier layout
        // ("val", "link", "cnt", "pack"), which are only found and dropped.
        QString table(const char* part) const;
        // Index of the rows by `column`, then key ascending; "" when there
        // is none. One index serves both directions: a descending page walks
        // it a value at a time or backwards (SearchPlanner::readOf).
        QString sortIndex(const QString& column) const;
        // Index of the rows by their key.
        QString keyIndex() const { return table("row") + QStringLiteral("_key"); }
    };

    static const QVector<Kind>& kinds();
    // The kind whose template text this is; nullptr for any other text.
    static const Kind* kindForTemplate(const QString& text);
    // Tables whose in-place changes matter to the search tables.
    static bool watched(const char* table);
    // The tags of the kinds whose tables the statements name.
    static QStringList tagsRead(const QStringList& statements);
    // The watched tables, sorted: their row counts tell whether something
    // wrote without keeping the search tables.
    static QStringList countedTables();
};
