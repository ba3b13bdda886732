#pragma once

#include "database/sqlite/SqlStatement.h"

#include <QDate>
#include <QString>
#include <QStringList>

class FullSyncFamily;

// The pieces " AND ..." that narrow the picker's item scripts. Values are
// bound; the only SQL text taken from data is the family's own column and
// table names, written as quoted identifiers.
class FullSyncConditions
{
public:
    // The built-in self-contained meter forms joined by ",".
    static QString selfContainedForms();
    // Meter sites whose meter has (`exists`) or has not a self-contained form;
    // empty when no form is marked self-contained.
    static SqlStatement selfContained(bool exists);
    // The family's site split (Trennic, Quibex); empty for the others.
    static SqlStatement familyCondition(const FullSyncFamily& family);
    // CTs whose default ratio has a primary above 0.
    static SqlStatement ctRatio();
    // CTs saved on `today` when both dates are today, none for the full range
    // from 1970-01-01, else CTs whose last test lies in the range.
    static SqlStatement ctDates(const QDate& from, const QDate& to, const QDate& today);
    // Items whose id is one of `ids` (one bound JSON array, so a long list
    // needs no more parameters); no id matches nothing.
    static SqlStatement tagged(const FullSyncFamily& family, const QStringList& ids);

    static SqlStatement join(const QVector<SqlStatement>& pieces);
};
