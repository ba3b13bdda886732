#pragma once

#include "database/DatabaseHandle.h"
#include "records/PrepareRevision.h"

#include <QSet>

// prepareRevision for the program's own edits: with no stored revision to
// follow, the new one still follows every row of its identity that is
// stored (a deletion mark, say).
template <typename T>
void prepareOwnRevision(DatabaseHandle& db, T& edited, const T& stored, const QString& userName,
                        const QDateTime& now, const std::function<qint64()>& newKey)
{
    prepareRevision(edited, stored, userName, stored.recordKey == 0 ? db.stampAfterStored(edited, now) : now,
                    newKey);
}

// The stamps of the program's own rows of many identities of one column,
// the stored ones read at once: `now`, or later than what is stored.
class OwnStamps
{
public:
    OwnStamps(DatabaseHandle& db, const QString& table, const QString& column, const QStringList& ids,
              const QDateTime& now)
        : newest(db.newestStamps(table, column, ids)), now(now)
    {
    }
    QDateTime of(const QString& id) const { return DatabaseHandle::stampAfter(now, newest.value(id)); }

private:
    QHash<QString, QDateTime> newest;
    QDateTime now;
};

// The location codes that `sites` name, trimmed, blanks left out, each once.
template <typename Sites>
QStringList locationCodesOf(const Sites& sites)
{
    QSet<QString> codes;
    for (const Site& site : sites) {
        const QString code = site.siteLocationCode.trimmed();
        if (!code.isEmpty())
            codes.insert(code);
    }
    return codes.values();
}

// New location codes, each stamped after every stored row of its code.
inline void stampNewCodes(DatabaseHandle& db, QVector<LocationCodeLibrary>& codes, const QDateTime& now)
{
    QStringList ids;
    for (const LocationCodeLibrary& entry : qAsConst(codes))
        ids.append(entry.locationCode);
    const OwnStamps stamps(db, QStringLiteral("LocationCodeLibrary"), QStringLiteral("locationCode"), ids, now);
    for (LocationCodeLibrary& entry : codes)
        entry.insertedDateTime = stamps.of(entry.locationCode);
}
