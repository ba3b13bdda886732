/*
 * Runs a real sshd for tests, with its keys, configuration, scripts and logs in a temporary
 * folder. The first start() builds that folder and launch() then runs the server until its log
 * says it listens; later starts reuse the prepared files. The choices of a password account and an
 * instrument shell go into those files, so they must be made before the first start(). Files under
 * control/ are different: the session scripts read them at login, so they can change while the
 * server runs. Methods that fail in setup or launch leave the reason in error.
 */
#include "support/ssh/SshdFixture.h"

#include "support/LoopbackClaim.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Searches the system folders before PATH, because an ordinary user's PATH often lacks the sbin
// folders where sshd lives. The result is empty when neither search finds the program.
QString findProgram(const QString& name)
{
    const QString found = QStandardPaths::findExecutable(
        name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"), QStringLiteral("/usr/bin"),
               QStringLiteral("/usr/local/bin")});
    return found.isEmpty() ? QStandardPaths::findExecutable(name) : found;
}

// The server lies outside PATH, in a folder that differs between distributions, so the known
// places are tried in turn. An empty result means none of them has it.
QString findSftpServer()
{
    for (const char* path : {"/usr/lib/openssh/sftp-server", "/usr/libexec/openssh/sftp-server",
                             "/usr/libexec/sftp-server", "/usr/lib/ssh/sftp-server"}) {
        if (QFileInfo(QString::fromLatin1(path)).isExecutable())
            return QString::fromLatin1(path);
    }
    return QString();
}

// One operand of a bash script, in single quotes.
QString shellWord(const QString& text)
{
    // A single quote can't stand inside single quotes, so each one closes the word, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// A value of sshd_config, in double quotes.
QString configWord(const QString& text)
{
    // Nothing is escaped here, so the text must hold no double quote of its own.
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Replaces any earlier content, then sets the permissions. A short write counts as a failure, so
// callers can chain these calls with && and stop at the first file that fails.
bool writeFile(const QString& path, const QByteArray& content, QFileDevice::Permissions permissions)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool ok = out.write(content) == content.size();
    out.close();
    return ok && QFile::setPermissions(path, permissions);
}

const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QFileDevice::Permissions script = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                        | QFileDevice::ExeOther;

// The shell's loop: runs inside the mount namespace, started by the outer
// script with the controls in its environment and fd 8 open on the command
// record.
const char* const shellLoop = R"BASH(
prompt() {
    local dir=$PWD
    [ "$dir" = "$HOME" ] && dir='~'
    printf '%s@%s:%s# ' "${USER:-root}" "$KELM_SHELL_HOST" "$dir"
}
pause_after() {
    local fragment ms
    while IFS=$'\t' read -r fragment ms; do
        if [ -n "$fragment" ] && [[ "$1" == *"$fragment"* ]]; then
            sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
            return
        fi
    done <<< "$KELM_SHELL_DELAYS"
}
if [ -n "$KELM_SHELL_HANG" ]; then
    sleep 600
    exit 0
fi
prompt
while IFS= read -r line; do
    line=${line%$'\r'}
    printf '%s\n' "$line" >&8
    if [ "$line" = exit ]; then
        echo logout
        exit 0
    fi
    if [[ "$line" == *'&' ]]; then
        # Background commands outlive the session, as daemons do.
        (trap '' HUP; eval "$line") </dev/null
    else
        eval "$line" </dev/null
    fi
    pause_after "$line"
    prompt
done
)BASH";

// Template of the forced command; writeInstrumentShell() fills in the % markers. A request for
// sftp gets sftp-server behind the bind mounts, any other request gets the interactive loop. The
// control files, the command log and the loop's text are opened or read before the mounts: a
// fixture folder under /tmp can no longer be reached by its path once /tmp is covered. That is
// also why the loop travels as an argument and the log as fd 8.
const char* const outerShell = R"BASH(#!/bin/bash
# The root shell of a fake instrument (test fixture).
root=%ROOT%
unshare_args=(%UNSHARE%)
# /opt first: the fixture folder itself may lie under /tmp.
bind='if [ -d /opt ]; then mount --bind "$1/opt" /opt || exit 1; fi; mount --bind "$1/tmp" /tmp || exit 1'
case "$SSH_ORIGINAL_COMMAND" in
    internal-sftp|*sftp-server*)
        exec unshare "${unshare_args[@]}" /bin/bash -c "$bind"'; exec '%SFTP% kelmsftp "$root/instrument" ;;
