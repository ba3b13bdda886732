#include "app/KelmCore.h"

void KelmCore::_initialize()
{
    connectToMainWindow();
}

KelmCore::~KelmCore() = default;

KelmPreferences_1_0_3 KelmCore::readPreferencesFile(const QString& path)
{
    Q_UNUSED(path)
    return KelmPreferences_1_0_3();
}

KelmTags KelmCore::readTagFile(const QString& path)
{
    return KelmTags::loadFile(path);
}

void KelmCore::recreateSavedUnits() {}
