/*
 * Turns the user's preferences and a kind's text into what the results page needs to list that
 * kind. The supported instrument families decide which kinds are offered, and the chosen text then
 * selects a filled description in a chain of comparisons. The kind texts are both the labels and
 * the identifiers: other code compares against them, so they are returned untranslated, while the
 * column headers are translated or taken from the user's own terms.
 */
#include "ui/results/widgets/ResultKind.h"

#include <QCoreApplication>

namespace {

// The numbers are handed to isDeviceSupported() as they are, so they must keep matching its
// numbering; reordering the names without their values is harmless, renumbering is not.
enum Family { Vorel = 0, Fennick = 1, Trennic = 2, Dallix = 3, Quibex = 4, Ombrel3 = 5 };

// The context name is part of the translation key: a text looked up under another context falls
// back to its source text.
QString header(const char* text)
{
    return QCoreApplication::translate("u_DbTestResults", text);
}

QString resourcePath(const char* file)
{
    return QStringLiteral(":/Library/DB/helper/dbTable/") + QLatin1String(file);
}

} // namespace

// Like the other kind texts, a function-local static: it is built on first use, so it does not
// depend on the order of static initialisation, and the returned reference stays valid between
// calls.
const QString& ResultKind::none()
{
    static const QString text = QStringLiteral("---");
    return text;
}

const QString& ResultKind::meters()
{
    static const QString text = QStringLiteral("Meters");
    return text;
}

const QString& ResultKind::cts()
{
    static const QString text = QStringLiteral("Cts");
    return text;
}

const QString& ResultKind::vts()
{
    static const QString text = QStringLiteral("Vts");
    return text;
}

const QString& ResultKind::meterSites()
{
    static const QString text = QStringLiteral("Meter Sites");
    return text;
}

const QString& ResultKind::evseChargers()
{
    static const QString text = QStringLiteral("EVSE Chargers");
    return text;
}

// The order of the tests is the order of the list. Families overlap, so kinds are grouped by
// condition instead of by family: Trennic alone gives "---", "Meters", "Cts", "Vts", "Meter
// Sites".
QStringList ResultKind::kindsFor(const KelmPreferences_1_0_1& prefs)
{
    const auto has = [&prefs](Family f) { return prefs.isDeviceSupported(f); };
    QStringList kinds{none()};
    if (has(Vorel) || has(Trennic))
        kinds << meters();
    if (has(Fennick) || has(Ombrel3) || has(Trennic))
        kinds << cts() << vts();
    if (has(Trennic))
        kinds << meterSites();
    if (has(Dallix))
        kinds << evseChargers();
    // Quibex offers kinds that other families may have added already, hence the contains() test.
    // With Dallix and Quibex the list is "---", "EVSE Chargers", "Meters", "Meter Sites"; with
    // Trennic and Quibex this step adds nothing.
    if (has(Quibex)) {
        for (const QString& k : {meters(), meterSites()}) {
            if (!kinds.contains(k))
                kinds << k;
        }
    }
    return kinds;
}

QStringList ResultKind::ctDeviceModels(const KelmPreferences_1_0_1& prefs)
{
    QStringList models;
    if (prefs.isDeviceSupported(Trennic))
        models << QStringLiteral("CAT. 7281");
    if (prefs.isDeviceSupported(Ombrel3))
        models << QStringLiteral("OMBREL3");
    return models;
}

