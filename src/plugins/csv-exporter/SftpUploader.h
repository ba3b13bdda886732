#pragma once

#include "plugins/csv-exporter/SftpSettings.h"

#include <QString>

namespace pellory {

class PelloryPrompts;

// Uploads one file over SFTP (libssh): connects, checks the server's key
// against the plug-in's own known-hosts file, logs in with the password,
// enters the remote folder under the login folder when one is set, writes
// the file under its base name, closes and stats it. The upload counts only
// when every byte was written, the close succeeded and the remote size is
// the local one; otherwise the partial remote file is removed.
class SftpUploader
{
public:
    SftpUploader(PelloryPrompts& prompts, const QString& knownHostsPath);

    void setTimeouts(int loginMs, int stallMs);
    // Empty on success, else the reason after errorPrefix(). Never holds the
    // password.
    QString upload(const SftpSettings& target, const QString& localPath);

    static QString errorPrefix() { return QStringLiteral("Unable to connect to SFTP server (2): "); }
    static QString defaultKnownHostsPath();

private:
    PelloryPrompts& prompts;
    QString knownHostsPath;
    int loginMs = 30000;
    int stallMs = 10000;
};

} // namespace pellory
