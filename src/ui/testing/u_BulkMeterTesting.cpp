/*
 * Keeps one shared set of meter, services and sequences for a page of board tiles, and shows it in
 * the page's fields. Database reads go through the file gate in two steps, one that reads and one
 * that applies the result; the answer may come after the user has chosen something else, so a flag
 * and a counter decide whether it still counts. The flow layout is the page's record of its tiles:
 * status and preference updates walk it, pass news on to the tiles and drop one whose board is
 * gone.
 */
#include "ui/testing/u_BulkMeterTesting.h"

#include "instruments/tables/MeterFormPreset.h"
#include "instruments/tables/OrvaneDevice.h"
#include "records/MeterLibrary.h"
#include "ui/database/EditorFileGate.h"
#include "ui/testing/BoardActionGate.h"
#include "ui/devices/u_FlowLayout.h"
#include "ui/devices/u_MeterSocket.h"
#include "ui/shell/PageRegistry.h"
#include "ui/shell/u_BulkMeterTestingGuide.h"
#include "ui/shell/u_DevicePicker.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/BoardRequestChain.h"
#include "ui/testing/BulkTileRules.h"
#include "ui/testing/TestingPageStyle.h"
#include "ui/testing/u_MeterParams.h"
#include "ui_u_BulkMeterTesting.h"

#include <QDebug>

#include <algorithm>

// The order matters: the file gate must exist before chooseInitialParams reads through it. The
// page starts with the defaults of meter form 2 and that form's preset services, so the fields
// have content even while the stored values are still awaited.
u_BulkMeterTesting::u_BulkMeterTesting(u_MainWindow* parent)
    : Iu_Widget(parent)
    , ui(new Ui::u_BulkMeterTesting)
{
    ui->setupUi(this);
    setStyleSheet(TestingPageStyle::popupSheet());
    ui->txtTestReasonNoteBulk->setCursorPosition(0);

    flowLayout = new u_FlowLayout(-1, 10, 10);
    ui->scrollAreaWidgetContents->setLayout(flowLayout);

    // Beside another program that holds the file the window's handle answers
    // held soon; what met the lock is read again once the file is free.
    files = new EditorFileGate(db, nullptr, ui->lblDbWait, this);
    board = new BoardActionGate(db, this);
    meterParams = Meter(2);
    usePresetServices();
    chooseInitialParams();
    showMeterParams();
    // A line edit sends textChanged only when its text really changes, so a field that has been
    // empty from the start would get no red border without these direct calls.
    on_txtSpSequence_textChanged(ui->txtSpSequence->text());
    on_txtTpSequence_textChanged(ui->txtTpSequence->text());
}

u_BulkMeterTesting::~u_BulkMeterTesting()
{
    delete ui;
}

void u_BulkMeterTesting::registerPage()
{
    DeviceId::registerMetaType();
    PageRegistry::registerPage(QStringLiteral("u_BulkMeterTesting"),
                               [](u_MainWindow* window) -> Iu_Widget* { return new u_BulkMeterTesting(window); });
}

// Prefers the library's entry for form 2 over the plain form 2 defaults; a record key of 0 means
// the library has no such entry.
Meter u_BulkMeterTesting::initialMeter(DatabaseHandle& db)
{
    const MeterLibrary entry = db.getMeterLibraryForm(QStringLiteral("2"));
    if (entry.recordKey != 0)
        return Meter(entry);
    return Meter(2);
}

