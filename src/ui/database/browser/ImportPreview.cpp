/*
 * Turns imported records into preview texts: captions() names the columns of a kind, the cells()
 * overloads fill them from one record, and defaultsReport() builds rich text about values that
 * were assigned. Captions and cells are matched by position alone, so a column added, dropped or
 * moved in one must change at the same place in the other. The texts from kinds() are also the
 * keys that captions() compares, so they are not translated. No call leaves state behind for the
 * next one.
 */
#include "ui/database/browser/ImportPreview.h"

#include "records/DbText.h"

#include <QCoreApplication>

namespace {

// Looks texts up under the context u_DbImport; a translation filed under another context name
// would not be found.
QString tr(const char* text)
{
    return QCoreApplication::translate("u_DbImport", text);
}

QString ratioText(double pri, double sec)
{
    return toDbText(pri) + QLatin1Char(':') + toDbText(sec);
}

QString address(const Site& site)
{
    return site.getFullAddress(false, true, false);
}

// Shared by the meter preview and the meter part of a station, which is why the functionality code
// is left to the caller. Form and base share one cell, so form 9 with base S reads 9S.
QStringList meterCells(const Meter& m)
{
    return {m.meterSerial,         QString::number(m.meterForm) + m.meterBase, toDbText(m.meterKh),
            toDbText(m.meterKt),   QString::number(m.meterClass),             toDbText(m.meterTA),
            toDbText(m.meterAccuracyClass)};
}

} // namespace

// Either 2 or 4 is enough for meter sites, and 1 brings both transformer kinds. With just 1 and 4
// supported the list is ---, Cts, Vts, Meter Sites.
QStringList ImportPreview::kinds(const KelmPreferences& prefs)
{
    QStringList out{QStringLiteral("---")};
    if (prefs.isDeviceSupported(0))
        out << QStringLiteral("Meters");
    if (prefs.isDeviceSupported(1))
        out << QStringLiteral("Cts") << QStringLiteral("Vts");
    if (prefs.isDeviceSupported(2) || prefs.isDeviceSupported(4))
        out << QStringLiteral("Meter Sites");
    if (prefs.isDeviceSupported(3))
        out << QStringLiteral("EVSE Chargers");
    return out;
}

// The comparison is exact and case-sensitive, so the kind must be spelled as kinds() gives it.
// Captions from prefs are used as they are, without a translation lookup.
QStringList ImportPreview::captions(const QString& kind, const KelmPreferences& prefs)
{
    if (kind == QLatin1String("Meters"))
        return {prefs.nomMeterSN,      tr("Meter Form"),           tr("Meter Kh"),
                tr("Meter Kt"),        tr("Meter Class"),          tr("Meter TA"),
                tr("Meter Accuracy Class"), tr("Meter Functionality Code")};
    if (kind == QLatin1String("Cts"))
        return {tr("CT Serial"),       tr("CT Ratio"),        tr("CT Acc Class"),
                tr("CT Rating Factor"), tr("CT Burden Class"), tr("CT Max Test Burden")};
    if (kind == QLatin1String("Vts"))
        return {tr("VT Serial"), tr("VT Ratio"), tr("VT Acc Class"), tr("VT Burden Class")};
    // Gives 42 captions: 5 for the site, 7 for the meter, 6 for each of three CTs and 4 for each
    // of three VTs.
    if (kind == QLatin1String("Meter Sites")) {
        QStringList out{tr("Meter ") + prefs.nomSite + tr(" ID"), tr("Service"), prefs.nomLocID, tr("Site Address"),
                        prefs.nomLocCode, prefs.nomMeterSN, tr("Meter Form"), tr("Meter Kh"), tr("Meter Kt"),
                        tr("Meter Class"), tr("Meter TA"), tr("Meter Accuracy Class")};
        for (const QString& phase : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
            for (const QString& what : {QStringLiteral("Serial"), QStringLiteral("Ratio"), QStringLiteral("Acc Class"),
                                        QStringLiteral("Rating Factor"), QStringLiteral("Burden Class"),
                                        QStringLiteral("Max Test Burden")})
                out << QStringLiteral("Ct ") + phase + QLatin1Char(' ') + what;
        }
        for (const QString& phase : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
            for (const QString& what : {QStringLiteral("Serial"), QStringLiteral("Ratio"), QStringLiteral("Acc Class"),
                                        QStringLiteral("Burden Class")})
                out << QStringLiteral("Vt ") + phase + QLatin1Char(' ') + what;
        }
        return out;
    }
    if (kind == QLatin1String("EVSE Chargers"))
        return {tr("Charger Serial"),       prefs.nomLocID,          tr("Site Address"),
                tr("Site Description"),     tr("Site Longitude"),    tr("Site Latitude"),
                prefs.nomLocCode,           tr("# of Ports"),        tr("Charger GFCI Rating"),
                tr("Charger Description"),  tr("Charger Manufacturer"), tr("Charger Model"),
                tr("Customer Name"),        tr("Default Sequence")};
    return {};
}

QStringList ImportPreview::cells(const Meter& meter)
{
    // Shown as stored: a quote stays one quote.
    return meterCells(meter) << meter.meterFunctionalityCode;
}

QStringList ImportPreview::cells(const Ct& ct)
{
    // The preview has one row per CT, so the ratio, classes and factor shown are those at its
    // default index.
    const CtRatio r = ct.getRatio(ct.ctDefaultRatioIndex);
    return {ct.ctSerial, ratioText(r.priNoml, r.secNoml), r.accClass, toDbText(r.ratingFactor), r.burdenClass,
            toDbText(r.maxTestBurden)};
}

