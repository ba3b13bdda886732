#pragma once

#include "exports/CustomExport.h"

#include <QCoreApplication>
#include <QString>
#include <QVector>

// The decisions of the export list: the changed list each add, edit or
// removal sends, or why it sends nothing, and the texts the list shows.
class CustomExportListEdits
{
    Q_DECLARE_TR_FUNCTIONS(CustomExportListEdits)

public:
    struct Outcome
    {
        // Send `changed`; otherwise nothing is sent.
        bool send = false;
        QVector<CustomExport> changed;
        // Set when the change is refused: the warning logged and the
        // popup's text. Both empty when there is nothing to do.
        QString warning;
        QString popupText;
    };

    CustomExportListEdits() = delete;

    static Outcome add(const QVector<CustomExport>& current, const CustomExport& added);
    // Acts on the first definition named as the old one; nothing is sent
    // when the new definition equals the old.
    static Outcome edit(const QVector<CustomExport>& current, const CustomExport& oldDef,
                        const CustomExport& newDef);
    // Removes the first definition of that name.
    static Outcome remove(const QVector<CustomExport>& current, const QString& name);

    // The help offer's tool tip, naming the support contact address.
    static QString helpToolTip();
    // The installation's support contact address.
    static QString supportAddress();
    static void setSupportAddress(const QString& address);
};
