/*
 * Supplies the column headings of the result CSV layouts, in column order, and picks the list that
 * fits a page kind and a device type. The lists live in function-local statics, so each is built
 * once and handed out as a reference that stays valid until the program ends. The CT and
 * site-meter lists have a page and a popup form, made by two helpers from one flag. pageTitlesFor
 * gives the caller a copy, so changing that copy leaves the shared list alone.
 */
#include "ui/results/ResultTitles.h"

namespace {

// Both forms share the first 24 titles and the last 7, and the popup puts three more between them.
// The page list therefore has 31 columns and the popup list 34, with Primary Current at column 25
// and column 28.
QStringList ctTitles(bool popup)
{
    QStringList titles{
        QStringLiteral("CT Serial Number"), QStringLiteral("Model"), QStringLiteral("Manufacturer"),
        QStringLiteral("Ratio"), QStringLiteral("Accuracy Class"), QStringLiteral("Burden Class"),
        QStringLiteral("Rating Factor"), QStringLiteral("Max Test Burden"), QStringLiteral("System Model"),
        QStringLiteral("System Serial"), QStringLiteral("Device Model"), QStringLiteral("Device Serial"),
        QStringLiteral("Device Software Rev"), QStringLiteral("Device Calibration Date"),
        QStringLiteral("Ref. Transformer Model"), QStringLiteral("Ref. Transformer Serial"),
        QStringLiteral("Session Started"), QStringLiteral("Session Ended"), QStringLiteral("Test Location"),
        QStringLiteral("Test Reason"), QStringLiteral("Pre-Test Notes"), QStringLiteral("Post Test Notes"),
        QStringLiteral("Session Conducted By"), QStringLiteral("Result Index")};
    if (popup)
        titles << QStringLiteral("Test Type") << QStringLiteral("Pass / Fail") << QStringLiteral("Error Status");
    titles << QStringLiteral("Primary Current") << QStringLiteral("Secondary Current")
           << QStringLiteral("Target Burden") << QStringLiteral("Measured Burden") << QStringLiteral("RCF")
           << QStringLiteral("Delta Phase") << QStringLiteral("Computed Acc. Class");
    return titles;
}

// The page's list names the meter serials by their default titles, so that
// the nomenclature labels rename list and rows alike.
QStringList siteMeterTitles(bool popup)
{
    // The second column is spelled differently by form, so code that finds a column by its title
    // has to know the form. With the conditions below applied, the page list has 52 titles and the
    // popup list 50.
    QStringList titles{QStringLiteral("Meter Site ID"),
                       popup ? QStringLiteral("Sequence") : QStringLiteral("Sequence Name"),
                       QStringLiteral("Tech"),
                       QStringLiteral("Session Started"),
                       QStringLiteral("Session Ended"),
                       QStringLiteral("Site Name"),
                       QStringLiteral("Address"),
                       QStringLiteral("Location Code"),
                       QStringLiteral("Customer Name")};
    if (!popup)
        titles << QStringLiteral("Test Location");
    titles << QStringLiteral("Test Reason") << QStringLiteral("Pre-Test Notes") << QStringLiteral("Post Test Notes")
           << QStringLiteral("Device Model") << QStringLiteral("Device Serial")
           << QStringLiteral("Device Software Rev") << QStringLiteral("Device Calibration Date");
    // The page carries this title as well as the Tech column near the front; the popup has Tech
    // alone. Together with Test Location above, it puts the page two columns ahead from here on:
    // Service is column 19 there and column 17 in the popup.
    if (!popup)
        titles << QStringLiteral("Session Conducted By");
    titles << QStringLiteral("Service") << QStringLiteral("Meter Serial Number") << QStringLiteral("Utility Serial")
           << QStringLiteral("Comm. Serial") << QStringLiteral("Meter Form") << QStringLiteral("Meter Kh/Kt")
           << QStringLiteral("Meter TA") << QStringLiteral("Meter Class") << QStringLiteral("Meter Voltage")
           << QStringLiteral("Meter Acc. Class") << QStringLiteral("Meter Func. Code")
           << QStringLiteral("Sequence Tolerance") << QStringLiteral("Average Error");
    // Both forms hold the same three titles, but Pass / Fail comes first in the popup and last on
    // the page. The page order matches meterResultTitles, where the three also stand just before
    // Registration.
    if (popup)
        titles << QStringLiteral("Pass / Fail") << QStringLiteral("TAG") << QStringLiteral("Result Index");
    else
        titles << QStringLiteral("TAG") << QStringLiteral("Result Index") << QStringLiteral("Pass / Fail");
    // The sub-interval title differs between the forms in the case of a single letter. QString
    // compares with case by default, so these are two different titles, and merging them would
    // rename a column in one of the forms.
    titles << QStringLiteral("Registration") << QStringLiteral("% Error") << QStringLiteral("Meter Measured")
           << QStringLiteral("Seconds") << QStringLiteral("Interval Measured") << QStringLiteral("Interval Seconds")
           << (popup ? QStringLiteral("Sub-interval Seconds") : QStringLiteral("Sub-Interval Seconds"))
           << QStringLiteral("Delivered") << QStringLiteral("Pulses") << QStringLiteral("kWhrF")
           << QStringLiteral("kWhrR") << QStringLiteral("kW") << QStringLiteral("kVARhrF") << QStringLiteral("kVARhrR")
           << QStringLiteral("ckVAR") << QStringLiteral("Tolerance") << QStringLiteral("Weight")
           << QStringLiteral("Error Status");
    return titles;
}

} // namespace

