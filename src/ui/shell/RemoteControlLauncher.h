#pragma once

#include <QString>

// Starts the remote-control tool Kelmremote, a program of its own beside the
// main program, detached, without arguments and in its own folder.
class RemoteControlLauncher
{
public:
    enum class Result { Started, Missing, Failed };

    // folder: where the tool lives; the program's own folder by default.
    explicit RemoteControlLauncher(const QString& folder = QString());

    static QString programName() { return QStringLiteral("Kelmremote"); }
    QString programPath() const;
    Result launch() const;

private:
    QString folder;
};
