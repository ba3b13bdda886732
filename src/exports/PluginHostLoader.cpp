#include "exports/PluginHostLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace {

QString& setFolderText()
{
    static QString folder;
    return folder;
}

} // namespace

QString PluginHostLoader::folder()
{
    const QString& set = setFolderText();
    return set.isEmpty() ? QCoreApplication::applicationDirPath() : set;
}

void PluginHostLoader::setFolder(const QString& folder)
{
    setFolderText() = folder;
}

QString PluginHostLoader::libraryPath(const QString& baseName)
{
    return QDir(folder()).filePath(QStringLiteral("lib") + baseName + QStringLiteral(".so"));
}

PluginHostLoader::Result PluginHostLoader::load(const QString& baseName)
{
    Result result;
    result.path = libraryPath(baseName);
    if (!QFileInfo(result.path).isFile()) {
        result.outcome = Outcome::Missing;
        return result;
    }
    // The loader goes with this scope; the library stays loaded.
    QPluginLoader loader(result.path);
    result.root = loader.instance();
    result.outcome = result.root ? Outcome::Loaded : Outcome::NotLoadable;
    return result;
}
