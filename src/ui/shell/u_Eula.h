#pragma once

#include <QDialog>

namespace Ui {
class u_Eula;
}

// The end-user licence agreement, read from the resources.
class u_Eula : public QDialog
{
    Q_OBJECT

public:
    explicit u_Eula(QWidget* parent = nullptr);
    ~u_Eula() override;

    static QString resourcePath() { return QStringLiteral(":/documents/eula.txt"); }

private:
    Ui::u_Eula* ui;
};
