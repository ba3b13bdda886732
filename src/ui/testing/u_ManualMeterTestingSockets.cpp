/*
 * Shows what sits in the board's sockets, lets the user edit those meters and gathers them for a
 * test. updateSocketsView resets the page when no board is shown and otherwise picks the single or
 * multi socket layout, both of which fill in the meter through showBoardMeter after a read off the
 * window's thread. Editing runs a modal u_EditMeter, after which the socket is checked again
 * because the board can change meanwhile. saveMeterInfo and testingMeterFields feed the list that
 * TestingMeterList builds. The last methods open the sequence editor and the results popup.
 */
#include "ui/testing/u_ManualMeterTesting.h"

// Sockets, the meter editor, saving the meter and the sequence and results buttons.

#include "ui/database/EditorFileGate.h"
#include "ui/database/u_EditMeter.h"
#include "ui/devices/u_PhasorGraph.h"
#include "ui/devices/u_WaveformGraph.h"
#include "ui/results/widgets/u_ViewSequenceResultPopup.h"
#include "ui/sequences/u_EditVorelSeq.h"
#include "ui/shell/PromptService.h"
#include "ui/shell/u_MeterInfoDiff.h"
#include "ui/testing/MeterComboValue.h"
#include "ui/testing/MeterInfoSave.h"
#include "ui/testing/RevisionReasonPrompt.h"
#include "ui/testing/SocketViewRules.h"
#include "ui_u_ManualMeterTesting.h"

#include <QCompleter>
#include <QDebug>
#include <QMouseEvent>
#include <QPixmap>
#include <QStringListModel>


namespace {

// eventFilter compares a group's style sheet with this text to learn whether it is highlighted, so
// the string doubles as state: a highlight set with any other spelling would not be recognised.
const char* const redSocketStyle = "QGroupBox{ border : none; background:red }";
const char* const plainSocketStyle = "QGroupBox { border : none; }";

} // namespace

// --- socket view -----------------------------------------------------------------

void u_ManualMeterTesting::showSocketState(QLabel* picture, QLabel* text, int state)
{
    const SocketViewRules::Look look = SocketViewRules::look(state);
    picture->setPixmap(look.picture.isEmpty() ? QPixmap() : QPixmap(look.picture));
    text->setText(look.text);
    text->setStyleSheet(look.styleSheet());
}

// A board that is not to be shown is dealt with first, by resetting both layouts and leaving
// early. After that the socket count decides: 0 shows page 1 with the groups hidden, 1 goes to
// updateSingleSocketView and more go to updateMultiSocketView.
void u_ManualMeterTesting::updateSocketsView(const VorelDeviceInfo& info)
{
    QGroupBox* const groups[3] = {ui->grpSocket1, ui->grpSocket2, ui->grpSocket3};
    QLineEdit* const serials[3] = {ui->txtSocketMeter1, ui->txtSocketMeter2, ui->txtSocketMeter3};
    QLabel* const pictures[3] = {ui->lblSockImg1, ui->lblSockImg2, ui->lblSockImg3};
    QLabel* const texts[3] = {ui->lblSockStatus1, ui->lblSockStatus2, ui->lblSockStatus3};

    if (!SocketViewRules::boardShown(info)) {
        ui->stkSingleSocket->setEnabled(false);
        showSocketState(ui->lblSockImg, ui->lblSockStatus, SocketViewRules::Disconnected);
        for (int s = 0; s < 3; ++s)
            showSocketState(pictures[s], texts[s], SocketViewRules::Disconnected);
        ui->txtMeterSN->clear();
        for (QLineEdit* serial : serials)
            serial->clear();
        for (QComboBox* form : {ui->cmbMeterForm, ui->cmbMSForm, ui->cmbCompMtrForm})
            MeterComboValue::select(form, QStringLiteral("2"));
        on_cmbMeterForm_activated(ui->cmbMeterForm->itemText(0));
        ui->stkMeterInfo->setCurrentIndex(0);
        // An open editor is rejected; the slot that opened it deletes it
        // once its exec() has returned.
        const QList<u_EditMeter*> editors = findChildren<u_EditMeter*>();
        for (u_EditMeter* editor : editors) {
            // reject makes exec return a result other than Accepted, so runMeterEditor yields no
            // meter and its caller stops. m_meterEditor is not deleted here because that method
            // still uses it.
            editor->reject();
            if (editor != m_meterEditor)
                editor->deleteLater();
        }
        return;
    }

    ui->stkMeterInfo->setEnabled(true);
    const Meter firstMeter = info.status.meterInfos.isEmpty() ? Meter() : info.status.meterInfos.first();
    const int sockets = info.config.socketSerials.size();
    if (sockets == 0) {
        ui->stkMeterInfo->setCurrentIndex(1);
        for (QGroupBox* group : groups)
            group->hide();
        return;
    }
    if (sockets == 1)
        updateSingleSocketView(info, firstMeter);
    else
        updateMultiSocketView(info, firstMeter);
}

