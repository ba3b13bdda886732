#include "remote/ui/MainWindow.h"

#include "remote/core/RemoteControlCore.h"
#include "remote/ui/LabelMouseFilter.h"
#include "remote/ui/MessagePrompt.h"
#include "remote/ui/UnitCaptions.h"
#include "ui_MainWindow.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

// Resources of a static library are registered by name.
static void initRemoteResources()
{
    Q_INIT_RESOURCE(remote);
}

namespace kelmremote {

namespace {

const QString& messageStyle()
{
    static const QString style(QStringLiteral(
        "QLabel{font-family: 'Tahoma'; font-size: 16px; font-weight: bold; color: white; "
        "background: rgba(%1, %2, %3, %4); }"));
    return style;
}

const QString kConnect = QStringLiteral("CONNECT");

} // namespace

MainWindow::MainWindow(RemoteControlCore* core)
    : QMainWindow(nullptr)
    , ui(new Ui::MainWindow)
    , core(core)
{
    initRemoteResources();
    ui->setupUi(this);
    qDebug().noquote() << QStringLiteral("MainWindow::MainWindow(RemoteControlCore*): Debug mode: false");

    ui->btnScreenShot->hide();
    ui->btnRecord->hide();
    ui->btnResults->hide();
    ui->btnUpdate->hide();

    connect(core, &RemoteControlCore::rccDisconnected, this, &MainWindow::onDisconnected);
    connect(core, &RemoteControlCore::rccNewImage, this, &MainWindow::onNewImage);
    connect(core, &RemoteControlCore::rccSoftwareName, this, &MainWindow::onSoftwareName);

    connect(this, SIGNAL(keyExecuted(int, bool)), this, SLOT(keyExecExecutedSlot(int, bool)));
    connect(ui->btnMetrology, &QPushButton::clicked, this,
            [this]() { sendRemoteKeyPress(Qt::Key_F7, QString(), Qt::NoModifier); });
    connect(ui->btnPhasors, &QPushButton::clicked, this,
            [this]() { sendRemoteKeyPress(Qt::Key_F8, QString(), Qt::NoModifier); });
    connect(ui->btnWaveform, &QPushButton::clicked, this,
            [this]() { sendRemoteKeyPress(Qt::Key_F9, QString(), Qt::NoModifier); });
    connect(ui->btnHarmonics, &QPushButton::clicked, this,
            [this]() { sendRemoteKeyPress(Qt::Key_F10, QString(), Qt::NoModifier); });

    connect(ui->chkAutoConnect, &QCheckBox::clicked, this, &MainWindow::onAutoConnectClicked);

    mouseFilter = new LabelMouseFilter(nullptr, ui->lblImage);
    connect(mouseFilter, &LabelMouseFilter::mouseEvent, this, &MainWindow::onRemoteMouseEvent);
    ui->lblImage->installEventFilter(this);

    setDisconnectedState();

    QTimer::singleShot(0, this, [this]() {
        createFloatingButtons();
        createStatusLabel();
        createMessageLabel();
        centerMessageLabel();
    });
    QTimer::singleShot(0, this, [this]() { redrawImage(); });

    ui->btnConnection->setText(kConnect);
    reconnectTimer.setInterval(3000);
    connect(&reconnectTimer, &QTimer::timeout, this, &MainWindow::onReconnectTimeout);

    setFastKeysVisible(false);
}

MainWindow::~MainWindow()
{
    core->disconnectFromDevice(cbLambda());
}

void MainWindow::keyExecExecutedSlot(int, bool)
{
}

void MainWindow::on_btnConnection_clicked()
{
    if (ui->btnConnection->text() == kConnect) {
        connectToDevice();
        return;
    }
    disconnectFromDevice();
    if (sender() && sender()->objectName() == ui->btnConnection->objectName()) {
        const QSignalBlocker blocker(ui->chkAutoConnect);
        ui->chkAutoConnect->setChecked(false);
    }
}

void MainWindow::connectToDevice()
{
    const QString ip = ui->txtIP->text();
    if (ip.isEmpty() || !isValidIpAddress(ip)) {
        MessagePrompt::instance().critical(this, QStringLiteral("Connect to Device"),
                                           QStringLiteral("Please enter a valid IP address."));
        if (!ip.isEmpty())
            ui->txtIP->clear();
        return;
    }
    ui->txtIP->setEnabled(false);
    ui->btnConnection->setEnabled(false);
    ui->btnConnection->setText(QStringLiteral("Connecting..."));
    core->connectToDevice(ip, cbLambda(this, [this, ip](ErrorCodeString result) {
        if (result.errorCode != 0) {
            setDisconnectedState();
            clearScreen();
            ui->btnConnection->setText(kConnect);
            // The core's text says why: refused, no answer, or the handshake refused.
            showMessage(QStringLiteral("Failed to Connect!\n") + result.errorString, 100, 100, 100, 200, 3000);
            return;
        }
        setConnectedState();
        connected = true;
        takeScreenShot();
        if (statusLabel)
            statusLabel->setText(QStringLiteral("»") + ip);
        ui->lblImage->setFocus(Qt::OtherFocusReason);
        if (ui->chkAutoConnect->isChecked()) {
            reconnectTimer.stop();
            ui->btnConnection->show();
        }
        activateWindow();
        core->getSoftwareName(cbLambda(this, [](ErrorCodeString answer) {
            if (answer.errorCode != 0)
                qDebug().noquote() << QStringLiteral("-- getSoftwareName request error: ") + answer.toString();
        }));
    }));
}

void MainWindow::disconnectFromDevice()
{
    core->disconnectFromDevice(cbLambda(this, [this](ErrorCodeString) {
        setDisconnectedState();
        connected = false;
    }));
}

void MainWindow::setConnectedState()
{
    setRemoteButtonsEnabled(true);
    ui->btnConnection->setText(QStringLiteral("DISCONNECT"));
    ui->txtIP->setEnabled(false);
    ui->txtIP->setFocusPolicy(Qt::NoFocus);
    ui->btnConnection->setEnabled(true);
}

void MainWindow::setDisconnectedState()
{
    setRemoteButtonsEnabled(false);
    ui->btnConnection->setText(kConnect);
    ui->btnConnection->setEnabled(true);
    ui->txtIP->setEnabled(true);
    ui->txtIP->setFocusPolicy(Qt::StrongFocus);
    ui->btnConnection->setVisible(!ui->chkAutoConnect->isChecked());
}

void MainWindow::setRemoteButtonsEnabled(bool on)
{
    for (QPushButton* button : {ui->btnBack, ui->btnMetrology, ui->btnPhasors, ui->btnWaveform,
                                ui->btnHarmonics})
        button->setEnabled(on);
}

void MainWindow::setFastKeysVisible(bool on)
{
    for (QPushButton* button : {ui->btnMetrology, ui->btnPhasors, ui->btnWaveform, ui->btnHarmonics})
        button->setVisible(on);
}

void MainWindow::onAutoConnectClicked(bool checked)
{
    if (!checked) {
        ui->btnConnection->show();
        reconnectTimer.stop();
    }
}

void MainWindow::onDisconnected()
{
    setDisconnectedState();
    connected = false;
    redrawImage();
    if (ui->chkAutoConnect->isChecked())
        reconnectTimer.start();
}

void MainWindow::onReconnectTimeout()
{
    if (connected) {
        reconnectTimer.stop();
        return;
    }
    // Only a disconnected panel starts an attempt; a tick while one is
    // under way is skipped.
    if (ui->btnConnection->text() == kConnect)
        on_btnConnection_clicked();
}

void MainWindow::takeScreenShot()
{
    if (!core->isConnected())
        return;
    core->takeScreenShot(QStringLiteral("Current Page"), QString(),
                         cbLambda(this, [this](ErrorCodeString result) {
                             if (result.errorCode == 0) {
                                 QTimer::singleShot(pictureIntervalMs, this, [this]() { takeScreenShot(); });
                                 return;
                             }
                             if (result.errorCode == 5000) {
                                 connected = false;
                                 redrawImage();
                             }
                             showMessage(QStringLiteral("Failed to take screenshot: ") + result.toString(),
                                         100, 100, 100, 200, 3000);
                         }));
}

QImage MainWindow::imageFromPng(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxPictureSide || size.height() > maxPictureSide)
        return QImage();
    return reader.read();
}

