#pragma once

#include <QString>
#include <QtGlobal>

// The program's log: a message handler for every thread that writes each
// message as one line into a file of the log folder (UTF-8, LF line ends),
// echoes it to standard output, starts a new file when one grows past
// maxFileBytes and deletes the oldest log files while the folder holds more
// than maxDirBytes. One log per process; no instances.
class MessageLogger
{
public:
    static constexpr quint32 DefaultMaxFileBytes = 1048576;
    static constexpr quint32 DefaultMaxDirBytes = 20971520;

    MessageLogger() = delete;

    // Opens a new "Log_<stamp>.log" in dir (created when missing), installs
    // the handler and trims the folder.
    static void init(const QString& dir, quint32 maxFileBytes = DefaultMaxFileBytes,
                     quint32 maxDirBytes = DefaultMaxDirBytes);

    // The per-user log folder: <application data>/Logs/.
    static QString defaultDir();

    // init(defaultDir()) with the standard limits; called by the program entry.
    static void initDefault();

    // Restores the handler that init replaced and closes the file.
    static void close();

    static void messageHandler(QtMsgType type, const QMessageLogContext& context,
                               const QString& text);

    // Deletes the oldest log files of the folder while their total size
    // exceeds maxDirBytes. Files of other names are left alone.
    static void cleanLogDir();

    // Path of the open log file; empty when none is open.
    static QString currentFilePath();

    // Descriptor of the open log file, or -1. Safe to read inside a signal
    // handler (it is only ever used for one last write(2)).
    static int fileDescriptor();

    // True for names the logger gives its own files.
    static bool isLogFileName(const QString& fileName);
};
