#pragma once

#include "core/ErrorCodeString.h"
#include "ui/database/browser/ItemKind.h"

#include <QString>
#include <QStringList>

class DatabaseHandle;

// Deletes items of one kind, in order: a meter, CT or VT that a current
// meter site uses is kept with its tags; any other item loses its tags and
// is marked deleted in one transaction. Stops at the first failure.
class ItemDeletion
{
public:
    QStringList deleted;
    // Kept because a meter site uses them.
    QStringList kept;
    // The failure that stopped the run; code 0 when none.
    ErrorCodeString error;
    QString failedId;

    static ItemDeletion run(DatabaseHandle& db, const ItemKind& kind, const QStringList& ids);
};
