// Status and results of the Ombrel3 testing page.
#include "ui/testing/u_Ombrel3Testing.h"

#include "ui/database/PageFileAccess.h"
#include "ui/testing/Ombrel3LiveValues.h"
#include "ui/testing/Ombrel3ResultRows.h"
#include "ui/testing/Ombrel3RibbonRules.h"
#include "ui/testing/Ombrel3StatusChanges.h"
#include "ui/testing/Ombrel3ValueFormat.h"
#include "ui_u_Ombrel3Testing.h"

#include <QDebug>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidgetItem>

#include <algorithm>

// Draws the selected set's status onto the page. A new status is compared with the kept m_devInfo,
// and only the parts that differ are redrawn, while refreshPage() draws the page as a whole. The
// result rows and their index, m_resultRows and m_rowMap, are built together and shared by the
// table, the active test's title and the live values, so they must be up to date before a row is
// looked up. Sequence names and test reasons come from the database in a callback, which draws
// from the m_devInfo of that moment. The display options are plain members that each draw gathers
// through valueFormat().
void u_Ombrel3Testing::systemStatusUpdated(const KelmStatus& status)
{
    const auto found = status.ombrel3Devices.constFind(m_devInfo.id);
    const bool inStatus = found != status.ombrel3Devices.constEnd();
    const Ombrel3DeviceInfo next = inStatus ? found.value() : Ombrel3DeviceInfo();

    switch (Ombrel3StatusChanges::action(deviceSelected(), inStatus, m_devInfo.isConnected, next.isConnected)) {
    case Ombrel3StatusChanges::Action::Nothing:
        return;
    case Ombrel3StatusChanges::Action::Forget:
        // Emptied before the refresh, so that refreshPage() takes its branch without a device.
        m_devInfo = Ombrel3DeviceInfo();
        refreshPage();
        return;
    case Ombrel3StatusChanges::Action::KeepQuietly:
        // The new status becomes the base of the next comparison, though nothing is drawn from it.
        m_devInfo = next;
        return;
    case Ombrel3StatusChanges::Action::Refresh:
        m_devInfo = next;
        refreshPage();
        return;
    case Ombrel3StatusChanges::Action::Update:
        break;
    }

    // Needs the old status still in m_devInfo; the update calls below are therefore handed next.
    const Ombrel3StatusChanges changes = Ombrel3StatusChanges::between(m_devInfo, next);
    if (changes.deviceRibbon)
        updateDeviceRibbon(next);
    if (changes.tutRows)
        updateTutInfosFromDevice(next);
    if (changes.liveValues)
        updateLiveMeasurements(next);
    if (changes.setupRibbons) {
        updateManualSetupRibbon(next);
        updateSequenceRibbon(next);
    }
    if (changes.results) {
        // The table first, so that the active test is counted in the new rows.
        updateResultsTable(next);
        updateActiveTestRibbon(next);
    }
    // Stored last: assigned any earlier, the old and new status would be equal and no change would
    // be found.
    m_devInfo = next;
}

void u_Ombrel3Testing::refreshPage()
{
    if (deviceSelected() && !getKelmStatus().ombrel3Devices.contains(m_devInfo.id)) {
        // setSelectedDevice() calls refreshPage() again, but with no device selected that inner
        // call skips this branch, so the recursion ends after one level.
        setSelectedDevice(DeviceId());
        ui->grpContent->hide();
        return;
    }
    if (deviceSelected() && m_devInfo.isConnected) {
        ui->grpContent->show();
        updateDeviceRibbon(m_devInfo);
        updateTutInfosFromDevice(m_devInfo);
        updateSequenceRibbon(m_devInfo);
        updateResultsTable(m_devInfo);
        updateLiveMeasurements(m_devInfo);
        updateManualSetupRibbon(m_devInfo);
        focusSerialEntry();
        return;
    }
    // Reached with no set or a disconnected one. A disconnected set keeps its id in m_devInfo, so
    // the next status can still be matched to it; only the content is hidden.
    updateDeviceRibbon(m_devInfo);
    updateTutInfosFromDevice(m_devInfo);
    ui->grpContent->hide();
}

