#include "ui/devices/u_MeterSocket.h"

#include "database/SqlTemplate.h"
#include "ui/database/EditorFileGate.h"
#include "ui/devices/MeterSocketDisplay.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/MeterSerialOrder.h"
#include "ui_u_MeterSocket.h"

#include <QAction>
#include <QCompleter>
#include <QDebug>
#include <QDir>
#include <QStandardPaths>
#include <QStringListModel>
#include <QTime>

// Resources of a static library are not registered by linking alone.
static void initSocketPictures()
{
    Q_INIT_RESOURCE(devices_socket);
}

namespace {
QString localDatabasePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("kelm.db"));
}

void setStyleClass(QWidget* w, const QString& styleClass)
{
    if (w->styleSheet() != styleClass)
        w->setStyleSheet(styleClass);
}

void applyButton(QPushButton* b, const MeterSocketDisplay::Button& state)
{
    if (state.text)
        b->setText(*state.text);
    if (state.styleClass)
        setStyleClass(b, *state.styleClass);
    if (state.enabled)
        b->setEnabled(*state.enabled);
}

const char* const kLampStyle =
    "QLabel[styleSheet=\"pulseCircleGreen\"]{border-radius:20px;background:qradialgradient(cx:0.5,cy:0.5,radius:0.6,"
    "fx:0.4,fy:0.4,stop:0 #b8ffb8,stop:1 #1e9632);}"
    "QLabel[styleSheet=\"pulseCircleGray\"]{border-radius:20px;background:qradialgradient(cx:0.5,cy:0.5,radius:0.6,"
    "fx:0.4,fy:0.4,stop:0 #f0f0f0,stop:1 #8c8c8c);}";
} // namespace

u_MeterSocket::u_MeterSocket(const VorelDeviceInfo& info, const KelmPreferences& prefs, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::u_MeterSocket)
    , prefs(prefs)
    , db(localDatabasePath(), true)
{
    static const bool picturesReady = (initSocketPictures(), true);
    Q_UNUSED(picturesReady);
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    ui->pagePulseAlign->setStyleSheet(QString::fromLatin1(kLampStyle));
    ui->stkOpMode->setCurrentIndex(MeterSocketDisplay::PageIdle);

    pulseLampTimer.setSingleShot(true);
    pulseLampTimer.setInterval(300);
    connect(&pulseLampTimer, &QTimer::timeout, this,
            [this] { setStyleClass(ui->lblPulseCircle, QStringLiteral("pulseCircleGray")); });

    updateInfo(info);

    ui->cmbTestNote->setStyleSheet(QStringLiteral("QComboBox::down-arrow { image: none; }"));
    ui->cmbTestNote->setEditable(true);

    // The tile's reads run off the window's thread, again while another
    // program holds the file.
    files = new EditorFileGate(db, nullptr, ui->lblDbWait, this);
    auto* model = new QStringListModel(this);
    auto* completer = new QCompleter(model, this);
    ui->txtMeterSerial->setCompleter(completer);
    connect(completer, QOverload<const QString&>::of(&QCompleter::highlighted), this,
            &u_MeterSocket::on_txtMeterSerial_textEdited);
    // Read off the window's thread; a list a later lookup set stays.
    files->read<QStringList>([](DatabaseHandle& handle) { return handle.getAllMeterSerials(); },
                             [this, model](const QStringList& serials) {
                                 if (!model->stringList().isEmpty())
                                     return;
                                 model->setStringList(serials);
                                 setOfferedSerials(serials);
                             });

    QAction* invalid = ui->txtMeterSerial->addAction(QIcon(QStringLiteral(":/resources/ui-elements/invalid.png")),
                                                     QLineEdit::TrailingPosition);
    invalid->setToolTip(tr("Meter info incompatible with active form/voltage"));
    invalid->setVisible(false);

    ui->btnLocate->hide();
    applyPreferences();
}

u_MeterSocket::~u_MeterSocket()
{
    delete ui;
}

void u_MeterSocket::updateInfo(const VorelDeviceInfo& info)
{
    const MeterSocketDisplay d =
        MeterSocketDisplay::of(info, devInfo, ui->txtMeterSerial->text(), QTime::currentTime().second());
    apply(d);
    devInfo = info;
    if (d.connected && MeterSocketDisplay::meterState(info) != NoMeter)
        devInfo.activeSequence.preTestNotes = ui->cmbTestNote->currentText();
}