void u_BulkMeterTesting::chooseInitialParams()
{
    struct Initial
    {
        Meter meter;
        Sequence sp, tp;
    };
    // The first function uses no member of the page and only reads, so it can be repeated after a
    // lock. It gathers all results in one value, and the page changes in a single step when that
    // value arrives.
    files->read<Initial>(
        [](DatabaseHandle& handle) {
            Initial initial;
            initial.meter = initialMeter(handle);
            const MeterFormPreset preset = getMeterFormPreset(static_cast<quint8>(initial.meter.meterForm));
            const Service tp = preset.services.isEmpty() ? Service() : preset.services.first();
            initial.sp = firstSequence(handle, preset.service.name, Sequence::VorelSeriesParallel);
            initial.tp = firstSequence(handle, tp.name, Sequence::VorelThreePhase);
            return initial;
        },
        [this](const Initial& initial) {
            // Parameters chosen meanwhile stay.
            if (paramsChosen)
                return;
            // Refreshes asked before are of the sequences this replaces.
            ++refreshes;
            // The meter has to be set before usePresetServices, which takes the form from it.
            meterParams = initial.meter;
            usePresetServices();
            spSequence = initial.sp;
            tpSequence = initial.tp;
            showMeterParams();
        });
}

// Derives both services from the form's preset: the preset's single service for series-parallel,
// and the first of its list for three-phase, or a default Service when that list is empty. Call it
// after each change of the form that should bring back the preset services.
void u_BulkMeterTesting::usePresetServices()
{
    const MeterFormPreset preset = getMeterFormPreset(static_cast<quint8>(meterParams.meterForm));
    spService = preset.service;
    tpService = preset.services.isEmpty() ? Service() : preset.services.first();
}

// Takes the first name, in sorted order, among the sequences of the service and the universal
// ones. If the service is itself the universal one, its names are listed twice, which does no harm
// because one name is used.
Sequence u_BulkMeterTesting::firstSequence(DatabaseHandle& db, const QString& service,
                                           Sequence::SEQUENCE_DEVICE_TYPE type)
{
    QStringList names = db.getAllSequenceNames(service, type);
    names += db.getAllSequenceNames(Service::universal().name, type);
    // Plain comparison of the UTF-16 code units.
    std::sort(names.begin(), names.end());
    return db.getSequence(names.isEmpty() ? QString() : names.first(), type);
}

// Copies the members into the fields and nothing back, so it must be called after the members
// change. Setting the sequence texts also triggers the textChanged slots, which keep the red
// borders up to date.
void u_BulkMeterTesting::showMeterParams()
{
    ui->txtForm->setText(QString::number(meterParams.meterForm));
    ui->txtBase->setText(meterParams.meterBase);
    ui->txtVoltage->setText(toFixedString(meterParams.meterVoltage, 2));
    ui->txtKh->setText(toFixedString(meterParams.meterKh, 3));
    ui->txtKt->setText(toFixedString(meterParams.meterKt, 3));
    ui->txtTA->setText(toFixedString(meterParams.meterTA, 2));
    ui->txtClass->setText(QString::number(meterParams.meterClass));
    ui->txtAccClass->setText(toFixedString(meterParams.meterAccuracyClass, 1));
    // The note comes from the three-phase sequence alone; the series-parallel one's test reason is
    // not shown.
    ui->txtTestReasonNoteBulk->setText(tpSequence.testReason);
    ui->txtSpService->setText(BulkTileRules::shownSpService(spService.name));
    ui->txtTpService->setText(tpService.name);
    ui->txtSpSequence->setText(spSequence.sequenceName);
    ui->txtTpSequence->setText(tpSequence.sequenceName);
}

// Takes over a choice made by the user. The flag stops the initial load from applying its answer,
// and the raised counter makes the answers of pending refreshes stale; without both, a late read
// could overwrite the choice.
void u_BulkMeterTesting::setMeterParams(const Meter& meter, const Service& sp, const Service& tp,
                                        const Sequence& spSeq, const Sequence& tpSeq)
{
    paramsChosen = true;
    ++refreshes;
    meterParams = meter;
    spService = sp;
    tpService = tp;
    spSequence = spSeq;
    tpSequence = tpSeq;
    showMeterParams();
}

void u_BulkMeterTesting::markEmptySequence(QWidget* field, const QString& text)
{
    // An empty style sheet takes the border away and leaves the field to the page's own sheet.
    field->setStyleSheet(text.isEmpty() ? QStringLiteral("border : 2px solid red;") : QString());
}

