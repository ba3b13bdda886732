#pragma once

#include "core/ErrorCodeString.h"
#include "ui/results/widgets/ShownSequenceResult.h"

#include <QString>
#include <QStringList>
#include <QVector>

class DatabaseHandle;

// What the results page opens for one saved result of a kind (its popup or
// its report viewer), read on one handle: the result and item shown, or
// the text that says why nothing opens. A read that the file did not
// answer (another program holds it, say) is `error`, never taken for a
// result or item that is not there.
class ResultOpening
{
public:
    // The pair of records shown.
    enum class Shows { Nothing, Meter, Site, Ct, Vt, Evse };

    // What the popup shows for the result `key` of `kind`; `latest`: the
    // items' latest revisions (useLatestRevisionsForReports).
    static ResultOpening forPopup(DatabaseHandle& db, const QString& kind, qint64 key, bool latest);
    // What the report viewer shows for it.
    static ResultOpening forReport(DatabaseHandle& db, const QString& kind, qint64 key, bool latest);
    // The user names of the meter results `keys` (of the site results with
    // `sites`), in order; a result not found ends the list.
    static ResultOpening usersOf(DatabaseHandle& db, bool sites, const QVector<qint64>& keys);

    // The file answered a look for the result `key` of `kind`'s table;
    // `found`: the record read before had it. A result that the look finds
    // but the read did not is a read the file did not answer: it is
    // answered as held, so that it is asked again.
    static ErrorCodeString answered(DatabaseHandle& db, const QString& kind, qint64 key, bool found);

    Shows shows = Shows::Nothing;
    // The CT or VT popup's mode.
    int mode = 1;
    ShownSequenceResult records;
    QStringList users;
    // A warning for the user, a line for the log.
    QString failText;
    QString logText;
    ErrorCodeString error;
};
