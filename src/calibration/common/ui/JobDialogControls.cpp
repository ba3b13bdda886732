/*
 * Helpers that work on the widgets handed to them and keep no state; folder and close questions go
 * through the prompt service.
 */
#include "calibration/common/ui/JobDialogControls.h"

#include "calibration/common/ui/JobProgress.h"
#include "ui/shell/PromptService.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSerialPortInfo>
#include <QStandardPaths>
#include <QWidget>

void JobDialogControls::refill(QComboBox* combo, const QStringList& items)
{
    // Has to be read before clear(), which empties the current text.
    const QString remembered = combo->currentText();
    combo->clear();
    for (const QString& item : items)
        combo->addItem(item, item);
    // Case counts: "com1" doesn't bring back "COM1". Without a match the choice the refilled list
    // made itself stays.
    const int index = combo->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

void JobDialogControls::fillSerialPorts(QComboBox* combo)
{
    QStringList names;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        names << port.portName();
    refill(combo, names);
}

void JobDialogControls::chooseOutputDir(QWidget* dialog, QLineEdit* outputDir)
{
    const QString dir = PromptService::instance().chooseFolder(
        dialog, tr("Select output directory"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // An empty result keeps the folder already entered.
    if (!dir.isEmpty())
        outputDir->setText(dir);
}

JobDialogControls::CloseAnswer JobDialogControls::askClose(QWidget* dialog, double percent)
{
    // Any percent but 0 counts as running, so a job standing at 100 still asks.
    if (!JobProgress::running(percent))
        return CloseAnswer::Close;
    const bool yes = PromptService::instance().askYesNo(
        dialog, dialog->windowTitle(), tr("Calibration in progress.\r\n\r\nAre you sure you want to cancel?"),
        tr("Yes"), tr("Cancel"));
    return yes ? CloseAnswer::StopAndClose : CloseAnswer::Stay;
}