void u_BulkMeterTesting::on_txtSpSequence_textChanged(const QString& text)
{
    markEmptySequence(ui->txtSpSequence, text);
}

void u_BulkMeterTesting::on_txtTpSequence_textChanged(const QString& text)
{
    markEmptySequence(ui->txtTpSequence, text);
}

// Reads the sequence again by name and device type, so that edits in the database show up. It
// returns an empty Sequence when the record is gone, or when it now belongs to a service that is
// neither the given one nor the universal one.
Sequence u_BulkMeterTesting::refreshedSequence(DatabaseHandle& db, const Sequence& sequence, const Service& service)
{
    const Sequence stored = db.getSequence(sequence.sequenceName, sequence.deviceType);
    if (stored.recordKey == 0)
        return Sequence();
    if (stored.service == service.name || stored.service == Service::universal().name)
        return stored;
    return Sequence();
}

void u_BulkMeterTesting::refreshPage()
{
    using Pair = QPair<Sequence, Sequence>;
    // The read works on copies, so it is not affected by changes to the page while it waits.
    const Sequence spShown = spSequence;
    const Sequence tpShown = tpSequence;
    const Service sp = spService;
    const Service tp = tpService;
    // With refreshes 4 and 5 both pending, only the answer carrying 5 is applied, whichever comes
    // first.
    const quint64 asked = ++refreshes;
    // The sequences shown stay until the file answers.
    files->read<Pair>(
        [spShown, tpShown, sp, tp](DatabaseHandle& handle) {
            return Pair(refreshedSequence(handle, spShown, sp), refreshedSequence(handle, tpShown, tp));
        },
        [this, asked](const Pair& read) {
            // Only the latest refresh, and none over parameters chosen since.
            if (asked != refreshes)
                return;
            spSequence = read.first;
            tpSequence = read.second;
            showMeterParams();
        });
}

// Returns a new list on each call, so a caller may remove tiles from the layout while looping over
// it.
QVector<u_MeterSocket*> u_BulkMeterTesting::sockets() const
{
    QVector<u_MeterSocket*> list;
    for (int i = 0; i < flowLayout->count(); ++i) {
        if (auto* socket = qobject_cast<u_MeterSocket*>(flowLayout->itemAt(i)->widget()))
            list.append(socket);
    }
    return list;
}

u_MeterSocket* u_BulkMeterTesting::socketOf(const DeviceId& devId) const
{
    for (u_MeterSocket* socket : sockets()) {
        if (socket->devInfo.id == devId)
            return socket;
    }
    return nullptr;
}

// Only useful within a slot that a tile's signal has called: sender() is null on a direct call,
// and the result is then null too, as it is for a sender that is not a tile.
u_MeterSocket* u_BulkMeterTesting::socketOfSender() const
{
    QObject* from = sender();
    for (u_MeterSocket* socket : sockets()) {
        if (socket == from)
            return socket;
    }
    return nullptr;
}

void u_BulkMeterTesting::removeSocket(u_MeterSocket* socket)
{
    flowLayout->removeWidget(socket);
}

void u_BulkMeterTesting::systemStatusUpdated(const KelmStatus& status)
{
    // Kept for later use: preference updates, new tiles and the device picker look boards up in
    // this copy.
    lastStatus = status;
    for (int i = 0; i < flowLayout->count(); ++i) {
        auto* socket = qobject_cast<u_MeterSocket*>(flowLayout->itemAt(i)->widget());
        if (!socket) {
            qWarning().noquote() << "virtual void u_BulkMeterTesting::systemStatusUpdated(const KelmStatus&)"
                       << "u_MeterSocket nullptr";
            continue;
        }
        const auto found = status.vorelDevices.constFind(socket->devInfo.id);
        if (found == status.vorelDevices.constEnd() || !isKnownDeviceType(found->id.deviceType)) {
            removeSocket(socket);
            return;
        }
        socket->updateInfo(found.value());
    }
}

