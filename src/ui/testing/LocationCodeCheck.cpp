/*
 * Compares a location code with the board's code and with the site codes reached through the
 * meters under test. compare() only reports, while the two choose methods settle the code for a
 * sequence start and may open a box. They run in order: chooseAgainstDevice() returns a Choice,
 * and chooseAgainstSites() acts on it only if it may proceed, is armed and still differs from the
 * board. Database access goes through the functions in Lookup, so the rules themselves do not
 * depend on a database handle.
 */
#include "ui/testing/LocationCodeCheck.h"

#include "database/DatabaseHandle.h"
#include "ui/database/GivenAnswers.h"
#include "ui/shell/PromptService.h"

#include <QDebug>

// The functions keep a pointer to `db`, so the handle must outlive the Lookup and every copy of
// it.
LocationCodeCheck::Lookup LocationCodeCheck::fromDatabase(DatabaseHandle& db)
{
    DatabaseHandle* handle = &db;
    Lookup lookup;
    lookup.stationIdOf = [handle](const QString& serial) { return handle->getMeterStationIdByMeterSerial(serial); };
    lookup.station = [handle](const QString& id) { return handle->getMeterStation(id, false); };
    lookup.site = [handle](const QString& name) { return handle->getSite(name); };
    return lookup;
}

// Follows each meter from serial to station to site and stops at the first conflict, leaving later
// meters unread. For "AB12" with site codes "ab12" and then "CD34", the first meter agrees and the
// second is returned. A site without a code is no conflict.
LocationCodeCheck::SiteConflict LocationCodeCheck::firstSiteConflict(const QString& code, const QVector<Meter>& meters,
                                                                     const Lookup& lookup)
{
    const QString wanted = code.trimmed().toUpper();
    for (const Meter& meter : meters) {
        const QString serial = meter.meterSerial.trimmed();
        if (serial.isEmpty())
            continue;
        const QString stationId = lookup.stationIdOf(serial).trimmed();
        if (stationId.isEmpty())
            continue;
        const MeterStation station = lookup.station(stationId);
        if (station.recordKey == 0)
            continue;
        const Site site = lookup.site(station.site.siteName);
        if (site.recordKey == 0)
            continue;
        // Only the comparison is upper-cased; the conflict reports the site code trimmed but in
        // its stored case, and that form may end up in the field.
        const QString siteCode = site.siteLocationCode.trimmed();
        if (siteCode.isEmpty() || siteCode.toUpper() == wanted)
            continue;
        SiteConflict conflict;
        conflict.found = true;
        conflict.meterSerial = serial;
        conflict.stationId = stationId;
        conflict.siteCode = siteCode;
        conflict.siteName = site.siteName;
        return conflict;
    }
    return SiteConflict();
}

// An empty code on either side counts as no mismatch. Case matters against the board: "ab1" and
// "AB1" differ here, although they would agree as site codes.
LocationCodeCheck::Comparison LocationCodeCheck::compare(const QString& typed, const QString& deviceCode,
                                                         const MeterList& meterList, const Lookup& lookup)
{
    const QString entered = typed.trimmed();
    const QString device = deviceCode.trimmed();
    Comparison result;
    if (entered.isEmpty() || device.isEmpty() || entered == device)
        return result;
    result.deviceMismatch = true;
    QVector<Meter> meters;
    // If the meter list cannot be made, the sites are skipped and the board mismatch is still
    // reported.
    const SiteConflict conflict = meterList(meters) ? firstSiteConflict(entered, meters, lookup) : SiteConflict();
    // A site conflict replaces the tooltip text, but `deviceMismatch` stays set beside
    // `dbMismatch`.
    if (conflict.found) {
        result.dbMismatch = true;
        result.tooltip = tr("Location Code does not match DB Site Location                          .\nDB: ")
                         + conflict.siteCode + QStringLiteral("\nStation: ") + conflict.stationId
                         + QStringLiteral("\nSite: ") + conflict.siteName + QStringLiteral("\n");
        return result;
    }
    result.tooltip = tr("Location Code does not match connected device                          .\nEntered: ") + entered
                     + QStringLiteral("\nDevice:  ") + device + QStringLiteral("\n\n");
    return result;
}