void u_ManualMeterTesting::updateSingleSocketView(const VorelDeviceInfo& info, const Meter& firstMeter)
{
    const VorelStatus& status = info.status;
    const bool active = status.isActiveMode();
    const bool sequence = status.operatingMode == VorelStatus::OpSequence;

    ui->stkMeterInfo->setCurrentIndex(0);
    ui->stkSingleSocket->setEnabled(true);

    const bool editable = SocketViewRules::singleSocketEditable(info);
    ui->btnEditMeter->setEnabled(editable);
    ui->txtMeterSN->setEnabled(editable);
    const int basis = getKelmPreferences().effectiveMeterSearchBasis();
    // Only the field that completeViewSerialField returns for the basis follows editable; the
    // other serial fields are enabled whatever the state of the socket.
    for (QLineEdit* field : {ui->txtCompMtrSN, ui->txtCompMtrUtilSN, ui->txtCompMtrCommSN})
        field->setEnabled(field == completeViewSerialField(basis) ? editable : true);

    showSocketState(ui->lblSockImg, ui->lblSockStatus, SocketViewRules::singleSocketState(info));

    if (active) {
        // An active board fixes form and voltage. When it is idle only the complete view's two
        // boxes are enabled at once; cmbMeterForm and cmbMeterVoltage wait for showBoardMeter to
        // tell whether the meter is stored.
        for (QComboBox* combo : {ui->cmbMeterForm, ui->cmbMeterVoltage, ui->cmbCompMtrForm, ui->cmbCompMtrVoltage})
            combo->setEnabled(false);
    } else {
        ui->cmbCompMtrForm->setEnabled(true);
        ui->cmbCompMtrVoltage->setEnabled(true);
    }
    // The board's meter shown once the file answers whether it stores it;
    // a stored meter keeps the form and voltage it has.
    showBoardMeter(firstMeter, [this, active](bool stored) {
        if (!active && !stored) {
            ui->cmbMeterForm->setEnabled(true);
            ui->cmbMeterVoltage->setEnabled(true);
        }
    });

    // In Qt a disabled group disables its children as well, so during a sequence this overrides
    // whatever was enabled inside the two groups above.
    ui->grpM1->setEnabled(!sequence);
    ui->grpCompContainer->setEnabled(!sequence);

    // The completers get the form and voltage in use while the board is active and 0 for both
    // otherwise. The casts drop fractions, so 277.5 V would be passed as 277.
    const int form = active ? int(status.meterForm) : 0;
    const int voltage = active ? int(firstMeter.meterVoltage) : 0;
    switch (basis) {
    case KelmPreferences_1_0_3::searchViaMeterSN:
        updateMeterSerialCompleter(form, voltage, ui->txtCompMtrSN);
        break;
    case KelmPreferences_1_0_3::searchViaUtilSN:
        updateMeterSerialCompleter(form, voltage);
        updateSerialCompleter(ui->txtCompMtrUtilSN, KelmPreferences_1_0_3::searchViaUtilSN, form, voltage);
        break;
    case KelmPreferences_1_0_3::searchViaCommSN:
        updateMeterSerialCompleter(form, voltage);
        updateSerialCompleter(ui->txtCompMtrCommSN, KelmPreferences_1_0_3::searchViaCommSN, form, voltage);
        break;
    default:
        updateMeterSerialCompleter(form, voltage);
        break;
    }
}

