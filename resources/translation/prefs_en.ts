<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
    <context>
        <name>u_Preferences</name>
        <message>
            <source>Preferences</source>
            <translation>Preferences</translation>
        </message>
        <message>
            <source>General</source>
            <translation>General</translation>
        </message>
        <message>
            <source>Supported Devices</source>
            <translation>Supported Devices</translation>
        </message>
        <message>
            <source>Meter Test Boards</source>
            <translation>Meter Test Boards</translation>
        </message>
        <message>
            <source>Fennick Comparators</source>
            <translation>Fennick Comparators</translation>
        </message>
        <message>
            <source>Trennic instruments</source>
            <translation>Trennic instruments</translation>
        </message>
        <message>
            <source>Dallix testers</source>
            <translation>Dallix testers</translation>
        </message>
        <message>
            <source>Quibex</source>
            <translation>Quibex</translation>
        </message>
        <message>
            <source>Ombrel3</source>
            <translation>Ombrel3</translation>
        </message>
        <message>
            <source>Colors</source>
            <translation>Colors</translation>
        </message>
        <message>
            <source>Phase A</source>
            <translation>Phase A</translation>
        </message>
        <message>
            <source>Phase B</source>
            <translation>Phase B</translation>
        </message>
        <message>
            <source>Phase C</source>
            <translation>Phase C</translation>
        </message>
        <message>
            <source>Database</source>
            <translation>Database</translation>
        </message>
        <message>
            <source>MAKE DATABASE BACKUP</source>
            <translation>MAKE DATABASE BACKUP</translation>
        </message>
        <message>
            <source>Network Shared Database File Location</source>
            <translation>Network Shared Database File Location</translation>
        </message>
        <message>
            <source>BROWSE</source>
            <translation>BROWSE</translation>
        </message>
        <message>
            <source>Note: This is a network database in which all KELM instances can point to and share data with. Use the Sync Network Shared Database option in General dropdown to sync with this database.</source>
            <translation>Note: This is a network database in which all KELM instances can point to and share data with. Use the Sync Network Shared Database option in General dropdown to sync with this database.</translation>
        </message>
        <message>
            <source>Table Settings</source>
            <translation>Table Settings</translation>
        </message>
        <message>
            <source>Maximum number of rows per page:</source>
            <translation>Maximum number of rows per page:</translation>
        </message>
        <message>
            <source>Results</source>
            <translation>Results</translation>
        </message>
        <message>
            <source>Include Results from deleted Items:</source>
            <translation>Include Results from deleted Items:</translation>
        </message>
        <message>
            <source>Yes</source>
            <translation>Yes</translation>
        </message>
        <message>
            <source>No</source>
            <translation>No</translation>
        </message>
        <message>
            <source>Report</source>
            <translation>Report</translation>
        </message>
        <message>
            <source>% Error vs Registration</source>
            <translation>% Error vs Registration</translation>
        </message>
        <message>
            <source>Use % Error</source>
            <translation>Use % Error</translation>
        </message>
        <message>
            <source>Use Registration</source>
            <translation>Use Registration</translation>
        </message>
        <message>
            <source>Use Latest Revisions</source>
            <translation>Use Latest Revisions</translation>
        </message>
        <message>
            <source>Use Latest</source>
            <translation>Use Latest</translation>
        </message>
        <message>
            <source>Use Revision During Test</source>
            <translation>Use Revision During Test</translation>
        </message>
        <message>
            <source>Export Path</source>
            <translation>Export Path</translation>
        </message>
        <message>
            <source>Meter Test Report</source>
            <translation>Meter Test Report</translation>
        </message>
        <message>
            <source>Use ZEDRA Report Format</source>
            <translation>Use ZEDRA Report Format</translation>
        </message>
        <message>
            <source>Note: Logo will be scaled to 100 pixels tall for printing on the report</source>
            <translation>Note: Logo will be scaled to 100 pixels tall for printing on the report</translation>
        </message>
        <message>
            <source>Custom Logo for Reports</source>
            <translation>Custom Logo for Reports</translation>
        </message>
        <message>
            <source>REMOVE CUSTOM LOGO</source>
            <translation>REMOVE CUSTOM LOGO</translation>
        </message>
        <message>
            <source>BROWSE FOR CUSTOM LOGO</source>
            <translation>BROWSE FOR CUSTOM LOGO</translation>
        </message>
        <message>
            <source>   Position: </source>
            <translation>   Position: </translation>
        </message>
        <message>
            <source>Logo Top Left</source>
            <translation>Logo Top Left</translation>
        </message>
        <message>
            <source>Logo Watermark Top Left</source>
            <translation>Logo Watermark Top Left</translation>
        </message>
        <message>
            <source>Logo Top Right</source>
            <translation>Logo Top Right</translation>
        </message>
        <message>
            <source>Logo Watermark Top Right</source>
            <translation>Logo Watermark Top Right</translation>
        </message>
        <message>
            <source>Logo Center Watermark</source>
            <translation>Logo Center Watermark</translation>
        </message>
        <message>
            <source>logo Center Watermark Small</source>
            <translation>logo Center Watermark Small</translation>
        </message>
        <message>
            <source> Transparency: </source>
            <translation> Transparency: </translation>
        </message>
        <message>
            <source>User Interface</source>
            <translation>User Interface</translation>
        </message>
        <message>
            <source>Meter's Serial Number Fields' Order</source>
            <translation>Meter's Serial Number Fields' Order</translation>
        </message>
        <message>
            <source>1</source>
            <translation>1</translation>
        </message>
        <message>
            <source>Meter Serial</source>
            <translation>Meter Serial</translation>
        </message>
        <message>
            <source>Utility Serial</source>
            <translation>Utility Serial</translation>
        </message>
        <message>
            <source>Comm. Serial</source>
            <translation>Comm. Serial</translation>
        </message>
        <message>
            <source>2</source>
            <translation>2</translation>
        </message>
        <message>
            <source>3</source>
            <translation>3</translation>
        </message>
        <message>
            <source>Vorel Testing/Meter Info View</source>
            <translation>Vorel Testing/Meter Info View</translation>
        </message>
        <message>
            <source>Minimal view (default)</source>
            <translation>Minimal view (default)</translation>
        </message>
        <message>
            <source>Complete view</source>
            <translation>Complete view</translation>
        </message>
        <message>
            <source>Meter Info search basis:</source>
            <translation>Meter Info search basis:</translation>
        </message>
        <message>
            <source>Use top Meter SN</source>
            <translation>Use top Meter SN</translation>
        </message>
        <message>
            <source>Complete view preview</source>
            <translation>Complete view preview</translation>
        </message>
        <message>
            <source>Meter Serial:</source>
            <translation>Meter Serial:</translation>
        </message>
        <message>
            <source>Utility Serial:</source>
            <translation>Utility Serial:</translation>
        </message>
        <message>
            <source>Comm. Serial:</source>
            <translation>Comm. Serial:</translation>
        </message>
        <message>
            <source>Minimal view preview</source>
            <translation>Minimal view preview</translation>
        </message>
        <message>
            <source>Others</source>
            <translation>Others</translation>
        </message>
        <message>
            <source>DAT File Export Location/Division</source>
            <translation>DAT File Export Location/Division</translation>
        </message>
        <message>
            <source>Nomenclature</source>
            <translation>Nomenclature</translation>
        </message>
        <message>
            <source>Comm Serial</source>
            <translation>Comm Serial</translation>
        </message>
        <message>
            <source>Site</source>
            <translation>Site</translation>
        </message>
        <message>
            <source>Site Name</source>
            <translation>Site Name</translation>
        </message>
        <message>
            <source>Location Code</source>
            <translation>Location Code</translation>
        </message>
        <message>
            <source>Fields Options</source>
            <translation>Fields Options</translation>
        </message>
        <message>
            <source>HLN Code</source>
            <translation>HLN Code</translation>
        </message>
        <message>
            <source>Use Hln Codes</source>
            <translation>Use Hln Codes</translation>
        </message>
        <message>
            <source>Add to Manual Screen</source>
            <translation>Add to Manual Screen</translation>
        </message>
        <message>
            <source>PopUp</source>
            <translation>PopUp</translation>
        </message>
        <message>
            <source>Language</source>
            <translation>Language</translation>
        </message>
        <message>
            <source>CANCEL</source>
            <translation>CANCEL</translation>
        </message>
        <message>
            <source>SAVE</source>
            <translation>SAVE</translation>
        </message>
        <message>
            <source>No Image Selected</source>
            <translation>No Image Selected</translation>
        </message>
        <message>
            <source>Internal Error</source>
            <translation>Internal Error</translation>
        </message>
        <message>
            <source>Select Network Shared Database Location</source>
            <translation>Select Network Shared Database Location</translation>
        </message>
        <message>
            <source>Select Export Path</source>
            <translation>Select Export Path</translation>
        </message>
        <message>
            <source>Select DAT File Export Path</source>
            <translation>Select DAT File Export Path</translation>
        </message>
        <message>
            <source>Select Company Logo image file</source>
            <translation>Select Company Logo image file</translation>
        </message>
        <message>
            <source>Image Files (*.png *.jpg *.bmp)</source>
            <translation>Image Files (*.png *.jpg *.bmp)</translation>
        </message>
        <message>
            <source>Error: Text is too long</source>
            <translation>Error: Text is too long</translation>
        </message>
        <message>
            <source>Station</source>
            <translation>Station</translation>
        </message>
        <message>
            <source>Failed to save user preferences</source>
            <translation>Failed to save user preferences</translation>
        </message>
        <message>
            <source>DB Backup Location</source>
            <translation>DB Backup Location</translation>
        </message>
        <message>
            <source>Could not find DB file in '%1'. Aborting operation</source>
            <translation>Could not find DB file in '%1'. Aborting operation</translation>
        </message>
        <message>
            <source>Database successfully backed up to
'%1'</source>
            <translation>Database successfully backed up to
'%1'</translation>
        </message>
        <message>
            <source>Failed to backup Database. 
Error: </source>
            <translation>Failed to backup Database. 
Error: </translation>
        </message>
        <message>
            <source>The new Network Database File path that was provided does not exist</source>
            <translation>The new Network Database File path that was provided does not exist</translation>
        </message>
        <message>
            <source>The new Export path that was provided does not exist</source>
            <translation>The new Export path that was provided does not exist</translation>
        </message>
    </context>
    <context>
        <name>u_MainWindow</name>
        <message>
            <source>Failed to save preferences</source>
            <translation>Failed to save preferences</translation>
        </message>
    </context>
</TS>