// No status comes with new preferences, so the boards are checked against the last one received,
// and a tile whose board is missing there is removed instead of updated.
void u_BulkMeterTesting::userPrefUpdated(const KelmPreferences& newPrefs)
{
    for (int i = 0; i < flowLayout->count(); ++i) {
        auto* socket = qobject_cast<u_MeterSocket*>(flowLayout->itemAt(i)->widget());
        if (!socket) {
            qWarning().noquote() << "virtual void u_BulkMeterTesting::userPrefUpdated(const KelmPreferences&)"
                       << "u_MeterSocket nullptr";
            continue;
        }
        const auto found = lastStatus.vorelDevices.constFind(socket->devInfo.id);
        if (found == lastStatus.vorelDevices.constEnd() || !isKnownDeviceType(found->id.deviceType)) {
            removeSocket(socket);
            return;
        }
        socket->userPrefUpdated(newPrefs);
    }
}

void u_BulkMeterTesting::addDevice(const DeviceId& devId)
{
    // Keeps each board to one tile, and lets the picker's handler pass boards that are already on
    // the page.
    if (socketOf(devId))
        return;
    const VorelDeviceInfo info = lastStatus.vorelDevices.value(devId);
    auto* socket = new u_MeterSocket(info, getKelmPreferences(), ui->scrollAreaWidgetContents);
    // The functions below may run after the tile has been destroyed; the guarded pointer is null
    // by then, where a plain one would dangle.
    const QPointer<u_MeterSocket> tile(socket);
    connect(socket, &u_MeterSocket::removeMeter, this, [this, tile]() {
        if (tile)
            removeSocket(tile);
    });
    connect(socket, &u_MeterSocket::startTesting, this, &u_BulkMeterTesting::meterSocketStartTestingClicked);
    connect(socket, &u_MeterSocket::toggleVoltage, this, &u_BulkMeterTesting::meterSocketVoltageClicked);
    connect(socket, &u_MeterSocket::pulseAlign, this, &u_BulkMeterTesting::meterSocketPulseAlignClicked);
    connect(socket, &u_MeterSocket::saveTestResults, this, &u_BulkMeterTesting::meterSocketSaveResultClicked);
    connect(socket, &u_MeterSocket::viewStatus, this, [this, tile]() {
        if (tile)
            meterSocketStatusClicked(tile);
    });
    flowLayout->addWidget(socket);
}

void u_BulkMeterTesting::on_btnAddSocket_clicked()
{
    QStringList serials;
    for (const u_MeterSocket* socket : sockets())
        serials << socket->devInfo.id.deviceSerial;
    u_DevicePicker picker(OrvaneDevice::VOREL, lastStatus, serials, false, true, this);
    if (picker.exec() != QDialog::Accepted)
        return;
    // The picks are the complete new set, not an addition. With tiles for A and B and picks B and
    // C, A is removed, B keeps its tile and C gets a new one.
    const QVector<DeviceId> picked = picker.getPickedDevices();
    for (u_MeterSocket* socket : sockets()) {
        if (!picked.contains(socket->devInfo.id))
            removeSocket(socket);
    }
    for (const DeviceId& devId : picked)
        addDevice(devId);
}

void u_BulkMeterTesting::on_btnHelp_clicked()
{
    u_BulkMeterTestingGuide guide(this);
    guide.exec();
}

void u_BulkMeterTesting::on_btnEditMeterParams_clicked()
{
    u_MeterParams popup(meterParams, spService, tpService, spSequence, tpSequence, getKelmPreferences(), this);
    // The popup runs its own event loop, so a refresh may still change the page's sequences while
    // it is open. Accepted values replace them, and a cancelled popup changes nothing here.
    if (popup.exec() != QDialog::Accepted)
        return;
    setMeterParams(popup.meter, popup.spService, popup.tpService, popup.spSequence, popup.tpSequence);
}
