#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>

namespace Ui {
class u_Login;
}

// Asks for the operator's name or initials. It is no authentication: any
// name the preferences can hold (three characters or more) is taken.
// Rejecting it ends the program.
class u_Login : public QDialog
{
    Q_OBJECT

public:
    u_Login(const QString& userName, const QString& versionText, QWidget* parent = nullptr);
    ~u_Login() override;

    // The name typed, without surrounding white space.
    QString getUserName() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private slots:
    void on_btnExit_clicked();
    void on_btnLogin_clicked();

private:
    Ui::u_Login* ui;
    bool dragging = false;
    QPoint pressPos;
};