QStringList ImportPreview::cells(const Vt& vt)
{
    const VtRatio r = vt.getRatio(vt.vtDefaultRatioIndex);
    return {vt.vtSerial, ratioText(r.priNoml, r.secNoml), r.accClass, r.burdenClass};
}

QStringList ImportPreview::cells(const MeterStation& station)
{
    QStringList out{station.meterStationId, station.stationService, station.site.siteName, address(station.site),
                    station.site.siteLocationCode};
    out << meterCells(station.meter);
    for (int i = 0; i < 3; ++i) {
        const Ct& ct = station.ct[i];
        // An unused position must still yield its six blanks. Counting from 0, CT A starts at cell
        // 12 and CT B at 18; if an absent CT A gave nothing, the serial of CT B would land under
        // Ct A Serial and all later cells would shift by six.
        out << (ct.ctSerial.isEmpty() ? QStringList{QString(), QString(), QString(), QString(), QString(), QString()}
                                      : cells(ct));
    }
    for (int i = 0; i < 3; ++i) {
        const Vt& vt = station.vt[i];
        // The same holds for VTs with four blanks each; the first VT starts at cell 30.
        out << (vt.vtSerial.isEmpty() ? QStringList{QString(), QString(), QString(), QString()} : cells(vt));
    }
    return out;
}

QStringList ImportPreview::cells(const EvseCharger& charger)
{
    const Site& site = charger.site;
    // These 14 cells follow the EVSE captions in order, longitude before latitude. The ports
    // appear only as their number.
    return {charger.chargerSerial,        site.siteName,
            address(site),                site.siteDescription,
            toDbText(site.siteLongitude), toDbText(site.siteLatitude),
            site.siteLocationCode,        QString::number(charger.ports.size()),
            toDbText(charger.chargerGfciRating), charger.chargerDescription,
            charger.chargerManufacturer,  charger.chargerModel,
            charger.customerName,         charger.defaultSequence};
}

namespace {

const QString cellStyle = QStringLiteral("font-size:9pt;padding-left:5px;padding-right:5px;");

QString cell(const QString& text, bool value = false, const QString& tag = QStringLiteral("td"))
{
    // Escaping keeps a less-than sign in a value from starting a tag. arg() with several strings
    // substitutes in one pass, so a %1 inside a value stays as it is, which chained arg() calls
    // would not ensure.
    return QStringLiteral("<%1 style=\"%2%3\">%4</%1>")
        .arg(tag, cellStyle, value ? QStringLiteral("color:blue;") : QString(), text.toHtmlEscaped());
}

QString table(const QString& rows)
{
    return QStringLiteral("<table border=\"0.25\" cellspacing=\"0.01\" align=\"center\" "
                          "style=\"background-color:white;border-color:black;\">")
           + rows + QStringLiteral("</table>");
}

// Two key / default pairs to a row, so that a long list stays on screen.
QString pairTable(const QVector<QPair<QString, QString>>& pairs)
{
    QString rows;
    // The inner bound stops at the end of the list, so five pairs give rows of 2, 2 and 1. An
    // empty list gives a table without rows.
    for (int i = 0; i < pairs.size(); i += 2) {
        rows += QStringLiteral("<tr>");
        for (int j = i; j < i + 2 && j < pairs.size(); ++j)
            rows += cell(pairs.at(j).first + QLatin1Char(':')) + cell(pairs.at(j).second, true);
        rows += QStringLiteral("</tr>");
    }
    return table(rows);
}

QString document(const QString& body)
{
    return QStringLiteral("<html><body><p align=\"center\">")
           + tr("Some fields are not supplied, assigning default values:").toHtmlEscaped() + QStringLiteral("</p>")
           + body + QStringLiteral("</body></html>");
}

} // namespace

QString ImportPreview::defaultsReport(const QVector<QPair<QString, QString>>& defaulted)
{
    return document(pairTable(defaulted));
}

QString ImportPreview::defaultsReport(const MeterFormDefaults& defaults)
{
    QString body;
    // The form table needs both keys and rows; when either is empty it is left out and the report
    // goes straight to the common defaults.
    if (!defaults.formKeys.isEmpty() && !defaults.rows.isEmpty()) {
        QString rows = QStringLiteral("<tr>") + cell(tr("Meter Form"), false, QStringLiteral("th"));
        for (const QString& key : defaults.formKeys)
            rows += cell(key, false, QStringLiteral("th"));
        rows += QStringLiteral("</tr>");
        for (const MeterFormDefaults::FormRow& row : defaults.rows) {
            QStringList forms;
            for (int form : row.forms)
                forms.append(QString::number(form));
            rows += QStringLiteral("<tr>") + cell(forms.join(QStringLiteral(", ")));
            // Values are matched to the headings by position, so row.values must follow the order
            // of formKeys.
            for (const QString& value : row.values)
                rows += cell(value, true);
            rows += QStringLiteral("</tr>");
        }
        body += table(rows);
    }
    if (!defaults.common.isEmpty()) {
        // The heading sets the common defaults apart from the form table above it, so it is
        // omitted when there is no such table.
        if (!body.isEmpty())
            body += QStringLiteral("<p align=\"center\">") + tr("Every meter form:").toHtmlEscaped()
                    + QStringLiteral("</p>");
        body += pairTable(defaults.common);
    }
    return document(body);
}