void u_ManualMeterTesting::updateMultiSocketView(const VorelDeviceInfo& info, Meter firstMeter)
{
    QGroupBox* const groups[3] = {ui->grpSocket1, ui->grpSocket2, ui->grpSocket3};
    QLineEdit* const serials[3] = {ui->txtSocketMeter1, ui->txtSocketMeter2, ui->txtSocketMeter3};
    QLabel* const pictures[3] = {ui->lblSockImg1, ui->lblSockImg2, ui->lblSockImg3};
    QLabel* const texts[3] = {ui->lblSockStatus1, ui->lblSockStatus2, ui->lblSockStatus3};

    ui->stkMeterInfo->setCurrentIndex(1);
    const int firstInserted = SocketViewRules::firstInsertedSocket(info);
    for (int s = 0; s < 3; ++s) {
        if (SocketViewRules::socketShown(info, s)) {
            groups[s]->show();
            showSocketState(pictures[s], texts[s], SocketViewRules::socketState(info, s));
            // The meter list is read by socket index, so socketShown has to be false for a socket
            // without an entry in it.
            serials[s]->setText(info.status.meterInfos.at(s).meterSerial);
        } else {
            serials[s]->clear();
            pictures[s]->clear();
            texts[s]->clear();
            groups[s]->hide();
        }
    }
    // The first socket holding a meter stands for the group. With socket 0 empty and socket 1
    // filled, firstInserted is 1 and the second entry's data is shown; with none inserted the
    // meter passed in stays.
    if (firstInserted >= 0)
        firstMeter = info.status.meterInfos.at(firstInserted);

    showBoardMeter(firstMeter, [](bool) {});

    const bool active = info.status.isActiveMode();
    // The shared meter data can be edited only while that meter has no serial and no sequence
    // runs; form and voltage are also locked while the board is active.
    ui->grpMSMeterInfo->setEnabled(firstMeter.meterSerial.isEmpty()
                                   && info.status.operatingMode != VorelStatus::OpSequence);
    ui->cmbMSForm->setEnabled(!active);
    ui->cmbMSVoltage->setEnabled(!active);
}

// Looks the meter's serial up in the file and then shows the meter. The callback runs last and
// learns whether a record exists. It is also called when typing has kept the display as it was,
// but not when a newer call has replaced this one.
void u_ManualMeterTesting::showBoardMeter(const Meter& firstMeter, const std::function<void(bool)>& then)
{
    // What was typed stays until the file answers, and a serial typed
    // meanwhile stays after it; of the reads asked only the latest's answer
    // is shown.
    const quint64 asked = ++m_boardMeterReads;
    const quint64 typedBefore = m_serialEdits;
    const QString serial = firstMeter.meterSerial;
    m_files->read<bool>(
        [serial](DatabaseHandle& handle) { return !serial.isEmpty() && handle.getMeter(serial).recordKey != 0; },
        [this, asked, typedBefore, firstMeter, then](const bool& stored) {
            if (asked != m_boardMeterReads)
                return;
            // The edit counter is compared with its value from when the read was asked, so a
            // single edit in between is enough to leave the fields alone.
            if (m_serialEdits != typedBefore) {
                // Typed since.
            } else if (stored) {
                // A stored meter's serial goes through the slot for typed serials. For an unknown
                // meter the board's own data is shown and the slot then gets an empty text.
                on_txtMeterSN_textEdited(firstMeter.meterSerial);
            } else {
                showMeterInfo(firstMeter);
                on_txtMeterSN_textEdited(QString());
            }
            then(stored);
        });
}

