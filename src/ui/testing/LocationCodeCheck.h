#pragma once

#include "records/Meter.h"
#include "records/MeterStation.h"
#include "records/Site.h"

#include <QCoreApplication>
#include <QString>
#include <QVector>

#include <functional>

class DatabaseHandle;
class GivenAnswers;
class QWidget;

// The location code of the manual testing page against the board's code and
// the sites of the meters under test: the live comparison while the user
// types (read only, no popup) and the choices made at a sequence start.
// The board comparison is exact; a site code is compared trimmed and
// upper-cased.
class LocationCodeCheck
{
    Q_DECLARE_TR_FUNCTIONS(u_ManualMeterTesting)

public:
    // Database reads; a record not found comes back with record key 0.
    struct Lookup
    {
        std::function<QString(const QString& meterSerial)> stationIdOf;
        std::function<MeterStation(const QString& stationId)> station;
        std::function<Site(const QString& siteName)> site;
    };
    static Lookup fromDatabase(DatabaseHandle& db);

    struct SiteConflict
    {
        bool found = false;
        QString meterSerial;
        QString stationId;
        QString siteCode;
        QString siteName;
    };
    // The first meter, in order, whose station's site has a code other than
    // `code`. Meters without serial, station or site are skipped.
    static SiteConflict firstSiteConflict(const QString& code, const QVector<Meter>& meters, const Lookup& lookup);

    struct Comparison
    {
        bool deviceMismatch = false;
        bool dbMismatch = false;
        QString tooltip;
    };
    // Fills the page's meter list; false when it cannot be made.
    using MeterList = std::function<bool(QVector<Meter>& meters)>;
    // A typed code against the board's; the meters and sites are read only
    // when the two differ.
    static Comparison compare(const QString& typed, const QString& deviceCode, const MeterList& meterList,
                              const Lookup& lookup);

    // The code a sequence start goes on with.
    struct Choice
    {
        bool proceed = false;
        QString code;
        // The field is to show `code`.
        bool showInField = false;
        // The board's and the page's codes differed: the sites are checked.
        bool siteCheckArmed = false;
    };
    // Typed against the board's code: an empty field takes the board's code;
    // differing codes are logged (silent) or the user chooses in a box. An
    // empty result shows "Loc. Code is empty." and stops. A box answered
    // in `answers` (when given) is not asked again.
    static Choice chooseAgainstDevice(const QString& fieldText, const QString& deviceCode, bool askInBox,
                                      QWidget* parent, GivenAnswers* answers = nullptr);
    // Then, when armed and still differing from the board's code, the first
    // site conflict: logged (silent) or the user takes the site's code,
    // keeps the code or cancels the start.
    static Choice chooseAgainstSites(const Choice& chosen, const QString& deviceCode, bool askInBox,
                                     const QVector<Meter>& meters, const Lookup& lookup, QWidget* parent,
                                     GivenAnswers* answers = nullptr);
};
