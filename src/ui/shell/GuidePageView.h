#pragma once

#include "ui/shell/GuidePageTables.h"

#include <functional>

class GuidePager;
class QLabel;
class QPushButton;
class QWidget;

// Puts a guide page and the pager's button looks on a guide's widgets.
class GuidePageView
{
public:
    // The picture as it is, or scaled to the label's fixed size keeping its
    // aspect ratio; a missing picture leaves the label empty.
    static void showPage(const GuidePageTables::Page& page, QLabel* image, QLabel* text, bool scaled);
    // Back shown or hidden; Next reads "NEXT" (plain look) or "CLOSE"
    // ("clearButton" look).
    static void showButtons(const GuidePager& pager, QPushButton* back, QPushButton* next);
    // NEXT: shows the page the pager turns to, or closes the guide after
    // the last one. BACK: shows the page before, if any.
    static void next(GuidePager& pager, QWidget* guide, const std::function<void()>& showCurrentPage);
    static void back(GuidePager& pager, const std::function<void()>& showCurrentPage);
};
