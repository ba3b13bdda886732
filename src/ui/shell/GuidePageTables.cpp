/*
 * Holds the page lists of three picture guides, each pairing a resource path with a translated
 * instruction. Each function owns a separate static list, which a lambda fills on the first call;
 * later calls return the same list. Translators must therefore be installed before that first
 * call, since a later language change does not reach pages already built. The order of the append
 * calls is the order of the pages, whatever numbers the picture names carry. Where one instruction
 * needs two pictures, the second page copies the text of the page before it.
 */
#include "ui/shell/GuidePageTables.h"

#include <QObject>

// The language guarantees that the lambda runs once, even when two threads make the first call
// together. The list has 35 pages: 21 set up fixed addresses on both sides, at indexes 0 to 20,
// and 14 cover the scan, at indexes 21 to 34.
const QVector<GuidePageTables::Page>& GuidePageTables::deviceScan()
{
    static const QVector<Page> pages = [] {
        // The ":/" prefix points into Qt's resource system. Just the path is stored here and no
        // picture is loaded, so a misspelt name goes unnoticed until the page is shown.
        const QString dir = QStringLiteral(":/resources/guide/deviceScan/");
        QVector<Page> p;
        // The PC's side: a fixed address on the instruments' subnet with NetworkManager.
        p.append({dir + QStringLiteral("staticIp-001.png"),
                   QObject::tr("On the PC, click the system menu at the top right of the screen")});
        p.append({dir + QStringLiteral("staticIp-002.png"),
                   QObject::tr("Click \"Settings\" to open the system settings")});
        p.append({dir + QStringLiteral("staticIp-003.png"),
                   QObject::tr("Click \"Network\" in the list on the left to open NetworkManager's settings")});
        p.append({dir + QStringLiteral("staticIp-004.png"),
                   QObject::tr("The \"Wired\" section lists the PC's ethernet connections")});
        // This has to come before the device is plugged in: two pages later the user must
        // recognise the connection that was added, by comparing with this list.
        p.append({dir + QStringLiteral("staticIp-005.png"),
                   QObject::tr("Take note of the connections listed in this window")});
        p.append({dir + QStringLiteral("staticIp-006.png"),
                   QObject::tr("Turn on the ORVANE device and connect it to the PC via ethernet cable")});
        p.append({dir + QStringLiteral("staticIp-007.png"),
                   QObject::tr("Under \"Wired\", a new connection is added for the ethernet port of the ORVANE device (it may show \"Connecting\")")});
        // "That new connection" refers to the previous page's text, so these two pages must stay
        // together.
        p.append({dir + QStringLiteral("staticIp-008.png"),
                   QObject::tr("Click the gear button at the right of that new connection to open its settings")});
        p.append({dir + QStringLiteral("staticIp-009.png"),
                   QObject::tr("Click the \"IPv4\" tab")});
        p.append({dir + QStringLiteral("staticIp-010.png"),
                   QObject::tr("Set \"IPv4 Method\" to \"Manual\"")});
        // The PC gets host number 100 and the device gets 201 further down. With this netmask the
        // first three numbers must match and the last must differ, so change both pages together.
        p.append({dir + QStringLiteral("staticIp-011.png"),
                   QObject::tr("Under \"Addresses\", enter \"192.168.0.100\" as Address and \"255.255.255.0\" as Netmask, and leave Gateway empty")});
        // The braces are evaluated before append() runs, so last() is still the page for picture
        // 011 and its text is copied. A page inserted between the two would silently change this
        // one's text. The list must not be empty here.
        p.append({dir + QStringLiteral("staticIp-012.png"), p.last().text});
        p.append({dir + QStringLiteral("staticIp-013.png"),
                   QObject::tr("Click \"Apply\" to keep the fixed address")});
        p.append({dir + QStringLiteral("staticIp-014.png"),
                   QObject::tr("Turn the connection off and on again with its switch so that the fixed address is used, then close Settings")});
        // From here up to picture 021 the steps are carried out on the instrument's own screen, no
        // longer on the PC.
        p.append({dir + QStringLiteral("staticIp-015.png"),
                   QObject::tr("On the ORVANE device, press \"Preferences\"")});
        p.append({dir + QStringLiteral("staticIp-016.png"),
                   QObject::tr("Press \"General\"")});
        p.append({dir + QStringLiteral("staticIp-017.png"),
                   QObject::tr("Press \"Network\"")});
        p.append({dir + QStringLiteral("staticIp-018.png"),
                   QObject::tr("Set the IP configuration to \"STATIC\"")});
        // Picture 019 repeats the instruction of 018, so a new wording or translation there
        // applies to both.
        p.append({dir + QStringLiteral("staticIp-019.png"), p.last().text});
        // Must lie in the subnet given to the PC above, with a different last number, or the two
        // cannot reach each other directly.
        p.append({dir + QStringLiteral("staticIp-020.png"),
                   QObject::tr("Enter \"192.168.0.201\" in the field")});
        p.append({dir + QStringLiteral("staticIp-021.png"),
                   QObject::tr("Click \"APPLY\" to apply changes")});
        // The network part ends and the steps in the program begin; the picture numbers restart at
        // 001, while the list index goes on at 21.
        p.append({dir + QStringLiteral("deviceScan-001.png"),
                   QObject::tr("In the main menu, select \"Preferences\" under \"Edit\" to open the User Preferences popup")});
        p.append({dir + QStringLiteral("deviceScan-002.png"), p.last().text});
        p.append({dir + QStringLiteral("deviceScan-003.png"),
                   QObject::tr("In the User Preferences popup, in the \"General\" tab, select the devices to be included in the device scan then click \"Save\" to close and apply the changes")});
        // Shows the same long instruction with a second picture; rewording the entry above is
        // enough.
        p.append({dir + QStringLiteral("deviceScan-004.png"), p.last().text});
        p.append({dir + QStringLiteral("deviceScan-005.png"),
                   QObject::tr("In Devices page, click the \"Scan For Devices\" button to open \"Scan For Device\" popup which shows the list of subnets or IP addresses to be scanned")});
        p.append({dir + QStringLiteral("deviceScan-006.png"), p.last().text});
        p.append({dir + QStringLiteral("deviceScan-007.png"),
                   QObject::tr("Click \"Add Subnet\" and an \"Add Subnet to scan\" popup will open")});
        p.append({dir + QStringLiteral("deviceScan-008.png"), p.last().text});
        // The subnet is the address without its last number. The address entered on the device
        // earlier ends in 201, the example here in 1, and both give the same subnet.
        p.append({dir + QStringLiteral("deviceScan-009.png"),
                   QObject::tr("Enter the ORVANE device's subnet into the field. If the ORVANE device's IP Address is 192.168.0.1, then the subnet would be 192.168.0")});
        p.append({dir + QStringLiteral("deviceScan-010.png"),
                   QObject::tr("Click \"Add\" to add it to the list of subnets to be scanned")});
        p.append({dir + QStringLiteral("deviceScan-011.png"),
                   QObject::tr("The list of subnets will be updated to show the recently added ORVANE device's subnet")});
        p.append({dir + QStringLiteral("deviceScan-012.png"),
                   QObject::tr("Click \"Scan Subnets\" to start scanning for the subnets in the list")});
        p.append({dir + QStringLiteral("deviceScan-013.png"),
                   QObject::tr("All supported devices specified in the list of Ip addresses or subnets would come up on the Devices page when KELM is done scanning")});
        // The last page, index 34, shares its text with index 33. A page added after it becomes
        // the one on which the guide ends.
        p.append({dir + QStringLiteral("deviceScan-014.png"), p.last().text});
        return p;
    }();
    return pages;
}

