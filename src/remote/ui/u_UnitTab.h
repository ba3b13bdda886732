#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class u_UnitTab;
}

namespace kelmremote {

// A unit caption widget of the form library; no behaviour of its own.
class u_UnitTab : public QWidget
{
    Q_OBJECT

public:
    explicit u_UnitTab(QWidget* parent = nullptr);
    ~u_UnitTab() override;

private:
    std::unique_ptr<Ui::u_UnitTab> ui;
};

} // namespace kelmremote
