#pragma once

#include "app/KelmPreferences_1_0_3.h"

#include <QString>

#include <functional>

class QWidget;

// The cable set-up guides of the calibration and validation dialogs, by
// class name, so that a dialog shows its guide without building on it and
// tests put a scripted guide in its place. A runner shows the guide modally
// and tells whether it ended with START.
class CalibrationGuides
{
public:
    using Runner = std::function<bool(const KelmPreferences& prefs, QWidget* parent, bool viewOnly)>;

    CalibrationGuides() = delete;

    // Replaces a runner of the same name; an empty runner removes it.
    static void registerGuide(const QString& guideName, Runner runner);
    static bool isRegistered(const QString& guideName);
    // Set-up mode (viewOnly false): true when the guide ended with START,
    // and true when no guide of that name is registered (nothing to show).
    // View-only mode: the guide's pages, always false.
    static bool run(const QString& guideName, const KelmPreferences& prefs, QWidget* parent, bool viewOnly);
};
