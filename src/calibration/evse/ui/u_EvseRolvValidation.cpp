#include "calibration/evse/ui/u_EvseRolvValidation.h"

#include "calibration/common/ui/CalibrationGuides.h"
#include "calibration/guides/u_EvseRolvCalInstruction.h"
#include "calibration/common/ui/JobTerminal.h"
#include "calibration/common/ui/JobDialogRegistration.h"
#include "instruments/dallix/JsonDallix.h"
#include "instruments/types/NetworkInfo.h"
#include "records/EvsePortType.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/shell/PromptService.h"
#include "ui/shell/PromptTicket.h"
#include "ui/shell/u_MainWindow.h"

#include "ui_u_EvseRolvValidation.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMenu>
#include <QStandardPaths>
#include <QThread>

#include <cmath>

using Form = EvseValidationForm;

namespace {

int calibrationReadDelayMs = 500;

u_CustomTableWidget* tableInPlaceOf(QLabel* placeholder, const QStringList& headers)
{
    auto* table = new u_CustomTableWidget(placeholder->geometry(), placeholder->parentWidget());
    table->setEditable(true);
    table->setSortingEnabled(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    if (QLayout* layout = placeholder->parentWidget()->layout())
        delete layout->replaceWidget(placeholder, table);
    placeholder->hide();
    table->setColumnHeaders(headers);
    return table;
}

} // namespace

u_EvseRolvValidation::u_EvseRolvValidation(const KelmPreferences& p, u_MainWindow* window)
    : Iu_Popup(p, window)
    , ui(new Ui::u_EvseRolvValidation)
    , mainWindow(window)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    const TestPointFiles files = TestPointFiles::evseAcValidation(prefs.exportPath);
    testPoints = tableInPlaceOf(ui->lblPlaceHolder, files.columns());
    testPoints->setObjectName(QStringLiteral("tblTestPoints"));
    results = tableInPlaceOf(ui->lblPlaceHolderTestResults,
                             {QStringLiteral("Voltage"), QStringLiteral("Current"), QStringLiteral("Iterations"),
                              QStringLiteral("STD Energy"), QStringLiteral("DUT Energy"), QStringLiteral("ERR PPM")});
    results->setObjectName(QStringLiteral("tblResults"));
    results->setEditable(false);
    sets = std::make_unique<TestPointSetPanel>(files, ui->cmbTestPoint, testPoints, this,
                                               [this](const QString& text) { log(text); });

    ui->txtOutputDir->setText(prefs.exportPath);
    if (mainWindow) {
        kelmStatusReceived(mainWindow->getLastStatus());
        connect(mainWindow, &u_MainWindow::jobStatusUpdated, this, &u_EvseRolvValidation::kelmStatusReceived);
    }
    fillDutList();
    fillStandardList();

    ui->terminal->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->terminal, &QWidget::customContextMenuRequested, this, &u_EvseRolvValidation::terminalMenu);
    connect(ui->terminal, &QTextEdit::copyAvailable, this, [this](bool yes) { terminalHasSelection = yes; });

    ui->prgStatus->setFormat(QString());
    ui->terminal->clear();

    sets->open();

    testPoints->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(
        testPoints, &u_CustomTableWidget::getContextMenu, this,
        [](QVector<QStringList>& menu, QMap<QString, QStringList>&) {
            menu.append({tr("Insert Row"), tr("Delete Row")});
        },
        Qt::DirectConnection);
    connect(testPoints, &u_CustomTableWidget::contextMenuSelected, this, [this](const QString& item) {
        const int row = testPoints->currentRow();
        if (row < 0)
            return;
        if (item == tr("Insert Row"))
            testPoints->insertRow(row, Form::newRow());
        else if (item == tr("Delete Row"))
            testPoints->removeRow(row);
    });
}

u_EvseRolvValidation::~u_EvseRolvValidation()
{
    delete retryQuestion.data();
    delete ui;
}

QString u_EvseRolvValidation::guideName()
{
    return QStringLiteral("u_EvseRolvCalInstruction");
}

