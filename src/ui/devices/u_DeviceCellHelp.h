#pragma once

#include "app/DeviceId.h"

#include <QDialog>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QLabel;

namespace Ui {
class u_DeviceCell;
}

// The help window of a device tile: an inert copy of the tile (the same
// form) with an info label over it that explains the part under the mouse,
// and a preview of the tile's context menu while the mouse is on the
// picture. It reads the tile as it was when opened and acts on nothing.
class u_DeviceCellHelp : public QDialog
{
    Q_OBJECT

public:
    u_DeviceCellHelp(const DeviceId& devId, const QIcon& picture, const QStringList& menuItems, QWidget* parent);
    ~u_DeviceCellHelp() override;

    QLabel* infoLabel() const { return info; }
    // The open menu preview, or null.
    QMenu* menuPreview() const { return preview; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setInfoText(const QString& text);
    void fitInfoLabel();
    void openPreview();
    void checkPreviewHover();

    Ui::u_DeviceCell* ui;
    QLabel* info = nullptr;
    int startPointSize = 10;
    QStringList items;
    int deviceType = -1;
    QString deviceModel;
    QPointer<QMenu> preview;
    QTimer previewTimer;
};
