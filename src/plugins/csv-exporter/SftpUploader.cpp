#include "plugins/csv-exporter/SftpUploader.h"

#include "plugins/csv-exporter/PelloryPrompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace pellory {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("PelloryPlugin", text);
}

struct Session
{
    ssh_session session = ssh_new();
    ~Session()
    {
        if (!session)
            return;
        if (ssh_is_connected(session))
            ssh_disconnect(session);
        ssh_free(session);
    }
    QString error() const { return QString::fromUtf8(ssh_get_error(session)); }
};

struct Sftp
{
    sftp_session sftp = nullptr;
    ~Sftp()
    {
        if (sftp)
            sftp_free(sftp);
    }
};

QString sftpReason(const Session& ssh, sftp_session sftp)
{
    QString reason = ssh.error();
    if (!reason.isEmpty())
        return reason;
    switch (sftp ? sftp_get_error(sftp) : SSH_FX_FAILURE) {
    case SSH_FX_NO_SUCH_FILE:
    case SSH_FX_NO_SUCH_PATH:
        return tr("No such file or directory");
    case SSH_FX_PERMISSION_DENIED:
        return tr("Permission denied");
    case SSH_FX_CONNECTION_LOST:
    case SSH_FX_NO_CONNECTION:
        return tr("Connection lost");
    default:
        return tr("The server reported a failure");
    }
}

// The server part of the address as typed: a host or address, or a URL.
QByteArray hostOf(const QString& url)
{
    const QString typed = url.trimmed();
    if (typed.contains(QLatin1String("://"))) {
        const QUrl parsed(typed, QUrl::TolerantMode);
        if (!parsed.host().isEmpty())
            return parsed.host().toUtf8();
    }
    return typed.toUtf8();
}

QString fingerprintOf(ssh_session session)
{
    ssh_key key = nullptr;
    if (ssh_get_server_publickey(session, &key) != SSH_OK)
        return QString();
    unsigned char* hash = nullptr;
    size_t length = 0;
    QString text;
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length) == 0) {
        char* printed = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length);
        if (printed)
            text = QString::fromLatin1(printed);
        ssh_string_free_char(printed);
        ssh_clean_pubkey_hash(&hash);
    }
    ssh_key_free(key);
    return text;
}

bool makePrivateFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::Append))
        return false;
    file.close();
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void removeRemote(ssh_session session, sftp_session sftp, const QByteArray& path)
{
    if (sftp && sftp_unlink(sftp, path.constData()) == SSH_OK)
        return;
    // The first channel may have died with the server's process (a file
    // size limit, for one): a fresh one removes the rest.
    Sftp fresh;
    fresh.sftp = sftp_new(session);
    if (fresh.sftp && sftp_init(fresh.sftp) == SSH_OK)
        sftp_unlink(fresh.sftp, path.constData());
}

} // namespace

SftpUploader::SftpUploader(PelloryPrompts& prompts, const QString& knownHostsPath)
    : prompts(prompts)
    , knownHostsPath(knownHostsPath)
{
}

void SftpUploader::setTimeouts(int login, int stall)
{
    loginMs = login;
    stallMs = stall;
}

QString SftpUploader::defaultKnownHostsPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("Pellory_known_hosts"));
}