void u_Ombrel3Testing::userPrefUpdated(const KelmPreferences& prefs)
{
    // Nothing is redrawn; the preferences are kept for openSequenceEditor(), which hands them to
    // the editor.
    m_prefs = prefs;
}

void u_Ombrel3Testing::updateDeviceRibbon(const Ombrel3DeviceInfo& info)
{
    if (info.id.deviceSerial.isEmpty() || !info.isConnected) {
        ui->lblDevModel->clear();
        ui->lblDevSerial->clear();
        ui->lblOperatingMode->clear();
        ui->btnUnitInput->hide();
        ui->grpOptContainer->hide();
        return;
    }
    ui->grpOptContainer->show();
    ui->lblDevModel->setText(info.id.deviceModel);
    ui->lblDevSerial->setText(info.id.deviceSerial);
    ui->lblOperatingMode->setText(Ombrel3RibbonRules::operatingModeText(info.status.operatingMode));
    // Once the set has stopped asking for input, an open popup would answer a question that no
    // longer stands.
    if (info.status.userInputState == Ombrel3Status::none)
        dropUnitInputPopup();
    ui->btnUnitInput->setVisible(Ombrel3RibbonRules::unitInputVisible(info.status.userInputState));
}

// Makes the manual inputs follow a running manual test, so that a page opened in the middle of a
// run shows what the set is doing and not what was last entered. Outside a manual run the entries
// are left alone.
void u_Ombrel3Testing::updateManualSetupRibbon(const Ombrel3DeviceInfo& info)
{
    const bool running = isRunning(info);
    ui->btnStartTest->setStyleSheet(Ombrel3RibbonRules::startButtonLook(running));
    ui->btnStartTest->setText(Ombrel3RibbonRules::startTestText(running));

    const Ombrel3Status& status = info.status;
    if (running && Ombrel3RibbonRules::isManualRun(status)) {
        const TestSetup& setup = status.activeTestSetup;
        const int type = int(setup.testType);
        // Set only on a difference, since each real change of the box runs its slot and with it
        // the reset of the current field.
        if (ui->cmbTestType->currentData().toInt() != type) {
            const int index = ui->cmbTestType->findData(type);
            if (index < 0)
                qWarning().noquote() << Q_FUNC_INFO << QStringLiteral("Failed to find test type with value %1").arg(type);
            else
                ui->cmbTestType->setCurrentIndex(index);
        }
        // Burden and current are mirrored for this type only; for other types the boxes keep what
        // they show.
        if (type == 22) {
            if (ui->cmbTestBurden->currentText() != setup.xfrmTargetBurden) {
                const int index = ui->cmbTestBurden->findText(setup.xfrmTargetBurden, Qt::MatchExactly | Qt::MatchCaseSensitive);
                // A burden missing from the list is logged and the earlier choice stays visible.
                if (index < 0)
                    qWarning().noquote() << Q_FUNC_INFO
                                         << QStringLiteral("Failed to find test burden with value ") + setup.xfrmTargetBurden;
                else
                    ui->cmbTestBurden->setCurrentIndex(index);
            }
            // Comes after the test type, whose change can put the load type's default value into
            // this box and so overwrite the reported current.
            if (ui->spnTestCurrent->value() != setup.xfrmTargetSec)
                ui->spnTestCurrent->setValue(setup.xfrmTargetSec);
        }
    }

    // Locked during every run, a stored sequence included. The start button is left out because it
    // is the way to cancel.
    for (QWidget* input : {static_cast<QWidget*>(ui->cmbManualUserNotes), static_cast<QWidget*>(ui->cmbTestType),
                           static_cast<QWidget*>(ui->cmbTestBurden), static_cast<QWidget*>(ui->cmbLoadType),
                           static_cast<QWidget*>(ui->spnTestCurrent)})
        input->setEnabled(!running);
}

// Draws at once with the lists already in the boxes, then asks the database for fresh ones; their
// arrival draws the ribbon a second time.
void u_Ombrel3Testing::updateSequenceRibbon(const Ombrel3DeviceInfo& info)
{
    drawSequenceRibbon(info);
    readSequenceRibbonLists();
}

