#pragma once

#include <QString>

class QWidget;

namespace tarnwick {

// The plug-in's message boxes, all titled "KELM"; tests put their own in.
class TarnwickPrompts
{
public:
    virtual ~TarnwickPrompts() = default;
    virtual void information(QWidget* parent, const QString& text) = 0;
    virtual void warning(QWidget* parent, const QString& text) = 0;
    virtual void critical(QWidget* parent, const QString& text) = 0;
    // Yes/No question with No as the default; true for Yes.
    virtual bool question(QWidget* parent, const QString& text) = 0;
    // A folder chosen by the user; empty when cancelled.
    virtual QString chooseFolder(QWidget* parent, const QString& caption) = 0;
    // Opens a written file with the desktop's default application; false
    // when the desktop has none for it.
    virtual bool openFile(const QString& path) = 0;
};

} // namespace tarnwick
