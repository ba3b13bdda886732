#pragma once

#include "app/I_DeviceInfo.h"
#include "app/KelmPreferences_1_0_3.h"
#include "app/KelmStatus.h"
#include "instruments/types/Version.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// What the devices page decides from a snapshot and the preferences: which
// instruments have tiles and in what order, the schema revision each tile
// compares, the context-menu entries, the scan progress display and the
// supported-families label.
class DevicePageRules
{
public:
    DevicePageRules() = delete;

    // One instrument with a tile: its information inside the snapshot (valid
    // while the snapshot lives and is not changed) and the schema revision of
    // its database.
    struct Entry
    {
        const I_DeviceInfo* info = nullptr;
        Version dbSchemaRev;
    };
    // The instruments of the supported families, family by family (Vorel,
    // Fennick, Trennic, Dallix, Quibex, Ombrel3), each family in map order.
    static QVector<Entry> entries(const KelmStatus& status, const KelmPreferences_1_0_3& prefs);

    // A text equal for equal identities (all four fields), for lookups.
    static QString key(const DeviceId& id);

    // The page actions of an instrument in the snapshot; none when it is
    // missing or still needs a software update.
    static QStringList contextMenuItems(const KelmStatus& status, const I_DeviceInfo& info);

    // The page and family an entry needs, and the operation it calls there.
    struct MenuTarget
    {
        QString pageClass;
        int family = -1;
        QString operation;
        // Ends the warning of a page that cannot be reached.
        QString failureEnd;
        bool isValid() const { return !pageClass.isEmpty(); }
    };
    // Compares with the translated entries; an unknown text gives an invalid
    // target.
    static MenuTarget menuTarget(const QString& menuItem);

    // -1 hides the scan bar; otherwise the whole percent it shows.
    static int scanBarValue(double scanProgress);

    static QString supportedDevicesText(const KelmPreferences_1_0_3& prefs);

    // The texts of `notices` not in `seen`, in order, each once; `seen`
    // becomes the texts of `notices`, so it never outgrows them.
    static QStringList unseenNotices(const QStringList& notices, QSet<QString>& seen);

    // The universal style sheet with the rules of the tiles' context menus.
    static QString styleSheet();
};
