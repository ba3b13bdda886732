/*
 * Collects CSV lines in csvLines, which grows over several calls until it is cleared. Both
 * builders copy their input, rename titles and row keys alike through applyNomenclature(), and
 * then look cells up by title. buildCsv() starts a new header when the columns change, while
 * buildCsvOneLine() keeps one header in the first line and widens it, so that line has to be a
 * header when it appends to existing lines.
 */
#include "ui/results/ResultCsvLines.h"

#include "app/KelmPreferences_1_0_1.h"

#include <QMap>
#include <QSet>

#include <algorithm>

void ResultCsvLines::applyNomenclature(QStringList& titles, KeyValueArray& rows,
                                       const KelmPreferences_1_0_1& preferences)
{
    // All six at once, so a label equal to another default title is not
    // renamed a second time.
    const QMap<QString, QString> labels{
        {QStringLiteral("Meter Serial Number"), preferences.nomMeterSN},
        {QStringLiteral("Utility Serial"), preferences.nomUtilitySerial},
        {QStringLiteral("Comm. Serial"), preferences.nomCommSerial},
        {QStringLiteral("Meter Site ID"), QStringLiteral("Meter ") + preferences.nomSite + QStringLiteral(" ID")},
        {QStringLiteral("Site Name"), preferences.nomLocID},
        {QStringLiteral("Location Code"), preferences.nomLocCode},
    };
    for (QString& title : titles)
        title = labels.value(title, title);
    // Keys can't be changed in place, so each row is rebuilt. Should two keys end up with the same
    // label, the later one in key order supplies the value.
    for (KeyValues& row : rows) {
        KeyValues renamed;
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            renamed.insert(labels.value(it.key(), it.key()), it.value());
        row = renamed;
    }
}

QString ResultCsvLines::cellText(const QString& text)
{
    QString cell = text;
    for (QChar& c : cell) {
        if (c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return cell;
}

void ResultCsvLines::appendCsvHeaderLine(const KeyValues& row, const QStringList& titles)
{
    QStringList line;
    for (const QString& title : titles) {
        if (row.contains(title))
            line.append(title);
    }
    csvLines.append(line);
}

void ResultCsvLines::appendCsvValueLine(const KeyValues& row, const QStringList& titles)
{
    QStringList line;
    // Skips the same absent titles as appendCsvHeaderLine(), so cells line up with a header made
    // from any row with the same keys.
    for (const QString& title : titles) {
        auto it = row.constFind(title);
        if (it != row.cend())
            line.append(cellText(it.value()));
    }
    csvLines.append(line);
}

void ResultCsvLines::buildCsv(const KeyValueArray& rows, const QStringList& titles,
                              const KelmPreferences_1_0_1& preferences, bool clearFirst, bool blankAfter)
{
    if (clearFirst)
        csvLines.clear();
    if (rows.isEmpty())
        return;
    QStringList named = titles;
    KeyValueArray renamed = rows;
    applyNomenclature(named, renamed, preferences);

    QStringList previousKeys;
    bool first = true;
    for (const KeyValues& row : renamed) {
        const QStringList keys = row.keys(); // ascending
        // Rows with keys {A, B}, {A, B}, {C} give header, values, values, empty line, header,
        // values. The whole key set is compared, so a key missing from the titles also starts a
        // new block although its text is not written.
        if (first || keys != previousKeys) {
            if (!csvLines.isEmpty())
                csvLines.append(QStringList());
            appendCsvHeaderLine(row, named);
        }
        appendCsvValueLine(row, named);
        previousKeys = keys;
        first = false;
    }
    if (blankAfter)
        csvLines.append(QStringList());
}

void ResultCsvLines::buildCsvOneLine(const KeyValueArray& rows, const QStringList& titles,
                                     const KelmPreferences_1_0_1& preferences, bool clearFirst, bool blankAfter)
{
    if (clearFirst)
        csvLines.clear();
    if (rows.isEmpty())
        return;
    QStringList named = titles;
    KeyValueArray renamed = rows;
    applyNomenclature(named, renamed, preferences);

    const QString resultIndex = QStringLiteral("Result Index");
    KeyValues common;
    KeyValueArray tests;
    // Rows without a result index describe the whole result and are merged; for a repeated key the
    // later row wins.
    for (const KeyValues& row : renamed) {
        if (row.contains(resultIndex)) {
            tests.append(row);
        } else {
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                common.insert(it.key(), it.value());
        }
    }
    // One empty test row makes a result without tests still produce a line with its common values.
    if (tests.isEmpty())
        tests.append(KeyValues());

    QSet<QString> present;
    for (auto it = common.cbegin(); it != common.cend(); ++it)
        present.insert(it.key());
    for (const KeyValues& test : tests) {
        for (auto it = test.cbegin(); it != test.cend(); ++it)
            present.insert(it.key());
    }
    QStringList header;
    for (const QString& title : named) {
        if (present.contains(title) && !header.contains(title))
            header.append(title);
    }
    QStringList others;
    for (const QString& title : present) {
        if (!header.contains(title))
            others.append(title);
    }
    // QSet has no stable order, so titles outside the list are sorted to keep the columns the same
    // from run to run.
    std::sort(others.begin(), others.end());
    header += others;

    if (csvLines.isEmpty()) {
        csvLines.append(header);
    } else {
        // New titles go at the end, so cells already written keep their column. A header A, B met
        // by a result with B, C becomes A, B, C; earlier lines gain one empty cell and the new
        // line leaves A empty.
        QStringList& first = csvLines.first();
        for (const QString& title : header) {
            if (!first.contains(title))
                first.append(title);
        }
        header = first;
        for (int i = 1; i < csvLines.size(); ++i) {
            while (csvLines[i].size() < header.size())
                csvLines[i].append(QString());
        }
    }

    for (const KeyValues& test : tests) {
        // A test's own value replaces the common one under the same key, such as "Pass / Fail".
        KeyValues values = common;
        for (auto it = test.cbegin(); it != test.cend(); ++it)
            values.insert(it.key(), it.value());
        QStringList line;
        for (const QString& title : header)
            line.append(cellText(values.value(title)));
        csvLines.append(line);
    }
    if (blankAfter)
        csvLines.append(QStringList());
}
