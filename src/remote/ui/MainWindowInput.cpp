#include "remote/ui/MainWindow.h"

#include "remote/core/RemoteControlCore.h"
#include "remote/ui/KeyRouting.h"
#include "remote/ui/LabelMouseFilter.h"
#include "remote/ui/PictureMapping.h"
#include "ui_MainWindow.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

namespace kelmremote {

namespace {

struct FloatingButton
{
    QString name;
    QString icon;
    QString toolTip;
    int key;   // 0: leaves full-screen mode
};

const QVector<FloatingButton>& floatingButtonTable()
{
    static const QVector<FloatingButton> table{
        {QStringLiteral("restoreScreen"), QStringLiteral(":/images/restore_screen.png"),
         QStringLiteral("Exit Fullscreen(ESC)"), 0},
        {QStringLiteral("prevScreen"), QStringLiteral(":/images/BACK.png"),
         QStringLiteral("Back (Page Up)"), Qt::Key_PageUp},
        {QStringLiteral("metrology"), QStringLiteral(":/images/MET.png"),
         QStringLiteral("Metrology (F7)"), Qt::Key_F7},
        {QStringLiteral("phasors"), QStringLiteral(":/images/PHA.png"),
         QStringLiteral("Phasors (F8)"), Qt::Key_F8},
        {QStringLiteral("waveforms"), QStringLiteral(":/images/WAV.png"),
         QStringLiteral("Waveforms (F9)"), Qt::Key_F9},
        {QStringLiteral("harmonics"), QStringLiteral(":/images/HAR.png"),
         QStringLiteral("Harmonics (F10)"), Qt::Key_F10},
    };
    return table;
}

const QStringList& pinnedFloatingButtons()
{
    static const QStringList pinned{QStringLiteral("prevScreen")};
    return pinned;
}

const QVector<int>& labelForwardedKeys()
{
    static const QVector<int> keys{Qt::Key_Space};
    return keys;
}

} // namespace

const QStringList& MainWindow::floatingButtonNames()
{
    static const QStringList names = []() {
        QStringList list;
        for (const FloatingButton& button : floatingButtonTable())
            list.append(button.name);
        return list;
    }();
    return names;
}

void MainWindow::sendRemoteMouseReq(int x, int y, int button, int event)
{
    if (!core->isConnected())
        return;
    core->sendRemoteMouseReq(x, y, button, event, cbLambda(this, [](ErrorCodeString) {}));
}

void MainWindow::sendRemoteKeyPress(int key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    if (!core->isConnected())
        return;
    const QKeyEvent event(QEvent::KeyPress, key, modifiers, text, false);
    core->sendRemoteKeyPress(event, cbLambda(this, [this, key](ErrorCodeString result) {
        emit keyExecuted(key, result.errorCode == 0);
    }));
}

void MainWindow::on_btnBack_clicked()
{
    sendRemoteKeyPress(Qt::Key_PageUp, QString(), Qt::NoModifier);
}

QSize MainWindow::shownPictureSize() const
{
    const QPixmap shown = ui->lblImage->pixmap(Qt::ReturnByValue);
    return shown.size();
}

QPoint MainWindow::mapToPixmap(int x, int y) const
{
    return PictureMapping::mapToPixmap(ui->lblImage->size(), shownPictureSize(), x, y);
}

void MainWindow::onRemoteMouseEvent(int x, int y, int button, int event, const QString& objectName)
{
    QString name = objectName;
    if (statusLabel && name == statusLabel->objectName()) {
        QWidget* overlay = mouseOverlay ? mouseOverlay.data() : statusLabel;
        const QPoint p = ui->lblImage->mapFrom(this, overlay->mapTo(this, QPoint(x, y)));
        x = p.x();
        y = p.y();
        name = ui->lblImage->objectName();
    }
    if (name == ui->lblImage->objectName()) {
        if (button == Qt::RightButton && event == QEvent::MouseButtonRelease) {
            showMessage(QStringLiteral("Back key pressed."), 100, 100, 100, 200, 300);
            on_btnBack_clicked();
            return;
        }
        QPoint target;
        if (!PictureMapping::toInstrument(ui->lblImage->size(), shownPictureSize(),
                                          QSize(imageWidth, imageHeight), x, y, &target))
            return;
        if (event != QEvent::MouseMove)
            sendRemoteMouseReq(target.x(), target.y(), button, event);
    }
    if (fullScreen)
        setFloatingButtonsVisible(y < 96);
}

void MainWindow::onFloatingButtonMouseEvent(int, int, int, int event, const QString& objectName)
{
    if (event == QEvent::MouseButtonRelease) {
        emit floatingButtonClicked(objectName);
    } else if (event == QEvent::MouseMove) {
        for (const FloatingButton& entry : floatingButtonTable()) {
            QLabel* label = floatingButtons.value(entry.name);
            setLabelImage(label, entry.icon, entry.name == objectName ? 1.0 : 0.25);
        }
    }
}

void MainWindow::onFloatingButtonClicked(const QString& name, QWidget*)
{
    for (const FloatingButton& entry : floatingButtonTable()) {
        if (entry.name != name)
            continue;
        if (entry.key == 0) {
            exitFullScreen();
            setFloatingButtonsVisible(false);
            redrawImage();
        } else {
            sendRemoteKeyPress(entry.key, QString(), Qt::NoModifier);
        }
        return;
    }
}

void MainWindow::createFloatingButtons()
{
    for (const FloatingButton& entry : floatingButtonTable()) {
        auto* label = new QLabel(this);
        label->setGeometry(10, 10, 48, 48);
        label->setStyleSheet(QStringLiteral(
            "QLabel{ background : white; border: 4px solid blue; border-radius: 8px 8px;}"));
        label->setToolTip(entry.toolTip);
        setLabelImage(label, entry.icon, 0.25);
        ui->lblImage->stackUnder(label);
        label->hide();
        label->setMouseTracking(true);
        label->setCursor(Qt::PointingHandCursor);
        label->setObjectName(entry.name);
        label->installEventFilter(mouseFilter);
        floatingButtons.insert(entry.name, label);
    }
    connect(mouseFilter, &LabelMouseFilter::mouseEvent, this, &MainWindow::onFloatingButtonMouseEvent);
    connect(this, &MainWindow::floatingButtonClicked, this,
            [this](QString name) { onFloatingButtonClicked(name, floatingButtons.value(name)); });
}

void MainWindow::placeFloatingButtons()
{
    const int count = floatingButtonTable().size();
    for (int i = 0; i < count; ++i) {
        QLabel* button = floatingButtons.value(floatingButtonTable().at(i).name);
        if (!button)
            continue;
        centerWidgetTo(button, ui->lblImage, Qt::AlignHCenter);
        button->move(button->x() - (count - (2 * i + 1)) * 48, button->y());
    }
}

void MainWindow::setFloatingButtonsVisible(bool show)
{
    for (auto it = floatingButtons.cbegin(); it != floatingButtons.cend(); ++it) {
        if (!show && fullScreen && pinnedFloatingButtons().contains(it.key()))
            continue;
        it.value()->setVisible(show);
    }
}

void MainWindow::showPinnedFloatingButtons()
{
    if (!fullScreen)
        return;
    for (const QString& name : pinnedFloatingButtons()) {
        if (QLabel* button = floatingButtons.value(name))
            button->show();
    }
}

void MainWindow::on_btnFullScreen_clicked()
{
    enterFullScreen();
    redrawImage();
    showMessage(QStringLiteral("Press ESC to exit Fullscreen mode."), 100, 100, 100, 200, 3000);
}

void MainWindow::enterFullScreen()
{
    ui->grpRightPane->hide();
    ui->grpIp->hide();
    ui->grpScreenButtons->hide();
    if (windowState() & Qt::WindowMaximized)
        savedWindowState = Qt::WindowMaximized;
    else if (windowState() == Qt::WindowNoState)
        savedWindowState = Qt::WindowNoState;
    ui->centralWidget->layout()->setContentsMargins(0, 0, 0, 0);
    setWindowState(Qt::WindowFullScreen);
    if (statusLabel) {
        placeStatusLabel();
        statusLabel->show();
    }
    if (messageLabel) {
        centerMessageLabel();
        messageLabel->show();
    }
    placeFloatingButtons();
    fullScreen = true;
    showPinnedFloatingButtons();
}

void MainWindow::exitFullScreen()
{
    ui->grpRightPane->show();
    ui->grpIp->show();
    ui->grpScreenButtons->show();
    ui->centralWidget->layout()->setContentsMargins(11, 11, 11, 11);
    setWindowState(savedWindowState);
    if (statusLabel)
        statusLabel->hide();
    if (messageLabel)
        messageLabel->hide();
    fullScreen = false;
}

void MainWindow::placeStatusLabel()
{
    const QPoint origin = ui->lblImage->mapTo(this, QPoint(0, 0));
    statusLabel->move(origin.x() + 20, origin.y() + ui->lblImage->height() - 10 - statusLabel->height());
}

void MainWindow::setLabelImage(QLabel* label, const QString& path, double opacity)
{
    if (!label) {
        qDebug().noquote() << QStringLiteral(
            "void MainWindow::setLabelImage(QLabel*, const QString&, double): label is NULL");
        return;
    }
    QPixmap pixmap(path);
    if (opacity < 1.0) {
        QPixmap faded(pixmap.size());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(opacity);
        painter.drawPixmap(0, 0, pixmap);
        painter.end();
        pixmap = faded;
    }
    label->setPixmap(pixmap);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        if (watched == statusLabel || watched == messageLabel)
            mouseOverlay = static_cast<QWidget*>(watched);
        break;
    case QEvent::KeyRelease:
        if (watched == ui->lblImage)
            labelForwarded = nullptr;
        break;
    case QEvent::KeyPress:
        if (watched == ui->lblImage) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (labelForwardedKeys().contains(key->key())) {
                // Marks the press for the window's own handler, which may see it
                // next as it propagates; cleared before any later event.
                labelForwarded = event;
                QTimer::singleShot(0, this, [this]() { labelForwarded = nullptr; });
                sendRemoteKeyPress(key->key(), key->text(), key->modifiers());
            }
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    const bool forwardedByLabel = event == labelForwarded;
    labelForwarded = nullptr;
    if (event->key() == Qt::Key_Space)
        qDebug().noquote() << QStringLiteral("virtual void MainWindow::keyPressEvent(QKeyEvent*) Space pressed!");
    switch (KeyRouting::route(event->key(), event->modifiers(), fullScreen, focusWidget() == ui->lblImage)) {
    case KeyRouting::Action::ExitFullScreen:
        exitFullScreen();
        setFloatingButtonsVisible(false);
        redrawImage();
        return;
    case KeyRouting::Action::EnterFullScreen:
        on_btnFullScreen_clicked();
        return;
    case KeyRouting::Action::Forward:
        if (!forwardedByLabel)
            sendRemoteKeyPress(event->key(), event->text(), event->modifiers());
        return;
    case KeyRouting::Action::Keep:
        QMainWindow::keyPressEvent(event);
        return;
    }
}

void MainWindow::mousePressEvent(QMouseEvent* event)
{
    // A press beside the picture that no field took (the address box is
    // disabled while connected) takes the keyboard from the instrument's
    // screen; a press on the picture gives it back (its focus policy).
    const QPoint onPicture = ui->lblImage->mapFrom(this, event->pos());
    if (!fullScreen && ui->lblImage->hasFocus() && !ui->lblImage->rect().contains(onPicture))
        setFocus(Qt::MouseFocusReason);
    QMainWindow::mousePressEvent(event);
}

} // namespace kelmremote
