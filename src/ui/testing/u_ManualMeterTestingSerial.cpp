/*
 * Keeps the icons on the serial fields in step with the meter data on screen and can put a stored
 * meter back into the form. Changes in the watched widgets reach refreshMeterSerialIcons, which
 * takes a snapshot of the form, has MeterSerialIcons decide off the window's thread and passes the
 * answer to showMeterSerialIcons. That method may reveal a revert action, whose click travels
 * through iconActionClicked to revertMeterInfo and, if a record is found, to showRevertedMeter.
 * Counters on these reads let late answers be dropped. updateLocIdVisualState stands apart and
 * marks the location field.
 */
#include "ui/testing/u_ManualMeterTesting.h"

#include "ui/database/EditorFileGate.h"
#include "ui/testing/MeterComboValue.h"
#include "ui/testing/MeterSerialIcons.h"
#include "ui/testing/SerialFieldActions.h"
#include "ui_u_ManualMeterTesting.h"

#include <QAction>
#include <QPair>
#include <QPointer>
#include <QVector>

// Meant to run once per page: the connections are plain ones, so a second call would double each
// refresh and each revert.
void u_ManualMeterTesting::setUpSerialIcons()
{
    for (QLineEdit* edit : {ui->txtCompMtrMfg, ui->txtCompMtrModel, ui->txtCompMtrCatNum, ui->txtCompMtrSN,
                            ui->txtCompMtrCommSN, ui->txtCompMtrUtilSN, ui->txtCompMtrFuncCode})
        connect(edit, &QLineEdit::textChanged, this, &u_ManualMeterTesting::refreshMeterSerialIcons);
    for (QComboBox* combo : {ui->cmbCompMtrForm, ui->cmbCompMtrBase, ui->cmbCompMtrClass, ui->cmbCompMtrAccClass,
                             ui->cmbCompMtrVoltage, ui->cmbCompMtrNotes})
        connect(combo, &QComboBox::currentTextChanged, this, &u_ManualMeterTesting::refreshMeterSerialIcons);
    for (QDoubleSpinBox* spin : {ui->spnCompMtrMult, ui->spnCompMtrKh, ui->spnCompMtrKt, ui->spnCompMtrTA})
        connect(spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &u_ManualMeterTesting::refreshMeterSerialIcons);
    for (QCheckBox* check : {ui->chkCompKYZ, ui->chkCompBidir, ui->chkCompDmdCapable, ui->chkCompVecArith})
        connect(check, &QCheckBox::toggled, this, &u_ManualMeterTesting::refreshMeterSerialIcons);

    connect(this, &u_ManualMeterTesting::iconActionClicked, this, [this](QAction* action) {
        // Only an action with isRevert set counts, and its parent tells which field to revert, so
        // such an action has to be created as a child of its QLineEdit.
        if (!action || !action->property("isRevert").toBool())
            return;
        if (auto* field = qobject_cast<QLineEdit*>(action->parent()))
            revertMeterInfo(field);
    });
}

// isVisible is also false when a parent widget is hidden, so txtMeterSN is used whenever the other
// field is not on screen.
QLineEdit* u_ManualMeterTesting::iconMeterSnField() const
{
    return ui->txtCompMtrSN->isVisible() ? ui->txtCompMtrSN : ui->txtMeterSN;
}

void u_ManualMeterTesting::clearSerialIcons()
{
    for (QLineEdit* field : {ui->txtMeterSN, ui->txtCompMtrSN, ui->txtCompMtrUtilSN, ui->txtCompMtrCommSN})
        SerialFieldActions::clearAll(field);
}

