// Draws the pictures of the calibration cable guides: a sketch of the two
// instruments with the cable of the page's step in colour and the page number.
// Build and run (from the repository root):
//   g++ -std=c++17 -fPIC scripts/make-calibration-guide-pictures.cpp $(pkg-config --cflags --libs Qt5Gui) \
//       -o /tmp/guide-pictures && QT_QPA_PLATFORM=offscreen /tmp/guide-pictures .
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

namespace {

const QColor back(236, 239, 244);
const QColor frame(90, 90, 90);
const QColor box(255, 255, 255);
const QColor cable(59, 130, 246);
const QColor mark(220, 38, 38);

// One instrument: a named box with a row of dots near its lower edge. Only the dot at
// `litTerminal` gets the mark colour; a value outside 0 to terminals - 1 lights none.
void drawBox(QPainter& p, const QRect& r, const QString& name, int terminals, int litTerminal)
{
    p.setPen(QPen(frame, 3));
    p.setBrush(box);
    p.drawRoundedRect(r, 10, 10);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 16, QFont::Bold));
    p.drawText(r.adjusted(0, 10, 0, 0), Qt::AlignHCenter | Qt::AlignTop, name);
    for (int t = 0; t < terminals; ++t) {
        // Multiplying before dividing keeps the integer rounding under a pixel: 6 dots in a width
        // of 250 start at offsets 35, 71 and 107.
        const QPoint c(r.left() + (t + 1) * r.width() / (terminals + 1), r.bottom() - 30);
        p.setBrush(t == litTerminal ? mark : frame);
        p.drawEllipse(c, 10, 10);
    }
}

// Centre of one dot, by the same formula as in drawBox; change both together, or the cables miss
// their dots. In a box at x 40, 250 wide, with 4 terminals, index 1 gives 40 + 2 * 250 / 5 = 140.
QPoint terminal(const QRect& r, int terminals, int index)
{
    return QPoint(r.left() + (index + 1) * r.width() / (terminals + 1), r.bottom() - 30);
}

QImage page(int index, int count, const QString& left, const QString& right, int leftTerminals, int rightTerminals)
{
    QImage image(687, 589, QImage::Format_RGB32);
    image.fill(back);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect l(40, 200, 250, 220);
    const QRect r(397, 200, 250, 220);
    // Pages beyond the terminal count start over: with 4 terminals, page index 4 lights terminal 0
    // again.
    const int lt = index % leftTerminals;
    const int rt = index % rightTerminals;
    drawBox(p, l, left, leftTerminals, lt);
    drawBox(p, r, right, rightTerminals, rt);
    // The cables of the steps done so far in grey, this step's in colour.
    for (int s = 0; s <= index; ++s) {
        // The current cable comes last, so it lies over the grey ones. Each step hangs its control
        // points 8 pixels lower, which keeps cables between the same two terminals apart: 120 for
        // step 0, 152 for step 4. The curve dips three quarters of that, so step 11 reaches y =
        // 389 + 156 = 545 of 589.
        const QPoint a = terminal(l, leftTerminals, s % leftTerminals);
        const QPoint b = terminal(r, rightTerminals, s % rightTerminals);
        p.setPen(QPen(s == index ? cable : QColor(160, 160, 160), s == index ? 6 : 3));
        QPainterPath path(a);
        path.cubicTo(a + QPoint(0, 120 + 8 * s), b + QPoint(0, 120 + 8 * s), b);
        // drawBox leaves a brush set, which would fill the area under the curve.
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.setPen(frame);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 28, QFont::Bold));
    p.drawText(QRect(0, 40, 687, 80), Qt::AlignCenter, QStringLiteral("%1 / %2").arg(index + 1).arg(count));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QDir root(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    const QDir fluke(root.filePath(QStringLiteral("resources/guide/trFlukeCal")));
    for (int i = 0; i < 6; ++i)
        page(i, 6, QStringLiteral("Fluke"), QStringLiteral("Trennic"), 4, 4)
            .save(fluke.filePath(QStringLiteral("trFlukeCal%1.jpg").arg(i, 2, 10, QLatin1Char('0'))), "JPG", 80);
    const QDir validation(root.filePath(QStringLiteral("resources/guide/stValidation")));
    // File numbers start at 001 here and for the EVSE guides, but at 00 for the Fluke ones, whose
    // trFlukeCal00.jpg shows "1 / 6".
    for (int i = 0; i < 12; ++i)
        page(i, 12, QStringLiteral("Vorel"), QStringLiteral("RD"), 6, 6)
            .save(validation.filePath(QStringLiteral("stValidation%1.png").arg(i + 1, 3, 10, QLatin1Char('0'))),
                  "PNG");
    for (const QString& kind : {QStringLiteral("AC"), QStringLiteral("DC")}) {
        const QString name = QStringLiteral("evse%1Cal").arg(kind);
        const QDir evse(root.filePath(QStringLiteral("resources/guide/") + name));
        // QImage::save makes no folders; mkpath also accepts one that exists.
        evse.mkpath(QStringLiteral("."));
        for (int i = 0; i < 7; ++i)
            page(i, 7, kind + QStringLiteral(" Standard"), QStringLiteral("EVSE"), 3, 3)
                .save(evse.filePath(name + QStringLiteral("%1.jpg").arg(i + 1, 3, 10, QLatin1Char('0'))), "JPG", 80);
    }
    return 0;
}
