#pragma once

#include <QString>

class QWidget;

namespace pellory {

// The plug-in's popups: boxes, the folder chooser and the host-key question.
// Tests put their own answers in place of the dialogs.
class PelloryPrompts
{
public:
    virtual ~PelloryPrompts() = default;

    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
    // Shown over the window in front, modal to it; what comes next waits for
    // the answer.
    virtual void notice(const QString& title, const QString& text) = 0;
    // An existing folder, or an empty text when the choice is cancelled.
    virtual QString existingDirectory(const QString& caption) = 0;
    // A server key not seen before: true stores it and goes on.
    virtual bool acceptHostKey(const QString& host, int port, const QString& fingerprint) = 0;
};

} // namespace pellory