void u_Ombrel3Testing::readSequenceRibbonLists()
{
    // One read on its way at a time; the last status draws.
    if (m_ribbonListsAsked)
        return;
    // Stays set until the answer arrives, so a quick series of status updates causes one read and
    // not one for each.
    m_ribbonListsAsked = true;
    using Lists = QPair<QStringList, QStringList>;
    m_files->read<Lists>(
        [](DatabaseHandle& handle) {
            return Lists(handle.getAllSequenceNames(Sequence::Ombrel3), handle.searchTestReason(QString()));
        },
        [this](const Lists& lists) {
            m_ribbonListsAsked = false;
            const QStringList& names = lists.first;
            m_testReasons = lists.second;
            const bool running = isRunning(m_devInfo);
            QStringList items;
            for (int i = 0; i < ui->cmbSequence->count(); ++i)
                items << ui->cmbSequence->itemText(i);
            QStringList sortedNames = names;
            // Both sides are sorted copies, so only the content counts. A box holding "alpha",
            // "Beta" against a read of "Beta", "alpha" is equal and is not refilled, which spares
            // the user's selection.
            std::sort(items.begin(), items.end());
            std::sort(sortedNames.begin(), sortedNames.end());
            if (items.isEmpty() || items != sortedNames) {
                const QSignalBlocker block(ui->cmbSequence);
                ui->cmbSequence->clear();
                ui->cmbSequence->addItems(names);
            }
            {
                // The reason may be free text that is in no list, so it is saved before clear()
                // wipes it and put back below. During a run the field is emptied instead.
                const QString before = ui->cmbTestReason->currentText();
                const QSignalBlocker block(ui->cmbTestReason);
                ui->cmbTestReason->clear();
                ui->cmbTestReason->addItems(m_testReasons);
                ui->cmbTestReason->model()->sort(0);
                if (running)
                    ui->cmbTestReason->setEditText(QString());
                else if (!before.isEmpty())
                    ui->cmbTestReason->setEditText(before);
            }
            drawSequenceRibbon(m_devInfo);
        });
}

// Selects the active sequence during a run and otherwise keeps the user's choice, then sets the
// buttons to match. It works only with what the boxes hold and starts no read, so the callback of
// readSequenceRibbonLists() can call it without asking again.
void u_Ombrel3Testing::drawSequenceRibbon(const Ombrel3DeviceInfo& info)
{
    const bool running = isRunning(info);
    const QString shown =
        running ? info.status.activeSequence.sequenceName.trimmed() : ui->cmbSequence->currentText().trimmed();
    if (!shown.isEmpty()) {
        // The match is exact and minds the case. A name that is not in the box, such as a run
        // whose sequence was never stored, leaves the selection as it is.
        const int index = ui->cmbSequence->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0 && index != ui->cmbSequence->currentIndex())
            ui->cmbSequence->setCurrentIndex(index);
    }

    const bool current = ui->cmbSequence->currentIndex() >= 0;
    ui->btnNewSeq->setEnabled(!running);
    ui->cmbSequence->setEnabled(!running);
    ui->btnEditSeq->setEnabled(!running && current);

    ui->cmbSeqUserNotes->setEnabled(!running);
    ui->btnStartSeq->setText(Ombrel3RibbonRules::startSequenceText(running));
    ui->btnStartSeq->setStyleSheet(Ombrel3RibbonRules::startButtonLook(running));
    // Depends on the selection alone and not on the run, because the same button then cancels.
    ui->btnStartSeq->setEnabled(current);
    ui->grpActiveTest->setVisible(running);
    ui->btnSkipTest->setVisible(running);

    updateActiveTestRibbon(info);
}

void u_Ombrel3Testing::updateActiveTestRibbon(const Ombrel3DeviceInfo& info)
{
    if (!isRunning(info))
        return;
    const Ombrel3Status& status = info.status;
    // Looks the active test up in the index of the last build; the row is -1 if that build did not
    // hold the test.
    const int row =
        getRowOfTest(status.tutIndex, status.activeTestResult.testIndex, status.activeTestResult.testIteration);
    ui->grpActiveTest->setTitle(Ombrel3RibbonRules::activeTestTitle(row, m_resultRows.size()));
    ui->lblTag->setText(Ombrel3RibbonRules::testTag(int(status.activeTestSetup.testType)));
    ui->lblTestStatus->setText(Ombrel3RibbonRules::testStatusText(status));
}

