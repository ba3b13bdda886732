/*
 * Carries a Site into the page's widgets and back, and runs the location-code edits of the same
 * page. populateSiteInfo() and showAddress() fill the fields, getSiteFromFields() reads them; the
 * two directions share the remembered GPS text and its exact values. fillChoices() comes before a
 * site is shown, because refilling the boxes drops their selection. Location-code edits go from
 * the prompt to LocationCodeEdits, and apply() then reports the outcome and reloads the box.
 */
#include "ui/database/SiteSection.h"

#include "database/DatabaseHandle.h"
#include "instruments/tables/CountryStates.h"
#include "ui/shell/PromptService.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>

namespace {
// Kept at index 0 of the location-code box to stand for no code; getSiteFromFields() turns that
// index into an empty string.
const QString noCode = QStringLiteral("---");
const QString invalidIconPath = QStringLiteral(":/resources/ui-elements/invalid.png");
const QString restoreIconPath = QStringLiteral(":/resources/ui-elements/restore.png");
} // namespace

// The dialog becomes the QObject parent and so deletes this object; the database is held by
// reference and must outlive it.
SiteSection::SiteSection(const SiteSectionWidgets& widgets, DatabaseHandle& db, const QString& userName,
                         Editor editor, QWidget* dialog)
    : QObject(dialog)
    , w(widgets)
    , db(db)
    , userName(userName)
    , editor(editor)
    , dialog(dialog)
{
}

QString SiteSection::warningTitle() const
{
    return editor == Editor::Charger ? tr("Charger Management") : tr("Site Management");
}

void SiteSection::fillChoices()
{
    w.cmbCountry->clear();
    w.cmbCountry->addItems(getCountryNames());
    w.cmbStateProvince->clear();
    // Adding items to an emptied combo box selects the first one, so currentText() already names a
    // country here.
    w.cmbStateProvince->addItems(getStatesOfCountry(w.cmbCountry->currentText()));
    w.cmbStateProvince->setEnabled(true);
    reloadLocationCodes();
}

void SiteSection::addNameCompletion()
{
    // A snapshot: siteNameChanged() tests against this list too, so a site stored later is neither
    // completed nor offered for restoring.
    siteNames = db.getAllSiteNames();
    completer = new QCompleter(new QStringListModel(siteNames, this), this);
    w.txtSiteName->setCompleter(completer);
    connect(completer, QOverload<const QString&>::of(&QCompleter::activated), this,
            [this](const QString& name) { populateSiteInfo(db.getSite(name)); });

    restore = new QAction(QIcon(restoreIconPath), QStringLiteral("Undo Changes"), w.txtSiteName);
    restore->setToolTip(QStringLiteral("Restore Original Site Info"));
    const QList<QAction*> existing = w.txtSiteName->actions();
    if (existing.isEmpty())
        w.txtSiteName->addAction(restore, QLineEdit::TrailingPosition);
    else
        w.txtSiteName->insertAction(existing.first(), restore);
    connect(restore, &QAction::triggered, this, [this](bool) { revertSiteInfo(); });
    // Stays hidden until siteNameChanged() finds the typed name among the stored ones.
    restore->setVisible(false);
}

void SiteSection::populateSiteInfo(const Site& site)
{
    w.txtSiteName->setText(site.siteName);
    showAddress(site);
    if (site.siteLocationCode.isEmpty())
        w.cmbLocationCode->setCurrentIndex(0);
    else
        selectOrAddItem(w.cmbLocationCode, site.siteLocationCode);
    // QComboBox emits activated() only for a user's choice, so after setting the index in code the
    // edit and delete buttons are updated by a direct call.
    locationCodeActivated(w.cmbLocationCode->currentText());
}

// Leaves the name and the location code alone, so that revertSiteInfo() restores the address,
// position and description without touching those two.
void SiteSection::showAddress(const Site& site)
{
    w.txtAddress1->setText(site.siteAddress);
    w.txtAddress2->setText(site.siteAddress2);
    w.txtCity->setText(site.siteCity);
    w.txtZipCode->setText(site.siteZipCode);
    // The country first, so that the state is looked up among its own.
    selectOrAddItem(w.cmbCountry, site.siteCountry);
    selectOrAddItem(w.cmbStateProvince, site.siteState);
    showGps(site.siteLatitude, site.siteLongitude);
    w.txtSiteDescription->setText(site.siteDescription);
}

