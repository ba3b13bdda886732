#pragma once

#include "core/ErrorCodeString.h"

#include <QString>
#include <QVector>

class DatabaseHandle;

// Deletes saved sequence results of the results page by marking them dirty.
// A meter-site result takes its linked meter, CT and VT results (every
// revision of each), its site scans and their channels along, all in one
// transaction, so a failure leaves nothing of it marked. CT and VT results
// of the site instrument are left to their site result.
class ResultDeletion
{
public:
    struct Outcome
    {
        int total = 0;
        int failed = 0;
        int skipped = 0;
    };

    explicit ResultDeletion(DatabaseHandle& db);

    // Every key is tried, in order.
    Outcome remove(const QString& kind, const QVector<qint64>& keys);
    ErrorCodeString removeSiteResult(qint64 key);

    // The model text of the site instrument's CT and VT results.
    static QString siteInstrumentModel();

private:
    DatabaseHandle& db;
};