// Watches the legends and the socket groups with their direct children. It returns false on each
// path, so the event still reaches its widget.
bool u_ManualMeterTesting::eventFilter(QObject* watched, QEvent* event)
{
    QLabel* const legends[6] = {ui->lblVALegend, ui->lblVBLegend, ui->lblVCLegend,
                                ui->lblIALegend, ui->lblIBLegend, ui->lblICLegend};
    for (QLabel* legend : legends) {
        if (watched != legend)
            continue;
        if (event->type() == QEvent::MouseMove) {
            // The channel name is cut from the object name: lblVALegend, from its fourth character
            // and two long, gives VA. Renaming a legend in the form would break this.
            const QStringList channel{legend->objectName().mid(3, 2)};
            m_phasorGraph->activatePlots(channel);
            m_waveformGraph->activatePlots(channel);
        } else if (event->type() == QEvent::Leave) {
            m_phasorGraph->activatePlots({});
            m_waveformGraph->activatePlots({});
        }
        return false;
    }

    QGroupBox* const groups[3] = {ui->grpSocket1, ui->grpSocket2, ui->grpSocket3};
    const bool leftRelease = event->type() == QEvent::MouseButtonRelease
                             && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    for (int index = 0; index < 3; ++index) {
        QGroupBox* group = groups[index];
        if (watched == group) {
            if (!group->isVisible() || !m_devInfo.isConnected)
                return false;
            // A release on the group's own area counts as a click only while the group is
            // highlighted, so hoverHighlights also governs which groups take such a click.
            const bool red = group->styleSheet() == QLatin1String(redSocketStyle);
            switch (event->type()) {
            case QEvent::Enter:
            case QEvent::HoverEnter:
                if (SocketViewRules::hoverHighlights(m_devInfo, index)) {
                    group->setStyleSheet(QLatin1String(redSocketStyle));
                    group->setCursor(Qt::PointingHandCursor);
                }
                break;
            case QEvent::Leave:
            case QEvent::HoverLeave:
                if (red) {
                    group->setStyleSheet(QLatin1String(plainSocketStyle));
                    group->setCursor(Qt::ArrowCursor);
                }
                break;
            case QEvent::MouseButtonRelease: {
                // A release that a child passed on was handled as the child's.
                QWidget* under = group->childAt(static_cast<QMouseEvent*>(event)->pos());
                // A release on a child reaches the filter with the child as watched and clicks the
                // socket in the branch below. If the child ignores it, Qt passes it on to the
                // group, where childAt finds that child and keeps the socket from being clicked
                // twice.
                const bool fromChild = under && under->parent() == group;
                if (leftRelease && red && !fromChild)
                    grpSocketX_clicked(index);
                break;
            }
            default:
                break;
            }
            return false;
        }
        if (leftRelease && watched->parent() == group) {
            grpSocketX_clicked(index);
            return false;
        }
    }
    return false;
}

// --- the meter editor ------------------------------------------------------------

std::optional<Meter> u_ManualMeterTesting::runMeterEditor(const Meter& meter)
{
    // Held by a guard: a disconnection rejects the editor while exec() runs,
    // and it is deleted here, after exec() has returned.
    auto* editor = new u_EditMeter(m_prefs, meter, true, this);
    if (!editor->readWhole()) {
        delete editor;
        EditorFileGate::tellNotOpened(this);
        return std::nullopt;
    }
    m_meterEditor = editor;
    const int result = editor->exec();
    std::optional<Meter> edited;
    // The guard turns null if the editor was destroyed during exec, so it is tested before the
    // meter is read from it. Deleting a null pointer, as may happen below, does nothing.
    if (m_meterEditor && result == QDialog::Accepted)
        edited = m_meterEditor->getMeter();
    delete m_meterEditor.data();
    m_meterEditor = nullptr;
    return edited;
}

