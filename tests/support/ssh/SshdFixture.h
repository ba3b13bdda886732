#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;
class QTemporaryDir;

// An OpenSSH server of its own for tests: /usr/sbin/sshd -D -e with its own
// configuration, host key and folder, on a loopback address and port of the
// test's block. Only public-key logins: the test account is the current
// user (an sshd run by root can log in root; one run by another user only
// that user), with a client key pair made here and also converted to
// PuTTY's .ppk. The sftp subsystem is internal-sftp.
//
// With the instrument shell, every login runs a fake instrument's root
// shell instead of the user's: it prints "<user>@<host>:<folder># " prompts,
// runs each line it reads for real with /tmp and /opt bound to the
// fixture's private folders (a mount namespace of its own), answers "exit"
// with "logout", records the lines, and can be told to delay or hang. SFTP
// sessions see the same private /tmp and /opt.
//
// With a password account, the server runs in a mount namespace of its own
// whose /etc/passwd and /etc/shadow also hold a test account (uid 0, its
// home in the fixture's folder) that logs in with a password; its sftp
// subsystem is sftp-server under an optional file-size limit. This needs
// root.
//
// The server stops in the destructor.
class SshdFixture
{
public:
    enum class Start { Started, Unavailable, Failed };

    SshdFixture(const QString& address, quint16 port);
    ~SshdFixture();
    SshdFixture(const SshdFixture&) = delete;
    SshdFixture& operator=(const SshdFixture&) = delete;

    // Before start(): logins run the fake instrument shell with this host
    // name in the prompt.
    void useInstrumentShell(const QString& promptHost);

    // Before start(): the test account and its password.
    void usePasswordAccount(const QString& account, const QString& password);
    // The account's login folder.
    QString accountHome() const;
    // SFTP sessions from now on run under this file-size limit, in blocks of
    // 512 bytes (ulimit -f); 0 lifts it.
    void setSftpFileSizeLimit(int blocks);

    // Unavailable: sshd or a key tool is missing, the address cannot be
    // bound, or the instrument shell cannot have its private folders here.
    // errorText() says why.
    Start start();
    void stop();
    bool isRunning() const;
    QString errorText() const { return error; }

    // A new host key; a running server restarts with it.
    bool regenerateHostKey();

    QString host() const { return address; }
    quint16 port() const { return portNumber; }
    QString user() const { return userName; }
    QString rootFolder() const;
    QString clientKeyPath() const;  // OpenSSH private key, 0600
    QString clientPpkPath() const;  // the same key for PuTTY
    QByteArray clientPublicKey() const;
    // Lets another client key log in too (one OpenSSH public-key line).
    bool authorizeKey(const QByteArray& publicKeyLine);
    QString hostPublicKeyPath() const;
    // "SHA256:" and the unpadded Base64 SHA-256 of the host key.
    QString hostKeyFingerprint() const;
    QString serverLog() const;

    // The instrument's side of an absolute path ("/tmp" gives the private
    // folder that the shell and SFTP sessions see as /tmp).
    QString instrumentPath(const QString& path) const;
    // After the next login, a line holding `fragment` is followed by a
    // pause of `ms` before the prompt.
    void setCommandDelay(const QString& fragment, int ms);
    // Logins made from now on never show a prompt.
    void setLoginHang(bool hang);
    // The lines the instrument shells read, in order.
    QStringList shellCommands() const;

private:
    bool run(const QString& program, const QStringList& arguments, QString* output = nullptr);
    bool makeHostKey();
    bool writeConfig();
    bool writeInstrumentShell();
    bool writePasswordAccount();
    Start launch();
    QString file(const QString& name) const;

    QString address;
    bool addressClaimed = false; // let go with the fixture
    quint16 portNumber;
    QString userName;
    QString promptHost;
    bool instrumentShell = false;
    QString accountName;
    QString accountPassword;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<QProcess> server;
    bool prepared = false;
    QString error;
};
