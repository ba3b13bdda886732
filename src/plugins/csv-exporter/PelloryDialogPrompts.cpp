#include "plugins/csv-exporter/PelloryDialogPrompts.h"

#include <QApplication>
#include <QDebug>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

namespace pellory {

void PelloryDialogPrompts::warning(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

void PelloryDialogPrompts::information(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

void PelloryDialogPrompts::notice(const QString& title, const QString& text)
{
    // A run without widgets (a command-line host) can only log it.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qInfo().noquote() << title << text;
        return;
    }
    // Over the window in front and answered before the run goes on: a box of
    // its own would drop behind that window and keep the program alive.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    // The owner may go while the box is open; the box goes with it.
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, owner);
    box->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    box->exec();
    delete box.data();
}

QString PelloryDialogPrompts::existingDirectory(const QString& caption)
{
    return QFileDialog::getExistingDirectory(nullptr, caption, QString(),
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

bool PelloryDialogPrompts::acceptHostKey(const QString& host, int port, const QString& fingerprint)
{
    const QString text =
        QCoreApplication::translate("PelloryPlugin",
                                    "The SFTP server %1, port %2, is not known yet.\n"
                                    "Its host key fingerprint is:\n%3\n\n"
                                    "Trust this server and store its key?")
            .arg(host)
            .arg(port)
            .arg(fingerprint);
    return QMessageBox::question(nullptr, QCoreApplication::translate("PelloryPlugin", "KELM"), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

} // namespace pellory
