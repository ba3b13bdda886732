// The sequence panel of the manual testing page: services, the sequences
// offered per board kind, the result table's row operations, "Redo Test"
// and skip. The decisions are in SequenceOffer and SequencePanelRows.
#include "ui/testing/u_ManualMeterTesting.h"

#include "instruments/tables/MeterFormPreset.h"
#include "instruments/tables/Service.h"
#include "ui/database/EditorFileGate.h"
#include "ui/shell/PromptService.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/DrivePanelRules.h"
#include "ui/testing/SequenceOffer.h"
#include "ui/testing/SequencePanelRows.h"
#include "ui_u_ManualMeterTesting.h"

#include <QDebug>
#include <QMenu>
#include <QPointer>

// Builds a reply that warns with the prefix and the result's text when the error code is not 0,
// and stays silent on 0. The reply can come after the page is gone, so it holds a QPointer and
// does nothing once that is null.
eLambda u_ManualMeterTesting::failureReply(const QString& prefix)
{
    const QPointer<u_ManualMeterTesting> page(this);
    return [page, prefix](ErrorCodeString result) {
        if (page && result.errorCode != 0)
            PromptService::instance().showWarning(page, tr("Error"), prefix + result.toString());
    };
}

void u_ManualMeterTesting::on_cmbSeqService_activated(QString arg1)
{
    // The argument only tells whether a service is chosen at all; readSequenceNames takes the
    // service itself from the combo box data.
    if (!arg1.isEmpty())
        readSequenceNames(QString());
}

