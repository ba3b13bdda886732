#pragma once

#include <QObject>
#include <QString>

// Finds and loads a plug-in library for a host. The library is never
// unloaded and its root object never deleted: a later load of the same file
// in the process gives the same object.
class PluginHostLoader
{
public:
    enum class Outcome { Loaded, Missing, NotLoadable };
    struct Result
    {
        Outcome outcome = Outcome::Missing;
        QObject* root = nullptr;
        QString path;
    };

    PluginHostLoader() = delete;

    // The folder of the plug-ins: the one set, else the program's folder.
    static QString folder();
    // An empty text goes back to the program's folder.
    static void setFolder(const QString& folder);
    // "lib<base>.so" in the folder.
    static QString libraryPath(const QString& baseName);
    static Result load(const QString& baseName);
};
