// Draws the picture of the local database that the custom export editor's
// "DB Schema" button opens: every table of the schema script as a box with
// its columns, the primary key marked "PK" and each reference "-> Table".
// Build and run (from the repository root):
//   g++ -std=c++17 -fPIC scripts/make-db-schema-picture.cpp $(pkg-config --cflags --libs Qt5Gui) \
//       -o /tmp/schema-picture && QT_QPA_PLATFORM=offscreen /tmp/schema-picture .
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextStream>
#include <QVector>

#include <algorithm>

namespace {

struct Column
{
    QString name;
    QString type;
    // Empty for a plain column, otherwise "PK" or "-> Table"; it decides the row's colour and is
    // shown in place of the type.
    QString note;
};

struct Table
{
    QString name;
    QVector<Column> columns;
};

// Reads the script line by line, not as SQL: a table starts at an unindented CREATE TABLE with a
// quoted name, and each column needs an indented line of its own. Tables keep the script's order.
QVector<Table> readSchema(const QString& path)
{
    QFile file(path);
    // qFatal ends the program, so an empty result means that no table was found, not that the file
    // was unreadable.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", qPrintable(path));
    QVector<Table> tables;
    const QRegularExpression create(QStringLiteral("^CREATE TABLE \"(\\w+)\""));
    // The type is a single word: VARCHAR(20) is kept as VARCHAR and "(20)" goes to the rest. Lines
    // that don't begin with a quoted name, such as FOREIGN KEY clauses, don't match.
    const QRegularExpression column(QStringLiteral("^\\s+\"(\\w+)\"\\s+(\\w+)(.*)$"));
    const QRegularExpression reference(QStringLiteral("REFERENCES \"(\\w+)\""));
    QTextStream in(&file);
    bool inTable = false;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const auto c = create.match(line);
        if (c.hasMatch()) {
            tables.append({c.captured(1), {}});
            inTable = true;
            continue;
        }
        if (inTable && line.startsWith(QLatin1String(");"))) {
            inTable = false;
            continue;
        }
        const auto m = column.match(line);
        // `inTable` is set only after a table was appended, so tables.last() below has an entry to
        // return.
        if (!inTable || !m.hasMatch())
            continue;
        // The reference is tested second and overwrites "PK", so a key column that also refers to
        // another table shows the reference.
        QString note;
        if (m.captured(3).contains(QLatin1String("PRIMARY KEY")))
            note = QStringLiteral("PK");
        const auto r = reference.match(m.captured(3));
        if (r.hasMatch())
            note = QStringLiteral("-> ") + r.captured(1);
        tables.last().columns.append({m.captured(1), m.captured(2), note});
    }
    return tables;
}

} // namespace

int main(int argc, char** argv)
{
    // Fonts and their metrics need the application object, even though no window is shown.
    QGuiApplication app(argc, argv);
    const QDir root(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    const QVector<Table> tables = readSchema(root.filePath(QStringLiteral("resources/Library/DB/build/Schema_4.1.12r.sql")));

    const QFont title(QStringLiteral("DejaVu Sans"), 11, QFont::Bold);
    const QFont body(QStringLiteral("DejaVu Sans"), 9);
    const QFontMetrics bodyMetrics(body);
    const int line = bodyMetrics.height() + 2;
    const int boxWidth = 420;
    const int gap = 24;
    const int lanes = 7;
    const int header = line + 8;

    // Each table goes into the shortest lane.
    QVector<int> laneHeight(lanes, gap + 40);
    QVector<QRect> boxes;
    for (const Table& t : tables) {
        // Despite its name, laneHeight holds the y where the lane's next box starts, at first 64,
        // below the heading. min_element returns the first of equal lanes, so the first seven
        // tables go from left to right.
        const int lane = int(std::min_element(laneHeight.begin(), laneHeight.end()) - laneHeight.begin());
        // The last 8 pixels are 4 above the rows and 4 below; the drawing loop starts its rows
        // with the same 4. With a line of 16, five columns take 24 + 80 + 8 = 112.
        const int height = header + t.columns.size() * line + 8;
        boxes.append(QRect(gap + lane * (boxWidth + gap), laneHeight[lane], boxWidth, height));
        laneHeight[lane] += height + gap;
    }
    // Seven lanes of 420 + 24 and the left margin give 24 + 7 * 444 = 3132.
    const int width = gap + lanes * (boxWidth + gap);
    // Each lane's value already includes the gap after its last box, which becomes the bottom
    // margin. Without tables it is still 64, enough for the heading.
    const int height = *std::max_element(laneHeight.begin(), laneHeight.end());

    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(246, 247, 250));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 14, QFont::Bold));
    p.setPen(QColor(40, 40, 40));
    p.drawText(QRect(gap, 8, width - 2 * gap, 32), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("kelm.db: tables and columns (PK: primary key, -> Table: the record it refers to)"));
    // `boxes` was filled in the order of `tables`, so one index serves both.
    for (int i = 0; i < tables.size(); ++i) {
        const QRect box = boxes.at(i);
        p.setPen(QPen(QColor(90, 90, 90), 1.5));
        p.setBrush(Qt::white);
        p.drawRoundedRect(box, 6, 6);
        // The title bar goes over the white box, so the box has to be drawn first.
        p.setBrush(QColor(63, 71, 125));
        p.drawRoundedRect(QRect(box.left(), box.top(), box.width(), header), 6, 6);
        p.setFont(title);
        p.setPen(Qt::white);
        p.drawText(QRect(box.left() + 8, box.top(), box.width() - 16, header), Qt::AlignVCenter, tables.at(i).name);
        p.setFont(body);
        int y = box.top() + header + 4;
        for (const Column& c : tables.at(i).columns) {
            // Name and type or note share one rectangle, aligned to opposite sides.
            const QRect row(box.left() + 8, y, box.width() - 16, line);
            p.setPen(c.note.isEmpty() ? QColor(40, 40, 40) : QColor(37, 99, 235));
            p.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, c.name);
            p.setPen(QColor(120, 120, 120));
            const QString right = c.note.isEmpty() ? c.type : c.note;
            p.drawText(row, Qt::AlignRight | Qt::AlignVCenter, right);
            y += line;
        }
    }
    // Ends painting before the image is converted; the painter would otherwise stay active on it
    // until main returns.
    p.end();

    // The save below names no format, so the .png suffix selects it.
    const QString out = root.filePath(QStringLiteral("resources/documents/database/DB schema.png"));
    QDir().mkpath(QFileInfo(out).absolutePath());
    // A palette of 256 colours keeps the file small; the picture has few.
    if (!image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither).save(out))
        qFatal("cannot write %s", qPrintable(out));
    return 0;
}
