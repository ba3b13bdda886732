#include "core/MessageLogger.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

constexpr int kThreadFieldWidth = 16;
// Width of level, time, thread and separator: continuation lines start here.
constexpr int kIndent = 9 + 24 + kThreadFieldWidth + 3;

struct LoggerState
{
    QMutex mutex;
    QDir logDir;
    QFile logFile;
    quint32 maxFileBytes = MessageLogger::DefaultMaxFileBytes;
    quint32 maxDirBytes = MessageLogger::DefaultMaxDirBytes;
    QtMessageHandler previousHandler = nullptr;
    bool installed = false;
    bool hasDir = false;
};

// Never destroyed: threads and exit handlers may still log while static
// objects are being torn down.
LoggerState& state()
{
    static LoggerState* s = new LoggerState;
    return *s;
}

std::atomic<int> openDescriptor{-1};
thread_local bool insideHandler = false;

struct HandlerGuard
{
    HandlerGuard() { insideHandler = true; }
    ~HandlerGuard() { insideHandler = false; }
    HandlerGuard(const HandlerGuard&) = delete;
    HandlerGuard& operator=(const HandlerGuard&) = delete;
};

const char* levelWord(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "Debug    ";
    case QtInfoMsg:
        return "Info     ";
    case QtWarningMsg:
        return "Warning  ";
    case QtCriticalMsg:
        return "Critical ";
    case QtFatalMsg:
        return "Fatal    ";
    }
    return "Unknown  ";
}

QByteArray threadField()
{
    QByteArray name = QThread::currentThread()->objectName().toUtf8();
    if (name.size() < kThreadFieldWidth)
        name.append(kThreadFieldWidth - name.size(), ' ');
    return name;
}

QByteArray messageBody(const QString& text)
{
    QByteArray body = text.toUtf8();
    if (body.contains('\r'))
        body.replace('\r', QByteArray());
    if (body.contains('\n'))
        body.replace('\n', QByteArray("\n") + QByteArray(kIndent, ' '));
    return body;
}

// Opens a new file named prefix + stamp; a name already taken (two files
// within one millisecond) is appended to rather than truncated.
void openLogFileLocked(LoggerState& s, const QString& prefix)
{
    openDescriptor.store(-1);
    if (s.logFile.isOpen())
        s.logFile.close();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss_zzz"));
    s.logFile.setFileName(s.logDir.absoluteFilePath(prefix + stamp + QStringLiteral(".log")));
    if (s.logFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        openDescriptor.store(s.logFile.handle());
}

// Deletes the oldest log files while their total exceeds maxDirBytes. The
// open file is never deleted. Logs one line per removed file.
void removeOldFiles(const QString& dirPath, quint32 maxDirBytes, const QString& openFilePath)
{
    if (dirPath.isEmpty())
        return;
    QFileInfoList files;
    const QFileInfoList entries = QDir(dirPath).entryInfoList(QDir::Files, QDir::NoSort);
    for (const QFileInfo& info : entries) {
        if (MessageLogger::isLogFileName(info.fileName()))
            files.append(info);
    }
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime ta = a.lastModified();
        const QDateTime tb = b.lastModified();
        if (ta != tb)
            return ta < tb;
        // Same time: the stamp after "Log_" / "Log-" tells the order.
        const QString sa = a.fileName().mid(4);
        const QString sb = b.fileName().mid(4);
        return sa != sb ? sa < sb : a.fileName() < b.fileName();
    });

    qint64 total = 0;
    for (const QFileInfo& info : qAsConst(files))
        total += info.size();

    const QString openCanonical =
        openFilePath.isEmpty() ? QString() : QFileInfo(openFilePath).canonicalFilePath();
    for (const QFileInfo& info : qAsConst(files)) {
        if (total <= static_cast<qint64>(maxDirBytes))
            break;
        total -= info.size();
        const QString path = info.absoluteFilePath();
        if (!openCanonical.isEmpty() && info.canonicalFilePath() == openCanonical)
            continue;
        QFile::remove(path);
        qInfo() << "static void MessageLogger::cleanLogDir()" << "Removed old log file:" << path;
    }
}

