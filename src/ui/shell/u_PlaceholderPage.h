#pragma once

#include "ui/shell/Iu_Widget.h"

namespace Ui {
class u_PlaceholderPage;
}

// Stands for a page whose own widget comes with a later version: it carries
// the page's name, so the window finds and switches to it as to the real one.
class u_PlaceholderPage : public Iu_Widget
{
    Q_OBJECT

public:
    u_PlaceholderPage(const QString& pageName, const QString& title, u_MainWindow* mainWindow);
    ~u_PlaceholderPage() override;

private:
    Ui::u_PlaceholderPage* ui;
};
