/*
 * Applies a changed set of preferences to the manual testing page. userPrefUpdated keeps the new
 * set in m_prefs and redraws from it the result headers, the channel legends with their plot pens
 * and the choice of meter page. In the complete view it also reorders the three serial fields and
 * gives suggestions to the one used as search basis. serialFieldOfKind ties the kind numbers 0 to
 * 2 to those fields, and the reordering, tab order and suggestions depend on that numbering.
 */
#include "ui/testing/u_ManualMeterTesting.h"

#include "ui/devices/u_PhasorGraph.h"
#include "ui/devices/u_WaveformGraph.h"
#include "ui/testing/ManualTestingPrefsView.h"
#include "ui_u_ManualMeterTesting.h"

#include <QAction>
#include <QCompleter>
#include <QGridLayout>
#include <QStringListModel>
#include <QTimer>

QLineEdit* u_ManualMeterTesting::serialFieldOfKind(int kind) const
{
    switch (kind) {
    case 0:
        return ui->txtCompMtrSN;
    case 1:
        return ui->txtCompMtrUtilSN;
    case 2:
        return ui->txtCompMtrCommSN;
    default:
        return nullptr;
    }
}

void u_ManualMeterTesting::userPrefUpdated(const KelmPreferences& prefs)
{
    static const char* const signature =
        "virtual void u_ManualMeterTesting::userPrefUpdated(const KelmPreferences&)";
    m_prefs = prefs;

    m_resultHeaders = ManualTestingPrefsView::resultHeaders(m_prefs);
    ui->tblSequence->setHorizontalHeaderLabels(m_resultHeaders);

    const QStringList channels = ManualTestingPrefsView::channelNames();
    QLabel* const legends[6] = {ui->lblVALegend, ui->lblVBLegend, ui->lblVCLegend,
                                ui->lblIALegend, ui->lblIBLegend, ui->lblICLegend};
    // Channels 0 to 2 are voltages and the rest currents, in the order of the legends array;
    // channel 3, for example, goes to lblIALegend with voltage false. The name list may hold at
    // most six entries, as legends has no more.
    for (int channel = 0; channel < channels.size(); ++channel) {
        const bool voltage = channel < 3;
        const QColor color = ManualTestingPrefsView::channelColor(m_prefs, channel);
        const QPen pen = ManualTestingPrefsView::channelPen(color, voltage);
        m_phasorGraph->setChannelPen(channels.at(channel), pen);
        m_waveformGraph->setChannelPen(channels.at(channel), pen);
        legends[channel]->setText(ManualTestingPrefsView::legendText(channels.at(channel), color, voltage));
    }

    ui->lblMeterSerial->setText(ManualTestingPrefsView::meterSerialLabel(m_prefs));
    ui->stkSingleSocket->setCurrentWidget(m_prefs.vrMtrViewType != 0 ? ui->pgComplete : ui->pgCompact);

    if (m_prefs.vrMtrViewType == KelmPreferences::completeView) {
        ui->grpCompContainer->show();
        auto* grid = qobject_cast<QGridLayout*>(ui->grpCompMtrSerials->layout());
        if (!grid) {
            qWarning().noquote() << signature << "Unexpected meter Serial fields layout!";
        } else {
            QLabel* const labels[3] = {ui->lblCompMeterSNLabel, ui->lblCompUtilSNLabel, ui->lblCompCommSNLabel};
            const QVector<int> rows = ManualTestingPrefsView::serialRows(m_prefs.meterWidgetsOrder);
            // Each entry is a kind and its position is the target row. With rows 2, 0, 1 the comm
            // serial goes to row 0, the meter serial to row 1 and the utility serial to row 2.
            // Label and field are taken out first, so that neither stays listed in its old cell.
            for (int row = 0; row < rows.size(); ++row) {
                QLineEdit* field = serialFieldOfKind(rows.at(row));
                grid->removeWidget(labels[rows.at(row)]);
                grid->removeWidget(field);
                grid->addWidget(labels[rows.at(row)], row, 0, 1, 1);
                grid->addWidget(field, row, 1, 1, 1);
            }
            if (!rows.isEmpty())
                serialFieldOfKind(rows.first())->setFocus();
            for (int row = 1; row < rows.size(); ++row)
                QWidget::setTabOrder(serialFieldOfKind(rows.at(row - 1)), serialFieldOfKind(rows.at(row)));

            const int basis = m_prefs.effectiveMeterSearchBasis();
            const QStringList* const lists[3] = {&m_meterSerials, &m_utilitySerials, &m_commSerials};
            // Just the search basis field gets suggestions; the other two lists are emptied, which
            // removes what an earlier basis left there.
            for (int kind = 0; kind < 3; ++kind) {
                QLineEdit* field = serialFieldOfKind(kind);
                QCompleter* completer = field->completer();
                auto* model = completer ? qobject_cast<QStringListModel*>(completer->model()) : nullptr;
                if (!model) {
                    qWarning().noquote() << signature << "Unexpected serial field model!";
                    continue;
                }
                // The search marker is recognised by its translated tooltip, so the text here has
                // to match the one it was created with.
                for (QAction* action : field->actions()) {
                    if (action->toolTip() == tr("Use this field to search for meter")) {
                        action->setVisible(kind == basis);
                        break;
                    }
                }
                model->setStringList(kind == basis ? *lists[kind] : QStringList());
            }
        }
        // The sockets are redrawn for the complete view once the event loop
        // turns again.
        QTimer::singleShot(0, this, [this]() { updateSocketsView(m_devInfo); });
    } else {
        ui->grpCompContainer->hide();
    }

    refreshPage();
}
