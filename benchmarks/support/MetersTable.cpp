/*
 * Gives a table the meters kind's columns, template and order and leaves it paused, so the caller
 * must lift the pause when ready.
 */
#include "MetersTable.h"

#include "app/KelmPreferences_1_0_3.h"
#include "database/DatabaseHandle.h"
#include "ui/database/browser/ItemKind.h"
#include "ui/database/u_DatabaseTable.h"

#include <QDateTime>

void configureMetersTable(u_DatabaseTable& table, int rows)
{
    const ItemKind kind = ItemKind::of(ItemKind::meters(), KelmPreferences());
    // Pausing comes before the other setters, so that none of them starts a search on a
    // half-configured table.
    table.setUpdatesPaused(true);
    table.setQueryColumns(kind.queryColumns);
    table.setStartDate(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    table.setEndDate(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    table.setDisplayColumns(kind.headers);
    table.setSearchString(ItemKind::searchPattern(QString(), false));
    table.setExtraCondition(kind.extraCondition(nullptr, false));
    table.setSqlTemplate(SqlScripts::read(kind.templatePath));
    table.setOrderByColumn(kind.idColumn());
    table.setRecordsPerPage(rows);
}
