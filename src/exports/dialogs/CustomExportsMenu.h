#pragma once

#include "exports/dialogs/CustomQueryListOwner.h"

class QWidget;

// Puts the export list and the saved-queries list behind the main window's
// Management actions. Both send changed preferences through the main
// window's setNewPreferences.
class CustomExportsMenu
{
public:
    CustomExportsMenu() = delete;

    static void registerWithMainWindow();

    // Emits the main window's setNewPreferences when window is the main
    // window; otherwise answers every request with a failure.
    static CustomQueryListOwner::PreferencesSender senderOf(QWidget* window);
    // Shows the export list modally, its requests going through sender.
    static void runCustomExports(const KelmPreferences& prefs, const CustomQueryListOwner::PreferencesSender& sender,
                                 QWidget* parent);
};
