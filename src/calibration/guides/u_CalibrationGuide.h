#pragma once

#include "calibration/guides/CalibrationGuidePages.h"
#include "ui/shell/GuidePager.h"
#include "ui/shell/Iu_Popup.h"

#include <QVector>

namespace Ui {
class u_CalibrationGuide;
}

// The paged cable set-up guide shown before a calibration or validation
// starts: a picture and an instruction a page, BACK and NEXT, START accepts
// (the job may start), CANCEL, the window's button and Escape reject. The
// view-only form (opened from HELP) has no START and its cancel button reads
// "Close". Every run begins on page 0.
class u_CalibrationGuide : public Iu_Popup
{
    Q_OBJECT

public:
    enum class Mode { Start, ViewOnly };

    u_CalibrationGuide(const KelmPreferences& prefs, QWidget* parent, const QVector<GuidePageTables::Page>& pages,
                       const CalibrationGuidePages::Look& look, Mode mode);
    ~u_CalibrationGuide() override;

    int currentPage() const { return pager.page(); }
    int pageCount() const { return pages.size(); }

private slots:
    void on_btnBack_clicked();
    void on_btnNext_clicked();
    void on_btnStart_clicked();
    void on_btnCancel_clicked();

private:
    void showCurrentPage();

    Ui::u_CalibrationGuide* ui;
    QVector<GuidePageTables::Page> pages;
    GuidePager pager;
};