void u_ManualMeterTesting::on_btnEditMeter_clicked()
{
    const QString serial = ui->txtMeterSN->text().trimmed();
    Meter meter = m_prefs.hlnCodeUse ? db.findMeterByScan(serial) : db.getMeter(serial);
    // A record key of 0 means the serial is not stored, so the editor starts from the values on
    // the page instead of a blank meter.
    if (meter.recordKey == 0) {
        meter.meterSerial = serial;
        meter.meterForm = ui->cmbMeterForm->currentData().toInt();
        meter.meterBase = ui->cmbMeterBase->currentText();
        meter.meterKh = ui->spnMeterKh->value();
        meter.meterKt = ui->spnMeterKt->value();
        meter.meterTA = ui->spnMeterTA->value();
        meter.meterClass = ui->cmbMeterClass->currentData().toInt();
        meter.meterAccuracyClass = ui->cmbMeterAccClass->currentData().toDouble();
        meter.meterVoltage = ui->cmbMeterVoltage->currentData().toDouble();
    }

    const std::optional<Meter> edited = runMeterEditor(meter);
    if (!edited)
        return;

    // Looked at after the editor has closed, because the meter may have been pulled out while its
    // event loop ran. The serial is then cleared, while a meter that does not fit the board leaves
    // the page as it was.
    const QVector<VorelMeterState>& states = m_devInfo.status.socketMeterStatus;
    if (states.isEmpty() || states.first() != MeterInserted) {
        PromptService::instance().showWarning(
            this, tr("Error"), tr("Cannot assign meter information. Socket has no inserted meter anymore."));
        ui->txtMeterSN->clear();
        return;
    }
    if (!SocketViewRules::fitsBoard(m_devInfo, edited->meterForm, edited->meterVoltage)) {
        PromptService::instance().showWarning(this, tr("Error"),
                                              tr("New meter information incompatible with form and/or voltage "
                                                 "restrictions!"));
        return;
    }
    applyMeterLookup(*edited, edited->meterSerial, edited->recordKey > 0, false, true);
}

void u_ManualMeterTesting::grpSocketX_clicked(int index)
{
    // The arrays here hold three sockets, so an index above 2 is turned away even if the rules
    // call it clickable.
    if (!SocketViewRules::socketClickable(m_devInfo, index) || index > 2)
        return;
    QLineEdit* const serials[3] = {ui->txtSocketMeter1, ui->txtSocketMeter2, ui->txtSocketMeter3};
    QLineEdit* field = serials[index];

    const QString serial = field->text().trimmed();
    Meter meter = serial.isEmpty() ? Meter() : db.getMeter(serial);
    if (meter.recordKey == 0) {
        meter.meterSerial = serial;
        meter.meterForm = ui->cmbMSForm->currentText().toInt();
        meter.meterVoltage = ui->cmbMSVoltage->currentText().toDouble();
        meter.meterClass = int(ui->cmbMSClass->currentText().toDouble());
        meter.meterTA = ui->spnMSTA->value();
    }

    const std::optional<Meter> edited = runMeterEditor(meter);
    if (!edited)
        return;

    const QVector<VorelMeterState>& states = m_devInfo.status.socketMeterStatus;
    if (index >= states.size() || states.at(index) != MeterInserted) {
        PromptService::instance().showWarning(
            this, tr("Error"), tr("Cannot assign meter information. Socket has no inserted meter anymore."));
        field->clear();
        return;
    }
    if (!SocketViewRules::fitsBoard(m_devInfo, edited->meterForm, edited->meterVoltage)) {
        PromptService::instance().showWarning(this, tr("Error"),
                                              tr("New meter information incompatible with form and/or voltage "
                                                 "restrictions!"));
        return;
    }
    // Two sockets may both lack a serial, so the duplicate test applies to filled ones only. If
    // the second socket shows 1001, giving 1001 to the first stops here, before the field is
    // changed.
    if (!edited->meterSerial.isEmpty()) {
        for (QLineEdit* other : serials) {
            if (other != field && other->text() == edited->meterSerial) {
                PromptService::instance().showWarning(this, tr("Error"),
                                                      tr("Meter already assigned to another socket!"));
                return;
            }
        }
    }

    field->setText(edited->meterSerial);
    // Read before followSocketSerials, whose later answer may change the same boxes. The callback
    // compares old and new and reloads the drive setup only if something differs; a class of 20
    // before and 200 after, for example, is enough.
    const QString form = ui->cmbMSForm->currentText();
    const QString voltage = ui->cmbMSVoltage->currentText();
    const QString meterClass = ui->cmbMSClass->currentText();
    const double testAmps = ui->spnMSTA->value();

    followSocketSerials(*edited, [this, form, voltage, meterClass, testAmps] {
        if (form != ui->cmbMSForm->currentText() || voltage != ui->cmbMSVoltage->currentText()
            || meterClass != ui->cmbMSClass->currentText() || testAmps != ui->spnMSTA->value()) {
            loadDriveSetupFromMeter();
            if (m_devInfo.status.isActiveMode())
                liveUpdateWfg();
        }
    });
}

