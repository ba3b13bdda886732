#include "ui/sequences/u_HarmonicBuilder.h"

#include "app/PreferenceTables.h"
#include "ui/devices/u_WaveformGraph.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PromptService.h"

#include "ui_u_HarmonicBuilder.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

using Rules = HarmonicBuilderRules;

namespace {

const char* const tinted = "background : rgba(170,0,0,10)";
const char* const untinted = "background : transparent";
const char* const setLook = "background : blue; color : white;";
const char* const unsetLook = "background : transparent; color : transparent;";

QString scrollBarStyle(const QString& orientation, const QString& thickness, const QString& length)
{
    return QStringLiteral("QScrollBar:%1 { background: white; %2: 15px; border: 1px solid rgba(208, 208, 208, 10); }\n"
                          "QScrollBar:%1:hover, QScrollBar:%1:focus { border: 1px solid rgb(208, 208, 208); }\n"
                          "QScrollBar::handle:%1 { background: firebrick; min-%3: 0px; }\n"
                          "QScrollBar::add-line:%1, QScrollBar::sub-line:%1 { background: rgb(32, 47, 130); %3: 0px; }")
        .arg(orientation, thickness, length);
}

QDoubleSpinBox* newBox(double minimum, double maximum)
{
    auto* box = new QDoubleSpinBox();
    box->setDecimals(3);
    box->setMaximum(maximum);
    box->setMinimum(minimum);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->clear();
    return box;
}

} // namespace

u_HarmonicBuilder::u_HarmonicBuilder(const KelmPreferences& prefs, const SynthWaveform& harm, QWidget* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_HarmonicBuilder)
    , working(harm)
    , editMode(harm.recordKey != 0)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    ui->lblDataType->hide();
    ui->cmbType->hide();

    ui->tblHarm->setColumnCount(3);
    ui->tblHarm->setRowCount(Rules::rowCount);
    ui->tblHarm->setHorizontalHeaderLabels({tr("Amplitude"), tr("Phase"), QStringLiteral("   ")});
    ui->tblHarm->verticalHeader()->setVisible(true);

    nameMark = ui->txtName->addAction(QIcon(QStringLiteral(":/resources/ui-elements/invalid.png")),
                                      QLineEdit::TrailingPosition);
    nameMark->setToolTip(tr("Invalid Harmonics name!"));
    nameMark->setVisible(false);
    connect(ui->txtName, &QLineEdit::editingFinished, this, &u_HarmonicBuilder::checkName);

    ui->radVoltage->setChecked(true);
    connect(ui->radVoltage, &QRadioButton::toggled, this, [this](bool) {
        updateAxisLabel();
        refreshTimer.start();
    });

    buildTable();
    ui->tblHarm->verticalScrollBar()->setStyleSheet(
        scrollBarStyle(QStringLiteral("vertical"), QStringLiteral("width"), QStringLiteral("height")));
    ui->tblHarm->horizontalScrollBar()->setStyleSheet(
        scrollBarStyle(QStringLiteral("horizontal"), QStringLiteral("height"), QStringLiteral("width")));

    graph = new u_WaveformGraph(ui->widWfgGraph);
    graph->addChannel(QStringLiteral("CH"), QPen(colorFromName(this->prefs.phaseAColor), 2),
                      u_WaveformGraph::Voltage);
    graph->setShowAxis(u_WaveformGraph::Current, false);

    refreshTimer.setSingleShot(true);
    refreshTimer.setInterval(10);
    connect(this, &u_HarmonicBuilder::harmDataUpdated, &refreshTimer, QOverload<>::of(&QTimer::start));
    connect(&refreshTimer, &QTimer::timeout, this, &u_HarmonicBuilder::updateGraphs);

    if (editMode)
        setHarmonic(working);
    updateGraphs();
}

u_HarmonicBuilder::~u_HarmonicBuilder()
{
    // The children die after this object: a focused name field would still
    // report its end of editing to it.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
    delete ui;
}

