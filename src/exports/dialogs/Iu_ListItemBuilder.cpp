#include "exports/dialogs/Iu_ListItemBuilder.h"

#include <QtDebug>

Iu_ListItemBuilder::Iu_ListItemBuilder(const KelmPreferences& prefs, QWidget* parent)
    : Iu_Popup(prefs, parent)
{
}

void Iu_ListItemBuilder::setData(const QVariant& data)
{
    if (!isDataSupported(data)) {
        qWarning() << Q_FUNC_INFO << "Unsupported data!";
        return;
    }
    itemData = data;
    displayData(data);
}
