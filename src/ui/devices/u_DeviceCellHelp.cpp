/*
 * Shows a device tile's form in a dialog whose controls explain themselves instead of acting.
 * Enter and leave events of the picture and four buttons reach eventFilter, which puts the
 * matching text into the info label, and setInfoText refits the label each time. Entering the
 * picture also opens a preview of the context menu, whose hovered entries feed the same label. A
 * timer that runs while the preview is open closes it once the mouse is on neither picture nor
 * menu.
 */
#include "ui/devices/u_DeviceCellHelp.h"

#include "instruments/tables/OrvaneDevice.h"
#include "ui/devices/DeviceCellHelpTexts.h"
#include "ui/shell/CommonStyleSheet.h"

#include "ui_u_DeviceCell.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMenu>

namespace {

bool isMouseButtonEvent(const QEvent* event)
{
    return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
           || event->type() == QEvent::MouseButtonDblClick;
}

// Widgets with WA_Hover get hover events besides the plain enter, so either kind counts.
bool isEnter(const QEvent* event)
{
    return event->type() == QEvent::Enter || event->type() == QEvent::HoverEnter;
}

bool isLeave(const QEvent* event)
{
    return event->type() == QEvent::Leave || event->type() == QEvent::HoverLeave;
}

// Accepts null, which widgetAt returns where no widget of the application lies. The root is
// compared separately because isAncestorOf does not count a widget as its own ancestor.
bool isWithin(const QWidget* w, const QWidget* root)
{
    return w && root && (w == root || root->isAncestorOf(w));
}

} // namespace

u_DeviceCellHelp::u_DeviceCellHelp(const DeviceId& devId, const QIcon& picture, const QStringList& menuItems,
                                   QWidget* parent)
    : QDialog(parent),
      ui(new Ui::u_DeviceCell),
      items(menuItems),
      deviceType(devId.deviceType),
      deviceModel(devId.deviceModel)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(tr("Help - %1 %2").arg(devId.deviceModel, devId.deviceSerial));
    // The copy answers no right click.
    setContextMenuPolicy(Qt::NoContextMenu);

    ui->lblSystemName->setText(devId.deviceModel);
    ui->lblSerialNumber->setText(devId.deviceSerial);
    ui->lblIpAddress->setText(devId.deviceIp);
    ui->btnDevice->setIcon(picture);
    if (deviceType == OrvaneDevice::FENNICK) {
        ui->btnSync->hide();
        ui->btnLoad->hide();
    }
    ui->progressBar->setValue(0);
    ui->stkSync->setCurrentIndex(0);

    // The label is in no layout; fitInfoLabel places it over the form by hand.
    info = new QLabel(this);
    info->setObjectName(QStringLiteral("lblHelpInfo"));
    info->setWordWrap(true);
    info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    info->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    info->setStyleSheet(QStringLiteral("QLabel {  border: 1px solid #c0c0c0;  border-radius: 3px;  padding: 4px;  "
                                       "background: rgba(255,255,255,235);  line-height: 350%;}"));
    info->setText(DeviceCellHelpTexts::defaultText());
    // pointSize() is -1 for a font sized in pixels; 10 is the starting size then.
    startPointSize = info->font().pointSize() > 0 ? info->font().pointSize() : 10;
    info->show();
    info->raise();

    ui->btnDevice->installEventFilter(this);
    ui->btnDevice->setMouseTracking(true);
    ui->btnDevice->setAttribute(Qt::WA_Hover, true);
    ui->btnDevice->setCursor(Qt::PointingHandCursor);
    for (QWidget* w : {static_cast<QWidget*>(ui->btnSync), static_cast<QWidget*>(ui->btnLoad),
                       static_cast<QWidget*>(ui->btnUpdateSoftware), static_cast<QWidget*>(ui->btnForgetUnit)}) {
        w->setCursor(Qt::PointingHandCursor);
        w->installEventFilter(this);
    }
    // The dialog filters itself to catch its own show and resize. This has to follow the creation
    // of info, which the handler uses.
    installEventFilter(this);

    // Only sets the pace; openPreview starts the timer.
    previewTimer.setInterval(50);
    connect(&previewTimer, &QTimer::timeout, this, &u_DeviceCellHelp::checkPreviewHover);

    fitInfoLabel();
    // The second fit runs from the event loop, once the constructor is done and the layout has had
    // a chance to settle.
    QTimer::singleShot(0, this, &u_DeviceCellHelp::fitInfoLabel);
}