void u_EvseRolvValidation::setCalibrationReadDelayMs(int ms)
{
    calibrationReadDelayMs = ms;
}

void u_EvseRolvValidation::registerWithMainWindow()
{
    registerJobDialog<u_EvseRolvValidation>(QStringLiteral("u_EvseRolvValidation"));
    // The AC jobs share one cable guide.
    CalibrationGuides::registerGuide(guideName(), [](const KelmPreferences& prefs, QWidget* parent, bool viewOnly) {
        u_EvseRolvCalInstruction guide(prefs, parent, viewOnly);
        return guide.exec() == QDialog::Accepted;
    });
}

void u_EvseRolvValidation::log(const QString& text)
{
    JobTerminal::append(ui->terminal, text);
}

void u_EvseRolvValidation::fillDutList()
{
    const QString remembered = ui->cmbDutSerials->currentText();
    ui->cmbDutSerials->clear();
    for (const QString& serial : Form::dutSerials(status))
        ui->cmbDutSerials->addItem(serial, serial);
    const int index = ui->cmbDutSerials->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        ui->cmbDutSerials->setCurrentIndex(index);
}

void u_EvseRolvValidation::fillStandardList()
{
    const QString remembered = ui->cmbStandardSerial->currentText();
    ui->cmbStandardSerial->clear();
    for (const QString& serial : Form::standardSerials(status))
        ui->cmbStandardSerial->addItem(serial, serial);
    const int index = ui->cmbStandardSerial->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ui->cmbStandardSerial->setCurrentIndex(index >= 0 ? index : 0);
}

void u_EvseRolvValidation::on_cmbDutSerials_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    const std::optional<DallixDeviceInfo> found =
        Form::findDut(status, ui->cmbDutSerials->itemData(index).toString());
    if (!found)
        return;
    ui->txtDutSwVersion->setText(found->softwareRev.toString());
    ui->dateDutLastCal->setDate(found->fixedConfig.deviceCalDate.date());
    ui->cmbPortType->clear();
    ui->cmbPortType->addItems(Form::acPortTypes(*found));
}

void u_EvseRolvValidation::on_cmbPortType_currentIndexChanged(const QString& arg1)
{
    if (arg1.isEmpty())
        return;
    EvsePortType type = EvsePortTypeNone;
    evsePortTypeFromDbText(arg1, type);
    portType = type;
    if (type == EvsePortTypeNone)
        return;
    const std::optional<DallixDeviceInfo> chosen = Form::findDut(status, ui->cmbDutSerials->currentText());
    if (!chosen || !mainWindow)
        return;
    QThread::msleep(static_cast<unsigned long>(calibrationReadDelayMs));
    const QPointer<u_EvseRolvValidation> self(this);
    const DallixDeviceInfo copy = *chosen;
    emit mainWindow->genGetMetCalibration(copy.id, [self, copy](ErrorCodeString reply, MetCalibration_4_0_0 cal) {
        if (self)
            self->calibrationReply(reply, cal, copy);
    });
}

void u_EvseRolvValidation::calibrationReply(const ErrorCodeString& reply, const MetCalibration_4_0_0& cal,
                                            const DallixDeviceInfo& chosen)
{
    if (!Form::calibrationReplyUsable(reply)) {
        const QString text = tr("Failed to get calibration points from device: ") + reply.toString();
        // The tester shown is not the one read: Start must not use the one
        // kept from before.
        dut = DallixDeviceInfo();
        calibration = MetCalibration_4_0_0();
        PromptService::instance().showWarning(this, windowTitle(), text);
        log(text);
        return;
    }
    dut = chosen;
    calibration = cal;
    if (cal.calDate.isValid())
        ui->dateDutLastCal->setDate(cal.calDate.date());
}