void u_Ombrel3Testing::updateTutInfosFromDevice(const Ombrel3DeviceInfo& info)
{
    const bool running = isRunning(info);
    const Complex ratio = info.status.testRatio;
    // Both parts must be positive, primary in the real and secondary in the imaginary one:
    // Complex(400, 5) shows 400 and 5. Without a ratio from the set, the two fields keep their
    // values and their enabled state.
    if (ratio.real > 0 && ratio.imag > 0) {
        ui->spnTestPri->setValue(qRound(ratio.real));
        ui->spnTestSec->setValue(qRound(ratio.imag));
        ui->spnTestPri->setEnabled(!running);
        ui->spnTestSec->setEnabled(!running);
    }
    for (int tut = 0; tut < 5; ++tut) {
        const Ct& ct = info.status.ctInfo[tut];
        const bool active = Ombrel3ResultRows::isActiveTut(ct);
        // Changed only on a difference, so the box does not signal a toggle at each status.
        if (m_chkTut[tut]->isChecked() != active)
            m_chkTut[tut]->setChecked(active);
        setActiveTutInfo(tut, ct, ratio);
        m_grpTut[tut]->setEnabled(!running);
    }
}

void u_Ombrel3Testing::updateLiveMeasurements(const Ombrel3DeviceInfo& info)
{
    const bool running = isRunning(info);
    const Ombrel3Status& status = info.status;
    if (running && status.activeTestSetup.testType == TestSetup::TestType(23)) {
        ui->stkOpMode->hide();
        return;
    }
    ui->stkOpMode->show();
    // The engineering page is offered during a run only. When the run ends, the page falls back to
    // the basic view and the button leading away from it is hidden.
    if (!running) {
        if (ui->stkOpMode->currentWidget() != ui->liveMeasPage)
            ui->stkOpMode->setCurrentWidget(ui->liveMeasPage);
        ui->btnLMEngg->hide();
    } else {
        ui->btnLMEngg->show();
    }

    const Ombrel3ValueFormat format = valueFormat();
    if (ui->stkOpMode->currentWidget() == ui->engineeringPage) {
        const QMap<QString, QString> texts = Ombrel3LiveValues::engineering(status, format);
        for (auto it = texts.constBegin(); it != texts.constEnd(); ++it) {
            // The keys are object names of line edits in the form. A key with no such field is
            // skipped without a message, so a field renamed in the form just stops being filled.
            if (auto* field = ui->grpEngineeringData->findChild<QLineEdit*>(it.key()))
                field->setText(it.value());
        }
        return;
    }

    // Without a run the rows are rebuilt from this status; during one, the rows of the last table
    // fill are used. The call renews m_rowMap as well, which keeps index and rows in step.
    if (!running)
        m_resultRows = buildResultRows(status, m_rowMap);
    const Ombrel3LiveValues values = Ombrel3LiveValues::basic(status, m_resultRows, m_showAccClass);
    const double divisor = m_amps ? 1.0 : ui->spnTestSec->value();
    ui->spnRef->setValue(values.reference / divisor);
    ui->spnTut->setValue(values.tut / divisor);
    ui->lblRCF->setText(format.rcf(values.rcf));
    ui->lblPhaseErr->setText(format.phase(values.phase));
    ui->lblAccClass->setText(Ombrel3ValueFormat::general(values.accClass));
}

void u_Ombrel3Testing::updateResultsTable(const Ombrel3DeviceInfo& info)
{
    // Without an active sequence name only the table is emptied; m_resultRows and m_rowMap keep
    // their last build.
    if (!info.status.activeSequence.sequenceName.isEmpty())
        fillResultsTable(info);
    else
        ui->tblSequence->setRowCount(0);
}

