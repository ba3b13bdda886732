#pragma once

#include "plugins/csv-exporter/PelloryPrompts.h"

namespace pellory {

// The prompts as message boxes and the system's folder chooser.
class PelloryDialogPrompts : public PelloryPrompts
{
public:
    void warning(QWidget* parent, const QString& title, const QString& text) override;
    void information(QWidget* parent, const QString& title, const QString& text) override;
    void notice(const QString& title, const QString& text) override;
    QString existingDirectory(const QString& caption) override;
    bool acceptHostKey(const QString& host, int port, const QString& fingerprint) override;
};

} // namespace pellory
