#pragma once

#include "support/TemplateDatabaseCopies.h"
#include "support/sync/SyncFixtures.h"
#include "ui/database/DatabaseTableQuery.h"

#include "database/DatabaseHandle.h"
#include "records/Meter.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QVector>

// The browser's meter listing, and the users' files of meters with their
// search files, as the search tests ask for them.
class MeterSearchFiles
{
public:
    static QStringList columns()
    {
        return {"Meter Serial", "Utility Serial", "Comm. Serial", "Meter Form", "Model", "Manufacturer",
                "Demand Capable", "Kh / Kt", "TA", "Class", "Acc. Class", "Last Test Date"};
    }

    // The listing of `pattern` in `order` descending, as its table asks for it.
    static DatabaseTableQuery query(const QString& pattern, bool local, int perPage = 1000,
                                    const QString& order = QStringLiteral("Meter Serial"))
    {
        DatabaseTableQuery q;
        q.localSearch = local;
        q.sqlTemplate =
            SqlScripts::read(DatabaseHandle::dbTableScriptPath() + QStringLiteral("searchMeter.sql"));
        q.queryColumns = columns();
        q.searchString = pattern;
        q.startDate = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
        q.endDate = QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC);
        q.orderColumn = order;
        q.descending = true;
        q.recordsPerPage = perPage;
        return q;
    }

    // Saves the meters M-0000, M-0001, ... (`n` of them) for a template.
    static bool saveMeters(DatabaseHandle& db, int n)
    {
        QVector<Meter> meters;
        for (int i = 0; i < n; ++i)
            meters << SyncFixtures::meter(QStringLiteral("M-%1").arg(i, 4, 10, QLatin1Char('0')), i);
        return db.saveMeters(meters).errorCode == 0;
    }

    // A fresh user's kelm.db, a copy of the template, in a folder of its
    // own with its search file made; empty on a failure.
    static QString userFile(TemplateDatabaseCopies& copies)
    {
        const QString path = copies.nextUserCopy();
        if (path.isEmpty())
            return QString();
        DatabaseHandle db(path);
        return db.createLocalSearch().errorCode == 0 && db.hasLocalSearch() ? path : QString();
    }
};