void u_Ombrel3Testing::fillResultsTable(const Ombrel3DeviceInfo& info)
{
    QTableWidget* table = ui->tblSequence;
    table->setRowCount(0);
    // Must precede the loop, because getResultStatus() reads m_resultRows and m_rowMap and not the
    // list it is drawing.
    m_resultRows = buildResultRows(info.status, m_rowMap);
    table->setRowCount(m_resultRows.size());
    const Ombrel3ValueFormat format = valueFormat();
    for (int row = 0; row < m_resultRows.size(); ++row) {
        const ResultRow& resultRow = m_resultRows.at(row);
        // Each row pairs a TUT index with its test result; the code worked out here decides both
        // the cell texts and the colouring of the ongoing row.
        const int code = getResultStatus(info.status, row, resultRow.second);
        const QStringList cells = Ombrel3ResultRows::cellTexts(info.status, resultRow, code, format);
        const bool ongoing = code == Ombrel3ResultRows::Ongoing;
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            item->setData(Qt::BackgroundRole, QColor(ongoing ? Qt::blue : Qt::transparent));
            item->setData(Qt::ForegroundRole, QColor(ongoing ? Qt::white : Qt::black));
            // The table takes ownership of the item and deletes it when the row is removed, as
            // setRowCount(0) does above.
            table->setItem(row, column, item);
        }
    }
}

// Fills rowMap as it builds the rows. Callers pass m_rowMap and keep the result in m_resultRows,
// and the two must come from the same call or getRowOfTest() points at wrong rows.
QVector<u_Ombrel3Testing::ResultRow> u_Ombrel3Testing::buildResultRows(const Ombrel3Status& status,
                                                                       QMap<QString, int>& rowMap)
{
    return Ombrel3ResultRows::build(status, rowMap);
}

CtTestResult u_Ombrel3Testing::getTestResultInStatus(const Ombrel3Status& status, int32_t tut, int32_t testIndex,
                                                     int32_t iteration) const
{
    return Ombrel3ResultRows::resultInStatus(status, tut, testIndex, iteration);
}

// Finds the row's TUT in the last built rows. A row outside them gets TUT -1: with three rows, 0
// to 2 are found while 3 and -1 give -1.
int u_Ombrel3Testing::getResultStatus(const Ombrel3Status& status, int row, const CtTestResult& result)
{
    const int32_t tut = row >= 0 && row < m_resultRows.size() ? m_resultRows.at(row).first : -1;
    return Ombrel3ResultRows::rowStatus(status, m_rowMap, m_resultRows.size(), row, tut, result);
}

QString u_Ombrel3Testing::resultStatusText(int code) const
{
    return Ombrel3ResultRows::statusText(code);
}

// Returns -1 for a test that the last build did not contain, so callers must not use the result as
// a row unchecked.
int u_Ombrel3Testing::getRowOfTest(int tut, int testIndex, int iteration) const
{
    return m_rowMap.value(Ombrel3ResultRows::rowKey(tut, testIndex, iteration), -1);
}

QString u_Ombrel3Testing::getActiveResultTestCurrent(const CtTestResult& result) const
{
    return Ombrel3ResultRows::testCurrentText(result);
}

QString u_Ombrel3Testing::getActiveResultTestBurden(const CtTestResult& result, const Ct& ct,
                                                    const Complex& testRatio) const
{
    return Ombrel3ResultRows::testBurdenText(result, ct, testRatio);
}

QString u_Ombrel3Testing::formatRcf(double value) const
{
    return valueFormat().rcf(value);
}

QString u_Ombrel3Testing::formatPhase(double degrees) const
{
    return valueFormat().phase(degrees);
}

void u_Ombrel3Testing::on_btnLMEngg_clicked()
{
    // The page shown here decides which values updateLiveMeasurements() fills, so the fields get
    // their numbers with its next call.
    ui->stkOpMode->setCurrentWidget(ui->engineeringPage);
}

void u_Ombrel3Testing::on_btnLMBasic_clicked()
{
    ui->stkOpMode->setCurrentWidget(ui->liveMeasPage);
}