QString SftpUploader::upload(const SftpSettings& target, const QString& localPath)
{
    const QString prefix = errorPrefix();
    QFile local(localPath);
    if (!local.open(QIODevice::ReadOnly))
        return prefix + local.errorString();
    const qint64 localSize = local.size();

    Session ssh;
    if (!ssh.session)
        return prefix + tr("No SSH session");
    const QByteArray host = hostOf(target.url);
    const QByteArray user = target.uname.toUtf8();
    const QByteArray knownHosts = QFile::encodeName(knownHostsPath);
    unsigned int port = unsigned(target.port);
    long timeout = long(loginMs) * 1000;
    long noSeconds = 0;
    bool noConfig = false;
    ssh_options_set(ssh.session, SSH_OPTIONS_PROCESS_CONFIG, &noConfig);
    if (ssh_options_set(ssh.session, SSH_OPTIONS_HOST, host.constData()) != SSH_OK
        || ssh_options_set(ssh.session, SSH_OPTIONS_PORT, &port) != SSH_OK
        || ssh_options_set(ssh.session, SSH_OPTIONS_USER, user.constData()) != SSH_OK
        || ssh_options_set(ssh.session, SSH_OPTIONS_KNOWNHOSTS, knownHosts.constData()) != SSH_OK
        || ssh_options_set(ssh.session, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, knownHosts.constData()) != SSH_OK
        || ssh_options_set(ssh.session, SSH_OPTIONS_TIMEOUT, &noSeconds) != SSH_OK
        || ssh_options_set(ssh.session, SSH_OPTIONS_TIMEOUT_USEC, &timeout) != SSH_OK)
        return prefix + ssh.error();

    if (ssh_connect(ssh.session) != SSH_OK)
        return prefix + ssh.error();

    // The server's key: a known one goes on, a changed one is refused and a
    // new one is stored only when the user says so.
    const QString shownHost = QString::fromUtf8(host);
    const QString fingerprint = fingerprintOf(ssh.session);
    switch (ssh_session_is_known_server(ssh.session)) {
    case SSH_KNOWN_HOSTS_OK:
        break;
    case SSH_KNOWN_HOSTS_CHANGED:
    case SSH_KNOWN_HOSTS_OTHER:
        return prefix
               + tr("The host key of %1 port %2 has changed (now %3). The connection is refused; if the server's "
                    "key was changed on purpose, remove its old entry from %4.")
                     .arg(shownHost)
                     .arg(target.port)
                     .arg(fingerprint, knownHostsPath);
    case SSH_KNOWN_HOSTS_NOT_FOUND:
    case SSH_KNOWN_HOSTS_UNKNOWN:
        if (fingerprint.isEmpty())
            return prefix + tr("The server sent no host key");
        if (!prompts.acceptHostKey(shownHost, target.port, fingerprint))
            return prefix + tr("The host key of %1 port %2 was not accepted").arg(shownHost).arg(target.port);
        if (!makePrivateFile(knownHostsPath) || ssh_session_update_known_hosts(ssh.session) != SSH_OK)
            return prefix + tr("Cannot store the host key in %1").arg(knownHostsPath);
        QFile::setPermissions(knownHostsPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        break;
    case SSH_KNOWN_HOSTS_ERROR:
    default:
        return prefix + ssh.error();
    }

    QByteArray password = target.password.toUtf8();
    const int auth = ssh_userauth_password(ssh.session, nullptr, password.constData());
    password.fill('\0');
    if (auth != SSH_AUTH_SUCCESS) {
        const QString reason = ssh.error();
        return prefix + (reason.isEmpty() ? tr("Login refused") : reason);
    }

    long stall = long(stallMs) * 1000;
    ssh_options_set(ssh.session, SSH_OPTIONS_TIMEOUT_USEC, &stall);

    Sftp sftp;
    sftp.sftp = sftp_new(ssh.session);
    if (!sftp.sftp || sftp_init(sftp.sftp) != SSH_OK)
        return prefix + sftpReason(ssh, sftp.sftp);

    QByteArray remotePath = QFileInfo(localPath).fileName().toUtf8();
    if (!target.remoteDir.isEmpty()) {
        const QByteArray folder = target.remoteDir.toUtf8();
        sftp_attributes attributes = sftp_stat(sftp.sftp, folder.constData());
        const bool isFolder = attributes && attributes->type == SSH_FILEXFER_TYPE_DIRECTORY;
        if (attributes)
            sftp_attributes_free(attributes);
        if (!isFolder)
            return prefix + tr("No remote directory %1").arg(target.remoteDir);
        remotePath = folder + '/' + remotePath;
    }

    sftp_file remote = sftp_open(sftp.sftp, remotePath.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                 S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
    if (!remote)
        return prefix + sftpReason(ssh, sftp.sftp);

    QString failure;
    QByteArray chunk;
    qint64 sent = 0;
    while (failure.isEmpty() && sent < localSize) {
        chunk = local.read(32 * 1024);
        if (chunk.isEmpty()) {
            failure = local.errorString();
            break;
        }
        const ssize_t written = sftp_write(remote, chunk.constData(), size_t(chunk.size()));
        if (written != chunk.size())
            failure = sftpReason(ssh, sftp.sftp);
        else
            sent += written;
    }
    const bool closed = sftp_close(remote) == SSH_NO_ERROR;
    if (failure.isEmpty() && !closed)
        failure = sftpReason(ssh, sftp.sftp);
    if (failure.isEmpty()) {
        sftp_attributes attributes = sftp_stat(sftp.sftp, remotePath.constData());
        if (!attributes) {
            failure = sftpReason(ssh, sftp.sftp);
        } else {
            if (qint64(attributes->size) != localSize)
                failure = tr("The server holds %1 of %2 bytes").arg(attributes->size).arg(localSize);
            sftp_attributes_free(attributes);
        }
    }
    if (failure.isEmpty())
        return QString();
    removeRemote(ssh.session, sftp.sftp, remotePath);
    return prefix + failure;
}

} // namespace pellory