void MainWindow::onNewImage(QByteArray image)
{
    const QPixmap pixmap = QPixmap::fromImage(imageFromPng(image));
    lastImage = image;
    imageWidth = pixmap.width();
    imageHeight = pixmap.height();
    ui->lblImage->setPixmap(pixmap.isNull() ? QPixmap()
                                            : pixmap.scaled(ui->lblImage->size(), Qt::KeepAspectRatio,
                                                            Qt::SmoothTransformation));
    ui->lblImage->setVisible(true);
}

void MainWindow::redrawImage()
{
    QImage image = imageFromPng(lastImage);
    if (!connected && !image.isNull())
        image = image.convertToFormat(QImage::Format_Grayscale8);
    if (image.isNull()) {
        ui->lblImage->setPixmap(QPixmap());
        return;
    }
    ui->lblImage->setPixmap(QPixmap::fromImage(image).scaled(ui->lblImage->size(), Qt::KeepAspectRatio,
                                                             Qt::FastTransformation));
}

void MainWindow::clearScreen()
{
    lastImage.clear();
    imageWidth = -1;
    imageHeight = -1;
    ui->lblImage->setPixmap(QPixmap());
}

void MainWindow::onSoftwareName(QString swName)
{
    const UnitCaptions captions = UnitCaptions::forSoftwareName(swName);
    if (captions.known) {
        ui->btnMetrology->setText(captions.captions.at(0));
        ui->btnPhasors->setText(captions.captions.at(1));
        ui->btnWaveform->setText(captions.captions.at(2));
        ui->btnHarmonics->setText(captions.captions.at(3));
    } else if (!swName.isEmpty()) {
        qDebug().noquote() << QStringLiteral("Unsupported softwarename: ") + swName;
    }
    setFastKeysVisible(captions.fastKeysVisible);
    if (!captions.message.isEmpty())
        showMessage(captions.message, captions.red, captions.green, captions.blue, captions.alpha, 3000);
}