// Connects the option buttons to the members behind valueFormat(). The handlers change members,
// captions and decimals but draw no values, so a new choice shows in the numbers at the next draw.
void u_Ombrel3Testing::wireDisplayOptions()
{
    connect(ui->radDegrees, &QRadioButton::clicked, this, [this]() { m_phaseUnit = QStringLiteral("°"); });
    connect(ui->radMillRads, &QRadioButton::clicked, this, [this]() { m_phaseUnit = QStringLiteral("mrad"); });
    connect(ui->radMinutes, &QRadioButton::clicked, this, [this]() { m_phaseUnit = QStringLiteral("'"); });
    // setChecked() does not emit clicked(), so this only marks the button; m_phaseUnit keeps the
    // value it already has.
    ui->radDegrees->setChecked(true);

    // toggled() also fires when another button of the group takes over, so this one connection
    // covers both captions.
    connect(ui->radRCF, &QRadioButton::toggled, this, [this](bool checked) {
        m_showRcf = checked;
        const QString caption = checked ? QStringLiteral("RCF") : QStringLiteral("%ERR");
        ui->grpRCF->setTitle(caption);
        ui->lblRCFEngg->setText(caption);
    });
    // Comes after the connect, so that a change made here runs the handler and brings flag and
    // captions into line.
    ui->radRCF->setChecked(true);

    connect(ui->radRawData, &QRadioButton::toggled, this, [this](bool checked) { m_rawData = checked; });
    ui->radRawData->setChecked(true);

    connect(ui->radAccClass, &QRadioButton::toggled, this, [this](bool checked) {
        m_showAccClass = checked;
        ui->grpAccClass->setTitle(checked ? QStringLiteral("ACC. CLASS") : QStringLiteral("TCF"));
        ui->lblTCFEngg->setText(checked ? QStringLiteral("ACC. CLASS") : QStringLiteral("TCF"));
    });
    ui->radAccClass->setChecked(true);

    // clicked() tells only of the button pressed, so each of the two units needs a handler of its
    // own that sets flag, captions and decimals.
    connect(ui->radAmps, &QRadioButton::clicked, this, [this]() {
        m_amps = true;
        ui->lblUnitsRef->setText(QStringLiteral("Amps"));
        ui->lblUnitsTut->setText(QStringLiteral("Amps"));
        ui->spnRef->setDecimals(5);
        ui->spnTut->setDecimals(5);
    });
    connect(ui->radPerFS, &QRadioButton::clicked, this, [this]() {
        m_amps = false;
        ui->lblUnitsRef->setText(QStringLiteral("% Ratio Full Scale"));
        ui->lblUnitsTut->setText(QStringLiteral("% Ratio Full Scale"));
        ui->spnRef->setDecimals(3);
        ui->spnTut->setDecimals(3);
    });
    ui->radAmps->setChecked(true);
}

void u_Ombrel3Testing::setUpResultsTable()
{
    m_headers = Ombrel3ResultRows::headers();
    // The columns must exist before the labels are set, since the table ignores labels beyond its
    // column count.
    ui->tblSequence->setColumnCount(m_headers.size());
    ui->tblSequence->setHorizontalHeaderLabels(m_headers);
    ui->tblSequence->verticalHeader()->hide();
    ui->tblSequence->verticalHeader()->setMaximumWidth(0);
}

bool u_Ombrel3Testing::isRunning(const Ombrel3DeviceInfo& info) const
{
    return Ombrel3ResultRows::isRunning(info.status);
}

// Goes by the serial alone and says nothing of the connection, which callers test separately where
// it matters.
bool u_Ombrel3Testing::deviceSelected() const
{
    return !m_devInfo.id.deviceSerial.isEmpty();
}

// Gathers the display options afresh for each draw, so no format outlives a change of option. A
// new option has to be copied here as well, or the drawing code never sees it.
Ombrel3ValueFormat u_Ombrel3Testing::valueFormat() const
{
    Ombrel3ValueFormat format;
    format.phaseUnit = m_phaseUnit;
    format.showRcf = m_showRcf;
    format.rawData = m_rawData;
    format.showAccClass = m_showAccClass;
    format.amps = m_amps;
    return format;
}