void SiteSection::showGps(double latitude, double longitude)
{
    // Eight decimals can lose digits: 45.1234567891 shows as 45.12345679. The doubles are
    // remembered beside the text so that getSiteFromFields() can return them instead of parsing
    // the rounded text.
    shownGps = gpsText(latitude, longitude);
    shownLatitude = latitude;
    shownLongitude = longitude;
    w.txtGPS->setText(shownGps);
}

QString SiteSection::gpsText(double latitude, double longitude)
{
    // QString::number ignores the user's locale and writes a decimal point, which leaves the comma
    // free as separator; 0, 0 gives "0.00000000, 0.00000000".
    return QString::number(latitude, 'f', 8) + QStringLiteral(", ") + QString::number(longitude, 'f', 8);
}

QString SiteSection::invalidGpsTip()
{
    return tr("Invalid GPS value!\n\nFormat:\nLatitude, Longitude\n\nLatitude value should be between -90 and 90, "
              "Longitude value should be between -180 and 180");
}

ErrorCodeString SiteSection::getSiteFromFields(Site& site) const
{
    // Reset first, so that a blank name or a refused position leaves the caller a default Site. A
    // blank name counts as no site and returns before the GPS text is looked at.
    site = Site();
    const QString name = w.txtSiteName->text().trimmed();
    if (name.isEmpty())
        return ErrorCodeString();

    const QString gps = w.txtGPS->text();
    double latitude = 0.0;
    double longitude = 0.0;
    // The untouched text yields the remembered values, a blank one stays at 0, 0, and other text
    // must pass the validity check before it is parsed. Retyping the very same text also counts as
    // untouched.
    if (!shownGps.isEmpty() && gps == shownGps) {
        latitude = shownLatitude;
        longitude = shownLongitude;
    } else if (!gps.trimmed().isEmpty()) {
        if (!Site::isValidGpsString(gps))
            return ErrorCodeString(4, tr("GPS: invalid value \"%1\". Enter the latitude (-90 to 90), a comma and "
                                         "the longitude (-180 to 180).")
                                          .arg(gps));
        Site::parseGpsString(gps, latitude, longitude);
    }

    site.siteName = name;
    site.siteAddress = w.txtAddress1->text().trimmed();
    site.siteAddress2 = w.txtAddress2->text().trimmed();
    site.siteCity = w.txtCity->text().trimmed();
    site.siteState = w.cmbStateProvince->currentText();
    site.siteZipCode = w.txtZipCode->text().trimmed();
    site.siteCountry = w.cmbCountry->currentText();
    site.siteDescription = w.txtSiteDescription->text().trimmed();
    site.siteLatitude = latitude;
    site.siteLongitude = longitude;
    site.siteLocationCode = w.cmbLocationCode->currentIndex() == 0 ? QString() : w.cmbLocationCode->currentText();
    return ErrorCodeString();
}

void SiteSection::siteNameChanged(const QString& text)
{
    // The action does not exist before addNameCompletion(). The untrimmed text must match a stored
    // name exactly, including case.
    if (restore)
        restore->setVisible(siteNames.contains(text));
    const bool empty = text.trimmed().isEmpty();
    // Without a name getSiteFromFields() drops whatever the other fields hold, so they are locked
    // until one is entered.
    for (QLineEdit* field :
         {w.txtAddress1, w.txtAddress2, w.txtCity, w.txtZipCode, w.txtSiteDescription, w.txtGPS})
        field->setReadOnly(empty);
    w.cmbStateProvince->setEnabled(!empty);
    w.cmbCountry->setEnabled(!empty);
    if (editor == Editor::Charger) {
        w.cmbLocationCode->setEnabled(!empty);
        w.btnAddLocationCode->setEnabled(!empty);
        w.btnEditLocationCode->setEnabled(!empty);
        w.btnDeleteLocationCode->setEnabled(!empty);
    }
}

void SiteSection::revertSiteInfo()
{
    const Site site = db.getSite(w.txtSiteName->text().trimmed());
    // Key 0 means that no site is stored under this name; the fields then keep what the user
    // typed.
    if (site.recordKey == 0)
        return;
    showAddress(site);
}

