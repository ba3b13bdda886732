#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Records the messages logged while it exists (in every thread) and passes
// them on to the handler that was installed before the first one. Captures
// whose lives overlap (a new one made before the old one goes) share one
// record, and the handler goes when the last of them does.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList messages() const;
    int count(const QString& fragment) const;
    bool contains(const QString& fragment) const { return count(fragment) > 0; }
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text);
};