void u_HarmonicBuilder::buildTable()
{
    for (int row = 0; row < Rules::rowCount; ++row) {
        const bool fundamental = row == 0;
        QDoubleSpinBox* amp = newBox(fundamental ? 100.0 : 1.0, 65535.0);
        QDoubleSpinBox* phase = newBox(-359.999, 359.999);
        auto* clear = new QPushButton(tr("Clear"));
        clear->setStyleSheet(QLatin1String(unsetLook));
        if (fundamental) {
            amp->setValue(100.0);
            phase->setValue(0.0);
            phase->setEnabled(false);
            amp->setStyleSheet(QLatin1String(tinted));
            phase->setStyleSheet(QLatin1String(tinted));
        }
        for (QDoubleSpinBox* box : {amp, phase}) {
            const bool isAmp = box == amp;
            box->installEventFilter(this);
            box->setProperty("harmRow", row);
            connect(box, &QDoubleSpinBox::textChanged, this,
                    [this, row, isAmp](const QString& text) { rowChanged(row, isAmp, text); });
            // A typed value equal to what an empty box still holds (1, or 0)
            // changes no value; it must set the row all the same.
            if (auto* edit = box->findChild<QLineEdit*>()) {
                connect(edit, &QLineEdit::textEdited, this, [this, row, isAmp, box](const QString&) {
                    if (!rowSet.at(row) && row != 0 && box->hasAcceptableInput())
                        rowChanged(row, isAmp, box->cleanText());
                });
            }
        }
        connect(clear, &QPushButton::clicked, this, [this, row]() { clearRow(row); });
        ui->tblHarm->setCellWidget(row, 0, amp);
        ui->tblHarm->setCellWidget(row, 1, phase);
        ui->tblHarm->setCellWidget(row, 2, clear);
        amplitudes.append(amp);
        phases.append(phase);
        clears.append(clear);
        rowSet.append(fundamental);
    }
}

void u_HarmonicBuilder::setRowLook(int row, bool set)
{
    if (row != 0)
        rowSet[row] = set;
    clears.at(row)->setStyleSheet(QLatin1String(set && row != 0 ? setLook : unsetLook));
}

void u_HarmonicBuilder::rowChanged(int row, bool amplitude, const QString& text)
{
    QDoubleSpinBox* box = amplitude ? amplitudes.at(row) : phases.at(row);
    QDoubleSpinBox* partner = amplitude ? phases.at(row) : amplitudes.at(row);
    box->setStyleSheet(QLatin1String(text.isEmpty() ? untinted : tinted));
    emit harmDataUpdated();
    if (!text.isEmpty() && partner->cleanText().isEmpty()) {
        const double fill = amplitude ? 0.0 : 10.0;
        {
            QSignalBlocker block(partner);
            partner->setValue(fill);
        }
        rowChanged(row, !amplitude, partner->cleanText());
    }
    setRowLook(row, !text.isEmpty());
}

void u_HarmonicBuilder::clearRow(int row)
{
    if (row == 0 || !rowSet.at(row))
        return;
    for (QDoubleSpinBox* box : {amplitudes.at(row), phases.at(row)}) {
        box->setFocusPolicy(Qt::StrongFocus);
        QSignalBlocker block(box);
        box->setValue(0.0);
        box->clear();
    }
    rowChanged(row, true, QString());
    rowChanged(row, false, QString());
    ui->tblHarm->setCurrentCell(row, 0);
}

void u_HarmonicBuilder::checkName()
{
    const QString typed = ui->txtName->text();
    if (!Rules::needsNameCheck(typed, working.waveformName)) {
        nameMark->setVisible(false);
        return;
    }
    bool valid = true;
    emit validateName(typed.trimmed(), valid);
    nameMark->setVisible(!valid);
}

