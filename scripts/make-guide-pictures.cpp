// Draws the pictures of two picture guides: the PC's network settings steps
// of the device scan guide (NetworkManager's settings window, a fixed
// address on the instruments' subnet) and the CSV import guide (the import
// page and the dialogs it opens). Each picture is a plain sketch with the
// step's spot framed in red.
// Build and run (from the repository root):
//   g++ -std=c++17 -fPIC scripts/make-guide-pictures.cpp $(pkg-config --cflags --libs Qt5Gui) \
//       -o /tmp/guide-pictures && QT_QPA_PLATFORM=offscreen /tmp/guide-pictures .
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <functional>

namespace {

// The palette shared by the drawing helpers. mark is used by spot() alone, so the red frame cannot
// be confused with a part of the sketch.
const QColor back(236, 239, 244);
const QColor frame(90, 90, 90);
const QColor white(255, 255, 255);
const QColor blue(59, 130, 246);
const QColor line(200, 205, 212);
const QColor grey(148, 163, 184);
const QColor panel(246, 246, 247);
const QColor mark(220, 38, 38);
const QColor green(34, 160, 90);

// Sizes are in pixels rather than points, so text keeps its proportion to the fixed pixel
// coordinates whatever DPI the platform reports.
QFont font(int px, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// Leaves its font and pen set on the painter. Code that draws shapes after a text must set its own
// pen again, or the outline takes the text's colour. The brush is not touched.
void text(QPainter& p, const QRect& r, const QString& s, int px, const QColor& c = frame, bool bold = false,
          int flags = Qt::AlignLeft | Qt::AlignVCenter)
{
    p.setFont(font(px, bold));
    p.setPen(c);
    p.drawText(r, flags, s);
}

// The pen runs along the edge of r, so half of a wide border falls outside the rectangle. Pen and
// brush stay set afterwards, as with the other helpers here.
void box(QPainter& p, const QRect& r, const QColor& fill, const QColor& border = frame, int width = 2)
{
    p.setPen(QPen(border, width));
    p.setBrush(fill);
    p.drawRect(r);
}

void button(QPainter& p, const QRect& r, const QString& s, bool primary = false)
{
    p.setPen(QPen(primary ? blue : grey, 2));
    p.setBrush(primary ? blue : white);
    p.drawRoundedRect(r, 5, 5);
    text(p, r, s, 14, primary ? white : frame, true, Qt::AlignCenter);
}

// The text starts 8 pixels in from the border; an empty value leaves just the blank box.
void field(QPainter& p, const QRect& r, const QString& value)
{
    box(p, r, white, grey, 1);
    text(p, r.adjusted(8, 0, -4, 0), value, 14);
}

// The frame is 6 pixels larger than r on each side, so it surrounds the control instead of
// crossing it: applyRect, 90 x 30 at (524, 84), is framed by 102 x 42 at (518, 78). Call it last,
// because anything drawn later would cover the frame.
void spot(QPainter& p, const QRect& r)
{
    p.setPen(QPen(mark, 4));
    // Earlier helpers leave a filled brush behind; without this reset the rounded rectangle would
    // paint over the very control it points at.
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(-6, -6, 6, 6), 6, 6);
}

void toggle(QPainter& p, const QPoint& at, bool on)
{
    p.setPen(Qt::NoPen);
    p.setBrush(on ? blue : grey);
    p.drawRoundedRect(QRect(at, QSize(44, 22)), 11, 11);
    p.setBrush(white);
    // The 18 pixel knob keeps a 2 pixel margin in the 44 x 22 track: off it starts at 2, on it
    // starts at 24 and ends at 42.
    p.drawEllipse(QRect(at + QPoint(on ? 24 : 2, 2), QSize(18, 18)));
}

void radio(QPainter& p, const QPoint& at, const QString& s, bool on)
{
    p.setPen(QPen(frame, 2));
    p.setBrush(white);
    p.drawEllipse(QRect(at, QSize(16, 16)));
    if (on) {
        p.setBrush(blue);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRect(at + QPoint(4, 4), QSize(8, 8)));
    }
    // The label box starts 4 pixels above the circle and is 24 high, so its middle (-4 + 12 = 8)
    // meets the middle of the 16 pixel circle.
    text(p, QRect(at + QPoint(24, -4), QSize(160, 24)), s, 14);
}