void u_EvseRolvValidation::on_cmbStandardSerial_currentIndexChanged(const QString& arg1)
{
    if (arg1.isEmpty())
        return;
    const std::optional<VorelDeviceInfo> found = Form::findStandard(status, arg1);
    if (!found)
        return;
    ui->txtStandardSwVersion->setText(found->softwareRev.toString());
    ui->dateStandardLastCal->setDate(found->fixedConfig.deviceCalDate.date());
    standard = *found;
}

void u_EvseRolvValidation::on_btnBrowse_clicked()
{
    const QString folder = PromptService::instance().chooseFolder(
        this, tr("Select output directory"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (!folder.isEmpty())
        ui->txtOutputDir->setText(folder);
}

void u_EvseRolvValidation::on_btnStartStopCal_clicked()
{
    if (Form::isRunning(status)) {
        testPoints->setEditable(false);
        if (mainWindow)
            emit mainWindow->evseRolvValidationStop(eLambda());
        return;
    }
    startValidation();
}

bool u_EvseRolvValidation::prepareDut(JsonDallix& client)
{
    if (!client.connectToUnit(300))
        log(tr("Failed to connect to EVSE"));
    ErrorCodeString err = client.requestElevatedAccess();
    if (err.errorCode != 0) {
        log(tr("Failed to request elevated access to EVSE: ") + err.errorString);
        return false;
    }
    err = client.gotoExternalCalMode(EvsePortType(portType));
    if (err.errorCode != 0)
        err = client.gotoExternalCalMode(EvsePortType(portType));
    if (err.errorCode != 0) {
        log(tr("Failed to set EVSE to ExternalCalMode: ") + err.errorString);
        return false;
    }
    return true;
}

void u_EvseRolvValidation::startValidation()
{
    results->clearRows();
    testPoints->setEditable(true);

    EvseRolvValidationParams params;
    params.technician = prefs.userName;
    params.appName = QStringLiteral("Kelmworks");
    params.appVersion = programVersion();
    params.dutAddress = ipFromString(dut.id.deviceIp);
    params.standardAddress = ipFromString(standard.id.deviceIp);
    params.outputDir = ui->txtOutputDir->text().trimmed();
    params.temperature = ui->dblSpnTemperature->value();
    params.humidity = ui->dblSpnHumidity->value();
    params.portType = portType;
    params.applyCorrection = false;
    QVector<QStringList> rows;
    for (int row = 0; row < testPoints->rowCount(); ++row)
        rows.append(testPoints->getRowData(row));
    const ErrorCodeString read = Form::readTestPoints(rows, params.testPoints);
    if (read.errorCode != 0) {
        const QString text = tr("Failed to get test points: ") + read.toString();
        PromptService::instance().showWarning(this, windowTitle(), text);
        log(text);
        return;
    }

    // The tester stays connected while the guide is read and the start is
    // sent; the connection closes when this returns.
    JsonDallix client(dut.id.deviceIp);
    if (!prepareDut(client))
        return;
    if (!CalibrationGuides::run(guideName(), prefs, this, false) || !mainWindow)
        return;
    const QPointer<u_EvseRolvValidation> self(this);
    emit mainWindow->evseRolvValidationStart(params, [self](ErrorCodeString reply) {
        if (!self)
            return;
        if (reply.errorCode != 0) {
            PromptService::instance().showWarning(self, self->windowTitle(),
                                                  tr("Failed to start EVSE - AC Validation process: ")
                                                      + reply.toString());
            self->log(tr("Failed to start Evse - Rolv Validation process: ") + reply.toString());
            return;
        }
        self->log(tr("Started EVSE - AC Validation"));
    });
}

void u_EvseRolvValidation::on_btnHelp_clicked()
{
    CalibrationGuides::run(guideName(), prefs, this, true);
}

void u_EvseRolvValidation::on_cmbTestPoint_currentIndexChanged(const QString& arg1)
{
    if (sets)
        sets->load(arg1);
}

void u_EvseRolvValidation::on_btnSaveTestPoint_clicked()
{
    sets->save();
}

void u_EvseRolvValidation::kelmStatusReceived(KelmStatus nStatus)
{
    if (nStatus.evseRolvValMsg != status.evseRolvValMsg) {
        log(nStatus.evseRolvValMsg);
        if (testPoints)
            testPoints->selectRow(static_cast<int>(nStatus.evseRolvValStep));
    }
    if (nStatus.evseRolvValNewResult != status.evseRolvValNewResult && nStatus.evseRolvValNewResult && results) {
        const Form::ResultRow row = Form::resultRow(nStatus, ui->dblSpnErrPpmTolerance->value());
        results->clearSelection();
        results->addRow(row.cells);
        QFont font = results->font();
        font.setPointSize(8);
        font.setBold(row.outOfTolerance);
        results->setRowStyle(results->rowCount() - 1, font, row.outOfTolerance ? QColor(Qt::red) : QColor(Qt::black),
                             Qt::AlignCenter, Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }
    if (!nStatus.evseRolvValLog.isEmpty())
        log(nStatus.evseRolvValLog);

    const bool running = Form::isRunning(nStatus);
    ui->btnStartStopCal->setText(running ? tr("Stop VAL") : tr("Start VAL"));
    ui->grpOutput->setEnabled(!running);
    ui->grpRolv->setEnabled(!running);
    ui->grpDut->setEnabled(!running);
    if (testPoints) {
        testPoints->setEditable(!running);
        testPoints->setContextMenuPolicy(running ? Qt::NoContextMenu : Qt::CustomContextMenu);
    }
    const double percent = nStatus.evseRolvValPercent;
    ui->prgStatus->setValue(std::isfinite(percent) ? static_cast<int>(percent) : 0);
    ui->prgStatus->setFormat(nStatus.evseRolvValMsg);

    status = nStatus;
    // A question already answered may still be asked by a snapshot taken
    // before the answer arrived.
    if (!status.evseRolvValPrompt || status.evseRolvValMsg != answeredQuestion)
        answeredQuestion.reset();
    if (status.evseRolvValPrompt) {
        if ((!retryQuestion || retryQuestion->isAnswered()) && !answeredQuestion)
            showRetry();
    } else if (retryQuestion && !retryQuestion->isAnswered()) {
        // Withdrawn by the worker: closing answers no.
        retryQuestion->deliver(PromptAnswer::no());
    }
}

void u_EvseRolvValidation::showRetry()
{
    retryQuestion = PromptService::instance().open(PromptQuestion::yesNo(windowTitle(), status.evseRolvValMsg,
                                                                         status.evseRolvValYesText,
                                                                         status.evseRolvValNoText),
                                                   this);
    const QString asked = status.evseRolvValMsg;
    connect(retryQuestion, &PromptTicket::answered, this, [this, asked](const PromptAnswer& answer) {
        answeredQuestion = asked;
        if (mainWindow)
            emit mainWindow->evseRolvValidationUserInput(answer.accepted, eLambda());
    });
}

void u_EvseRolvValidation::closeEvent(QCloseEvent* event)
{
    if (!Form::isRunning(status)) {
        Iu_Popup::closeEvent(event);
        return;
    }
    const bool stop = PromptService::instance().askYesNo(
        this, windowTitle(), tr("Validation in progress.\r\n\r\nAre you sure you want to cancel?"), tr("Yes"),
        tr("Cancel"));
    if (!stop) {
        event->ignore();
        return;
    }
    testPoints->setEditable(false);
    if (mainWindow)
        emit mainWindow->evseRolvValidationStop(eLambda());
    Iu_Popup::closeEvent(event);
}

void u_EvseRolvValidation::terminalMenu(const QPoint& pos)
{
    QMenu menu(this);
    QAction* clear = menu.addAction(tr("Clear"));
    QAction* copy = terminalHasSelection ? menu.addAction(tr("Copy")) : nullptr;
    QAction* chosen = menu.exec(ui->terminal->mapToGlobal(pos));
    if (chosen == clear)
        ui->terminal->clear();
    else if (copy && chosen == copy)
        ui->terminal->copy();
}