void u_HarmonicBuilder::updateAxisLabel()
{
    graph->setAxisLabelFormat(u_WaveformGraph::Voltage,
                              QStringLiteral("%.1f %1")
                                  .arg(ui->radVoltage->isChecked() ? QStringLiteral("V") : QStringLiteral("A")));
}

QVector<HarmonicBuilderRules::Row> u_HarmonicBuilder::rows() const
{
    QVector<Rules::Row> result(Rules::rowCount);
    for (int row = 0; row < Rules::rowCount; ++row) {
        if (row == 0 || rowSet.at(row))
            result[row] = qMakePair(amplitudes.at(row)->value(), phases.at(row)->value());
    }
    return result;
}

void u_HarmonicBuilder::updateGraphs()
{
    const double rms = ui->radVoltage->isChecked() ? 120.0 : 10.0;
    graph->channelHarmData(QStringLiteral("CH"), rms, 0.0, Rules::previewMap(rows()));
    graph->render();
}

void u_HarmonicBuilder::setHarmonic(const SynthWaveform& harm)
{
    ui->txtName->setText(harm.waveformName);
    if (harm.waveformChannelType == SynthWaveform::Voltage)
        ui->radVoltage->setChecked(true);
    else
        ui->radCurrent->setChecked(true);
    const QVector<Rules::Row> loaded = Rules::rowsOf(harm);
    for (int row = 0; row < Rules::rowCount; ++row) {
        if (!loaded.at(row))
            continue;
        // Set both boxes, then report: a value the box already held (1 or 0)
        // would report nothing by itself.
        {
            QSignalBlocker blockAmp(amplitudes.at(row));
            QSignalBlocker blockPhase(phases.at(row));
            amplitudes.at(row)->setValue(loaded.at(row)->first);
            phases.at(row)->setValue(loaded.at(row)->second);
        }
        rowChanged(row, true, amplitudes.at(row)->cleanText());
        rowChanged(row, false, phases.at(row)->cleanText());
    }
}

SynthWaveform u_HarmonicBuilder::getHarmonicFromUI() const
{
    return Rules::record(working, ui->txtName->text(), ui->radVoltage->isChecked(), rows());
}

void u_HarmonicBuilder::on_btnSave_clicked()
{
    // The name is checked again: Save may come before the field lost focus.
    checkName();
    const Rules::SaveRefusal refusal =
        Rules::saveRefusal(ui->txtName->text(), nameMark->isVisible(), Rules::setRowCount(rows()));
    switch (refusal) {
    case Rules::SaveRefusal::EmptyName:
        PromptService::instance().showWarning(this, windowTitle(), tr("Please enter harmonic name first!"));
        ui->txtName->setFocus();
        return;
    case Rules::SaveRefusal::RejectedName:
        PromptService::instance().showWarning(this, windowTitle(), tr("Please enter a valid harmonic name first!"));
        ui->txtName->setFocus();
        return;
    case Rules::SaveRefusal::TooFewRows:
        PromptService::instance().showWarning(this, windowTitle(),
                                              tr("Please add at least %1 indices!").arg(Rules::minimumSetRows));
        return;
    case Rules::SaveRefusal::None:
        break;
    }
    working = getHarmonicFromUI();
    accept();
}

void u_HarmonicBuilder::on_btnCancel_clicked()
{
    reject();
}

bool u_HarmonicBuilder::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QDoubleSpinBox*>(watched);
    if (box && event->type() == QEvent::Wheel)
        return true;
    if (box && event->type() == QEvent::FocusIn && ui->tblHarm->isAncestorOf(box)) {
        const int row = box->property("harmRow").toInt();
        ui->tblHarm->setCurrentCell(row, box == amplitudes.value(row) ? 0 : 1);
        if (QApplication::focusWidget() != box) {
            box->removeEventFilter(this);
            box->setFocus();
            box->installEventFilter(this);
        }
    }
    return Iu_Popup::eventFilter(watched, event);
}
