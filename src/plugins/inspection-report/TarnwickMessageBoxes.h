/*
 * Implements the prompt interface with real dialogs. Code that works against TarnwickPrompts can
 * take instance() or another implementation, as the class keeps no state of its own.
 */
#pragma once

#include "TarnwickPrompts.h"

namespace tarnwick {

// The plug-in's prompts as real message boxes.
class TarnwickMessageBoxes : public TarnwickPrompts
{
public:
    void information(QWidget* parent, const QString& text) override;
    void warning(QWidget* parent, const QString& text) override;
    void critical(QWidget* parent, const QString& text) override;
    bool question(QWidget* parent, const QString& text) override;
    QString chooseFolder(QWidget* parent, const QString& caption) override;
    bool openFile(const QString& path) override;

    static TarnwickMessageBoxes& instance();
};

} // namespace tarnwick