void u_MeterSocket::apply(const MeterSocketDisplay& d)
{
    ui->grpMeterSocket->setTitle(d.title);
    setStyleClass(ui->grpMeterSocket, d.containerClass);
    if (d.socketText)
        ui->lblSocketStatus->setText(*d.socketText);
    if (d.socketStyle)
        ui->lblSocketStatus->setStyleSheet(*d.socketStyle);
    if (d.serialReadOnly)
        ui->txtMeterSerial->setReadOnly(*d.serialReadOnly);
    if (d.clearSerial)
        ui->txtMeterSerial->clear();
    if (d.page)
        ui->stkOpMode->setCurrentIndex(*d.page);
    if (d.loadOnVisible)
        ui->lblOpLoadON->setVisible(*d.loadOnVisible);
    setStyleClass(ui->btnViewStatus, d.viewStatusClass);
    ui->btnViewStatus->setEnabled(d.viewStatusEnabled);
    applyButton(ui->btnStartTesting, d.start);
    applyButton(ui->btnVoltage, d.voltage);
    applyButton(ui->btnPulseAlign, d.pulseAlign);
    // The sequence mode recolours the picture after the socket state.
    if (d.picture)
        ui->lblImage->setPixmap(QPixmap(*d.picture));

    if (!d.pulseCount)
        return;
    ui->spBxPulseCount->setValue(*d.pulseCount);
    if (d.flashLamp) {
        setStyleClass(ui->lblPulseCircle, QStringLiteral("pulseCircleGreen"));
        pulseLampTimer.start();
    }
    ui->lblTestSetupName->setText(d.testSetupName);
    ui->lblSequenceAvg->setText(d.sequenceAverage);
    ui->progressNumTests->setMaximum(d.progressMaximum);
    ui->progressNumTests->setValue(d.progressValue);
    if (d.newMeter) {
        ui->txtMeterSerial->setText(d.newMeter->meterSerial);
        ui->txtUtilitySerial->setText(d.newMeter->meterUtilitySerial);
        ui->txtCommSerial->setText(d.newMeter->meterComSerial);
    }
}

void u_MeterSocket::userPrefUpdated(const KelmPreferences& newPrefs)
{
    if (prefs == newPrefs)
        return;
    prefs = newPrefs;
    applyPreferences();
}

void u_MeterSocket::applyPreferences()
{
    ui->lblMeterSerial->setText(prefs.nomMeterSN + QLatin1Char(':'));
    ui->lblUtilitySerial->setText(prefs.nomUtilitySerial + QLatin1Char(':'));
    ui->lblComSerial->setText(prefs.nomCommSerial + QLatin1Char(':'));

    QGridLayout* grid = ui->gridLayoutSerials;
    const QVector<MeterFieldComparison::Field> rows = MeterSerialOrder::rows(prefs.meterWidgetsOrder);
    for (int n = 0; n < rows.size(); ++n) {
        QLabel* label = ui->lblComSerial;
        QLineEdit* field = ui->txtCommSerial;
        if (rows.at(n) == MeterFieldComparison::Serial) {
            label = ui->lblMeterSerial;
            field = ui->txtMeterSerial;
        } else if (rows.at(n) == MeterFieldComparison::UtilitySerial) {
            label = ui->lblUtilitySerial;
            field = ui->txtUtilitySerial;
        }
        grid->removeWidget(label);
        grid->removeWidget(field);
        grid->addWidget(label, n, 0);
        grid->addWidget(field, n, 1);
    }
}

QString u_MeterSocket::getMeterSerial() const
{
    return ui->txtMeterSerial->text().trimmed();
}

QString u_MeterSocket::getUtilitySerial() const
{
    return ui->txtUtilitySerial->text().trimmed();
}

QString u_MeterSocket::getCommSerial() const
{
    return ui->txtCommSerial->text().trimmed();
}

QString u_MeterSocket::getDeviceSerial() const
{
    return devInfo.id.deviceSerial;
}

void u_MeterSocket::setOfferedSerials(const QStringList& serials)
{
    offeredSerials = serials;
}

