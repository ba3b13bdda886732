/*
 * Points the per-user environment variables at a fresh temporary folder. isolate() makes the
 * folder tree and exports it, and root() tells where it is; the static owner removes the tree at
 * exit.
 */
#include "support/TestUserFolders.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {
std::unique_ptr<QTemporaryDir>& folder()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}
} // namespace

void TestUserFolders::isolate(const char* programName)
{
    folder() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kelm-test-")
                                               + QString::fromLocal8Bit(programName)
                                               + QStringLiteral("-XXXXXX"));
    const QString base = folder()->path();
    const struct { const char* var; const char* sub; } vars[] = {
        {"HOME", "home"},
        {"XDG_DATA_HOME", "home/.local/share"},
        {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_CACHE_HOME", "home/.cache"},
        {"XDG_RUNTIME_DIR", "runtime"},
    };
    for (const auto& v : vars) {
        const QString path = QDir(base).filePath(QString::fromLatin1(v.sub));
        QDir().mkpath(path);
        // Owner-only access is what Qt expects of XDG_RUNTIME_DIR; the other folders get the same.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                        | QFileDevice::ExeOwner);
        qputenv(v.var, QFile::encodeName(path));
    }
}

QString TestUserFolders::root()
{
    // Empty until isolate() has run.
    return folder() ? folder()->path() : QString();
}
