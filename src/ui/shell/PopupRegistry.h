#pragma once

#include "app/KelmPreferences_1_0_3.h"

#include <QString>

#include <functional>

class QWidget;

// Popups of the menus that areas above the shell build, by class name. The
// runner shows the popup modally and tells whether it changed the database.
class PopupRegistry
{
public:
    using Runner = std::function<bool(const KelmPreferences& prefs, QWidget* parent)>;

    PopupRegistry() = delete;

    static void registerPopup(const QString& popupName, Runner runner);
    static bool isRegistered(const QString& popupName);
    // False when nothing is registered under the name.
    static bool run(const QString& popupName, const KelmPreferences& prefs, QWidget* parent);
};
