#pragma once

#include "core/ErrorCodeString.h"
#include "records/ItemTag.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QVector>

class DatabaseHandle;
class ItemKind;

// A tag assignment file: a header naming "tag" and the kind's id column,
// then one id and tag per line. The whole file is read and checked before
// anything is written; then the links are found and saved (after clearing
// the kind's tags, when asked) in one transaction.
class TagFile
{
public:
    ErrorCodeString error;
    // The id column used ("meterSerial" for meter sites named by meter).
    QString idColumn;
    // Per tag, its ids.
    QMap<QString, QSet<QString>> idsByTag;

    static TagFile read(const QString& path, const ItemKind& kind);

    // The links to save; meter serials of a meter-site file become the ids
    // of the latest sites holding them (a serial no site holds is left out
    // and listed in `unmatched`).
    QVector<ItemTag> links(DatabaseHandle& db, const ItemKind& kind, QStringList* unmatched) const;

    // Finds the links, clears the kind's tags when asked and saves the
    // links, all in one write transaction: its lock, taken before the first
    // read, keeps another program from holding the file while the links are
    // read, and a file held when it begins fails it whole (nothing written).
    // Nothing new to save counts as success.
    ErrorCodeString save(DatabaseHandle& db, const ItemKind& kind, bool clear, QStringList* unmatched) const;
};