// The former state is dropped with the old list and the new country's first state is selected; a
// caller that wants a particular state selects it afterwards, as showAddress() does.
void SiteSection::countryChanged(const QString& country)
{
    w.cmbStateProvince->clear();
    w.cmbStateProvince->addItems(getStatesOfCountry(country));
    w.cmbStateProvince->setCurrentIndex(0);
    if (editor == Editor::Charger)
        w.cmbStateProvince->setEnabled(true);
}

// Changes only the look of the field while typing; a bad position is refused in
// getSiteFromFields().
void SiteSection::gpsChanged(const QString& text)
{
    if (text.isEmpty() || Site::isValidGpsString(text))
        clearFieldMark(w.txtGPS);
    else
        markFieldInvalid(w.txtGPS, invalidGpsTip());
}

// Ends on the placeholder whatever was selected before, so a caller that wants to keep a code
// selects it again, as apply() does.
void SiteSection::reloadLocationCodes()
{
    QStringList codes = db.getAllLocationCodeLibraries();
    codes.prepend(noCode);
    w.cmbLocationCode->clear();
    w.cmbLocationCode->addItems(codes);
    w.cmbLocationCode->setCurrentIndex(0);
}

void SiteSection::locationCodeActivated(const QString& locationCode)
{
    const bool chosen = locationCode != noCode;
    w.btnEditLocationCode->setEnabled(chosen);
    w.btnDeleteLocationCode->setEnabled(chosen);
}

bool SiteSection::askLocationCode(QString& reply)
{
    const std::optional<QString> answer =
        PromptService::instance().askText(dialog, QStringLiteral("KELM"), tr("Enter new location code"));
    // No value means cancelled. An empty answer is not a cancel and is passed on for
    // LocationCodeEdits to judge.
    if (!answer)
        return false;
    reply = *answer;
    return true;
}

// A message and a change are independent, so a warning can be followed by a reload. An empty
// outcome code leaves the placeholder selected.
void SiteSection::apply(const LocationCodeEdits::Outcome& outcome)
{
    if (!outcome.message.isEmpty())
        PromptService::instance().showWarning(dialog, warningTitle(), outcome.message);
    if (!outcome.changed)
        return;
    reloadLocationCodes();
    if (!outcome.code.isEmpty())
        w.cmbLocationCode->setCurrentIndex(w.cmbLocationCode->findText(outcome.code, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void SiteSection::addLocationCode()
{
    QString reply;
    if (!askLocationCode(reply))
        return;
    apply(LocationCodeEdits(db, userName).add(reply));
}

void SiteSection::editLocationCode()
{
    const QString current = w.cmbLocationCode->currentText();
    // For a charger, siteNameChanged() enables the button from the name alone, so the placeholder
    // can be current here and must not be renamed.
    if (current.isEmpty() || current == noCode)
        return;
    QString reply;
    if (!askLocationCode(reply))
        return;
    apply(LocationCodeEdits(db, userName).rename(current, reply));
}

void SiteSection::deleteLocationCode()
{
    const QString current = w.cmbLocationCode->currentText();
    // As in editLocationCode(), the placeholder is no stored code and is never passed on for
    // deletion.
    if (current.isEmpty() || current == noCode)
        return;
    apply(LocationCodeEdits(db, userName).remove(current));
}

void SiteSection::markFieldInvalid(QLineEdit* field, const QString& tip)
{
    // This runs again for each invalid text, so the icon is added only while the field has no
    // action; otherwise icons would pile up. The tip is renewed each time.
    if (field->actions().isEmpty())
        field->addAction(QIcon(invalidIconPath), QLineEdit::TrailingPosition);
    field->setToolTip(tip);
}

void SiteSection::clearFieldMark(QWidget* field)
{
    const QList<QAction*> actions = field->actions();
    for (QAction* action : actions) {
        field->removeAction(action);
        // Actions that the field created for an icon are its children and are deleted; those owned
        // elsewhere are only detached. Deletion is deferred to the event loop, so an action still
        // emitting a signal survives the call.
        if (action->parent() == field)
            action->deleteLater();
    }
    field->setToolTip(QString());
}

void SiteSection::selectOrAddItem(QComboBox* box, const QString& text)
{
    // The match is case-sensitive: with only "Texas" in the box, "texas" is appended as a further
    // item and selected.
    int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        box->addItem(text);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}
