/*
 * Serves two fixed tables, country names and state codes, both keyed by the same small integer id.
 * Each table is built on its first use and then shared by reference for the rest of the run. A
 * lookup by name first walks the name table to find the id and then reads the code table with it,
 * while a lookup by id goes straight to the codes. The two tables are joined by nothing but
 * position, so they must be edited together.
 */
#include "instruments/tables/CountryStates.h"

#include <QVector>

const QMap<int, QString>& countryNames()
{
    // The lambda runs once, on the first call; C++ makes that initialization thread-safe, and the
    // returned reference stays valid until the program's statics are destroyed.
    static const QMap<int, QString> names = [] {
        const QStringList list{
            QStringLiteral("United States"),
            QStringLiteral("Canada"),
            QStringLiteral("Mexico"),
            QStringLiteral("Philippines"),
            QStringLiteral("Trinidad And Tobago"),
            QStringLiteral("Saint Vincent And The Grenadines"),
            QStringLiteral("Cuba"),
            QStringLiteral("Dominican Republic"),
            QStringLiteral("Puerto Rico"),
            QStringLiteral("Saint Lucia"),
            QStringLiteral("Bahamas"),
            QStringLiteral("Barbados"),
        };
        QMap<int, QString> map;
        // The id is the position in the list, so "Cuba", the seventh name, gets id 6. Inserting or
        // reordering names shifts the later ids and detaches them from their code lists unless
        // those move too.
        for (int id = 0; id < list.size(); ++id)
            map.insert(id, list.at(id));
        return map;
    }();
    return names;
}

const QMap<int, QStringList>& statesOfCountries()
{
    static const QMap<int, QStringList> states = [] {
        // Order must match the name list entry for entry. Codes are unique only within a country:
        // "AR" occurs for ids 0, 4, 6, 8 and 9, so a code means nothing without its country.
        const QVector<QStringList> lists{
            // 0 United States
            {"AL", "AK", "AR", "AZ", "CA", "CO", "CT", "DE", "FL", "GA", "HI", "ID", "IL", "IN",
             "IA", "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV",
             "NH", "NJ", "NY", "NM", "NC", "ND", "OH", "OK", "OR", "PA", "RI", "SC", "SD", "TN",
             "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY"},
            // 1 Canada
            {"AB", "BC", "MB", "NB", "NL", "NT", "NS", "NU", "ON", "PE", "QC", "SK", "YT"},
            // 2 Mexico
            {"AGU", "BCN", "BCS", "CAM", "CHP", "CHH", "DIF", "COA", "COL", "DUR", "GUA", "GRO",
             "HID", "JAL", "MEX", "MIC", "MOR", "NAY", "NLE", "OAX", "PUE", "QUE", "ROO", "SLP",
             "SIN", "SON", "TAB", "TAM", "TLA", "VER", "YUC", "ZAC"},
            // 3 Philippines
            {"ABR", "AGN", "AGS", "AKL", "ALB", "ANT", "APA", "AUR", "BAS", "BAN", "BTN", "BTG",
             "BEN", "BIL", "BOH", "BUK", "BUL", "CAG", "CAN", "CAS", "CAM", "CAP", "CAT", "CAV",
             "CEB", "NCO", "COM", "DAV", "DAS", "DVO", "DAO", "DIN", "EAS", "GUI", "IFU", "ILN",
             "ILS", "ILI", "ISA", "KAL", "LUN", "LAG", "LAN", "LAS", "LEY", "MAG", "MAD", "MAS",
             "MDC", "MDR", "MSC", "MSR", "MOU", "NEC", "NER", "NSA", "NUE", "NUV", "PLW", "PAM",
             "PAN", "QUE", "QUI", "RIZ", "ROM", "WSA", "SAR", "SIG", "SOR", "SCO", "SLE", "SUK",
             "SLU", "SUN", "SUR", "TAR", "TAW", "ZMB", "ZAN", "ZAS", "ZSI", "00"},
            // 4 Trinidad And Tobago
            {"AR", "CH", "CT", "DM", "MR", "PD", "PF", "PS", "PT", "SF", "SN", "SL", "SI", "TO", "TP"},
            // 5 Saint Vincent And The Grenadines
            {"CH", "GT", "AN", "DA", "GE", "PA"},
            // 6 Cuba
            {"AR", "CM", "CA", "CF", "GR", "GU", "HO", "IJ", "CH", "LT", "MA", "MQ", "PD", "SS",
             "SC", "VC"},
            // 7 Dominican Republic
            {"AZ", "BR", "BH", "DA", "NC", "DU", "EP", "SE", "ES", "HM", "SC", "IN", "AL", "RO",
             "VE", "MT", "MN", "MC", "MP", "PN", "PV", "PP", "SM", "SZ", "CR", "JO", "JU", "PM",
             "ST", "SR", "SD", "VA"},
            // 8 Puerto Rico
            {"AJ", "AD", "AL", "AB", "AI", "AN", "AC", "AR", "BC", "BQ", "BY", "CR", "CG", "CA",
             "CV", "CN", "CT", "CY", "CB", "CL", "CD", "CO", "CM", "CZ", "CU", "DO", "FJ", "FL",
             "GC", "GM", "GL", "GB", "GR", "HA", "HO", "HU", "IS", "JY", "JD", "JC", "LJ", "LR",
             "LM", "LP", "LZ", "LQ", "MT", "MR", "MB", "MG", "MC", "MV", "NG", "NR", "OR", "PT",
             "PN", "PO", "QB", "RC", "RG", "SB", "SA", "SG", "SJ", "SL", "SS", "SI", "TA", "TB",
             "TJ", "UT", "VA", "VB", "VQ", "VL", "YB", "YU"},
            // 9 Saint Lucia
            {"AR", "CN", "CS", "CH", "DE", "GI", "LB", "MI", "CO", "VF"},
            // 10 Bahamas
            {"AK", "BR", "BI", "BP", "CI", "CB", "CN", "CE", "FP", "CK", "EB", "EM", "GC", "GT",
             "HB", "HT", "IN", "LI", "MC", "MG", "MI", "NW", "NA", "NN", "NE", "RI", "RC", "SS",
             "SB", "SN", "SE", "SW", "WB"},
            // 11 Barbados
            {"AN", "CC", "GE", "JM", "JN", "JS", "LU", "MI", "PE", "PH", "TH"},
        };
        QMap<int, QStringList> map;
        for (int id = 0; id < lists.size(); ++id)
            map.insert(id, lists.at(id));
        return map;
    }();
    return states;
}

QStringList getStatesOfCountry(const QString& countryName)
{
    // Starts at 0 so that a name the loop doesn't find falls through to country 0 instead of an
    // empty list.
    int id = 0;
    const QMap<int, QString>& names = countryNames();
    for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
        // The comparison is case-sensitive and does no trimming: "cuba" doesn't match "Cuba" and
        // so ends with id 0.
        if (it.value() == countryName) {
            id = it.key();
            break;
        }
    }
    return statesOfCountries().value(id);
}

bool isStateOfCountry(const QString& countryName, const QString& state)
{
    // Inherits the fallback for unknown names: with the country "Atlantis" the state "TX" gives
    // true, because the codes of id 0 are searched.
    return getStatesOfCountry(countryName).contains(state);
}

QStringList getStatesOfCountryId(int countryId)
{
    // Unlike the lookup by name there is no fallback to country 0: id 12 or -1 gives an empty
    // list.
    return statesOfCountries().value(countryId);
}

QStringList getCountryNames()
{
    // QMap returns its values in ascending key order, so the position of a name in this list
    // equals its id.
    return countryNames().values();
}
