#pragma once

#include "ui/shell/Iu_Widget.h"

namespace Ui {
class u_SingleMeterTesting;
}

// The layout of a page that tests one meter on a Vorel test board: test
// controls, meter parameters, device state, measurements and the sequence,
// with fixed sample texts. The page has no behaviour of its own and no entry
// in the page factory.
class u_SingleMeterTesting : public Iu_Widget
{
    Q_OBJECT

public:
    explicit u_SingleMeterTesting(u_MainWindow* parent);
    ~u_SingleMeterTesting() override;

private:
    Ui::u_SingleMeterTesting* ui;
};