void u_ManualMeterTesting::refreshMeterSerialIcons()
{
    // Decided off the window's thread; the icons stay until the file
    // answers, and of the decisions asked only the latest's is shown.
    const quint64 asked = ++m_serialIconReads;

    const KelmPreferences& prefs = getKelmPreferences();
    const int basis = prefs.effectiveMeterSearchBasis();
    QLineEdit* snField = iconMeterSnField();
    // Basis 0 searches by meter serial, 1 by utility serial and 2 by comm serial; another value
    // falls back to txtMeterSN. showMeterSerialIcons and revertMeterInfo repeat this choice, so a
    // change here has to be made there too.
    QLineEdit* search = basis == 0   ? snField
                        : basis == 1 ? ui->txtCompMtrUtilSN
                        : basis == 2 ? ui->txtCompMtrCommSN
                                     : ui->txtMeterSN;

    // The input is filled completely before the read and captured by value, so the decision needs
    // no widget and no page member on the other thread.
    MeterSerialIcons::Input in;
    in.basis = basis;
    in.completeView = prefs.vrMtrViewType != KelmPreferences::minimalView;
    in.hlnCodeUse = m_prefs.hlnCodeUse;
    in.searchText = search->text();
    in.meterSn = snField->text();
    in.utilitySerial = ui->txtCompMtrUtilSN->text();
    in.commSerial = ui->txtCompMtrCommSN->text();
    in.screen = meterFromUi();
    in.operatingMode = int(m_devInfo.status.operatingMode);
    in.deviceMeters = m_devInfo.status.meterInfos;
    in.nomMeterSN = prefs.nomMeterSN;
    in.nomUtilitySerial = prefs.nomUtilitySerial;
    in.nomCommSerial = prefs.nomCommSerial;
    m_files->read<MeterSerialIcons::Result>(
        [in](DatabaseHandle& handle) { return MeterSerialIcons::decide(handle, in); },
        [this, asked](const MeterSerialIcons::Result& result) {
            if (asked == m_serialIconReads)
                showMeterSerialIcons(result);
        });
}

void u_ManualMeterTesting::showMeterSerialIcons(const MeterSerialIcons::Result& result)
{
    // Basis and field are worked out again, as the preferences or the view may have changed while
    // the read ran.
    const int basis = getKelmPreferences().effectiveMeterSearchBasis();
    QLineEdit* snField = iconMeterSnField();
    QLineEdit* search = basis == 0   ? snField
                        : basis == 1 ? ui->txtCompMtrUtilSN
                        : basis == 2 ? ui->txtCompMtrCommSN
                                     : ui->txtMeterSN;
    // Four fields are cleared, not just the current one, so that a change of basis leaves no
    // marker on the former field.
    for (QLineEdit* field : {ui->txtMeterSN, ui->txtCompMtrSN, ui->txtCompMtrUtilSN, ui->txtCompMtrCommSN})
        SerialFieldActions::clearBasis(field);
    if (result.clearAll) {
        clearSerialIcons();
        return;
    }

    // The positions match those of result.conflict: 0 meter, 1 utility, 2 comm serial. Old
    // conflicts go first, so a kind with an empty text ends up without an icon.
    QLineEdit* const kindFields[3] = {snField, ui->txtCompMtrUtilSN, ui->txtCompMtrCommSN};
    for (QLineEdit* field : kindFields)
        SerialFieldActions::clearConflict(field);
    for (int kind = 0; kind < 3; ++kind) {
        if (!result.conflict[kind].isEmpty())
            SerialFieldActions::showConflict(kindFields[kind], result.conflict[kind]);
    }

    // With the meter serial as basis both meter serial fields carry the state, whichever of them
    // is on screen; otherwise a single field does.
    const QVector<QLineEdit*> basisFields =
        basis == 0 ? QVector<QLineEdit*>{ui->txtMeterSN, ui->txtCompMtrSN} : QVector<QLineEdit*>{search};
    for (QLineEdit* field : basisFields) {
        if (result.basisState != MeterSerialIcons::NoBasisState)
            SerialFieldActions::showBasis(field, result.basisState == MeterSerialIcons::MismatchState,
                                          result.basisText);
        QAction* revert = SerialFieldActions::ensureRevertAction(field);
        // The wired property marks an action that is already connected. This code runs on each
        // refresh, and connecting the same action again would emit iconActionClicked several times
        // for one click.
        if (!revert->property("wired").toBool()) {
            revert->setProperty("wired", true);
            QPointer<QAction> guard(revert);
            connect(revert, &QAction::triggered, this, [this, guard] {
                if (guard)
                    emit iconActionClicked(guard.data());
            });
        }
        revert->setToolTip(result.revert ? SerialFieldActions::plainToolTip(MeterSerialIcons::revertText())
                                         : QString());
        revert->setVisible(result.revert);
    }
}