esac
export KELM_SHELL_HOST=%HOST%
export KELM_SHELL_HANG=
[ -e "$root/control/hang-login" ] && KELM_SHELL_HANG=1
export KELM_SHELL_DELAYS="$(cat "$root/control/delays" 2>/dev/null)"
exec 8>>"$root/commands.log"
loop="$(cat "$root/shell-loop.bash")"
exec unshare "${unshare_args[@]}" /bin/bash -c "$bind"'; eval "$2"' kelmshell "$root/instrument" "$loop"
)BASH";

} // namespace

// Call before the first start(), which writes the account into the configuration. A non-empty name
// also makes start() demand root, openssl and unshare, and makes launch() run sshd in a mount
// namespace.
void SshdFixture::usePasswordAccount(const QString& account, const QString& password)
{
    accountName = account;
    accountPassword = password;
}

QString SshdFixture::accountHome() const
{
    return file(QStringLiteral("home"));
}

// The sftp wrapper script reads this file each time it starts, so a change holds for later sftp
// sessions and not for open ones. The number is in the units of the shell's ulimit -f; zero or
// less removes the limit. The control folder must exist, so call it after start().
void SshdFixture::setSftpFileSizeLimit(int blocks)
{
    const QString limit = file(QStringLiteral("control/sftp-fsize"));
    if (blocks > 0)
        writeFile(limit, QByteArray::number(blocks), ownerOnly);
    else
        QFile::remove(limit);
}

// Writes copies of the system's passwd and shadow files with one account added. launch() mounts
// them over the originals in sshd's own namespace, so the files of the machine stay unchanged.
bool SshdFixture::writePasswordAccount()
{
    const QString sftpServer = findSftpServer();
    if (sftpServer.isEmpty()) {
        error = QStringLiteral("no sftp-server program");
        return false;
    }
    QProcess hasher;
    hasher.start(findProgram(QStringLiteral("openssl")),
                 {QStringLiteral("passwd"), QStringLiteral("-6"), QStringLiteral("-stdin")});
    // The password goes in through standard input and so stays out of the process list. Closing
    // the channel afterwards tells openssl that no more input follows.
    hasher.write(accountPassword.toUtf8() + '\n');
    hasher.closeWriteChannel();
    if (!hasher.waitForFinished(30000) || hasher.exitCode() != 0) {
        error = QStringLiteral("openssl passwd failed");
        return false;
    }
    const QByteArray hash = hasher.readAllStandardOutput().trimmed();
    QFile passwd(QStringLiteral("/etc/passwd"));
    QFile shadow(QStringLiteral("/etc/shadow"));
    if (hash.isEmpty() || !passwd.open(QIODevice::ReadOnly) || !shadow.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read the account files");
        return false;
    }
    const QByteArray name = accountName.toUtf8();
    // The x in the password field sends the lookup to the shadow file, where the hash is. User and
    // group id are both 0, so the account has root's rights under another name.
    const QByteArray passwdText = passwd.readAll() + name + ":x:0:0:Kelm test account:"
                                  + QFile::encodeName(accountHome()) + ":/bin/sh\n";
    const QByteArray shadowText = shadow.readAll() + name + ':' + hash + ":19000:0:99999:7:::\n";
    // A missing limit file gives an empty limit and ulimit is skipped. Otherwise the limit is set
    // first and passes to sftp-server through exec. Both paths go in with one arg() call, so a %
    // sequence in the first is not taken for a marker of the second.
    const QString wrapper = QStringLiteral("#!/bin/sh\n"
                                           "limit=$(cat %1 2>/dev/null)\n"
                                           "[ -n \"$limit\" ] && ulimit -f \"$limit\"\n"
                                           "exec %2\n")
                                .arg(shellWord(file(QStringLiteral("control/sftp-fsize"))), shellWord(sftpServer));
    return QDir(rootFolder()).mkpath(QStringLiteral("home"))
           && writeFile(file(QStringLiteral("passwd")), passwdText,
                        ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther)
           && writeFile(file(QStringLiteral("shadow")), shadowText, ownerOnly)
           && writeFile(file(QStringLiteral("sftp-limited.sh")), wrapper.toUtf8(), script);
}