void u_ManualMeterTesting::followSocketSerials(const Meter& editedMeter, const std::function<void()>& then)
{
    QStringList serials;
    // Serials are gathered in socket order, so with the first socket empty the second one's record
    // is looked for first. Serials without a record are logged and passed over, and a default
    // Meter tells that none was found.
    for (QLineEdit* field : {ui->txtSocketMeter1, ui->txtSocketMeter2, ui->txtSocketMeter3}) {
        const QString serial = field->text().trimmed();
        if (!serial.isEmpty())
            serials << serial;
    }
    // The first socket's stored meter, read off the window's thread; of the
    // reads asked only the latest's answer is shown.
    const quint64 asked = ++m_socketMeterReads;
    m_files->read<Meter>(
        [serials](DatabaseHandle& handle) {
            for (const QString& serial : serials) {
                const Meter stored = handle.getMeter(serial);
                if (stored.recordKey != 0)
                    return stored;
                qWarning().noquote() << "void u_ManualMeterTesting::followSocketSerials(const Meter&)"
                                     << QStringLiteral("Failed to find meter record with serial ") + serial;
            }
            return Meter();
        },
        [this, asked, editedMeter, then](const Meter& stored) {
            if (asked != m_socketMeterReads)
                return;
            showSocketMeter(stored, editedMeter);
            then();
        });
}

void u_ManualMeterTesting::showSocketMeter(const Meter& stored, const Meter& editedMeter)
{
    const QString rememberedForm = ui->cmbMSForm->currentText();
    // A stored meter dictates the shared data, so the group is locked and its serial goes through
    // the slot for typed text. An unknown one opens the group again and shows the edited values.
    if (stored.recordKey != 0) {
        MeterComboValue::select(ui->cmbMSForm, MeterComboValue::formText(stored.meterForm));
        ui->cmbMSForm->setEnabled(false);
        MeterComboValue::selectOrAdd(ui->cmbMSClass, MeterComboValue::classText(stored.meterClass),
                                     stored.meterClass);
        MeterComboValue::selectOrAdd(ui->cmbMSVoltage, MeterComboValue::voltageText(stored.meterVoltage),
                                     stored.meterVoltage);
        // The maximum is set first, because a spin box clamps its value: with an old maximum of
        // 20, a test current of 30 would be cut to 20 before a new maximum of 200 applied.
        ui->spnMSTA->setMaximum(stored.meterClass);
        ui->spnMSTA->setValue(stored.meterTA);
        ui->grpMSMeterInfo->setEnabled(false);
        ui->txtMeterSN->setText(stored.meterSerial);
        on_txtMeterSN_textEdited(stored.meterSerial);
        return;
    }
    ui->grpMSMeterInfo->setEnabled(true);
    showMeterInfo(editedMeter);
    on_txtMeterSN_textEdited(QString());
    // The form slot runs only if the edited form differs from the one shown on entry, which is why
    // that text was remembered before anything was written.
    if (MeterComboValue::formText(editedMeter.meterForm) != rememberedForm)
        on_cmbCompMtrForm_activated(QString::number(editedMeter.meterForm));
}

// --- the meters sent to the board --------------------------------------------------

ErrorCodeString u_ManualMeterTesting::saveMeterInfo(Meter& meter)
{
    QLineEdit* basisField = getSerialSearchBasisField();
    const QString basisText = basisField ? basisField->text().trimmed() : QString();
    const QString basisColumn = basisField ? basisField->property("DB_METER_FIELD_PROP").toString() : QString();

    MeterInfoSave::Dialogs dialogs;
    // Closing the comparison without accepting returns no meter, which is how the save learns that
    // the user backed out.
    dialogs.compare = [this](const Meter& stored, const Meter& edited) -> std::optional<Meter> {
        u_MeterInfoDiff diff(getKelmPreferences(), stored, edited, this);
        if (diff.exec() != QDialog::Accepted)
            return std::nullopt;
        return diff.getChosenMeter();
    };
    dialogs.reason = [this] { return RevisionReasonPrompt::ask(this); };
    return MeterInfoSave(db, getKelmPreferences().userName).save(meterFromUi(), basisColumn, basisText, dialogs,
                                                                  meter);
}