// ---- network settings ----

struct NetState
{
    // These flags say how far the steps have come, and networkPage() derives them from the
    // picture's index. menuOpen and dialog go back to false in later pictures; the others stay
    // true once they are set.
    bool menuOpen = false;
    bool settingsOpen = false;
    bool networkPanel = false;
    bool deviceCable = false;
    bool dialog = false;
    bool ipv4Tab = false;
    bool manual = false;
    // Fills the address and netmask fields and turns the Apply button blue.
    bool typed = false;
    // Becomes true together with the closing of the dialog, so its effect shows in the device row
    // of the settings window.
    bool applied = false;
};

// These places are file constants because settingsWindow() draws at them and networkPage() frames
// them; one value for both keeps drawing and frame together when a row moves.
const QRect wiredRow(250, 150, 400, 44);
const QRect deviceRow(250, 200, 400, 44);
const QRect gear(600, 208, 30, 28);

void desktop(QPainter& p, const NetState& s)
{
    // A new QImage has undefined pixels, so this fill must cover the full 687 x 588 before
    // anything else is drawn.
    p.fillRect(0, 0, 687, 588, back);
    p.fillRect(0, 0, 687, 28, frame);
    text(p, QRect(0, 0, 687, 28), QStringLiteral("Thu 09:41"), 13, white, true, Qt::AlignCenter);
    // Network, sound and power marks in the top bar.
    p.setPen(QPen(white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(600, 8, 12, 12);
    p.drawLine(622, 20, 630, 8);
    p.drawRect(644, 8, 22, 12);
    // The menu is drawn in the first two pictures: first with the top bar marks framed, then with
    // its Settings entry framed.
    if (s.menuOpen) {
        box(p, QRect(440, 34, 240, 210), white, grey, 1);
        text(p, QRect(456, 46, 200, 28), QStringLiteral("Wired Connected"), 14);
        text(p, QRect(456, 80, 200, 28), QStringLiteral("Volume"), 14);
        p.fillRect(456, 112, 200, 6, line);
        text(p, QRect(456, 150, 200, 28), QStringLiteral("Settings"), 14, frame, true);
        text(p, QRect(456, 190, 200, 28), QStringLiteral("Power Off / Log Out"), 14);
    }
}

void settingsWindow(QPainter& p, const NetState& s)
{
    const QRect win(20, 44, 647, 520);
    box(p, win, white);
    // The title strip starts one pixel inside the window so that it does not paint over the border
    // drawn just before.
    p.fillRect(win.left() + 1, win.top() + 1, win.width() - 1, 40, panel);
    text(p, QRect(win.left(), win.top(), win.width(), 42), QStringLiteral("Settings"), 15, frame, true,
         Qt::AlignCenter);
    // The list of panels on the left.
    p.fillRect(22, 86, 200, 476, panel);
    const QStringList panels{QStringLiteral("Network"), QStringLiteral("Bluetooth"), QStringLiteral("Background"),
                             QStringLiteral("Notifications"), QStringLiteral("Search"), QStringLiteral("Sharing"),
                             QStringLiteral("Sound"), QStringLiteral("Power"), QStringLiteral("Displays")};
    for (int i = 0; i < panels.size(); ++i) {
        const QRect row(22, 96 + i * 44, 200, 40);
        // Only the first entry, Network, can be highlighted, and only once its panel is open.
        if (i == 0 && s.networkPanel)
            p.fillRect(row, line);
        text(p, row.adjusted(20, 0, 0, 0), panels.at(i), 15);
    }
    // Until the Network panel is chosen the right side stays empty, which is the state of picture
    // 2.
    if (!s.networkPanel)
        return;
    text(p, QRect(250, 104, 300, 36), QStringLiteral("Wired"), 17, frame, true);
    box(p, wiredRow, white, line, 1);
    text(p, wiredRow.adjusted(14, 0, 0, 0), QStringLiteral("Connected - 1000 Mb/s"), 14);
    // QRect::right() is left + width - 1, here 649, so the switch covers x 539 to 583 and ends
    // before the gear at 601. The offset of 11 centres the 22 pixel switch in the 44 pixel row.
    toggle(p, QPoint(wiredRow.right() - 110, wiredRow.top() + 11), true);
    text(p, QRect(wiredRow.right() - 48, wiredRow.top(), 40, wiredRow.height()), QStringLiteral("\u2699"), 18);
    // The second row appears with the cable in picture 5. It reads "Connecting" until the fixed
    // address has been applied.
    if (s.deviceCable) {
        box(p, deviceRow, white, line, 1);
        text(p, deviceRow.adjusted(14, 0, 0, 0),
             s.applied ? QStringLiteral("Connected - 192.168.0.100") : QStringLiteral("Connecting"), 14);
        toggle(p, QPoint(deviceRow.right() - 110, deviceRow.top() + 11), true);
        text(p, gear, QStringLiteral("\u2699"), 18, frame, false, Qt::AlignCenter);
    }
    text(p, QRect(250, 270, 300, 36), QStringLiteral("VPN"), 17, frame, true);
    box(p, QRect(250, 316, 400, 44), white, line, 1);
    text(p, QRect(264, 316, 300, 44), QStringLiteral("Not set up"), 14, grey);
    text(p, QRect(250, 386, 300, 36), QStringLiteral("Network Proxy"), 17, frame, true);
    box(p, QRect(250, 432, 400, 44), white, line, 1);
    text(p, QRect(264, 432, 300, 44), QStringLiteral("Off"), 14, grey);
}

const QRect ipv4TabRect(236, 118, 60, 30);
// Covers the circle of the "Manual" choice and its label. The circle is placed separately in
// connectionDialog(), at (90, 240), so the two must be moved together.
const QRect manualRect(86, 236, 110, 24);
// Spans all three entry fields: they start at x 120, 280 and 440, and the last one ends at 570,
// which is 120 + 450.
const QRect addressRow(120, 324, 450, 34);
const QRect applyRect(524, 84, 90, 30);

void connectionDialog(QPainter& p, const NetState& s)
{
    // A translucent black layer dims the settings window behind the dialog. It starts at y 28, so
    // the top bar keeps its full colour. It has to be painted before the dialog, or the dialog
    // would be dimmed as well.
    p.fillRect(QRect(0, 28, 687, 560), QColor(0, 0, 0, 70));
    const QRect d(60, 70, 567, 480);
    box(p, d, white);
    button(p, QRect(76, 84, 90, 30), QStringLiteral("Cancel"));
    text(p, QRect(d.left(), 80, d.width(), 36), QStringLiteral("Wired"), 15, frame, true, Qt::AlignCenter);
    // Apply is drawn as the primary button only after the address has been typed.
    button(p, applyRect, QStringLiteral("Apply"), s.typed);
    const QStringList tabs{QStringLiteral("Details"), QStringLiteral("Identity"), QStringLiteral("IPv4"),
                           QStringLiteral("IPv6"), QStringLiteral("Security")};
    const int widths[] = {70, 80, 60, 60, 80};
    int x = 80;
    for (int i = 0; i < tabs.size(); ++i) {
        const QRect tab(x, 118, widths[i], 30);
        text(p, tab, tabs.at(i), 14, frame, i == 2 && s.ipv4Tab, Qt::AlignCenter);
        if (i == 2 && s.ipv4Tab)
            p.fillRect(tab.left(), tab.bottom() + 2, tab.width(), 3, blue);
        x += widths[i] + 12;
    }
    p.fillRect(62, 154, 563, 1, line);
    // Before the IPv4 tab is chosen the dialog shows its details, with "-" for the address because
    // none has been set.
    if (!s.ipv4Tab) {
        text(p, QRect(90, 180, 200, 28), QStringLiteral("Link speed"), 14, grey);
        text(p, QRect(300, 180, 200, 28), QStringLiteral("1000 Mb/s"), 14);
        text(p, QRect(90, 214, 200, 28), QStringLiteral("Hardware Address"), 14, grey);
        text(p, QRect(300, 214, 220, 28), QStringLiteral("00:1A:2B:3C:4D:5E"), 14);
        text(p, QRect(90, 248, 200, 28), QStringLiteral("IPv4 Address"), 14, grey);
        text(p, QRect(300, 248, 220, 28), QStringLiteral("-"), 14);
        return;
    }
    text(p, QRect(80, 170, 200, 28), QStringLiteral("IPv4 Method"), 14, frame, true);
    // Automatic and Manual are driven by the same flag in opposite senses, so exactly one of the
    // four choices is filled.
    radio(p, QPoint(90, 210), QStringLiteral("Automatic (DHCP)"), !s.manual);
    radio(p, QPoint(320, 210), QStringLiteral("Link-Local Only"), false);
    radio(p, QPoint(90, 240), QStringLiteral("Manual"), s.manual);
    radio(p, QPoint(320, 240), QStringLiteral("Disable"), false);
    // The address fields, DNS and Routes belong to the manual method and are left out while
    // Automatic is selected.
    if (!s.manual)
        return;
    text(p, QRect(80, 272, 200, 24), QStringLiteral("Addresses"), 14, frame, true);
    text(p, QRect(120, 298, 150, 24), QStringLiteral("Address"), 13, grey);
    text(p, QRect(280, 298, 150, 24), QStringLiteral("Netmask"), 13, grey);
    text(p, QRect(440, 298, 150, 24), QStringLiteral("Gateway"), 13, grey);
    field(p, QRect(120, 324, 150, 34), s.typed ? QStringLiteral("192.168.0.100") : QString());
    field(p, QRect(280, 324, 150, 34), s.typed ? QStringLiteral("255.255.255.0") : QString());
    // The gateway stays empty even after the address and netmask have been typed.
    field(p, QRect(440, 324, 130, 34), QString());
    text(p, QRect(80, 384, 100, 30), QStringLiteral("DNS"), 14, frame, true);
    text(p, QRect(400, 384, 100, 30), QStringLiteral("Automatic"), 14);
    toggle(p, QPoint(500, 388), true);
    text(p, QRect(80, 434, 100, 30), QStringLiteral("Routes"), 14, frame, true);
    text(p, QRect(400, 434, 100, 30), QStringLiteral("Automatic"), 14);
    toggle(p, QPoint(500, 438), true);
}

// A test board with a cable to the PC's port.
void cable(QPainter& p)
{
    const QRect board(470, 470, 190, 90);
    box(p, board, white);
    text(p, board.adjusted(0, 8, 0, 0), QStringLiteral("ORVANE"), 16, frame, true, Qt::AlignHCenter | Qt::AlignTop);
    p.setBrush(green);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(board.left() + 20, board.bottom() - 28, 14, 14));
    p.setPen(QPen(blue, 6));
    // drawPath() also fills with the current brush; without the reset the area under the curve
    // could be painted, not just the cable.
    p.setBrush(Qt::NoBrush);
    QPainterPath path(QPointF(board.left(), board.center().y()));
    // The curve leaves the board at the middle of its left edge and runs down to y 588, the height
    // of the picture, so the cable appears to continue beyond it.
    path.cubicTo(QPointF(380, 520), QPointF(300, 580), QPointF(200, 588));
    p.drawPath(path);
}

// Draws one step of the network guide, for an index from 0 to 13. The index sets the state flags,
// then the layers are painted from back to front: desktop, settings window, cable, dialog and
// finally the red frame.
QImage networkPage(int index)
{
    QImage image(687, 588, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A flag may already show the outcome of the framed step: in picture 9 "Manual" is framed and
    // also selected.
    NetState s;
    s.menuOpen = index <= 1;
    s.settingsOpen = index >= 2;
    s.networkPanel = index >= 3;
    s.deviceCable = index >= 5;
    // The dialog is gone again in picture 13, so the device row with its new address can be seen
    // behind it.
    s.dialog = index >= 7 && index <= 12;
    s.ipv4Tab = index >= 8;
    s.manual = index >= 9;
    s.typed = index >= 11;
    s.applied = index >= 13;
    desktop(p, s);
    if (s.settingsOpen)
        settingsWindow(p, s);
    // The board overlaps the lower right of the settings window and must therefore be drawn after
    // it.
    if (index == 5)
        cable(p);
    if (s.dialog)
        connectionDialog(p, s);
    switch (index) {
    case 0: spot(p, QRect(596, 4, 74, 20)); break;
    case 1: spot(p, QRect(452, 150, 200, 28)); break;
    case 2: spot(p, QRect(26, 96, 192, 40)); break;
    case 3: spot(p, QRect(250, 104, 400, 92)); break;
    case 4: spot(p, wiredRow); break;
    case 5: spot(p, QRect(470, 470, 190, 90)); break;
    case 6: spot(p, deviceRow); break;
    case 7: spot(p, gear); break;
    case 8: spot(p, ipv4TabRect); break;
    case 9: spot(p, manualRect); break;
    // Picture 10 frames the Address field while it is still empty; picture 11 frames the whole row
    // with the values filled in.
    case 10: spot(p, QRect(120, 324, 150, 34)); break;
    case 11: spot(p, addressRow); break;
    case 12: spot(p, applyRect); break;
    // The same position settingsWindow() gives the device row's switch, (539, 211), with the size
    // used by toggle().
    case 13: spot(p, QRect(deviceRow.right() - 110, deviceRow.top() + 11, 44, 22)); break;
    default: break;
    }
    return image;
}

// ---- CSV import ----

const QSize importSize(944, 808);

// Paints the full page and so must come first in a picture. page is an index into the side bar
// list, 0 to 5, and selects both the highlighted entry and the heading; the default 4 is "Import".
// An empty itemType shows the "Select..." prompt.
void importPage(QPainter& p, const QString& itemType, bool rows, bool saveEnabled, int page = 4)
{
    p.fillRect(QRect(QPoint(0, 0), importSize), back);
    // Side bar.
    p.fillRect(0, 0, 190, 808, QColor(30, 41, 59));
    const QStringList side{QStringLiteral("Devices"), QStringLiteral("Database"), QStringLiteral("Items"),
                           QStringLiteral("Sequences"), QStringLiteral("Import"), QStringLiteral("Test Results")};
    for (int i = 0; i < side.size(); ++i) {
        const QRect r(0, 60 + i * 56, 190, 48);
        if (i == page)
            p.fillRect(r, blue);
        text(p, r.adjusted(24, 0, 0, 0), side.at(i), 17, white, i == page);
    }
    text(p, QRect(220, 20, 600, 50), side.at(page), 26, frame, true);
    text(p, QRect(220, 90, 150, 40), QStringLiteral("Item type"), 17);
    field(p, QRect(370, 90, 220, 40), itemType.isEmpty() ? QStringLiteral("Select...") : itemType + QStringLiteral("  \u25be"));
    button(p, QRect(620, 90, 290, 40), QStringLiteral("Generate CSV template"));
    button(p, QRect(620, 144, 290, 40), QStringLiteral("Select File..."));
    // The table.
    const QRect table(220, 210, 690, 480);
    box(p, table, white, grey, 2);
    const QStringList heads{QStringLiteral("Station ID"), QStringLiteral("Name"), QStringLiteral("Address"),
                            QStringLiteral("City")};
    for (int c = 0; c < heads.size(); ++c)
        text(p, QRect(table.left() + 10 + c * 170, table.top() + 4, 160, 32), heads.at(c), 15, frame, true);
    p.fillRect(table.left() + 2, table.top() + 38, table.width() - 3, 1, line);
    if (rows) {
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < heads.size(); ++c)
                p.fillRect(table.left() + 10 + c * 170, table.top() + 56 + r * 40, 60 + (r * 37 + c * 53) % 90, 12,
                           line);
    }
    // A disabled button is drawn at half opacity. The opacity must go back to 1.0 afterwards,
    // since dialogs and the red frame are drawn with the same painter.
    p.setOpacity(saveEnabled ? 1.0 : 0.5);
    button(p, QRect(560, 720, 350, 44), QStringLiteral("Save Imported Items to Database"), saveEnabled);
    p.setOpacity(1.0);
}

void dimmed(QPainter& p)
{
    // Black at alpha 70 of 255 keeps about 73 percent of the brightness below it: a value of 236
    // becomes about 171.
    p.fillRect(QRect(QPoint(0, 0), importSize), QColor(0, 0, 0, 70));
}

// Draws an empty window and returns the area left for its content: 20 pixels in from the left,
// right and bottom, and 56 from the top to clear the title strip. For templateDialog this gives
// 420 x 424 at (270, 206).
QRect dialog(QPainter& p, const QRect& r, const QString& title)
{
    box(p, r, white);
    p.fillRect(r.left() + 1, r.top() + 1, r.width() - 1, 40, panel);
    text(p, QRect(r.left() + 16, r.top(), r.width() - 32, 42), title, 16, frame, true);
    return r.adjusted(20, 56, -20, -20);
}

// The two rectangles below it are absolute and fitted to the content area of this one, so moving
// the dialog means moving them as well. The Create Template button ends at (690, 630), the corner
// of that area.
const QRect templateDialog(250, 150, 460, 500);
const QRect fullHeadersRect(270, 210, 200, 24);
const QRect createTemplateRect(510, 590, 180, 40);

// Dims what is already painted, so the page has to be drawn before this call. full ticks the box
// and lengthens the list of headers.
void templateOptions(QPainter& p, bool full)
{
    dimmed(p);
    const QRect in = dialog(p, templateDialog, QStringLiteral("CSV template"));
    p.setPen(QPen(frame, 2));
    p.setBrush(full ? blue : white);
    p.drawRect(QRect(in.topLeft() + QPoint(0, 4), QSize(18, 18)));
    text(p, QRect(in.left() + 28, in.top(), 200, 26), QStringLiteral("Full CSV headers"), 15);
    const QStringList required{QStringLiteral("StationId"), QStringLiteral("Name")};
    const QStringList extra{QStringLiteral("Address"), QStringLiteral("City"), QStringLiteral("Zone"),
                            QStringLiteral("Latitude"), QStringLiteral("Longitude"), QStringLiteral("Notes")};
    // The required headers come first in both variants. The full list has 8 rows at a step of 34,
    // and its last row ends 316 pixels below the content top, inside the list box that ends at
    // 370.
    const QStringList heads = full ? required + extra : required;
    box(p, QRect(in.left(), in.top() + 40, in.width(), 330), white, grey, 1);
    for (int i = 0; i < heads.size(); ++i)
        text(p, QRect(in.left() + 12, in.top() + 48 + i * 34, 300, 30), heads.at(i), 15);
    button(p, createTemplateRect, QStringLiteral("Create Template"), true);
}

const QRect fileDialog(170, 120, 620, 520);
const QRect fileNameRect(290, 560, 330, 34);
const QRect fileActionRect(640, 560, 120, 34);

// One window serves for both saving and opening; title and action tell them apart. listed adds the
// template file to the list, which the saving pictures leave out because the file does not exist
// yet.
void fileChooser(QPainter& p, const QString& title, const QString& action, const QString& name, bool listed)
{
    dimmed(p);
    const QRect in = dialog(p, fileDialog, title);
    p.fillRect(QRect(in.left(), in.top(), 140, 360), panel);
    const QStringList places{QStringLiteral("Home"), QStringLiteral("Documents"), QStringLiteral("Desktop")};
    for (int i = 0; i < places.size(); ++i)
        text(p, QRect(in.left() + 12, in.top() + 10 + i * 36, 120, 30), places.at(i), 14);
    box(p, QRect(in.left() + 150, in.top(), in.width() - 150, 360), white, grey, 1);
    const QStringList files{QStringLiteral("meters.csv"), QStringLiteral("stations-2025.csv")};
    for (int i = 0; i < files.size(); ++i)
        text(p, QRect(in.left() + 162, in.top() + 10 + i * 34, 300, 30), files.at(i), 14);
    if (listed) {
        p.fillRect(QRect(in.left() + 152, in.top() + 10 + 2 * 34, in.width() - 154, 30), line);
        // The row number 2 puts this entry in the slot after the two files above; a longer files
        // list would need a higher number here.
        text(p, QRect(in.left() + 162, in.top() + 10 + 2 * 34, 300, 30), QStringLiteral("meterSites.csv"), 14, frame,
             true);
    }
    text(p, QRect(fileDialog.left() + 20, fileNameRect.top(), 100, 34), QStringLiteral("Name"), 14);
    field(p, fileNameRect, name);
    button(p, fileActionRect, action, true);
}

const QRect popupRect(300, 300, 360, 200);
const QRect popupOkRect(540, 440, 100, 36);
const QRect popupYesRect(420, 440, 100, 36);

void popup(QPainter& p, const QString& title, const QString& message, bool question)
{
    dimmed(p);
    const QRect in = dialog(p, popupRect, title);
    // The text area gives up 50 pixels at the bottom and ends at y 430, which leaves the buttons
    // at y 440 free.
    text(p, in.adjusted(0, 0, 0, -50), message, 15, frame, false, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    if (question) {
        button(p, popupYesRect, QStringLiteral("Yes"), true);
        // "No" takes the place that "OK" has in a plain message, with "Yes" to its left.
        button(p, popupOkRect, QStringLiteral("No"));
    } else {
        button(p, popupOkRect, QStringLiteral("OK"), true);
    }
}

void spreadsheet(QPainter& p, bool filled)
{
    // The sheet fills the whole picture by itself, so no import page is drawn beneath it.
    p.fillRect(QRect(QPoint(0, 0), importSize), white);
    p.fillRect(0, 0, 944, 50, QColor(33, 115, 70));
    text(p, QRect(20, 0, 600, 50), QStringLiteral("meterSites.csv - Spreadsheet"), 18, white, true);
    const QStringList heads{QStringLiteral("StationId"), QStringLiteral("Name")};
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 6; ++c) {
            const QRect cell(50 + c * 145, 80 + r * 40, 145, 40);
            // The pen is set again for each cell because text() changes it; otherwise the grid
            // lines after a heading would turn dark.
            p.setPen(QPen(line, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(cell);
            if (r == 0 && c < heads.size())
                text(p, cell.adjusted(6, 0, 0, 0), heads.at(c), 14, frame, true);
            else if (filled && r > 0 && r < 7 && c < heads.size())
                text(p, cell.adjusted(6, 0, 0, 0),
                     c == 0 ? QStringLiteral("ST-%1").arg(100 + r) : QStringLiteral("Station %1").arg(r), 14);
        }
    }
}

// Draws one step of the import guide. Each case paints from back to front: the page or the
// spreadsheet, then a dialog if the step has one, and the red frame last.
QImage importPicture(int index)
{
    QImage image(importSize, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // These four repeat the positions of the controls in importPage() and must be changed along
    // with them.
    const QRect typeBox(370, 90, 220, 40);
    const QRect generate(620, 90, 290, 40);
    const QRect selectFile(620, 144, 290, 40);
    const QRect save(560, 720, 350, 44);
    const QString sites = QStringLiteral("MeterSites");
    switch (index) {
    case 0:
        importPage(p, QString(), false, false);
        spot(p, typeBox);
        break;
    case 1:
        importPage(p, QString(), false, false);
        // The open list is painted over the page, directly below the type field, which ends at y
        // 130.
        box(p, QRect(370, 130, 220, 160), white, grey, 1);
        for (int i = 0; i < 4; ++i) {
            const QStringList types{QStringLiteral("Meters"), sites, QStringLiteral("CTs"), QStringLiteral("VTs")};
            if (i == 1)
                p.fillRect(QRect(372, 134 + i * 38, 216, 36), line);
            text(p, QRect(384, 134 + i * 38, 200, 36), types.at(i), 15);
        }
        spot(p, QRect(372, 172, 216, 36));
        break;
    case 2:
        importPage(p, sites, false, false);
        spot(p, generate);
        break;
    case 3:
        importPage(p, sites, false, false);
        templateOptions(p, false);
        spot(p, fullHeadersRect);
        break;
    case 4:
        importPage(p, sites, false, false);
        templateOptions(p, true);
        spot(p, createTemplateRect);
        break;
    case 5:
        importPage(p, sites, false, false);
        fileChooser(p, QStringLiteral("Save CSV template"), QStringLiteral("Save"), QString(), false);
        spot(p, fileNameRect);
        break;
    case 6:
        importPage(p, sites, false, false);
        fileChooser(p, QStringLiteral("Save CSV template"), QStringLiteral("Save"), QStringLiteral("meterSites.csv"),
                    false);
        spot(p, fileActionRect);
        break;
    case 7:
        importPage(p, sites, false, false);
        popup(p, QStringLiteral("Information"), QStringLiteral("The CSV template has been created."), false);
        spot(p, popupOkRect);
        break;
    case 8:
        spreadsheet(p, false);
        spot(p, QRect(50, 80, 290, 40));
        break;
    case 9:
        spreadsheet(p, true);
        spot(p, QRect(50, 120, 290, 240));
        break;
    case 10:
        importPage(p, sites, false, false);
        spot(p, selectFile);
        break;
    case 11:
        importPage(p, sites, false, false);
        fileChooser(p, QStringLiteral("Open CSV file"), QStringLiteral("Open"), QString(), true);
        spot(p, QRect(342, 244, 426, 30));
        break;
    case 12:
        importPage(p, sites, false, false);
        fileChooser(p, QStringLiteral("Open CSV file"), QStringLiteral("Open"), QStringLiteral("meterSites.csv"), true);
        spot(p, fileActionRect);
        break;
    case 13:
        // From here on the file counts as read: the table has rows and the save button is enabled.
        importPage(p, sites, true, true);
        spot(p, QRect(220, 210, 690, 480));
        break;
    case 14:
        importPage(p, sites, true, true);
        spot(p, save);
        break;
    case 15:
        importPage(p, sites, true, true);
        popup(p, QStringLiteral("Question"),
              QStringLiteral("Existing records with the same ID may be updated. Continue?"), true);
        spot(p, popupYesRect);
        break;
    case 16:
        importPage(p, sites, true, true);
        popup(p, QStringLiteral("Information"), QStringLiteral("The records have been saved to the database."), false);
        spot(p, popupOkRect);
        break;
    case 17:
        // After saving, the rows remain but the button is disabled again. The frame marks "Items"
        // in the side bar, entry 2 at y 60 + 2 * 56 = 172.
        importPage(p, sites, true, false);
        spot(p, QRect(0, 172, 190, 48));
        break;
    default:
        importPage(p, QStringLiteral("Meter Sites"), true, false, 2);
        spot(p, typeBox);
        break;
    }
    return image;
}

bool save(const QImage& image, const QString& path)
{
    // The file suffix decides the image format. Missing directories are not created, so the output
    // directories must exist beforehand.
    if (!image.save(path)) {
        qWarning("Cannot write %s", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object before fonts can be used, so it must come before the first
    // picture is drawn.
    QGuiApplication app(argc, argv);
    const QDir root(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    const QDir scan(root.filePath(QStringLiteral("resources/guide/deviceScan")));
    const QDir import(root.filePath(QStringLiteral("resources/guide/importCsv")));
    bool ok = true;
    for (int i = 0; i < 14; ++i)
        ok = save(networkPage(i), scan.filePath(QStringLiteral("staticIp-%1.png").arg(i + 1, 3, 10, QLatin1Char('0'))))
             && ok;
    for (int i = 0; i < 19; ++i)
        ok = save(importPicture(i), import.filePath(QStringLiteral("importCsv-%1.png").arg(i, 3, 10, QLatin1Char('0'))))
             && ok;
    return ok ? 0 : 1;
}