std::optional<QStringList> u_MeterSocket::readSerials(DatabaseHandle& db, int meterForm, int meterVoltage)
{
    const char* const signature = "void u_MeterSocket::updateMeterSerialCompleterBuck(int, int)";
    if ((meterForm == 0) != (meterVoltage == 0)) {
        qWarning() << "Form and voltage restrictions should both be specified or nothing at all";
        return std::nullopt;
    }
    if (meterForm <= 0 && meterVoltage <= 0)
        return db.getAllMeterSerials();
    const QString script = SqlScripts::read(DatabaseHandle::helperScriptPath() + QStringLiteral("searchFromLatest.sql"));
    if (script.isEmpty()) {
        qCritical() << signature << "Failed to retrieve meter serials: Cannot open helper sql script";
        return QStringList();
    }
    const QString serial = QStringLiteral("meterSerial");
    const SqlStatement conditions(QStringLiteral("\"meterForm\" = ? AND \"meterVoltage\" = ?"),
                                  {meterForm, meterVoltage});
    const SqlStatement statement = SqlTemplate(script)
                                       .fragment(QStringLiteral("${TABLE_NAME}"),
                                                 SqlStatement(SqlTemplate::quoteIdentifier(QStringLiteral("Meter"))))
                                       .identifier(QStringLiteral("${COL_ID}"), serial)
                                       .fragment(QStringLiteral("${CONDITIONS}"), conditions)
                                       .identifiers(QStringLiteral("${COLUMNS_LIST}"), {serial})
                                       .identifier(QStringLiteral("${ORDER_BY_COLUMN}"), serial)
                                       .direction(QStringLiteral("${ASC_DESC}"), QStringLiteral("ASC"))
                                       .value(QStringLiteral("${LIMIT_NUM}"), -1)
                                       .value(QStringLiteral("${OFFSET_NUM}"), 0)
                                       .build();
    KeyValueArray rows;
    const ErrorCodeString err = db.querySqlite3(statement, &rows);
    if (err.errorCode != 0) {
        qCritical().noquote() << signature << "Failed to retrieve meter serials: " + err.errorString;
        return QStringList();
    }
    QStringList serials;
    serials.reserve(rows.size());
    for (const KeyValues& row : qAsConst(rows))
        serials.append(row.value(serial));
    return serials;
}

void u_MeterSocket::showSerials(const std::optional<QStringList>& serials)
{
    QCompleter* completer = ui->txtMeterSerial->completer();
    if (!completer) {
        qCritical() << "Meter serial completer not attached!";
        setOfferedSerials({});
        return;
    }
    auto* model = qobject_cast<QStringListModel*>(completer->model());
    if (!model) {
        qCritical() << "Meter serial completer model invalid type";
        setOfferedSerials({});
        return;
    }
    if (!serials)
        return;
    model->setStringList(*serials);
    setOfferedSerials(model->stringList());
}

void u_MeterSocket::updateMeterSerialCompleterBuck(int meterForm, int meterVoltage)
{
    showSerials(readSerials(db, meterForm, meterVoltage));
}

void u_MeterSocket::on_btnStartTesting_clicked()
{
    emit startTesting();
}

void u_MeterSocket::on_btnViewStatus_clicked()
{
    emit viewStatus();
}

void u_MeterSocket::on_btnVoltage_clicked()
{
    emit toggleVoltage();
}

void u_MeterSocket::on_btnPulseAlign_clicked()
{
    emit pulseAlign();
}

void u_MeterSocket::on_btnLocate_clicked()
{
    qDebug() << Q_FUNC_INFO << "Not yet implemented";
}

void u_MeterSocket::on_txtMeterSerial_textEdited(QString arg1)
{
    // Read off the window's thread; while another program holds the file
    // the typed serial stays, and it is looked up once the file is free.
    // Only the latest lookup's answer is shown.
    struct Found
    {
        Meter meter;
        std::optional<QStringList> serials;
    };
    const quint64 asked = ++lookUps;
    files->read<Found>(
        [typed = arg1.trimmed()](DatabaseHandle& handle) {
            Found found;
            found.meter = handle.getMeter(typed);
            if (found.meter.recordKey != 0)
                found.serials =
                    readSerials(handle, found.meter.meterForm, static_cast<int>(found.meter.meterVoltage));
            return found;
        },
        [this, asked](const Found& found) {
            if (asked == lookUps)
                showLookedUp(found.meter, found.serials);
        });
}

void u_MeterSocket::showLookedUp(const Meter& meter, const std::optional<QStringList>& serials)
{
    if (meter.recordKey == 0) {
        ui->txtCommSerial->setEnabled(true);
        ui->txtUtilitySerial->setEnabled(true);
        return;
    }
    ui->txtCommSerial->setText(meter.meterComSerial);
    ui->txtMeterSerial->setText(meter.meterSerial);
    ui->txtUtilitySerial->setText(meter.meterUtilitySerial);
    ui->cmbTestNote->setCurrentText(devInfo.activeSequence.preTestNotes);
    showSerials(serials);
    ui->txtCommSerial->setEnabled(false);
    ui->txtUtilitySerial->setEnabled(false);
}

void u_MeterSocket::on_btnRemoveMeter_clicked()
{
    emit removeMeter();
}

void u_MeterSocket::on_btnSaveResults_clicked()
{
    emit saveTestResults(devInfo.id);
}

void u_MeterSocket::on_chkUtilitySerial_toggled(bool checked)
{
    ui->txtUtilitySerial->setEnabled(checked);
}

void u_MeterSocket::on_chkCommSerial_toggled(bool checked)
{
    ui->txtCommSerial->setEnabled(checked);
}