// Built once like the device scan list, but with 23 pages that each have their own text. Picture
// number n stands at index n - 1, so bulkTest-023 is at index 22.
const QVector<GuidePageTables::Page>& GuidePageTables::bulkMeterTesting()
{
    static const QVector<Page> pages = [] {
        const QString dir = QStringLiteral(":/resources/guide/bulkTesting/");
        QVector<Page> p;
        p.append({dir + QStringLiteral("bulkTest-001.png"),
                   QObject::tr("In the devices page, right click on the device you wish to add to Bulk Testing")});
        p.append({dir + QStringLiteral("bulkTest-002.png"),
                   QObject::tr("Select \"Add to Bulk Meter Testing\"")});
        // The scene moves from the devices page to the bulk test page, where the steps stay until
        // the results are looked up.
        p.append({dir + QStringLiteral("bulkTest-003.png"),
                   QObject::tr("KELM will navigate to Bulk Test page. Click \"Add / Remove Sockets\" add more sockets to the socket setup")});
        p.append({dir + QStringLiteral("bulkTest-004.png"),
                   QObject::tr("All scanned devices which are accuracy capable will be shown in this list. Mark the socket as checked to include a socket to the setup")});
        p.append({dir + QStringLiteral("bulkTest-005.png"),
                   QObject::tr("Click \"Done\" to apply the changes")});
        // Parameters come before every step that drives the meter: voltage, pulse alignment and
        // the sequence itself follow on later pages.
        p.append({dir + QStringLiteral("bulkTest-006.png"),
                   QObject::tr("Before starting a test, doing a Meter drive or pulse align, make sure to set the correct meter parameters for all sockets in the setup")});
        p.append({dir + QStringLiteral("bulkTest-007.png"),
                   QObject::tr("To do this, click \"Edit Meter Parameters\"")});
        p.append({dir + QStringLiteral("bulkTest-008.png"),
                   QObject::tr("Set the Meter parameters and sequences to run for the current setup")});
        p.append({dir + QStringLiteral("bulkTest-009.png"),
                   QObject::tr("Click \"Confirm\" to apply the changes")});
        p.append({dir + QStringLiteral("bulkTest-010.png"),
                   QObject::tr("Click \"Voltage On\" to turn voltage on")});
        p.append({dir + QStringLiteral("bulkTest-011.png"),
                   QObject::tr("Click \"Voltage Off\" to turn voltage off")});
        // Pulse alignment is a mode with its own exit, so this page and the next form a pair, as
        // the two voltage pages before them do.
        p.append({dir + QStringLiteral("bulkTest-012.png"),
                   QObject::tr("Click \"Pulse Align\" to go to pulse align mode")});
        p.append({dir + QStringLiteral("bulkTest-013.png"),
                   QObject::tr("Click \"Pulse Align Off\" to exit pulse align mode. Click \"Voltage Off\" to turn voltage off")});
        // The serial number must be entered before the start button is explained, because the
        // sequence cannot run without it.
        p.append({dir + QStringLiteral("bulkTest-014.png"),
                   QObject::tr("To run a sequence, a meter's serial # is required. Enter the meter's serial # in the meter serial field")});
        p.append({dir + QStringLiteral("bulkTest-015.png"),
                   QObject::tr("\"Start Test\" button will turn to green if the unit is ready to test. Click \"Start Test\" to run the sequence appropriate for the socket")});
        // One button serves for both start and stop, so its caption depends on the current
        // operation mode.
        p.append({dir + QStringLiteral("bulkTest-016.png"),
                   QObject::tr("From \"Idle\" the operation mode will become \"Sequence\" and \"Start Test\" button will become a red \"Stop Test\" button")});
        p.append({dir + QStringLiteral("bulkTest-017.png"),
                   QObject::tr("If the sequence test has finished successfully, the test results will be saved automatically in the Vorel device.")});
        // The test is over here; the remaining pages find its result in the database, open it and
        // export it.
        p.append({dir + QStringLiteral("bulkTest-018.png"),
                   QObject::tr("To view the results, navigate to the Database page by expanding Database and clicking \"Items\"")});
        p.append({dir + QStringLiteral("bulkTest-019.png"),
                   QObject::tr("Type the meter serial of the meter that we just tested into the search box to filter the displayed meters")});
        p.append({dir + QStringLiteral("bulkTest-020.png"),
                   QObject::tr("Select the meter we just tested and right-click anywhere on its row")});
        p.append({dir + QStringLiteral("bulkTest-021.png"),
                   QObject::tr("Select \"View Results\" and KELM will navigate to the Test Results page showing the results of that meter")});
        // The topmost row is named because a meter tested before has several results in this list.
        p.append({dir + QStringLiteral("bulkTest-022.png"),
                   QObject::tr("Select the most recent test result (topmost) and double-click anywhere on its row to view the test results")});
        p.append({dir + QStringLiteral("bulkTest-023.png"),
                   QObject::tr("The results may be exported to a pdf report by clicking \"Export to PDF\" or to a csv file by clicking \"Export to CSV\"")});
        return p;
    }();
    return pages;
}

