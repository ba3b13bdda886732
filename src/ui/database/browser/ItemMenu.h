#pragma once

#include "records/KeyValues.h"
#include "ui/database/browser/ItemKind.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// The context menu of the items page: which entries a selection offers and
// the texts they come back as.
class ItemMenu
{
public:
    static const QString& add();
    static const QString& edit();
    static const QString& remove();
    static const QString& viewResults();
    static const QString& customExport();
    static const QString& inspectionReport();
    static const QString& vesk();
    // A sub-entry as the table reports it: the parent, character 29, the entry.
    static QString subEntry(const QString& parent, const QString& entry);

    // The groups for `selected` rows of the kind; `first` is the first
    // selected record.
    static QVector<QStringList> groups(const ItemKind& kind, int selected, const KeyValues& first,
                                       QMap<QString, QStringList>& subMenus);
};
