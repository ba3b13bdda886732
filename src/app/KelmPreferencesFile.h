#pragma once

#include "app/KelmPreferences_1_0_3.h"
#include "core/ErrorCodeString.h"

#include <QString>

// Reading and writing of userPrefs.json. Writes replace the file
// atomically, so a failed write leaves the old file as it was.
class KelmPreferencesFile
{
public:
    KelmPreferencesFile() = delete;

    // "userPrefs.json" in the per-user application-data folder.
    static QString defaultPath();

    // The preferences of the file; the defaults when it is missing,
    // unreadable, not a JSON object or repeats a key in an object.
    static KelmPreferences read(const QString& path);

    // The indented JSON text of the preferences; code 0, or 1 with the
    // reason when the file could not be written.
    static ErrorCodeString write(const QString& path, const KelmPreferences& prefs);

    // Writes only when the file's preferences differ from `prefs`;
    // `written` tells whether it did.
    static ErrorCodeString writeIfChanged(const QString& path, const KelmPreferences& prefs,
                                          bool* written = nullptr);
};
