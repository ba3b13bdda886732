/*
 * Shows a running export as one growing rich-text label. updateStatus appends a line and lets
 * pending events run, and updateFinished adds the coloured result through the same path before it
 * enables the Close button.
 */
#include "exports/hosts/u_VeskExportStatus.h"

#include "exports/hosts/FileManagerReveal.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/DesktopOpener.h"

#include "ui_u_VeskExportStatus.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

u_VeskExportStatus::u_VeskExportStatus(QWidget* parent)
    : QDialog(parent),
      ui(new Ui::u_VeskExportStatus)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    // The dialog deletes itself when closed, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Both ways to close by button are off while updateStatus processes events in the middle of an
    // export.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    ui->btnClose->setEnabled(false);
}

u_VeskExportStatus::~u_VeskExportStatus()
{
    delete ui;
}

QString u_VeskExportStatus::statusText() const
{
    return ui->lblStatus->text();
}

void u_VeskExportStatus::updateStatus(QString newStatus)
{
    // The text goes in as HTML, so a caller escapes plain text first, as updateFinished does.
    ui->lblStatus->setText(ui->lblStatus->text() + QStringLiteral("<br/>") + newStatus);
    // The export runs in this thread: let the dialog repaint between lines.
    QCoreApplication::processEvents();
}

void u_VeskExportStatus::updateFinished(QString error)
{
    const bool ok = error.isEmpty();
    QString line = QStringLiteral("<span style=\"color:%1;\">%2</span>")
                       .arg(ok ? QStringLiteral("green") : QStringLiteral("red"),
                            ok ? tr("Export Successful!") : tr("Export Failed!"));
    // The reason may come from the plug-in's server: shown as plain text.
    if (!ok)
        line += QStringLiteral("<br/>") + error.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    updateStatus(line);
    ui->btnClose->setEnabled(true);
}

void u_VeskExportStatus::on_btnClose_clicked()
{
    accept();
}

void u_VeskExportStatus::on_lblStatus_linkActivated(QString link)
{
    const QUrl url(link);
    const QString path = url.isLocalFile() ? url.toLocalFile() : link;
    if (!FileManagerReveal::reveal(path))
        DesktopOpener::tellFailure(this, QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}
