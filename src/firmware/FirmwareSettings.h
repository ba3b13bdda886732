#pragma once

#include <QString>
#include <QtGlobal>

// The installation's firmware-update settings: the plink and psftp programs,
// the SSH key file (PuTTY .ppk, used where it is), the SSH user and port, the
// instruments' host name in their root shell prompt, the folder of the
// firmware packages, the known-hosts file and the password of the password
// updater. fromEnvironment() reads the KELM_FW_* variables; tests build their
// own. The repository holds no password, and the password is never logged
// or shown.
class FirmwareSettings
{
public:
    static constexpr const char* plinkVariable = "KELM_FW_PLINK";
    static constexpr const char* psftpVariable = "KELM_FW_PSFTP";
    static constexpr const char* keyFileVariable = "KELM_FW_KEY_FILE";
    static constexpr const char* userVariable = "KELM_FW_SSH_USER";
    static constexpr const char* portVariable = "KELM_FW_SSH_PORT";
    static constexpr const char* promptHostVariable = "KELM_FW_PROMPT_HOST";
    static constexpr const char* packageFolderVariable = "KELM_FW_PACKAGE_DIR";
    static constexpr const char* knownHostsVariable = "KELM_FW_KNOWN_HOSTS";
    static constexpr const char* passwordVariable = "KELM_FW_PASSWORD";

    static FirmwareSettings fromEnvironment();

    // "firmware" beside the executable.
    static QString defaultPackageFolder();
    // "firmware_known_hosts" in the per-user application-data folder.
    static QString defaultKnownHostsFile();
    static QString defaultPromptHost() { return QStringLiteral("kelm-som"); }

    // The program to run: the configured one (a path, or a name looked up
    // beside the executable and on PATH), else `name` looked up the same
    // way. Empty when nothing executable is found.
    static QString findTool(const QString& configured, const QString& name);
    QString plinkPath() const { return findTool(plinkProgram, QStringLiteral("plink")); }
    QString psftpPath() const { return findTool(psftpProgram, QStringLiteral("psftp")); }

    // user@host: the root shell prompt up to its folder.
    QString rootPrompt() const;

    // The installed file of a package named by a resource path
    // (":/Vorel/build/release/VorelSomPackage.tar.gz" gives
    // <packageFolder>/VorelSomPackage.tar.gz).
    QString packageFile(const QString& resourcePath) const;

    QString plinkProgram;
    QString psftpProgram;
    QString keyFile;
    QString sshUser = QStringLiteral("root");
    quint16 sshPort = 22;
    QString promptHost = defaultPromptHost();
    QString packageFolder;
    QString knownHostsFile;
    QString password;
};