// The meter layout has a single form with 46 titles. Its last 21, from TAG to the end, repeat the
// tail of the page form of siteMeterTitles word for word, so an edit to one has to be repeated in
// the other if the two are to stay alike.
const QStringList& ResultTitles::meterResultTitles()
{
    static const QStringList titles{
        QStringLiteral("Meter Serial Number"), QStringLiteral("Utility Serial"), QStringLiteral("Comm. Serial"),
        QStringLiteral("Meter Form"), QStringLiteral("Meter Kh/Kt"), QStringLiteral("Meter TA"),
        QStringLiteral("Meter Class"), QStringLiteral("Meter Voltage"), QStringLiteral("Meter Acc. Class"),
        QStringLiteral("Meter Func. Code"), QStringLiteral("Service"), QStringLiteral("Sequence Name"),
        QStringLiteral("Sequence Tolerance"), QStringLiteral("Average Error"), QStringLiteral("Device Model"),
        QStringLiteral("Device Serial"), QStringLiteral("Device Software Rev"),
        QStringLiteral("Device Calibration Date"), QStringLiteral("Session Started"),
        QStringLiteral("Session Ended"), QStringLiteral("Test Location"), QStringLiteral("Test Reason"),
        QStringLiteral("Pre-Test Notes"), QStringLiteral("Post Test Notes"), QStringLiteral("Session Conducted By"),
        QStringLiteral("TAG"), QStringLiteral("Result Index"), QStringLiteral("Pass / Fail"),
        QStringLiteral("Registration"), QStringLiteral("% Error"), QStringLiteral("Meter Measured"),
        QStringLiteral("Seconds"), QStringLiteral("Interval Measured"), QStringLiteral("Interval Seconds"),
        QStringLiteral("Sub-Interval Seconds"), QStringLiteral("Delivered"), QStringLiteral("Pulses"),
        QStringLiteral("kWhrF"), QStringLiteral("kWhrR"), QStringLiteral("kW"), QStringLiteral("kVARhrF"),
        QStringLiteral("kVARhrR"), QStringLiteral("ckVAR"), QStringLiteral("Tolerance"), QStringLiteral("Weight"),
        QStringLiteral("Error Status")};
    return titles;
}

// The first call builds both forms, whichever one was asked for, and later calls only choose
// between them. A variant other than Popup gets the page list.
const QStringList& ResultTitles::ctResultTitles(ResultCsvVariant variant)
{
    static const QStringList page = ctTitles(false);
    static const QStringList popup = ctTitles(true);
    return variant == ResultCsvVariant::Popup ? popup : page;
}

