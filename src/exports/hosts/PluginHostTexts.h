#pragma once

#include "exports/PluginHostLoader.h"

#include <QObject>
#include <QString>

// The three warnings of a host whose plug-in cannot be used, and the log
// line of a loaded one.
struct PluginHostTexts
{
    QString missing;
    QString notLoadable;
    QString wrongInterface;
};

// Loads `baseName` and casts its root object to the interface `T`. On a
// failure the matching warning is shown (title "KELM", no parent, modal)
// and null is returned.
template <class T>
T* loadPluginInterface(const QString& baseName, const PluginHostTexts& texts);

void showPluginHostWarning(const QString& text);
void logPluginLoaded(const QString& baseName);

template <class T>
T* loadPluginInterface(const QString& baseName, const PluginHostTexts& texts)
{
    const PluginHostLoader::Result loaded = PluginHostLoader::load(baseName);
    if (loaded.outcome == PluginHostLoader::Outcome::Missing) {
        showPluginHostWarning(texts.missing);
        return nullptr;
    }
    if (loaded.outcome != PluginHostLoader::Outcome::Loaded) {
        showPluginHostWarning(texts.notLoadable);
        return nullptr;
    }
    T* plugin = qobject_cast<T*>(loaded.root);
    if (!plugin) {
        showPluginHostWarning(texts.wrongInterface);
        return nullptr;
    }
    logPluginLoaded(baseName);
    return plugin;
}
