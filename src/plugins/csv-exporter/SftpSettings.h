#pragma once

#include <QString>

namespace pellory {

// The SFTP part of the exporter's settings. The password is in clear only
// here, in memory.
struct SftpSettings
{
    bool enable = false;
    QString url;
    int port = 0;
    QString remoteDir;
    QString uname;
    QString password;

    bool operator==(const SftpSettings& other) const
    {
        return enable == other.enable && url == other.url && port == other.port && remoteDir == other.remoteDir
               && uname == other.uname && password == other.password;
    }
};

} // namespace pellory
