#include "ui/shell/RemoteControlLauncher.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

RemoteControlLauncher::RemoteControlLauncher(const QString& folder)
    : folder(folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder)
{
}

QString RemoteControlLauncher::programPath() const
{
    return QDir(folder).filePath(programName());
}

RemoteControlLauncher::Result RemoteControlLauncher::launch() const
{
    const QString program = programPath();
    if (!QFileInfo(program).isFile())
        return Result::Missing;
    if (!QProcess::startDetached(program, QStringList(), folder)) {
        qWarning().noquote() << Q_FUNC_INFO << "Failed to start" << program;
        return Result::Failed;
    }
    return Result::Started;
}
