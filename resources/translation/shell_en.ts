<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>u_MainWindow</name>
    <message>
        <source>Kelmworks</source>
        <translation>Kelmworks</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>Database</source>
        <translation>Database</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>Items</translation>
    </message>
    <message>
        <source>Sequences</source>
        <translation>Sequences</translation>
    </message>
    <message>
        <source>Test Results</source>
        <translation>Test Results</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Vorel Testing</source>
        <translation>Vorel Testing</translation>
    </message>
    <message>
        <source>Bulk Test</source>
        <translation>Bulk Test</translation>
    </message>
    <message>
        <source>Manual Test</source>
        <translation>Manual Test</translation>
    </message>
    <message>
        <source>Fennick Testing</source>
        <translation>Fennick Testing</translation>
    </message>
    <message>
        <source>Fennick XA Testing</source>
        <translation>Fennick XA Testing</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Unsupported Screen Resolution</source>
        <translation>Unsupported Screen Resolution</translation>
    </message>
    <message>
        <source>The minimum supported resolution is 1024 x 768, running on resolutions below this will cause unexpected behavior</source>
        <translation>The minimum supported resolution is 1024 x 768, running on resolutions below this will cause unexpected behavior</translation>
    </message>
    <message>
        <source>INFO</source>
        <translation>INFO</translation>
    </message>
    <message>
        <source>No implementation yet for [%1] page/widget!</source>
        <translation>No implementation yet for [%1] page/widget!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Failed to set the user name with message: </source>
        <translation>Failed to set the user name with message: </translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>A device update is in progress.  Closing the application during an update may harm the device and make it unbootable.  Are you sure you want to close Kelmworks?</source>
        <translation>A device update is in progress.  Closing the application during an update may harm the device and make it unbootable.  Are you sure you want to close Kelmworks?</translation>
    </message>
    <message>
        <source>A device database sync is in progress.  Closing the application will not complete the database sync.  Are you sure you want to close Kelmworks?</source>
        <translation>A device database sync is in progress.  Closing the application will not complete the database sync.  Are you sure you want to close Kelmworks?</translation>
    </message>
    <message>
        <source>A calibration or validation is in progress.  Closing the application will stop it.  Are you sure you want to close Kelmworks?</source>
        <translation>A calibration or validation is in progress.  Closing the application will stop it.  Are you sure you want to close Kelmworks?</translation>
    </message>
</context>
<context>
    <name>u_Login</name>
    <message>
        <source>Login</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>KELMWORKS</source>
        <translation>KELMWORKS</translation>
    </message>
    <message>
        <source>Name/Initials</source>
        <translation>Name/Initials</translation>
    </message>
    <message>
        <source>EXIT</source>
        <translation>EXIT</translation>
    </message>
    <message>
        <source>LOGIN</source>
        <translation>LOGIN</translation>
    </message>
    <message>
        <source>Please enter username!</source>
        <translation>Please enter username!</translation>
    </message>
</context>
<context>
    <name>u_PlaceholderPage</name>
    <message>
        <source>This page comes with a later version of Kelmworks.</source>
        <translation>This page comes with a later version of Kelmworks.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Another instance of KELM is already running!</source>
        <translation>Another instance of KELM is already running!</translation>
    </message>
</context>
<context>
    <name>KelmCore</name>
    <message>
        <source>Please fix initialization error and try again.</source>
        <translation>Please fix initialization error and try again.</translation>
    </message>
    <message>
        <source>Could not create default folders</source>
        <translation>Could not create default folders</translation>
    </message>
    <message>
        <source>Device is currently updating</source>
        <translation>Device is currently updating</translation>
    </message>
    <message>
        <source>Not available in this version</source>
        <translation>Not available in this version</translation>
    </message>
    <message>
        <source>Sync is currently in progress</source>
        <translation>Sync is currently in progress</translation>
    </message>
    <message>
        <source>Unknown devId</source>
        <translation>Unknown devId</translation>
    </message>
</context>
</TS>