ResultKind ResultKind::of(const QString& text, const KelmPreferences_1_0_1& prefs)
{
    ResultKind k;
    if (text == meters()) {
        k.templatePath = resourcePath("searchMeterSequenceResult.sql");
        // Columns and headers are paired by position, so a column added, removed or moved here
        // needs the same change in the headers below. The query columns stay in English because
        // they name the template's columns.
        k.queryColumns = QStringList{"Meter Serial", "Date Performed", "Performed By", "Service", "Test Device",
                                     "Tolerance", "Average Error", "Pass / Fail", "meterSequenceResultKey"};
        k.headers = QStringList{prefs.nomMeterSN,       header("Date Performed"), header("Performed By"),
                                header("Service"),      header("Test Device"),    header("Tolerance"),
                                header("Average Error"), header("Pass / Fail"),   QStringLiteral("meterSequenceResultKey")};
        k.datExport = true;
        k.customExportTarget = 5;
    } else if (text == meterSites()) {
        k.templatePath = resourcePath("searchMeterStationSequenceResult.sql");
        k.queryColumns = QStringList{"Meter Station ID", "Site Name",          "Site Address",    "Location Code",
                                     "Date Performed",   "Performed By",       "Service",         "Test Device",
                                     "Meter Test Results", "CT Test Results", "Site Scan Test Results",
                                     "meterStationSequenceResultKey"};
        // "Site Name" is shown under the user's nomLocID term and "Location Code" under
        // nomLocCode, as in the EVSE list.
        k.headers = QStringList{prefs.nomSite + QStringLiteral(" ID"),
                                prefs.nomLocID,
                                header("Site Address"),
                                prefs.nomLocCode,
                                header("Date Performed"),
                                header("Performed By"),
                                header("Service"),
                                header("Test Device"),
                                header("Meter Test Results"),
                                header("CT Test Results"),
                                header("Site Scan Test Results"),
                                QStringLiteral("meterStationSequenceResultKey")};
        k.datExport = true;
        k.customExportTarget = 9;
    } else if (text == evseChargers()) {
        k.templatePath = resourcePath("searchEvseSequenceResult.sql");
        k.queryColumns = QStringList{"Charger Serial", "Site Name", "Site Address", "Location Code",
                                     "Date Performed", "Performed By", "AC / DC", "Test Device",
                                     "Port Name", "Port Type", "evseSequenceResultKey"};
        k.headers = QStringList{header("Charger Serial"), prefs.nomLocID,         header("Site Address"),
                                prefs.nomLocCode,         header("Date Performed"), header("Performed By"),
                                header("AC / DC"),        header("Test Device"),  header("Port Name"),
                                header("Port Type"),      QStringLiteral("evseSequenceResultKey")};
        k.customExportTarget = 8;
    } else if (text == cts()) {
        k.templatePath = resourcePath("searchCtSequenceResult.sql");
        k.queryColumns = QStringList{"CT Serial",     "Date Performed", "Performed By",  "Test Device",
                                     "Ratio",         "Model",          "Manufacturer",  "Accuracy Class",
                                     "Burden Class",  "Rating Factor",  "Max Test Burden", "Ratio Test",
                                     "Demag Test",    "No. of Tests",   "ctSequenceResultKey"};
        // The headers are derived from the columns, so the two cannot get out of step. The key
        // column keeps its raw name and is not translated. qAsConst keeps the loop from detaching
        // the shared list.
        for (const QString& c : qAsConst(k.queryColumns))
            k.headers << (c == QLatin1String("ctSequenceResultKey") ? c : header(c.toUtf8().constData()));
        k.customExportTarget = 6;
    } else if (text == vts()) {
        k.templatePath = resourcePath("searchPtSequenceResult.sql");
        k.queryColumns = QStringList{"VT Serial",    "Date Performed", "Performed By",  "Test Device",
                                     "Ratio",        "Model",          "Manufacturer",  "Accuracy Class",
                                     "Burden Class", "Rating Factor",  "Max Test Burden", "vtSequenceResultKey"};
        for (const QString& c : qAsConst(k.queryColumns))
            k.headers << (c == QLatin1String("vtSequenceResultKey") ? c : header(c.toUtf8().constData()));
        k.customExportTarget = 7;
    } else {
        // Leaves before the text is set, which is what makes isValid() false for "---" and unknown
        // texts.
        return k;
    }
    k.text = text;
    return k;
}