SshdFixture::SshdFixture(const QString& address, quint16 port)
    : address(address)
    , portNumber(port)
{
    // Another suite in this network namespace may hold the address: the
    // server then listens on the next free one, which host() tells.
    if (LoopbackClaim::claimable(address)) {
        // An empty answer keeps the requested address without a claim; addressClaimed then stays
        // false and the destructor releases nothing.
        const QString claimed = LoopbackClaim::forListening(address);
        if (!claimed.isEmpty()) {
            this->address = claimed;
            addressClaimed = true;
        }
    }
    // A user id without a passwd entry, as containers may have, leaves the name empty, and start()
    // then returns Unavailable.
    if (const passwd* entry = ::getpwuid(::geteuid()))
        userName = QString::fromLocal8Bit(entry->pw_name);
}

// The server stops before the address is released, so that the next claimant doesn't meet a port
// still in use.
SshdFixture::~SshdFixture()
{
    stop();
    if (addressClaimed)
        LoopbackClaim::release(address);
}

// Call before the first start(): the forced command and its scripts are written only while the
// folder is being prepared.
void SshdFixture::useInstrumentShell(const QString& host)
{
    instrumentShell = true;
    promptHost = host;
}

QString SshdFixture::rootFolder() const
{
    return folder ? folder->path() : QString();
}

// Meaningful only after start() has made the folder. Before that rootFolder() is empty and the
// name resolves against the current directory.
QString SshdFixture::file(const QString& name) const
{
    return QDir(rootFolder()).filePath(name);
}

QString SshdFixture::clientKeyPath() const
{
    return file(QStringLiteral("client_key"));
}

QString SshdFixture::clientPpkPath() const
{
    return file(QStringLiteral("client_key.ppk"));
}

QByteArray SshdFixture::clientPublicKey() const
{
    QFile in(file(QStringLiteral("client_key.pub")));
    return in.open(QIODevice::ReadOnly) ? in.readAll().trimmed() : QByteArray();
}

// Works on a running server, since sshd reads this file at each login. Trimming and adding one
// newline keeps the rule of one key per line, whether or not the caller's text ended in a newline.
bool SshdFixture::authorizeKey(const QByteArray& publicKeyLine)
{
    QFile out(file(QStringLiteral("authorized_keys")));
    const QByteArray line = publicKeyLine.trimmed() + '\n';
    return out.open(QIODevice::Append) && out.write(line) == line.size();
}

QString SshdFixture::hostPublicKeyPath() const
{
    return file(QStringLiteral("ssh_host_ed25519_key.pub"));
}

QString SshdFixture::hostKeyFingerprint() const
{
    QFile in(hostPublicKeyPath());
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    // The line holds key type, base64 data and comment, so the data is field 1. Its SHA-256 hash
    // has 32 bytes, which makes 44 base64 characters; without the padding sign 43 remain, the form
    // in which OpenSSH shows fingerprints.
    const QList<QByteArray> fields = in.readAll().simplified().split(' ');
    if (fields.size() < 2)
        return QString();
    const QByteArray blob = QByteArray::fromBase64(fields.at(1));
    return QStringLiteral("SHA256:")
           + QString::fromLatin1(QCryptographicHash::hash(blob, QCryptographicHash::Sha256)
                                     .toBase64(QByteArray::OmitTrailingEquals));
}

