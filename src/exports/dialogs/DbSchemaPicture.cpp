#include "exports/dialogs/DbSchemaPicture.h"

#include "database/DatabaseHandle.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kMargin = 24;
constexpr int kGap = 18;
constexpr int kBoxesPerRow = 6;
constexpr int kPadding = 6;

QFont titleFont()
{
    QFont f(QStringLiteral("DejaVu Sans"), 10);
    f.setBold(true);
    return f;
}

QFont lineFont()
{
    return QFont(QStringLiteral("DejaVu Sans Mono"), 8);
}

} // namespace

QVector<DbSchemaPicture::Table> DbSchemaPicture::readTables(DatabaseHandle& db)
{
    QStringList names = db.getTableNames();
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString& n) { return n.startsWith(QStringLiteral("sqlite_")); }),
                names.end());
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QVector<Table> tables;
    for (const QString& name : qAsConst(names)) {
        Table table;
        table.name = name;
        KeyValueArray keys;
        db.querySqlite3(SqlStatement(QStringLiteral("SELECT \"from\", \"table\" FROM pragma_foreign_key_list(?)"), {name}),
                        &keys);
        for (const KeyValues& row : db.getTableSchema(name)) {
            Column column;
            column.name = row.value(QStringLiteral("name"));
            column.type = row.value(QStringLiteral("type"));
            column.primaryKey = row.value(QStringLiteral("pk")).toInt() > 0;
            for (const KeyValues& key : qAsConst(keys)) {
                if (key.value(QStringLiteral("from")) == column.name)
                    column.refersTo = key.value(QStringLiteral("table"));
            }
            table.columns.append(column);
        }
        tables.append(table);
    }
    return tables;
}

QString DbSchemaPicture::columnLine(const Column& column)
{
    QString line = (column.primaryKey ? QStringLiteral("PK ") : QStringLiteral("   ")) + column.name;
    if (!column.type.isEmpty())
        line += QLatin1Char(' ') + column.type.toLower();
    if (!column.refersTo.isEmpty())
        line += QStringLiteral(" -> ") + column.refersTo;
    return line;
}

QImage DbSchemaPicture::render(const QVector<Table>& tables)
{
    const QFontMetrics title(titleFont());
    const QFontMetrics line(lineFont());
    // Every box of a row has the row's width per box and its own height.
    int boxWidth = 200;
    for (const Table& t : tables) {
        boxWidth = std::max(boxWidth, title.horizontalAdvance(t.name) + 2 * kPadding);
        for (const Column& c : t.columns)
            boxWidth = std::max(boxWidth, line.horizontalAdvance(columnLine(c)) + 2 * kPadding);
    }
    const int titleHeight = title.height() + 2 * kPadding;
    const auto boxHeight = [&](const Table& t) { return titleHeight + t.columns.size() * line.height() + 2 * kPadding; };
    QVector<int> rowHeights;
    for (int i = 0; i < tables.size(); i += kBoxesPerRow) {
        int h = 0;
        for (int j = i; j < std::min<int>(i + kBoxesPerRow, tables.size()); ++j)
            h = std::max(h, boxHeight(tables.at(j)));
        rowHeights.append(h);
    }
    const int columns = std::min<int>(kBoxesPerRow, std::max<int>(1, tables.size()));
    int height = 2 * kMargin;
    for (int h : qAsConst(rowHeights))
        height += h + kGap;
    const int width = 2 * kMargin + columns * boxWidth + (columns - 1) * kGap;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    int y = kMargin;
    for (int i = 0; i < tables.size(); ++i) {
        const int col = i % kBoxesPerRow;
        const int row = i / kBoxesPerRow;
        if (col == 0 && row > 0)
            y += rowHeights.at(row - 1) + kGap;
        const Table& t = tables.at(i);
        const QRect box(kMargin + col * (boxWidth + kGap), y, boxWidth, boxHeight(t));
        p.setPen(QColor(59, 130, 246));
        p.setBrush(QColor(239, 246, 255));
        p.drawRoundedRect(box, 6, 6);
        const QRect head(box.left(), box.top(), box.width(), titleHeight);
        p.setBrush(QColor(59, 130, 246));
        p.drawRoundedRect(head, 6, 6);
        p.setPen(Qt::white);
        p.setFont(titleFont());
        p.drawText(head.adjusted(kPadding, 0, -kPadding, 0), Qt::AlignVCenter | Qt::AlignLeft, t.name);
        p.setFont(lineFont());
        int ly = head.bottom() + kPadding;
        for (const Column& c : t.columns) {
            p.setPen(c.refersTo.isEmpty() ? (c.primaryKey ? QColor(180, 83, 9) : Qt::black) : QColor(29, 78, 216));
            p.drawText(QRect(box.left() + kPadding, ly, box.width() - 2 * kPadding, line.height()),
                       Qt::AlignVCenter | Qt::AlignLeft, columnLine(c));
            ly += line.height();
        }
    }
    return image;
}
