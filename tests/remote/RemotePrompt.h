#pragma once

#include "remote/ui/MessagePrompt.h"

#include <QStringList>

// Records the boxes the tool would open, and installs itself while it lives.
class RemotePrompt : public kelmremote::MessagePrompt
{
public:
    RemotePrompt() { install(this); }
    ~RemotePrompt() override { install(nullptr); }

    void critical(QWidget*, const QString& title, const QString& text) override
    {
        boxes.append(QStringLiteral("critical|") + title + QLatin1Char('|') + text);
    }
    void warning(QWidget*, const QString& title, const QString& text) override
    {
        boxes.append(QStringLiteral("warning|") + title + QLatin1Char('|') + text);
    }

    QStringList boxes;
};