QString SshdFixture::serverLog() const
{
    QFile in(file(QStringLiteral("sshd.log")));
    return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

// Maps a path as a session sees it to the file behind it: /tmp/a is instrument/tmp/a in the
// fixture folder. This fits /tmp and /opt, the folders the session has mounted over.
QString SshdFixture::instrumentPath(const QString& path) const
{
    return file(QStringLiteral("instrument")) + QDir::cleanPath(QLatin1Char('/') + path);
}

// Adds a pause between a command that contains the fragment and the next prompt; 1500 ms becomes a
// sleep of 1.500 seconds. The first matching entry wins, so a later call can't override an earlier
// one for the same fragment. Sessions read the list at login, so open ones don't notice. The
// fragment must hold no tab or newline, which separate the fields and entries.
void SshdFixture::setCommandDelay(const QString& fragment, int ms)
{
    QFile out(file(QStringLiteral("control/delays")));
    if (out.open(QIODevice::Append))
        out.write(fragment.toUtf8() + '\t' + QByteArray::number(ms) + '\n');
}

// The file's mere presence is the signal. A session that begins while it exists sleeps without
// showing a prompt; sessions already past login go on as before.
void SshdFixture::setLoginHang(bool hang)
{
    const QString flag = file(QStringLiteral("control/hang-login"));
    if (hang)
        writeFile(flag, QByteArray(), ownerOnly);
    else
        QFile::remove(flag);
}

// Lists the lines the instrument shell received, each logged before it ran. The log is only
// appended to, so it spans all sessions and server restarts of this fixture.
QStringList SshdFixture::shellCommands() const
{
    QFile in(file(QStringLiteral("commands.log")));
    if (!in.open(QIODevice::ReadOnly))
        return QStringList();
    QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    // The final newline yields one empty entry at the end, which is no command. Blank lines that
    // were really sent stay in the list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Runs a tool to its end, with up to 10 seconds to start and 30 to finish. Standard input is
// closed, so a tool that asks a question gets end of input and doesn't wait. The output, errors
// included, is handed back on failure too.
bool SshdFixture::run(const QString& program, const QStringList& arguments, QString* output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.closeWriteChannel();
    const bool finished = process.waitForStarted(10000) && process.waitForFinished(30000);
    const QString text = QString::fromLocal8Bit(process.readAll());
    if (output)
        *output = text;
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = QFileInfo(program).fileName() + QStringLiteral(" failed: ") + text.trimmed();
        return false;
    }
    return true;
}

bool SshdFixture::makeHostKey()
{
    const QString key = file(QStringLiteral("ssh_host_ed25519_key"));
    // ssh-keygen asks before it overwrites a key, and run() gives it no input to answer with, so
    // the old pair has to go first.
    QFile::remove(key);
    QFile::remove(key + QStringLiteral(".pub"));
    return run(findProgram(QStringLiteral("ssh-keygen")),
               {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"),
                QString(), QStringLiteral("-C"), QStringLiteral("kelm-test-host"), QStringLiteral("-f"), key});
}

// Without a password account, only the current user may log in, and only by key; prohibit-password
// still allows that when the tests run as root. StrictModes is off because sshd would otherwise
// object to a folder above authorized_keys that others can write to, as /tmp is.
bool SshdFixture::writeConfig()
{
    QStringList lines{
        QStringLiteral("ListenAddress %1").arg(address),
        QStringLiteral("Port %1").arg(portNumber),
        QStringLiteral("HostKey %1").arg(configWord(file(QStringLiteral("ssh_host_ed25519_key")))),
        QStringLiteral("PidFile %1").arg(configWord(file(QStringLiteral("sshd.pid")))),
        QStringLiteral("AuthorizedKeysFile %1").arg(configWord(file(QStringLiteral("authorized_keys")))),
        QStringLiteral("StrictModes no"),
        QStringLiteral("PubkeyAuthentication yes"),
        QStringLiteral("PasswordAuthentication %1").arg(accountName.isEmpty() ? "no" : "yes"),
        QStringLiteral("PermitEmptyPasswords no"),
        QStringLiteral("KbdInteractiveAuthentication no"),
        QStringLiteral("HostbasedAuthentication no"),
        // The test account has uid 0.
        QStringLiteral("PermitRootLogin %1").arg(accountName.isEmpty() ? "prohibit-password" : "yes"),
        QStringLiteral("AllowUsers %1 %2").arg(userName, accountName).trimmed(),
        QStringLiteral("UsePAM no"),
        QStringLiteral("UseDNS no"),
        QStringLiteral("PrintMotd no"),
        QStringLiteral("PrintLastLog no"),
        QStringLiteral("X11Forwarding no"),
        QStringLiteral("AllowTcpForwarding no"),
        QStringLiteral("AllowAgentForwarding no"),
        // sshd takes the quotes off a subsystem's command before its shell
        // runs it: the shell gets a word of its own inside them.
        QStringLiteral("Subsystem sftp %1")
            .arg(accountName.isEmpty() ? QStringLiteral("internal-sftp")
                                       : configWord(shellWord(file(QStringLiteral("sftp-limited.sh"))))),
        QStringLiteral("LogLevel INFO"),
        // bash started by sshd reads the account's ~/.bashrc unless it
        // believes it is nested: the sessions start without it.
        QStringLiteral("SetEnv SHLVL=1"),
    };
    // A forced command replaces sftp requests as well, so the script itself has to tell them apart
    // by SSH_ORIGINAL_COMMAND.
    if (instrumentShell)
        lines << QStringLiteral("ForceCommand %1").arg(configWord(file(QStringLiteral("instrument-shell.bash"))));
    return writeFile(file(QStringLiteral("sshd_config")), lines.join(QLatin1Char('\n')).toUtf8() + '\n', ownerOnly);
}

bool SshdFixture::writeInstrumentShell()
{
    const QString sftpServer = findSftpServer();
    if (sftpServer.isEmpty()) {
        error = QStringLiteral("no sftp-server program");
        return false;
    }
    QStringList unshareArgs{QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private")};
    // An ordinary user may mount only inside a user namespace where he is mapped to root; this
    // option creates one.
    if (::geteuid() != 0)
        unshareArgs << QStringLiteral("--map-root-user");
    QString outer = QString::fromUtf8(outerShell);
    outer.replace(QStringLiteral("%ROOT%"), shellWord(rootFolder()));
    outer.replace(QStringLiteral("%UNSHARE%"), unshareArgs.join(QLatin1Char(' ')));
    outer.replace(QStringLiteral("%SFTP%"), shellWord(sftpServer));
    outer.replace(QStringLiteral("%HOST%"), shellWord(promptHost));
    const QDir root(rootFolder());
    // Both folders must exist before a session starts, as they are the sources of its bind mounts.
    return root.mkpath(QStringLiteral("instrument/tmp")) && root.mkpath(QStringLiteral("instrument/opt/bin"))
           && writeFile(file(QStringLiteral("shell-loop.bash")), shellLoop, script)
           && writeFile(file(QStringLiteral("instrument-shell.bash")), outer.toUtf8(), script);
}

// Does nothing when the server already runs. Unavailable stands for something the machine lacks,
// such as a tool, root rights or a free port; Failed means that a step of the setup itself went
// wrong. After a failed preparation prepared stays false, so the next call begins again with a new
// folder.
SshdFixture::Start SshdFixture::start()
{
    if (isRunning())
        return Start::Started;
    error.clear();
    if (!prepared) {
        for (const char* tool : {"sshd", "ssh-keygen", "puttygen"}) {
            if (findProgram(QString::fromLatin1(tool)).isEmpty()) {
                error = QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
                return Start::Unavailable;
            }
        }
        if (!accountName.isEmpty() && (::geteuid() != 0 || findProgram(QStringLiteral("openssl")).isEmpty()
                                       || findProgram(QStringLiteral("unshare")).isEmpty())) {
            error = QStringLiteral("a password account needs root, openssl and unshare");
            return Start::Unavailable;
        }
        if (userName.isEmpty()) {
            error = QStringLiteral("the current user has no name");
            return Start::Unavailable;
        }
        folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kelm-sshd-XXXXXX"));
        if (!folder->isValid()) {
            error = QStringLiteral("no fixture folder");
            return Start::Failed;
        }
        const QString key = clientKeyPath();
        // The order matters, and the chain stops at the first failure: the client key must exist
        // before puttygen can convert it and before its public half can go into authorized_keys.
        if (!QDir(rootFolder()).mkpath(QStringLiteral("control")) || !makeHostKey()
            || !run(findProgram(QStringLiteral("ssh-keygen")),
                    {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"),
                     QString(), QStringLiteral("-C"), QStringLiteral("kelm-test-client"), QStringLiteral("-f"),
                     key})
            || !run(findProgram(QStringLiteral("puttygen")),
                    {key, QStringLiteral("-O"), QStringLiteral("private"), QStringLiteral("-o"), clientPpkPath()})
            || !QFile::setPermissions(clientPpkPath(), ownerOnly)
            || !writeFile(file(QStringLiteral("authorized_keys")), clientPublicKey() + '\n', ownerOnly)
            || !writeConfig())
            return Start::Failed;
        if (!accountName.isEmpty() && !writePasswordAccount())
            return Start::Failed;
        if (instrumentShell) {
            if (!writeInstrumentShell())
                return Start::Failed;
            // Tries a namespace with the same options the session script will use. A system that
            // forbids them is reported here as Unavailable, and not later as a login that breaks
            // off.
            QStringList check{QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private")};
            if (::geteuid() != 0)
                check << QStringLiteral("--map-root-user");
            check << QStringLiteral("/bin/true");
            if (!run(findProgram(QStringLiteral("unshare")), check)) {
                error = QStringLiteral("the instrument shell needs a mount namespace: ") + error;
                return Start::Unavailable;
            }
        }
        prepared = true;
    }
    return launch();
}

// Starts sshd from the files already prepared and returns once it listens. Both start() and
// regenerateHostKey() come through here, so nothing in it may depend on a first run.
SshdFixture::Start SshdFixture::launch()
{
    // sshd run by root wants its privilege-separation folder.
    if (::geteuid() == 0 && !QFileInfo::exists(QStringLiteral("/run/sshd")))
        QDir().mkpath(QStringLiteral("/run/sshd"));

    const QString log = file(QStringLiteral("sshd.log"));
    // A log left from an earlier run would still hold the listening line and make the wait below
    // end too early.
    QFile::remove(log);
    server = std::make_unique<QProcess>();
    server->setStandardOutputFile(log);
    server->setStandardErrorFile(log, QIODevice::Append);
    server->setStandardInputFile(QProcess::nullDevice());
    // -D keeps sshd in the foreground, so that the QProcess follows the server itself; -e sends
    // its messages to standard error and thereby into the log file.
    const QStringList serverArguments{QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"),
                                      file(QStringLiteral("sshd_config"))};
    if (accountName.isEmpty()) {
        server->start(findProgram(QStringLiteral("sshd")), serverArguments);
    } else {
        // The account files of the namespace; unshare and sh exec, so the
        // process is sshd's own.
        server->start(findProgram(QStringLiteral("unshare")),
                      QStringList{QStringLiteral("--mount"), QStringLiteral("--propagation"),
                                  QStringLiteral("private"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                  QStringLiteral("mount --bind \"$1\" /etc/passwd && mount --bind \"$2\" /etc/shadow "
                                                 "&& shift 2 && exec \"$@\""),
                                  QStringLiteral("kelmsshd"), file(QStringLiteral("passwd")),
                                  file(QStringLiteral("shadow")), findProgram(QStringLiteral("sshd"))}
                          + serverArguments);
    }
    if (!server->waitForStarted(10000)) {
        error = QStringLiteral("sshd does not start: ") + server->errorString();
        server.reset();
        return Start::Unavailable;
    }
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        const QString text = serverLog();
        if (text.contains(QLatin1String("Server listening on")))
            return Start::Started;
        // This wait is both the 20 ms pause between two looks at the log and the check for an
        // early exit.
        if (server->waitForFinished(20)) {
            error = QStringLiteral("sshd stopped (%1 %2): ")
                        .arg(server->exitStatus() == QProcess::NormalExit ? QStringLiteral("exit") : QStringLiteral("signal"))
                        .arg(server->exitCode())
                    + text.trimmed();
            server.reset();
            // An address or port that can't be bound is a matter of the machine and gives
            // Unavailable; any other early exit gives Failed.
            const bool cannotBind = text.contains(QLatin1String("Bind to port"))
                                    || text.contains(QLatin1String("Cannot bind"))
                                    || text.contains(QLatin1String("Address already in use"));
            return cannotBind ? Start::Unavailable : Start::Failed;
        }
    }
    error = QStringLiteral("sshd does not listen: ") + serverLog().trimmed();
    // After 15 seconds without the listening line the process is ended, so a failed launch leaves
    // no server behind.
    stop();
    return Start::Failed;
}

// Asks sshd to end and kills it if it is still there after 5 seconds. Without a server it does
// nothing, so repeated calls are fine. The folder and the log remain for a later start().
void SshdFixture::stop()
{
    if (!server)
        return;
    server->terminate();
    if (!server->waitForFinished(5000)) {
        server->kill();
        server->waitForFinished(5000);
    }
    server.reset();
}

bool SshdFixture::isRunning() const
{
    return server && server->state() == QProcess::Running;
}

// sshd loads its host key at startup, so a new key needs a restart. The server comes back on the
// same address and port, but only if it was running before. If no key can be made it stays
// stopped. Call it after start(), which creates the folder for the key.
bool SshdFixture::regenerateHostKey()
{
    const bool wasRunning = isRunning();
    stop();
    if (!makeHostKey())
        return false;
    return !wasRunning || launch() == Start::Started;
}
