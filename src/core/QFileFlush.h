#pragma once

#include "core/ErrorCodeString.h"

#include <QByteArray>
#include <QFile>

// A file that keeps the text a write did not take and writes it again later,
// reopening the file for appending when a write falls short or the file was
// closed. Writes bypass QFile's buffer so that the count a write returns is
// what reached the file and only the rest is retried.
class QFileFlush : public QFile
{
    Q_OBJECT

public:
    QFileFlush();
    explicit QFileFlush(const QString& name);
    explicit QFileFlush(QObject* parent);
    QFileFlush(const QString& name, QObject* parent);
    ~QFileFlush() override;

    // Opens unbuffered (whatever the mode asks) so short writes are exact.
    bool open(OpenMode mode) override;

    // Appends the text (UTF-8) to what is pending and writes it. Code 0 when
    // everything pending is written and flushed, else 1300 + the file error
    // with the device's error text; unwritten text stays pending.
    ErrorCodeString writeText(const QString& text);

    // Writes pending text first; text that still cannot be written is
    // reported as a warning.
    void close() override;

    const QByteArray& pendingText() const { return pending; }

private:
    ErrorCodeString writePending();
    ErrorCodeString errorResult() const;
    bool reopenForAppend();
    void writePendingBeforeClose(const char* caller);

    QByteArray pending;
};
