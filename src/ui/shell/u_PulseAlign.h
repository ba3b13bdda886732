#pragma once

#include "ui/shell/PulseCountDisplay.h"

#include <QDialog>

class QTimer;

namespace Ui {
class u_PulseAlign;
}

// Shows a pulse count fed from outside and flashes a round lamp green for
// 300 ms whenever the count changes.
class u_PulseAlign : public QDialog
{
    Q_OBJECT

public:
    static constexpr int FlashMs = 300;

    explicit u_PulseAlign(QWidget* parent);
    ~u_PulseAlign() override;

    // The lamp's timer, for tests.
    QTimer* flashTimer() const { return timer; }

public slots:
    void setPulseCount(int pCount);

private slots:
    void on_btnOK_clicked();

private:
    void setLamp(const QString& keyword);

    Ui::u_PulseAlign* ui;
    QTimer* timer;
    PulseCountDisplay count;
};