void u_ManualMeterTesting::revertMeterInfo(QLineEdit* clickedField)
{
    const int basis = getKelmPreferences().effectiveMeterSearchBasis();
    QLineEdit* snField = iconMeterSnField();
    if (!clickedField) {
        clickedField = basis == 0   ? snField
                       : basis == 1 ? ui->txtCompMtrUtilSN
                       : basis == 2 ? ui->txtCompMtrCommSN
                                    : ui->txtMeterSN;
    }
    const QString typed = clickedField->text().trimmed();
    if (typed.isEmpty())
        return;
    // The kind follows the field, not the basis: txtCompMtrCommSN gives CommSerial, while both
    // txtMeterSN and txtCompMtrSN give MeterSn.
    const MeterSerialIcons::Kind kind = clickedField == ui->txtCompMtrUtilSN ? MeterSerialIcons::UtilitySerial
                                        : clickedField == ui->txtCompMtrCommSN ? MeterSerialIcons::CommSerial
                                                                               : MeterSerialIcons::MeterSn;
    // Read off the window's thread; of the reverts asked only the latest's
    // answer is shown.
    const quint64 asked = ++m_revertReads;
    const bool useCodes = m_prefs.hlnCodeUse;
    m_files->read<Meter>(
        [basis, kind, typed, useCodes](DatabaseHandle& handle) {
            return MeterSerialIcons::revertTarget(handle, basis, kind, typed, useCodes);
        },
        [this, asked, kind, typed](const Meter& r) {
            // A record key of 0 means no stored meter was found, and the form then stays as it is.
            if (asked == m_revertReads && r.recordKey != 0)
                showRevertedMeter(r, kind, typed);
        });
}

