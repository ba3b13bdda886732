#include "ui/results/widgets/SequenceResultLines.h"

#include "ui/results/ResultCsvFile.h"
#include "ui/results/ResultCsvLines.h"
#include "ui/results/ResultCsvRows.h"
#include "ui/results/ResultTitles.h"

#include <QDebug>
#include <QRegularExpression>

namespace {

const QString kSessionStarted = QStringLiteral("Session Started");
const QString kResultIndex = QStringLiteral("Result Index");

bool ctShownAsFennick(const CtSequenceResult& ct)
{
    return ct.recordKey != 0 && !ct.deviceSerial.isEmpty() && !ct.deviceModel.isEmpty();
}

} // namespace

void SequenceResultLines::build(int reportMode, const ShownSequenceResult& shown, const KelmPreferences& preferences)
{
    csvLines.clear();
    headerIndexes.clear();
    KeyValueArray rows;
    QStringList titles;
    switch (reportMode) {
    case 0:
        rows = ResultCsvRows::buildMeterCsvRows(shown.meterResult, shown.meter);
        titles = ResultTitles::meterResultTitles();
        break;
    case 1:
    case 5:
        if (reportMode == 1 ? ctShownAsFennick(shown.ctResult) : shown.ctResult.recordKey != 0) {
            rows = ResultCsvRows::buildCtCsvRows(shown.ctResult, shown.ct, ResultCsvVariant::Popup);
            titles = ResultTitles::ctResultTitles(ResultCsvVariant::Popup);
        } else if (reportMode == 1 || shown.vtResult.recordKey != 0) {
            rows = ResultCsvRows::buildVtCsvRows(shown.vtResult, shown.vt, ResultCsvVariant::Popup);
            titles = ResultTitles::vtResultTitles();
        }
        break;
    case 2:
    case 4: {
        ResultCsvRows::SiteOptions options;
        options.variant = ResultCsvVariant::Popup;
        options.quibex = reportMode == 4;
        rows = ResultCsvRows::buildMeterSiteCsvRows(shown.siteResult, shown.station, options);
        titles = reportMode == 4 ? ResultTitles::siteMeterResultTitles(ResultCsvVariant::Popup)
                                 : ResultTitles::siteResultTitles();
        break;
    }
    case 3:
        rows = ResultCsvRows::buildEvseCsvRows(shown.evseResult, shown.charger);
        titles = ResultTitles::evseResultTitles();
        break;
    default:
        qWarning().noquote() << "void u_ViewSequenceResultPopup::buildCsv() Unsupported sequence result";
        return;
    }
    ResultCsvLines built;
    built.buildCsv(rows, titles, preferences, true, false);
    csvLines = built.lines();
    for (int i = 0; i < csvLines.size(); ++i) {
        if (isHeaderLine(i)) {
            for (int c = 0; c < csvLines.at(i).size(); ++c)
                headerIndexes.append(i);
        }
    }
}

bool SequenceResultLines::isHeaderLine(int line) const
{
    if (line < 0 || line >= csvLines.size() || csvLines.at(line).isEmpty())
        return false;
    return line == 0 || csvLines.at(line - 1).isEmpty();
}

int SequenceResultLines::columnCount() const
{
    int count = 0;
    for (const QStringList& line : csvLines)
        count = qMax(count, line.size());
    return count;
}

QString SequenceResultLines::sessionText() const
{
    if (csvLines.size() > 1) {
        const int column = csvLines.at(0).indexOf(kSessionStarted);
        if (column >= 0)
            return csvLines.at(1).value(column);
    }
    if (csvLines.size() > 4) {
        const int column = csvLines.at(3).indexOf(kSessionStarted);
        if (column >= 0)
            return csvLines.at(4).value(column);
    }
    return QString();
}

QDateTime SequenceResultLines::sessionStart() const
{
    const QString text = sessionText();
    if (text.isEmpty())
        return QDateTime();
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString SequenceResultLines::exportItemId(int reportMode, const ShownSequenceResult& shown,
                                          const KelmPreferences& preferences) const
{
    QString title;
    switch (reportMode) {
    case 0:
        title = preferences.nomMeterSN;
        break;
    case 1:
    case 5:
        title = ctShownAsFennick(shown.ctResult) ? QStringLiteral("CT Serial Number") : QStringLiteral("VT Serial Number");
        break;
    case 2:
    case 4:
        title = QStringLiteral("Meter ") + preferences.nomSite + QStringLiteral(" ID");
        break;
    case 3:
        title = QStringLiteral("Charger Serial");
        break;
    default:
        return QString();
    }
    if (csvLines.size() < 2)
        return QString();
    const int column = csvLines.at(0).indexOf(title);
    return column < 0 ? QString() : csvLines.at(1).value(column);
}

int SequenceResultLines::headerLineOf(int line) const
{
    if (line < 0 || line >= csvLines.size() || csvLines.at(line).isEmpty())
        return -1;
    while (line > 0 && !isHeaderLine(line))
        --line;
    return line;
}

int SequenceResultLines::resultIndexColumn(int line) const
{
    const int header = headerLineOf(line);
    return header < 0 ? -1 : csvLines.at(header).indexOf(kResultIndex);
}

bool SequenceResultLines::testPosition(int line, int& testIndex, int& testIteration) const
{
    if (isHeaderLine(line))
        return false;
    const int column = resultIndexColumn(line);
    if (column < 0)
        return false;
    static const QRegularExpression key(QStringLiteral("^(\\d+)-(\\d+)$"));
    const QRegularExpressionMatch match = key.match(csvLines.at(line).value(column));
    if (!match.hasMatch())
        return false;
    bool indexOk = false;
    bool iterationOk = false;
    const int index = match.captured(1).toInt(&indexOk);
    const int iteration = match.captured(2).toInt(&iterationOk);
    if (!indexOk || !iterationOk || index < 1 || iteration < 1)
        return false;
    testIndex = index - 1;
    testIteration = iteration - 1;
    return true;
}

QByteArray SequenceResultLines::csvBytes() const
{
    const int columns = columnCount();
    QVector<QStringList> rows;
    rows.reserve(csvLines.size());
    for (const QStringList& line : csvLines) {
        QString text = line.join(QStringLiteral(", "));
        if (!line.isEmpty() && line.size() < columns)
            text += QStringLiteral(", ");
        rows.append(QStringList{text});
    }
    return ResultCsvFile::encode(rows);
}
