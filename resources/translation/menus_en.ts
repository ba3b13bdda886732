<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>u_MainWindow</name>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Management</source>
        <translation>Management</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Developer</source>
        <translation>Developer</translation>
    </message>
    <message>
        <source>Migrate ZEDRA data</source>
        <translation>Migrate ZEDRA data</translation>
    </message>
    <message>
        <source>Sync With Network Drive Database</source>
        <translation>Sync With Network Drive Database</translation>
    </message>
    <message>
        <source>Remote Control</source>
        <translation>Remote Control</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Vorel - Standards Validation</source>
        <translation>Vorel - Standards Validation</translation>
    </message>
    <message>
        <source>Vorel - RD Calibration</source>
        <translation>Vorel - RD Calibration</translation>
    </message>
    <message>
        <source>CAT. 7281 - Fluke Calibration</source>
        <translation>CAT. 7281 - Fluke Calibration</translation>
    </message>
    <message>
        <source>EVSE - AC Calibration</source>
        <translation>EVSE - AC Calibration</translation>
    </message>
    <message>
        <source>EVSE - AC Validation</source>
        <translation>EVSE - AC Validation</translation>
    </message>
    <message>
        <source>EVSE - DC Calibration</source>
        <translation>EVSE - DC Calibration</translation>
    </message>
    <message>
        <source>Custom Query</source>
        <translation>Custom Query</translation>
    </message>
    <message>
        <source>Custom Exports</source>
        <translation>Custom Exports</translation>
    </message>
    <message>
        <source>Harmonics Builder</source>
        <translation>Harmonics Builder</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>Tags</translation>
    </message>
    <message>
        <source>Contact Us</source>
        <translation>Contact Us</translation>
    </message>
    <message>
        <source>User Manual</source>
        <translation>User Manual</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Developer Console</source>
        <translation>Developer Console</translation>
    </message>
    <message>
        <source>Trennic</source>
        <translation>Trennic</translation>
    </message>
    <message>
        <source>Dallix</source>
        <translation>Dallix</translation>
    </message>
    <message>
        <source>Fennick Comparators</source>
        <translation>Fennick Comparators</translation>
    </message>
    <message>
        <source>Meter Test Boards</source>
        <translation>Meter Test Boards</translation>
    </message>
    <message>
        <source>Quibex Q9</source>
        <translation>Quibex Q9</translation>
    </message>
    <message>
        <source>SVT-6100QB</source>
        <translation>SVT-6100QB</translation>
    </message>
    <message>
        <source>Network Share Sync Error</source>
        <translation>Network Share Sync Error</translation>
    </message>
    <message>
        <source>Network Share Sync already in progress.</source>
        <translation>Network Share Sync already in progress.</translation>
    </message>
    <message>
        <source>No Network Shared Database to sync to.  Configure this instance of KELM to connect to your Network Shared Database or create one by going to the General-&gt;Preferences tab.</source>
        <translation>No Network Shared Database to sync to.  Configure this instance of KELM to connect to your Network Shared Database or create one by going to the General-&gt;Preferences tab.</translation>
    </message>
    <message>
        <source>Network Shared Database Sync</source>
        <translation>Network Shared Database Sync</translation>
    </message>
    <message>
        <source>KELM is currently syncing with the Network Database, please do not close the application at this time to prevent risk of lost data.</source>
        <translation>KELM is currently syncing with the Network Database, please do not close the application at this time to prevent risk of lost data.</translation>
    </message>
    <message>
        <source>Select ZEDRA database file</source>
        <translation>Select ZEDRA database file</translation>
    </message>
    <message>
        <source>sqlite database files (*.db)</source>
        <translation>sqlite database files (*.db)</translation>
    </message>
    <message>
        <source>ZEDRA data migration error</source>
        <translation>ZEDRA data migration error</translation>
    </message>
    <message>
        <source>Meters with the same serials might be overwritten. Continue?</source>
        <translation>Meters with the same serials might be overwritten. Continue?</translation>
    </message>
    <message>
        <source>ZEDRA data migration</source>
        <translation>ZEDRA data migration</translation>
    </message>
    <message>
        <source>KELM is currently migrating ZEDRA data, please do not close the application at this time to prevent risk of lost data.</source>
        <translation>KELM is currently migrating ZEDRA data, please do not close the application at this time to prevent risk of lost data.</translation>
    </message>
    <message>
        <source>KELM has successfully migrated all valid ZEDRA data. ZEDRA may now be uninstalled or deleted from the system</source>
        <translation>KELM has successfully migrated all valid ZEDRA data. ZEDRA may now be uninstalled or deleted from the system</translation>
    </message>
    <message>
        <source>Kelmremote does not exist.</source>
        <translation>Kelmremote does not exist.</translation>
    </message>
    <message>
        <source>Please contact support.</source>
        <translation>Please contact support.</translation>
    </message>
    <message>
        <source>Kelmremote Launch Failed</source>
        <translation>Kelmremote Launch Failed</translation>
    </message>
    <message>
        <source>Failed to start Kelmremote.</source>
        <translation>Failed to start Kelmremote.</translation>
    </message>
</context>
<context>
    <name>u_About</name>
    <message>
        <source>About KELM</source>
        <translation>About KELM</translation>
    </message>
    <message>
        <source> License Agreement </source>
        <translation> License Agreement </translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Embedded Software Versions:</source>
        <translation>Embedded Software Versions:</translation>
    </message>
    <message>
        <source>Vorel:</source>
        <translation>Vorel:</translation>
    </message>
    <message>
        <source>Trennic:</source>
        <translation>Trennic:</translation>
    </message>
    <message>
        <source>Dallix:</source>
        <translation>Dallix:</translation>
    </message>
    <message>
        <source>Fennick:</source>
        <translation>Fennick:</translation>
    </message>
    <message>
        <source>SVT-6kQB:</source>
        <translation>SVT-6kQB:</translation>
    </message>
    <message>
        <source>Quibex:</source>
        <translation>Quibex:</translation>
    </message>
    <message>
        <source>DB Schema Version:</source>
        <translation>DB Schema Version:</translation>
    </message>
</context>
<context>
    <name>u_Eula</name>
    <message>
        <source>Kelmworks End-User License Agreement</source>
        <translation>Kelmworks End-User License Agreement</translation>
    </message>
</context>
<context>
    <name>u_ContactUs</name>
    <message>
        <source>Contact Us</source>
        <translation>Contact Us</translation>
    </message>
    <message>
        <source>+1 555 0100</source>
        <translation>+1 555 0100</translation>
    </message>
    <message>
        <source>support@example.com</source>
        <translation>support@example.com</translation>
    </message>
    <message>
        <source>100 Example Street, Sampletown, ON A1A 1A1</source>
        <translation>100 Example Street, Sampletown, ON A1A 1A1</translation>
    </message>
</context>
</TS>
