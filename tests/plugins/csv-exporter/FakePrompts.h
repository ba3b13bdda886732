#pragma once

#include "plugins/csv-exporter/PelloryPrompts.h"

#include <QStringList>

// Answers the exporter's popups for tests and records what they showed.
class FakePrompts : public pellory::PelloryPrompts
{
public:
    void warning(QWidget*, const QString& title, const QString& text) override
    {
        warnings << title + QStringLiteral(": ") + text;
    }
    void information(QWidget*, const QString& title, const QString& text) override
    {
        informations << title + QStringLiteral(": ") + text;
    }
    void notice(const QString& title, const QString& text) override
    {
        notices << title + QStringLiteral(": ") + text;
    }
    QString existingDirectory(const QString& caption) override
    {
        directoryCaptions << caption;
        return directoryAnswer;
    }
    bool acceptHostKey(const QString& host, int port, const QString& fingerprint) override
    {
        hostKeyQuestions << QStringLiteral("%1 %2 %3").arg(host).arg(port).arg(fingerprint);
        return acceptKeys;
    }

    QStringList warnings;
    QStringList informations;
    QStringList notices;
    QStringList directoryCaptions;
    QString directoryAnswer;
    QStringList hostKeyQuestions;
    bool acceptKeys = true;
};