// With "A1" in the field and "B2" on the board, silent mode keeps "A1", and so does "Use Seq" in
// the box; "Use Device" switches to "B2" and asks for the field to be updated. When the board has
// no code, the field's code is taken without a question.
LocationCodeCheck::Choice LocationCodeCheck::chooseAgainstDevice(const QString& fieldText, const QString& deviceCode,
                                                                 bool askInBox, QWidget* parent,
                                                                 GivenAnswers* answers)
{
    const QString device = deviceCode.trimmed();
    Choice choice;
    choice.code = fieldText.trimmed();
    if (choice.code.isEmpty() && !device.isEmpty()) {
        choice.code = device;
        choice.showInField = true;
    } else if (!choice.code.isEmpty() && !device.isEmpty() && choice.code != device) {
        // Stays armed even if the user then takes the board's code; chooseAgainstSites() leaves
        // early in that case because the codes are equal.
        choice.siteCheckArmed = true;
        if (!askInBox) {
            qInfo().noquote() << "[StartSeq] UI/device loc mismatch (silent mode)";
        } else {
            PromptQuestion question = PromptQuestion::yesNo(
                tr("Loc ID popup"),
                tr("The current Loc. Code : %1 does not match\nthe device Loc. Code : %2.\n\nChoose which one to use.")
                    .arg(choice.code, device),
                tr("Use Seq"), tr("Use Device"));
            question.warningIcon = true;
            // Escape and closing the box choose the board's code.
            const auto asked = [&] { return PromptService::instance().ask(question, parent).accepted; };
            if (!(answers ? answers->ask(QStringLiteral("device code"), question.text, asked) : asked())) {
                choice.code = device;
                choice.showInField = true;
            }
        }
    }
    // Reached only when field and board are both empty, as every other path leaves a code.
    // `proceed` is still false, which stops the start.
    if (choice.code.isEmpty()) {
        PromptService::instance().showWarning(parent, tr("Start Seq"), tr("Loc. Code is empty."));
        return choice;
    }
    choice.proceed = true;
    return choice;
}

// Returns the earlier choice with at most the code, the field flag or `proceed` changed. Finding
// no conflict is not an error: the start goes on with the code already chosen.
LocationCodeCheck::Choice LocationCodeCheck::chooseAgainstSites(const Choice& chosen, const QString& deviceCode,
                                                                bool askInBox, const QVector<Meter>& meters,
                                                                const Lookup& lookup, QWidget* parent,
                                                                GivenAnswers* answers)
{
    Choice choice = chosen;
    // Cleared so that a set flag on return means this step changed the code. The caller has to act
    // on the flag of the first choice before it is lost here.
    choice.showInField = false;
    const QString device = deviceCode.trimmed();
    if (!choice.proceed || !choice.siteCheckArmed || device.isEmpty() || choice.code == device)
        return choice;
    const SiteConflict conflict = firstSiteConflict(choice.code, meters, lookup);
    if (!conflict.found)
        return choice;
    // Silent mode only logs the conflict; the code is kept and the start goes on.
    if (!askInBox) {
        qInfo().noquote() << "[LocCheck] DB mismatch (silent)" << conflict.meterSerial << conflict.siteCode;
        return choice;
    }
    const QString text = tr("Selected Loc. Code: %1\nDB Site Location Code: %2\n\nMeter: %3\nStation: %4\nSite: %5\n")
                             .arg(choice.code, conflict.siteCode, conflict.meterSerial, conflict.stationId,
                                  conflict.siteName);
    const auto asked = [&] {
        return PromptService::instance().askThreeWay(parent, tr("DB Loc Code mismatch"), text,
                                                     tr("Use DB Site Location"), tr("Keep Current"), tr("Cancel"));
    };
    // Only the first answer changes the code. Cancel leaves the code as it is and clears
    // `proceed`.
    switch (answers ? answers->ask(QStringLiteral("site code"), text, asked) : asked()) {
    case PromptService::ThreeWayChoice::Yes:
        choice.code = conflict.siteCode;
        choice.showInField = true;
        break;
    case PromptService::ThreeWayChoice::Alternative:
        break;
    case PromptService::ThreeWayChoice::Cancel:
        choice.proceed = false;
        break;
    }
    return choice;
}
