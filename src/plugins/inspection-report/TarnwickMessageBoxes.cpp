/*
 * Shows the prompts with Qt's static dialog functions, which block until the user answers. All
 * message boxes share one title, and one shared object serves the callers of instance.
 */
#include "TarnwickMessageBoxes.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace tarnwick {

namespace {
const QString kTitle = QStringLiteral("KELM");
}

void TarnwickMessageBoxes::information(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, kTitle, text, QMessageBox::Ok);
}

void TarnwickMessageBoxes::warning(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, kTitle, text, QMessageBox::Ok);
}

void TarnwickMessageBoxes::critical(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, kTitle, text, QMessageBox::Ok);
}

bool TarnwickMessageBoxes::question(QWidget* parent, const QString& text)
{
    // Uses the information box with Yes and No buttons. Any result other than Yes counts as no.
    return QMessageBox::information(parent, kTitle, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

QString TarnwickMessageBoxes::chooseFolder(QWidget* parent, const QString& caption)
{
    // The empty start folder leaves the choice of where to begin to Qt.
    return QFileDialog::getExistingDirectory(parent, caption, QString(), QFileDialog::ShowDirsOnly);
}

bool TarnwickMessageBoxes::openFile(const QString& path)
{
    // fromLocalFile is needed because a bare path with a drive letter would be parsed as a URL
    // whose scheme is that letter.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

TarnwickMessageBoxes& TarnwickMessageBoxes::instance()
{
    // Created on the first call and kept until the program ends, so callers must not delete it.
    static TarnwickMessageBoxes boxes;
    return boxes;
}

} // namespace tarnwick