void u_ManualMeterTesting::showRevertedMeter(const Meter& r, int kind, const QString& typed)
{
    const QList<QObject*> widgets{ui->txtMeterSN,       ui->txtCompMtrSN,     ui->txtCompMtrUtilSN,
                                  ui->txtCompMtrCommSN, ui->txtCompMtrMfg,    ui->txtCompMtrModel,
                                  ui->txtCompMtrCatNum, ui->txtCompMtrFuncCode, ui->cmbCompMtrForm,
                                  ui->cmbCompMtrBase,   ui->cmbCompMtrClass,  ui->cmbCompMtrAccClass,
                                  ui->cmbCompMtrVoltage, ui->spnCompMtrMult,  ui->spnCompMtrKh,
                                  ui->spnCompMtrKt,     ui->spnCompMtrTA,     ui->chkCompKYZ,
                                  ui->chkCompBidir,     ui->chkCompDmdCapable, ui->chkCompVecArith,
                                  ui->cmbCompMtrNotes};
    // blockSignals returns the former state, kept here so that a widget that was already blocked
    // stays blocked afterwards. Without the block, a setter below that changes a watched value
    // would start its own refresh on a half-filled form.
    QVector<QPair<QObject*, bool>> blocked;
    blocked.reserve(widgets.size());
    for (QObject* widget : widgets)
        blocked.append({widget, widget->blockSignals(true)});

    const QString serial = r.meterSerial.trimmed();
    ui->txtMeterSN->setText(serial);
    ui->txtCompMtrSN->setText(serial);
    // The serial that was searched with stays as typed, while the others come from the record. In
    // a comm serial revert the utility field takes the record's value and the comm field keeps the
    // typed text.
    ui->txtCompMtrUtilSN->setText(kind == MeterSerialIcons::UtilitySerial ? typed : r.meterUtilitySerial.trimmed());
    ui->txtCompMtrCommSN->setText(kind == MeterSerialIcons::CommSerial ? typed : r.meterComSerial.trimmed());
    ui->txtCompMtrMfg->setText(r.meterManufacturer.trimmed());
    // Shows the start of a long name, as setText leaves the cursor at the end.
    ui->txtCompMtrMfg->setCursorPosition(0);
    ui->txtCompMtrModel->setText(r.meterModel.trimmed());
    ui->txtCompMtrCatNum->setText(r.meterCatalogNum.trimmed());
    ui->txtCompMtrFuncCode->setText(r.meterFunctionalityCode.trimmed());
    MeterComboValue::select(ui->cmbCompMtrForm, MeterComboValue::formText(r.meterForm));
    MeterComboValue::selectOrAdd(ui->cmbCompMtrVoltage, QString::number(r.meterVoltage), r.meterVoltage);
    MeterComboValue::selectOrAdd(ui->cmbCompMtrClass, MeterComboValue::classText(r.meterClass), r.meterClass);
    MeterComboValue::selectOrAdd(ui->cmbCompMtrAccClass, MeterComboValue::accuracyText(r.meterAccuracyClass),
                                 r.meterAccuracyClass);
    MeterComboValue::select(ui->cmbCompMtrBase, r.meterBase.trimmed());
    ui->spnCompMtrMult->setValue(r.multiplier);
    ui->spnCompMtrKh->setValue(r.meterKh);
    ui->spnCompMtrKt->setValue(r.meterKt);
    ui->spnCompMtrTA->setValue(r.meterTA);
    ui->chkCompKYZ->setChecked(r.hasKYZ);
    ui->chkCompBidir->setChecked(r.isBidirectional);
    ui->chkCompDmdCapable->setChecked(r.hasDemand);
    ui->chkCompVecArith->setChecked(r.vectorialArithmatic);
    ui->cmbCompMtrNotes->setCurrentText(r.meterNotes.trimmed());

    // Called once by hand after the widgets are filled, since their change signals are blocked and
    // cannot trigger it.
    refreshMeterSerialIcons();
    for (const auto& entry : qAsConst(blocked))
        entry.first->blockSignals(entry.second);
}

void u_ManualMeterTesting::updateLocIdVisualState(bool uiVsDeviceMismatch, bool uiVsDbMismatch, QString tooltip)
{
    // The two actions are kept as properties of the field; if either is not set, nothing is
    // changed.
    auto* deviceAction = qobject_cast<QAction*>(ui->txtLocID->property("actLocDevice").value<QObject*>());
    auto* dbAction = qobject_cast<QAction*>(ui->txtLocID->property("actLocDb").value<QObject*>());
    if (!deviceAction || !dbAction)
        return;
    ui->txtLocID->removeAction(deviceAction);
    ui->txtLocID->removeAction(dbAction);
    ui->txtLocID->setStyleSheet(QString());
    ui->txtLocID->setToolTip(QString());
    // The database mismatch wins: with both flags set the field turns red and gets dbAction, and
    // the device action is not shown. With both false, the removals above have already cleared an
    // earlier mark.
    if (uiVsDbMismatch) {
        ui->txtLocID->addAction(dbAction, QLineEdit::TrailingPosition);
        ui->txtLocID->setStyleSheet(QStringLiteral("QLineEdit { color: red; }"));
        ui->txtLocID->setToolTip(SerialFieldActions::plainToolTip(tooltip));
    } else if (uiVsDeviceMismatch) {
        ui->txtLocID->addAction(deviceAction, QLineEdit::TrailingPosition);
        ui->txtLocID->setStyleSheet(QStringLiteral("QLineEdit { color: #6A1B9A; }"));
        ui->txtLocID->setToolTip(SerialFieldActions::plainToolTip(tooltip));
    }
}