void u_ManualMeterTesting::readSequenceNames(const QString& select)
{
    // Read off the window's thread; the list stays until the file answers,
    // and of the reads asked only the latest's answer is shown.
    const quint64 asked = ++m_sequenceNameReads;
    const QString service = ui->cmbSeqService->currentData().toString();
    // Service and board are copied here, on the window's thread, since the read runs elsewhere and
    // must not touch widgets or m_devInfo.
    const VorelDeviceInfo board = m_devInfo;
    m_files->read<QStringList>(
        [service, board](DatabaseHandle& handle) {
            return SequenceOffer::names(
                service, board,
                [&handle](const QString& s, Sequence::SEQUENCE_DEVICE_TYPE type) {
                    return handle.getAllSequenceNames(s, type);
                },
                [&handle](const QString& s, Sequence::SEQUENCE_DEVICE_TYPE type) {
                    return handle.getAllSequenceNamesByPassComp(s, type);
                });
        },
        [this, asked, select](const QStringList& names) {
            // Two quick calls take, say, numbers 4 and 5; when the answer to 4 arrives the counter
            // is 5, so it is dropped and cannot replace the newer list.
            if (asked != m_sequenceNameReads)
                return;
            ui->cmbSequence->clear();
            ui->cmbSequence->addItems(names);
            if (select.isEmpty())
                return;
            const int at = ui->cmbSequence->findText(select, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (at >= 0)
                ui->cmbSequence->setCurrentIndex(at);
            else
                qWarning().noquote() << "Failed to set the sequence in the combo box with value" << select;
        });
}

void u_ManualMeterTesting::refreshSeqServiceComboBox()
{
    const MeterFormPreset preset = getMeterFormPreset(static_cast<quint8>(ui->cmbMeterForm->currentText().toInt()));
    const QVector<Service> candidates = DrivePanelRules::serviceCandidates(preset, synthType());
    QStringList held;
    for (int i = 0; i < ui->cmbSeqService->count(); ++i)
        held << ui->cmbSeqService->itemData(i).toString();
    // Rebuilding would reset the chosen service and read the sequences again, so a list that
    // already holds the candidates is left alone.
    if (DrivePanelRules::comboHoldsCandidates(held, candidates))
        return;
    ui->cmbSeqService->clear();
    for (const Service& service : candidates)
        ui->cmbSeqService->addItem(DrivePanelRules::serviceItemText(service.name), service.name);
    // Filling a combo box from code does not emit activated, so the slot is called by hand to load
    // the sequences of the new service.
    on_cmbSeqService_activated(ui->cmbSeqService->currentText());
}

void u_ManualMeterTesting::on_tblSequence_customContextMenuRequested(QPoint pos)
{
    const QList<QTableWidgetItem*> selected = ui->tblSequence->selectedItems();
    if (selected.isEmpty())
        return;
    SequencePanelRows::TestRef test;
    // The cell's text is what identifies the test; a text that does not parse opens no menu.
    if (!SequencePanelRows::testOfLabel(selected.first()->text(), test))
        return;
    // Taken when the menu is asked for, so the redo goes to the board shown then, even if
    // m_devInfo changes while the menu is open.
    const DeviceId devId = m_devInfo.id;
    // One menu per request, gone once it closes.
    auto* menu = new QMenu(this);
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    QAction* redo = menu->addAction(tr("Redo Test"));
    const eLambda reply = failureReply(tr("Failed to redo test with message: "));
    const QPointer<u_MainWindow> window(mainWindow);
    connect(redo, &QAction::triggered, this, [window, devId, test, reply]() {
        if (window)
            emit window->vorelRedoTest(devId, test.index, test.iteration, reply);
    });
    QPoint at = ui->tblSequence->viewport()->mapToGlobal(pos);
    // Moves the menu down by three quarters of its height, so a height of 40 shifts it by 30
    // pixels.
    at.setY(static_cast<int>(at.y() + 0.75 * menu->height()));
    menu->popup(at);
}

void u_ManualMeterTesting::on_btnSkipTest_clicked()
{
    if (mainWindow)
        emit mainWindow->vorelSkipCurrentTest(m_devInfo.id, failureReply(tr("Failed to skip test with message: ")));
}

// Writes as many cells as both the table and the texts have: 5 texts in a table of 8 columns fill
// the first 5 and leave the last 3 untouched. A cell without an item ends the call.
void u_ManualMeterTesting::setTableRow(int row, QStringList texts, bool bold)
{
    const int columns = qMin(ui->tblSequence->columnCount(), texts.size());
    for (int column = 0; column < columns; ++column) {
        QTableWidgetItem* item = ui->tblSequence->item(row, column);
        if (!item) {
            qWarning().noquote() << "void u_ManualMeterTesting::setTableRow(int, QStringList, bool)"
                                 << QStringLiteral("Invalid row index %1").arg(row);
            return;
        }
        item->setText(texts.at(column));
        const QVariant held = item->data(Qt::FontRole);
        // Starting from the font the cell holds keeps its other traits; just the weight changes,
        // on Qt 5's scale where 75 is bold and 50 is normal.
        QFont font = held.isValid() ? held.value<QFont>() : QFont();
        font.setWeight(bold ? 75 : 50);
        item->setData(Qt::FontRole, font);
    }
}

void u_ManualMeterTesting::setTableRowStyle(int row, QColor background, QColor foreground)
{
    for (int column = 0; column < ui->tblSequence->columnCount(); ++column) {
        QTableWidgetItem* item = ui->tblSequence->item(row, column);
        if (!item) {
            qWarning().noquote() << "void u_ManualMeterTesting::setTableRowStyle(int, QColor, QColor)"
                                 << QStringLiteral("Invalid row value: %1").arg(row);
            // Unlike in setTableRow, a missing item skips only its own column, so the rest of the
            // row is still coloured. A row with no items at all logs one warning per column.
            continue;
        }
        item->setData(Qt::BackgroundRole, background);
        item->setData(Qt::ForegroundRole, QBrush(foreground));
    }
}

void u_ManualMeterTesting::setTableCellStyle(int row, int column, QColor background, QColor foreground)
{
    QTableWidgetItem* item = ui->tblSequence->item(row, column);
    if (!item) {
        qWarning().noquote() << "void u_ManualMeterTesting::setTableCellStyle(int, int, QColor, QColor)"
                             << QStringLiteral("Invalid cell position (%1, %2)").arg(row).arg(column);
        return;
    }
    item->setData(Qt::BackgroundRole, QBrush(background));
    item->setData(Qt::ForegroundRole, QBrush(foreground));
}