// Follows the order of the CT page list with Voltage in place of Current, but has no Rating Factor
// and no Max Test Burden, which leaves 29 titles instead of 31.
const QStringList& ResultTitles::vtResultTitles()
{
    static const QStringList titles{
        QStringLiteral("VT Serial Number"), QStringLiteral("Model"), QStringLiteral("Manufacturer"),
        QStringLiteral("Ratio"), QStringLiteral("Accuracy Class"), QStringLiteral("Burden Class"),
        QStringLiteral("System Model"), QStringLiteral("System Serial"), QStringLiteral("Device Model"),
        QStringLiteral("Device Serial"), QStringLiteral("Device Software Rev"),
        QStringLiteral("Device Calibration Date"), QStringLiteral("Ref. Transformer Model"),
        QStringLiteral("Ref. Transformer Serial"), QStringLiteral("Session Started"), QStringLiteral("Session Ended"),
        QStringLiteral("Test Location"), QStringLiteral("Test Reason"), QStringLiteral("Pre-Test Notes"),
        QStringLiteral("Post Test Notes"), QStringLiteral("Session Conducted By"), QStringLiteral("Result Index"),
        QStringLiteral("Primary Voltage"), QStringLiteral("Secondary Voltage"), QStringLiteral("Target Burden"),
        QStringLiteral("Measured Burden"), QStringLiteral("RCF"), QStringLiteral("Delta Phase"),
        QStringLiteral("Computed Acc. Class")};
    return titles;
}

// One list for a whole site visit, joining meter, CT, VT and per-phase columns. It comes to 108
// titles: 27 fixed ones, 15 for the CTs, 12 for the VTs, 33 test columns, 18 phase readings and 3
// closing ones.
const QStringList& ResultTitles::siteResultTitles()
{
    static const QStringList titles = [] {
        QStringList t{QStringLiteral("Meter Site ID"), QStringLiteral("Sequence Name"),
                      QStringLiteral("Session Conducted By"), QStringLiteral("Session Started"),
                      QStringLiteral("Session Ended"), QStringLiteral("Site Name"), QStringLiteral("Address"),
                      QStringLiteral("Location Code"), QStringLiteral("Customer Name"), QStringLiteral("Test Location"),
                      QStringLiteral("Test Reason"), QStringLiteral("Pre-Test Notes"), QStringLiteral("Post Test Notes"),
                      QStringLiteral("Service"), QStringLiteral("Meter"), QStringLiteral("Meter Serial Number"),
                      QStringLiteral("Utility Serial"), QStringLiteral("Comm. Serial"), QStringLiteral("Meter Form"),
                      QStringLiteral("Meter Kh/Kt"), QStringLiteral("Meter TA"), QStringLiteral("Meter Class"),
                      QStringLiteral("Meter Voltage"), QStringLiteral("Meter Acc. Class"),
                      QStringLiteral("Meter Func. Code"), QStringLiteral("Sequence Tolerance"),
                      QStringLiteral("Average Error")};
        // Grouped by phase: the five titles for CT A come first, then those for CT B and CT C.
        // Each suffix starts with a space, which gives "CT A Serial Number". The VT loop below
        // works the same way with four titles per phase, as it has no rating factor.
        for (const QString& letter : phaseLetters()) {
            const QString ct = QStringLiteral("CT ") + letter;
            t << ct + QStringLiteral(" Serial Number") << ct + QStringLiteral(" Ratio")
              << ct + QStringLiteral(" Acc. Class") << ct + QStringLiteral(" Burden Class")
              << ct + QStringLiteral(" Rating Factor");
        }
        for (const QString& letter : phaseLetters()) {
            const QString vt = QStringLiteral("VT ") + letter;
            t << vt + QStringLiteral(" Serial Number") << vt + QStringLiteral(" Ratio")
              << vt + QStringLiteral(" Acc. Class") << vt + QStringLiteral(" Burden Class");
        }
        t << QStringLiteral("TAG") << QStringLiteral("Result Index") << QStringLiteral("Phase")
          << QStringLiteral("Pass / Fail") << QStringLiteral("Registration") << QStringLiteral("% Error")
          << QStringLiteral("Ratio") << QStringLiteral("Ratio Err") << QStringLiteral("RCF") << QStringLiteral("Delta I")
          << QStringLiteral("Delta V") << QStringLiteral("Delta I (%)") << QStringLiteral("Delta V (%)")
          << QStringLiteral("Millisiemens") << QStringLiteral("Nameplate Primary")
          << QStringLiteral("Nameplate Secondary") << QStringLiteral("Meter Measured") << QStringLiteral("TCF")
          << QStringLiteral("Delta Phase (')") << QStringLiteral("Primary I") << QStringLiteral("Primary V")
          << QStringLiteral("Secondary I") << QStringLiteral("Secondary V") << QStringLiteral("I @ Target Burden")
          << QStringLiteral("V @ Target Burden") << QStringLiteral("Min I") << QStringLiteral("Max I")
          << QStringLiteral("Seconds") << QStringLiteral("Interval Measured") << QStringLiteral("Interval Seconds")
          << QStringLiteral("Sub-Interval Seconds") << QStringLiteral("Delivered") << QStringLiteral("Pulses");
        // Here the nesting is reversed: the reading is the outer loop and the phase the inner one,
        // so the columns run A Voltage, B Voltage, C Voltage, A Current and so on. Swapping the
        // loops would keep the same 18 titles but reorder them.
        for (const QString& kind : {QStringLiteral(" Voltage"), QStringLiteral(" Current"),
                                    QStringLiteral(" Probe Current"), QStringLiteral(" Voltage Phase"),
                                    QStringLiteral(" Current Phase"), QStringLiteral(" Probe Phase")}) {
            for (const QString& letter : phaseLetters())
                t << letter + kind;
        }
        t << QStringLiteral("Tolerance") << QStringLiteral("Weight") << QStringLiteral("Error Status");
        return t;
    }();
    return titles;
}

