#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <memory>

class QLabel;

namespace Ui {
class MainWindow;
}

namespace kelmremote {

class LabelMouseFilter;
class RemoteControlCore;

// The tool's window: the connection panel, the instrument's live picture,
// input forwarding, fast keys and full-screen mode.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(RemoteControlCore* core);
    ~MainWindow() override;

    // Waits (3000 and 500 ms by default); tests shorten them.
    void setReconnectInterval(int ms) { reconnectTimer.setInterval(ms); }
    void setPictureInterval(int ms) { pictureIntervalMs = ms; }

    // Larger pictures are not decoded.
    static constexpr int maxPictureSide = 8192;
    static QImage imageFromPng(const QByteArray& bytes);

    static const QStringList& floatingButtonNames();

signals:
    void keyExecuted(int key, bool ok);
    void floatingButtonClicked(QString name);

public slots:
    void on_btnConnection_clicked();
    void keyExecExecutedSlot(int key, bool ok);
    void on_btnFullScreen_clicked();
    void on_btnBack_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Connection panel and picture loop.
    void connectToDevice();
    void disconnectFromDevice();
    void takeScreenShot();
    void showMessage(const QString& text, int red, int green, int blue, int alpha, int ms);
    void centerWidgetTo(QWidget* widget, QWidget* centerToWidget, int alignment);
    void onNewImage(QByteArray image);
    // Forgets the last device's picture: the panel shows no screen.
    void clearScreen();
    void redrawImage();
    void onSoftwareName(QString swName);
    void onDisconnected();
    void onReconnectTimeout();
    void onAutoConnectClicked(bool checked);
    void setConnectedState();
    void setDisconnectedState();
    void setRemoteButtonsEnabled(bool on);
    void setFastKeysVisible(bool on);
    void createStatusLabel();
    void createMessageLabel();
    void createDebugLabel();
    void centerMessageLabel();

    // Input forwarding and full screen.
    void sendRemoteMouseReq(int x, int y, int button, int event);
    void sendRemoteKeyPress(int key, const QString& text, Qt::KeyboardModifiers modifiers);
    QPoint mapToPixmap(int x, int y) const;
    void onRemoteMouseEvent(int x, int y, int button, int event, const QString& objectName);
    void onFloatingButtonMouseEvent(int x, int y, int button, int event, const QString& objectName);
    void onFloatingButtonClicked(const QString& name, QWidget* button);
    void createFloatingButtons();
    void placeFloatingButtons();
    void setFloatingButtonsVisible(bool show);
    void showPinnedFloatingButtons();
    void enterFullScreen();
    void exitFullScreen();
    void placeStatusLabel();
    void setLabelImage(QLabel* label, const QString& path, double opacity);
    QSize shownPictureSize() const;

    std::unique_ptr<Ui::MainWindow> ui;
    RemoteControlCore* core;
    LabelMouseFilter* mouseFilter = nullptr;
    bool fullScreen = false;
    QLabel* debugLabel = nullptr;
    QLabel* statusLabel = nullptr;
    QLabel* messageLabel = nullptr;
    QByteArray lastImage;
    bool connected = false;
    Qt::WindowStates savedWindowState = Qt::WindowNoState;
    QTimer reconnectTimer;
    int imageWidth = -1;
    int imageHeight = -1;
    QHash<QString, QLabel*> floatingButtons;
    int pictureIntervalMs = 500;
    // The overlay whose mouse event is being reported, and the key press the
    // picture label's filter has already forwarded.
    QPointer<QWidget> mouseOverlay;
    const QEvent* labelForwarded = nullptr;
};

} // namespace kelmremote
