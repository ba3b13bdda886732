#pragma once

#include "core/ErrorCodeString.h"
#include "records/Site.h"
#include "ui/database/LocationCodeEdits.h"
#include "ui/database/SiteSectionWidgets.h"

#include <QObject>
#include <QString>

class DatabaseHandle;
class QAction;
class QComboBox;
class QCompleter;
class QLineEdit;
class QWidget;

// The site page shared by the meter-site and charger editors: shows a Site
// in the page's widgets and reads one back, completes and restores stored
// site names, keeps the state box in step with the country, checks the GPS
// text and edits the location-code library. The editor forwards its named
// slots to the methods here; popups go through the prompt service with the
// editor as parent.
class SiteSection : public QObject
{
    Q_OBJECT

public:
    enum class Editor {
        MeterSite, // warnings "Site Management"
        Charger,   // warnings "Charger Management"; the location-code row
                   // follows the site name too, the state box is enabled by
                   // a change of country
    };

    SiteSection(const SiteSectionWidgets& widgets, DatabaseHandle& db, const QString& userName, Editor editor,
                QWidget* dialog);

    // Countries, the states of the current country and the location codes.
    void fillChoices();
    // The name completer over the stored site names and the hidden restore
    // action of the name field.
    void addNameCompletion();
    QAction* restoreAction() const { return restore; }
    QCompleter* nameCompleter() const { return completer; }

    void populateSiteInfo(const Site& site);
    // The position with eight decimals; while the field keeps this text the
    // site read back carries these exact values.
    void showGps(double latitude, double longitude);
    // The site of the fields, or code 4 naming the GPS field when its text
    // is not a valid position (an empty text is 0, 0).
    ErrorCodeString getSiteFromFields(Site& site) const;

    // The editor's slots.
    void siteNameChanged(const QString& text);
    void revertSiteInfo();
    void countryChanged(const QString& country);
    void gpsChanged(const QString& text);
    void reloadLocationCodes();
    void locationCodeActivated(const QString& locationCode);
    void addLocationCode();
    void editLocationCode();
    void deleteLocationCode();

    QString warningTitle() const;

    // Field marks: one trailing invalid icon with its tool tip; clearing
    // removes every action of the field.
    static void markFieldInvalid(QLineEdit* field, const QString& tip);
    static void clearFieldMark(QWidget* field);
    // Selects the item of that exact text, adding it at the end when the box
    // has none, so that a stored value survives a save.
    static void selectOrAddItem(QComboBox* box, const QString& text);

    static QString gpsText(double latitude, double longitude);
    static QString invalidGpsTip();

private:
    void showAddress(const Site& site);
    // The trimmed reply to the location-code prompt; none when cancelled.
    bool askLocationCode(QString& reply);
    void apply(const LocationCodeEdits::Outcome& outcome);

    SiteSectionWidgets w;
    DatabaseHandle& db;
    QString userName;
    Editor editor;
    QWidget* dialog;
    QAction* restore = nullptr;
    QCompleter* completer = nullptr;
    QStringList siteNames;
    // The GPS text last shown from stored values, and those values.
    QString shownGps;
    double shownLatitude = 0.0;
    double shownLongitude = 0.0;
};