void MainWindow::showMessage(const QString& text, int red, int green, int blue, int alpha, int ms)
{
    if (!messageLabel)
        return;
    messageLabel->setText(text);
    messageLabel->show();
    messageLabel->setStyleSheet(messageStyle().arg(red).arg(green).arg(blue).arg(alpha));
    if (ms >= 1) {
        QPointer<QLabel> label(messageLabel);
        QTimer::singleShot(ms, this, [label]() {
            if (label)
                label->hide();
        });
    }
}

void MainWindow::centerWidgetTo(QWidget* widget, QWidget* centerToWidget, int alignment)
{
    const QString signature = QStringLiteral("void MainWindow::centerWidgetTo(QWidget*, QWidget*, int): ");
    if (!widget || !centerToWidget) {
        qDebug().noquote() << signature + QStringLiteral("Widget or centerToWidget is NULL");
        return;
    }
    const QPoint t = centerToWidget->mapTo(this, QPoint(0, 0));
    const int tw = centerToWidget->width();
    const int th = centerToWidget->height();
    const int w = widget->width();
    const int h = widget->height();
    switch (alignment) {
    case Qt::AlignCenter:
        widget->move(t.x() + (tw - w) / 2, t.y() + (th - h) / 2);
        break;
    case Qt::AlignVCenter:
        widget->move(t.x(), t.y() + (th - h) / 2);
        break;
    case Qt::AlignHCenter:
        widget->move(t.x() + (tw - w) / 2, t.y() + h / 2);
        break;
    default:
        qDebug().noquote() << signature + QStringLiteral("Invalid centering value");
        break;
    }
}

void MainWindow::centerMessageLabel()
{
    if (messageLabel)
        centerWidgetTo(messageLabel, ui->lblImage, Qt::AlignCenter);
}

void MainWindow::createStatusLabel()
{
    statusLabel = new QLabel(this);
    statusLabel->setGeometry(10, 10, 150, 30);
    statusLabel->setStyleSheet(QStringLiteral(
        "QLabel{font-family: 'Tahoma'; font-size:12px; font-weight: bold; color: white; "
        "background: rgba(0, 0, 255, 200);}"));
    statusLabel->setAlignment(Qt::AlignCenter);
    statusLabel->setText(QStringLiteral("Disconnected!"));
    statusLabel->hide();
    statusLabel->setMouseTracking(true);
    statusLabel->setObjectName(QStringLiteral("ipLabel"));
    ui->lblImage->stackUnder(statusLabel);
    statusLabel->installEventFilter(mouseFilter);
    statusLabel->installEventFilter(this);
}

void MainWindow::createMessageLabel()
{
    messageLabel = new QLabel(this);
    messageLabel->setGeometry(10, 10, 400, 100);
    messageLabel->setStyleSheet(messageStyle().arg(100).arg(100).arg(100).arg(200));
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setWordWrap(true);
    messageLabel->hide();
    messageLabel->setMouseTracking(true);
    messageLabel->setObjectName(QStringLiteral("ipLabel"));
    ui->lblImage->stackUnder(messageLabel);
    messageLabel->installEventFilter(mouseFilter);
    messageLabel->installEventFilter(this);
}

void MainWindow::createDebugLabel()
{
    debugLabel = new QLabel(this);
    debugLabel->setGeometry(1, 1, 50, 10);
    debugLabel->show();
    ui->lblImage->stackUnder(debugLabel);
    debugLabel->setStyleSheet(QStringLiteral(
        "QLabel{ font-family : 'consolas'; font-size: small; color: red; background: white; }"));
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    redrawImage();
    centerMessageLabel();
    QMainWindow::resizeEvent(event);
}

} // namespace kelmremote