u_DeviceCellHelp::~u_DeviceCellHelp()
{
    delete ui;
}

// The order of the tests matters. Button events on the picture and the preview are swallowed
// first, so a click there triggers nothing; the preview's other events then pass untouched, and
// only what remains is examined for enter and leave.
bool u_DeviceCellHelp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this) {
        if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
            fitInfoLabel();
        return QDialog::eventFilter(watched, event);
    }
    if ((watched == ui->btnDevice || (preview && watched == preview)) && isMouseButtonEvent(event))
        return true;
    if (watched == preview)
        return QDialog::eventFilter(watched, event);
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && isEnter(event)) {
        // The text is looked up by the widget's object name, so renaming a widget in the form
        // changes what is found.
        setInfoText(DeviceCellHelpTexts::hoverText(w->objectName()));
        if (w == ui->btnDevice)
            openPreview();
    } else if (w && isLeave(event)) {
        setInfoText(DeviceCellHelpTexts::defaultText());
    }
    return QDialog::eventFilter(watched, event);
}

void u_DeviceCellHelp::setInfoText(const QString& text)
{
    info->setText(text.isEmpty() ? DeviceCellHelpTexts::defaultText() : text);
    fitInfoLabel();
}

// Lays the label across the top with a 6 pixel margin: an area 350 wide gives a label 338 wide,
// and one below 72 gives the minimum of 60.
void u_DeviceCellHelp::fitInfoLabel()
{
    const QRect area = contentsRect();
    const int width = std::max(60, area.width() - 12);
    info->move(area.left() + 6, area.top() + 6);
    info->raise();
    // Measures by really setting the font on the label, so each trial changes it. A label without
    // a height for that width falls back to its size hint.
    const auto needed = [this, width](int pointSize) {
        QFont f = info->font();
        f.setPointSize(pointSize);
        info->setFont(f);
        const int h = info->heightForWidth(width);
        return h > 0 ? h : info->sizeHint().height();
    };
    const DeviceCellHelpTexts::Fit fit =
        DeviceCellHelpTexts::fitLabel(area.height(), ui->btnDevice->height(), startPointSize, needed);
    // The trials leave the last tried size behind, so the chosen one has to be set again.
    QFont f = info->font();
    f.setPointSize(fit.pointSize);
    info->setFont(f);
    info->setFixedSize(width, fit.height);
}

// Opens at most one preview, and none for an empty menu. The entries have no triggered handler;
// their descriptions travel as tool tips, which the hovered signal copies into the info label.
void u_DeviceCellHelp::openPreview()
{
    if (preview || items.isEmpty())
        return;
    auto* menu = new QMenu(ui->btnDevice);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setMouseTracking(true);
    menu->setAttribute(Qt::WA_Hover, true);
    menu->installEventFilter(this);
    menu->setToolTipsVisible(true);
    QAction* head = menu->addAction(tr("Device Menu (Right Click)"));
    head->setToolTip(tr("Preview only. Right click opens Device Action Menu."));
    menu->addSeparator();
    for (const QString& item : qAsConst(items)) {
        QAction* action = menu->addAction(item.trimmed());
        action->setToolTip(DeviceCellHelpTexts::menuItemDescription(item, deviceType));
        action->setEnabled(true);
    }
    connect(menu, &QMenu::hovered, this, [this](QAction* action) {
        setInfoText(action ? action->toolTip().trimmed() : QString());
    });
    // The pointer is cleared as the menu hides, before the menu deletes itself, so entering the
    // picture again can open a new one.
    connect(menu, &QMenu::aboutToHide, this, [this]() {
        previewTimer.stop();
        preview = nullptr;
        setInfoText(DeviceCellHelpTexts::defaultText());
    });
    // Set before the menu is shown, so eventFilter recognises it from its first event on screen.
    preview = menu;
    menu->popup(ui->btnDevice->mapToGlobal(ui->btnDevice->rect().bottomLeft()));
    previewTimer.start();
}

// An open popup takes over the mouse, so a leave event of the picture cannot be relied on; the
// cursor position is polled every 50 ms instead. A cursor outside the application gives null,
// which counts as outside both.
void u_DeviceCellHelp::checkPreviewHover()
{
    if (!preview || !preview->isVisible()) {
        previewTimer.stop();
        return;
    }
    const QWidget* under = QApplication::widgetAt(QCursor::pos());
    if (!isWithin(under, ui->btnDevice) && !isWithin(under, preview))
        preview->close();
}