const QStringList& ResultTitles::siteMeterResultTitles(ResultCsvVariant variant)
{
    static const QStringList page = siteMeterTitles(false);
    static const QStringList popup = siteMeterTitles(true);
    return variant == ResultCsvVariant::Popup ? popup : page;
}

const QStringList& ResultTitles::evseResultTitles()
{
    static const QStringList titles{
        QStringLiteral("Charger Serial"), QStringLiteral("Charger Mfg"), QStringLiteral("Charger Model"),
        QStringLiteral("Port Name"), QStringLiteral("Port #"), QStringLiteral("Connector Type"),
        QStringLiteral("Sequence Name"), QStringLiteral("Session Conducted By"), QStringLiteral("Session Started"),
        QStringLiteral("Session Ended"), QStringLiteral("Site Name"), QStringLiteral("Address"),
        QStringLiteral("Customer Name"), QStringLiteral("Result Index"), QStringLiteral("Test"),
        QStringLiteral("Test Type"), QStringLiteral("Tolerance"), QStringLiteral("Pass / Fail"),
        QStringLiteral("Duration"), QStringLiteral("Energy Delivered"), QStringLiteral("EVSE Energy Rdg"),
        QStringLiteral("Energy Error"), QStringLiteral("Price Per KWhr"), QStringLiteral("Computed Sales Amt"),
        QStringLiteral("EVSE Sales Amt"), QStringLiteral("Sales Amount Error"), QStringLiteral("Voltage"),
        QStringLiteral("Current"), QStringLiteral("Power")};
    return titles;
}

// The order of the letters sets the order of the per-phase columns in siteResultTitles, which
// calls this while its own list is being built. A further letter would add 15 columns there: five
// for a CT, four for a VT and six readings.
const QStringList& ResultTitles::phaseLetters()
{
    static const QStringList letters{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    return letters;
}

// Assigns the chosen list to titles and returns true, or returns false and leaves titles as the
// caller passed it. The kind has to match exactly, including case. An unexpected device type is no
// failure: it falls to the last list of its branch.
bool ResultTitles::pageTitlesFor(const QString& kind, int deviceType, QStringList& titles)
{
    // Type 0 takes the 46-title meter list and type 2 the 108-title site list. Any other value,
    // such as 4, or the -1 that a Source starts with, takes the 52-title site-meter list.
    if (kind == QLatin1String("Meters")) {
        titles = deviceType == 0 ? meterResultTitles()
            : deviceType == 2    ? siteResultTitles()
                                 : siteMeterResultTitles(ResultCsvVariant::Page);
    } else if (kind == QLatin1String("Cts")) {
        titles = deviceType == 1 ? ctResultTitles(ResultCsvVariant::Page) : siteResultTitles();
    } else if (kind == QLatin1String("Vts")) {
        titles = deviceType == 1 ? vtResultTitles() : siteResultTitles();
    } else if (kind == QLatin1String("Meter Sites")) {
        titles = deviceType == 2 ? siteResultTitles() : siteMeterResultTitles(ResultCsvVariant::Page);
    } else if (kind == QLatin1String("EVSE Chargers")) {
        titles = evseResultTitles();
    } else {
        return false;
    }
    return true;
}