// Has 19 pages. The picture numbers start at 000 here, so number and list index are equal:
// importCsv-018 is at index 18.
const QVector<GuidePageTables::Page>& GuidePageTables::importCsv()
{
    static const QVector<Page> pages = [] {
        const QString dir = QStringLiteral(":/resources/guide/importCsv/");
        QVector<Page> p;
        p.append({dir + QStringLiteral("importCsv-000.png"),
                   QObject::tr("Select the type of item to be imported")});
        // The item type chosen here is the example for the whole guide; the last page refers to it
        // again, so change both together.
        p.append({dir + QStringLiteral("importCsv-001.png"),
                   QObject::tr("In this example, we are going to import Meter Sites. Select \"MeterSites\" in the dropdown.")});
        p.append({dir + QStringLiteral("importCsv-002.png"),
                   QObject::tr("Click \"Generate CSV template\"")});
        // The check box decides which headers the template gets, and the next page shows the list
        // that results.
        p.append({dir + QStringLiteral("importCsv-003.png"),
                   QObject::tr("To generate a template which contains only the required headers, leave \"Full CSV headers\" unchecked. Otherwise, check \"Full CSV headers\".")});
        p.append({dir + QStringLiteral("importCsv-004.png"),
                   QObject::tr("The list of headers will be updated. Click \"Create Template\" to continue.")});
        p.append({dir + QStringLiteral("importCsv-005.png"),
                   QObject::tr("Enter a filename for the CSV template.")});
        p.append({dir + QStringLiteral("importCsv-006.png"),
                   QObject::tr("Click \"Save\" to proceed. A popup will be displayed to confirm that the template has been created.")});
        p.append({dir + QStringLiteral("importCsv-007.png"),
                   QObject::tr("Click \"Ok\" to close the popup.")});
        // This page and the next happen outside the program, in whatever application opens CSV
        // files.
        p.append({dir + QStringLiteral("importCsv-008.png"),
                   QObject::tr("You may now navigate to your file and open it.")});
        p.append({dir + QStringLiteral("importCsv-009.png"),
                   QObject::tr("Fill the file with values, save and close.")});
        // Back in the program, the template filled in above becomes the input of the import.
        p.append({dir + QStringLiteral("importCsv-010.png"),
                   QObject::tr("Go back to Kelmworks and click \"Select File...\" to start the import process.")});
        p.append({dir + QStringLiteral("importCsv-011.png"),
                   QObject::tr("Navigate to your CSV file and select it.")});
        p.append({dir + QStringLiteral("importCsv-012.png"),
                   QObject::tr("Click \"Open\" to confirm.")});
        p.append({dir + QStringLiteral("importCsv-013.png"),
                   QObject::tr("A summarized view of the items that is about to be imported would be displayed on the table.")});
        // Until this step the rows are just a preview in the table; saving is a separate action.
        p.append({dir + QStringLiteral("importCsv-014.png"),
                   QObject::tr("Click \"Save Imported Items to Database\" to continue.")});
        // Warns that an import can change existing records: a row with a known ID or serial may
        // update that record.
        p.append({dir + QStringLiteral("importCsv-015.png"),
                   QObject::tr("A popup will be displayed to notify that existing records with same ID/serial may be updated.Click \"Yes\" to proceed.")});
        p.append({dir + QStringLiteral("importCsv-016.png"),
                   QObject::tr("A popup will be displayed to notify that the records has been saved to the database. Click \"OK\" to close the popup.")});
        p.append({dir + QStringLiteral("importCsv-017.png"),
                   QObject::tr("To check our imported items, click \"Items\" on the side bar to navigate to Items page.")});
        p.append({dir + QStringLiteral("importCsv-018.png"),
                   QObject::tr("The imported items would be listed in the table. You may need to select the Item type. In this example, \"Meter Sites\" is selected.")});
        return p;
    }();
    return pages;
}