TestingMeterList::Fields u_ManualMeterTesting::testingMeterFields() const
{
    TestingMeterList::Fields fields;
    fields.socketCount = m_devInfo.config.socketSerials.size();
    fields.completeView = getKelmPreferences().vrMtrViewType == KelmPreferences_1_0_3::completeView;
    fields.fieldMeter = meterFromUi();
    // The basis is filled in only for one socket in the complete view; with two sockets, or in
    // another view, both basis members keep their initial values.
    if (fields.completeView && fields.socketCount == 1) {
        if (QLineEdit* basisField = getSerialSearchBasisField()) {
            fields.basisText = basisField->text().trimmed();
            fields.basisColumn = basisField->property("DB_METER_FIELD_PROP").toString();
        }
    }
    fields.socketSerials = QStringList{ui->txtSocketMeter1->text(), ui->txtSocketMeter2->text(),
                                       ui->txtSocketMeter3->text()};
    Meter group;
    group.meterForm = ui->cmbMSForm->currentData().toInt();
    group.meterVoltage = ui->cmbMSVoltage->currentData().toDouble();
    group.meterTA = ui->spnMSTA->value();
    group.meterClass = int(ui->cmbMSClass->currentData().toDouble());
    fields.groupMeter = group;
    return fields;
}

ErrorCodeString u_ManualMeterTesting::prepareMeterInfoForTesting(QVector<Meter>& meters)
{
    TestingMeterList::Saving saving;
    saving.userName = getKelmPreferences().userName;
    // The build can call back into saveMeterInfo, which may open dialogs, so this method can wait
    // on the user.
    saving.saveCompleteView = [this](Meter& meter) { return saveMeterInfo(meter); };
    const ErrorCodeString result = TestingMeterList::build(db, testingMeterFields(), meters, saving);
    // Read only after the build has run. A serial found here goes through the slot for typed text,
    // so the page follows the saved meter.
    if (!saving.savedSerial.isEmpty())
        on_txtMeterSN_textEdited(saving.savedSerial);
    return result;
}

ErrorCodeString u_ManualMeterTesting::previewMeterInfoForTesting(QVector<Meter>& meters)
{
    // No saving settings are passed, so this path has no callback to saveMeterInfo and brings up
    // none of its dialogs.
    return TestingMeterList::build(db, testingMeterFields(), meters);
}

// --- sequences and results ---------------------------------------------------------

void u_ManualMeterTesting::openSequenceEditor(const QString& name, bool newSequence)
{
    const int type = synthType();
    // A single phase or series parallel unit edits VorelSeriesParallel sequences; every other unit
    // type gets VorelThreePhase.
    const int deviceType =
        type == SinglePhaseUnit || type == SeriesParallelUnit ? Sequence::VorelSeriesParallel : Sequence::VorelThreePhase;
    u_EditVorelSeq editor(m_prefs, name, deviceType, this);
    if (newSequence)
        editor.setService(ui->cmbSeqService->currentText());
    if (editor.execWhenRead() != QDialog::Accepted)
        return;
    // The names are read again with the edited name to select, as the editor may have added or
    // renamed a sequence. With no service chosen there is no list to refresh.
    if (!ui->cmbSeqService->currentText().isEmpty())
        readSequenceNames(editor.sequence().sequenceName);
}

void u_ManualMeterTesting::on_btnEditSeq_clicked()
{
    if (ui->cmbSequence->currentIndex() < 0)
        return;
    openSequenceEditor(ui->cmbSequence->currentText(), false);
}

void u_ManualMeterTesting::on_btnNewSeq_clicked()
{
    openSequenceEditor(QString(), true);
}

void u_ManualMeterTesting::on_btnViewResults_clicked()
{
    const VorelStatus& status = m_devInfo.status;
    // Result and meter are copied, so the popup's input stays the same when m_devInfo changes
    // during exec. An empty list gives a default object, and the popup still opens.
    const MeterSequenceResult result =
        status.sequenceResults.isEmpty() ? MeterSequenceResult() : status.sequenceResults.first();
    const Meter meter = status.meterInfos.isEmpty() ? Meter() : status.meterInfos.first();
    u_ViewSequenceResultPopup popup(result, meter, m_prefs, this);
    popup.exec();
}
