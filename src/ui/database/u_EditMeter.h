#pragma once

#include "ui/shell/Iu_Popup.h"

namespace Ui {
class u_EditMeter;
}

// The meter editor's popup: builds its fixed form on itself with the
// universal style sheet. The record editor fills and checks the fields.
class u_EditMeter : public Iu_Popup
{
    Q_OBJECT

public:
    u_EditMeter(const KelmPreferences& prefs, QWidget* parent);
    ~u_EditMeter() override;

private:
    Ui::u_EditMeter* ui;
};