void rollOverLocked(LoggerState& s)
{
    openLogFileLocked(s, QStringLiteral("Log-"));
    QByteArray notice = levelWord(QtInfoMsg);
    notice += QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH:mm:ss.zzz ")).toUtf8();
    notice += threadField();
    notice += " : Old log file was too large. Created new log file";
    if (s.logFile.isOpen()) {
        s.logFile.write(notice + '\n');
        s.logFile.flush();
    }
    // Raised inside the handler: this copy and those of the clean-up go to
    // standard error only.
    qInfo().noquote() << QString::fromUtf8(notice);
    removeOldFiles(s.logDir.absolutePath(), s.maxDirBytes,
                   s.logFile.isOpen() ? s.logFile.fileName() : QString());
}

} // namespace

void MessageLogger::init(const QString& dir, quint32 maxFileBytes, quint32 maxDirBytes)
{
    LoggerState& s = state();
    {
        QMutexLocker lock(&s.mutex);
        s.logDir = QDir(dir);
        s.hasDir = true;
        s.maxFileBytes = maxFileBytes;
        s.maxDirBytes = maxDirBytes;
        QDir().mkpath(s.logDir.absolutePath());
        openLogFileLocked(s, QStringLiteral("Log_"));
        if (!s.installed) {
            s.previousHandler = qInstallMessageHandler(&MessageLogger::messageHandler);
            s.installed = true;
        }
    }
    cleanLogDir();
}

QString MessageLogger::defaultDir()
{
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(appData).filePath(QStringLiteral("Logs")) + QLatin1Char('/');
}

void MessageLogger::initDefault()
{
    init(defaultDir(), DefaultMaxFileBytes, DefaultMaxDirBytes);
}

void MessageLogger::close()
{
    LoggerState& s = state();
    QMutexLocker lock(&s.mutex);
    if (s.installed) {
        qInstallMessageHandler(s.previousHandler);
        s.previousHandler = nullptr;
        s.installed = false;
    }
    openDescriptor.store(-1);
    if (s.logFile.isOpen())
        s.logFile.close();
}

void MessageLogger::messageHandler(QtMsgType type, const QMessageLogContext& context,
                                   const QString& text)
{
    Q_UNUSED(context);
    if (insideHandler) {
        const QByteArray raw = text.toUtf8() + '\n';
        std::fwrite(raw.constData(), 1, static_cast<size_t>(raw.size()), stderr);
        std::fflush(stderr);
        return;
    }
    HandlerGuard guard;

    QByteArray line = levelWord(type);
    line += QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz ")).toUtf8();
    line += threadField();
    line += " : ";
    line += messageBody(text);
    line += '\n';

    LoggerState& s = state();
    QMutexLocker lock(&s.mutex);
    if (s.logFile.isOpen()) {
        s.logFile.write(line);
        s.logFile.flush();
    }
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);

    if (s.logFile.isOpen() && s.logFile.size() > static_cast<qint64>(s.maxFileBytes))
        rollOverLocked(s);
}

void MessageLogger::cleanLogDir()
{
    LoggerState& s = state();
    QString dirPath;
    QString openPath;
    quint32 maxDirBytes = 0;
    {
        QMutexLocker lock(&s.mutex);
        if (!s.hasDir)
            return;
        dirPath = s.logDir.absolutePath();
        openPath = s.logFile.isOpen() ? s.logFile.fileName() : QString();
        maxDirBytes = s.maxDirBytes;
    }
    removeOldFiles(dirPath, maxDirBytes, openPath);
}

QString MessageLogger::currentFilePath()
{
    LoggerState& s = state();
    QMutexLocker lock(&s.mutex);
    return s.logFile.isOpen() ? s.logFile.fileName() : QString();
}

int MessageLogger::fileDescriptor()
{
    return openDescriptor.load();
}

bool MessageLogger::isLogFileName(const QString& fileName)
{
    static const QRegularExpression pattern(
        QStringLiteral("^Log[_-]\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}_\\d{3}\\.log$"));
    return pattern.match(fileName).hasMatch();
}
