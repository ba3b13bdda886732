#pragma once

#include "database/DatabaseHandle.h"
#include "support/OtherWriter.h"

#include <QByteArray>
#include <QDateTime>
#include <QProcess>
#include <QString>
#include <QThread>
#include <QtGlobal>

// Another program (OtherWriter) that takes the file at once, or at the first
// stamp the window's thread asks for (DatabaseHandle::setStampClock), that
// is in the middle of a step that found the file writable a moment before.
// It lets go at finish() or when destroyed.
class OtherWriterHold
{
public:
    OtherWriterHold(const QString& path, const QByteArray& begin)
        : path(path)
        , begin(begin)
    {
    }
    ~OtherWriterHold() { finish(); }
    OtherWriterHold(const OtherWriterHold&) = delete;
    OtherWriterHold& operator=(const OtherWriterHold&) = delete;

    // Holds now; false where python3 with sqlite3 cannot.
    bool holdNow()
    {
        started_ = true;
        OtherWriter::start(process, path, begin.constData(), QStringLiteral("tool"));
        return OtherWriter::held(process);
    }

    void holdAtFirstStamp()
    {
        QThread* window = QThread::currentThread();
        DatabaseHandle::setStampClock([this, window] {
            if (!started_ && QThread::currentThread() == window && !holdNow())
                qWarning("python3 with sqlite3 cannot hold the database here");
            return QDateTime::currentDateTimeUtc();
        });
    }

    bool started() const { return started_; }

    void finish()
    {
        DatabaseHandle::setStampClock({});
        OtherWriter::finish(process);
    }

private:
    const QString path;
    const QByteArray begin;
    QProcess process;
    bool started_ = false;
};
