<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>QObject</name>
    <message>
        <source>On the PC, click the system menu at the top right of the screen</source>
        <translation>On the PC, click the system menu at the top right of the screen</translation>
    </message>
    <message>
        <source>Click &quot;Settings&quot; to open the system settings</source>
        <translation>Click &quot;Settings&quot; to open the system settings</translation>
    </message>
    <message>
        <source>Click &quot;Network&quot; in the list on the left to open NetworkManager&apos;s settings</source>
        <translation>Click &quot;Network&quot; in the list on the left to open NetworkManager&apos;s settings</translation>
    </message>
    <message>
        <source>The &quot;Wired&quot; section lists the PC&apos;s ethernet connections</source>
        <translation>The &quot;Wired&quot; section lists the PC&apos;s ethernet connections</translation>
    </message>
    <message>
        <source>Take note of the connections listed in this window</source>
        <translation>Take note of the connections listed in this window</translation>
    </message>
    <message>
        <source>Take note of the current active networks listed in this window</source>
        <translation>Take note of the current active networks listed in this window</translation>
    </message>
    <message>
        <source>Under &quot;Wired&quot;, a new connection is added for the ethernet port of the ORVANE device (it may show &quot;Connecting&quot;)</source>
        <translation>Under &quot;Wired&quot;, a new connection is added for the ethernet port of the ORVANE device (it may show &quot;Connecting&quot;)</translation>
    </message>
    <message>
        <source>Click the gear button at the right of that new connection to open its settings</source>
        <translation>Click the gear button at the right of that new connection to open its settings</translation>
    </message>
    <message>
        <source>Click the &quot;IPv4&quot; tab</source>
        <translation>Click the &quot;IPv4&quot; tab</translation>
    </message>
    <message>
        <source>Set &quot;IPv4 Method&quot; to &quot;Manual&quot;</source>
        <translation>Set &quot;IPv4 Method&quot; to &quot;Manual&quot;</translation>
    </message>
    <message>
        <source>Under &quot;Addresses&quot;, enter &quot;192.168.0.100&quot; as Address and &quot;255.255.255.0&quot; as Netmask, and leave Gateway empty</source>
        <translation>Under &quot;Addresses&quot;, enter &quot;192.168.0.100&quot; as Address and &quot;255.255.255.0&quot; as Netmask, and leave Gateway empty</translation>
    </message>
    <message>
        <source>Click &quot;Apply&quot; to keep the fixed address</source>
        <translation>Click &quot;Apply&quot; to keep the fixed address</translation>
    </message>
    <message>
        <source>Turn the connection off and on again with its switch so that the fixed address is used, then close Settings</source>
        <translation>Turn the connection off and on again with its switch so that the fixed address is used, then close Settings</translation>
    </message>
    <message>
        <source>On the ORVANE device, press &quot;Preferences&quot;</source>
        <translation>On the ORVANE device, press &quot;Preferences&quot;</translation>
    </message>
    <message>
        <source>Press &quot;General&quot;</source>
        <translation>Press &quot;General&quot;</translation>
    </message>
    <message>
        <source>Press &quot;Network&quot;</source>
        <translation>Press &quot;Network&quot;</translation>
    </message>
    <message>
        <source>Set the IP configuration to &quot;STATIC&quot;</source>
        <translation>Set the IP configuration to &quot;STATIC&quot;</translation>
    </message>
    <message>
        <source>Enter &quot;192.168.0.201&quot; in the field</source>
        <translation>Enter &quot;192.168.0.201&quot; in the field</translation>
    </message>
    <message>
        <source>Click &quot;APPLY&quot; to apply changes</source>
        <translation>Click &quot;APPLY&quot; to apply changes</translation>
    </message>
    <message>
        <source>In the main menu, select &quot;Preferences&quot; under &quot;Edit&quot; to open the User Preferences popup</source>
        <translation>In the main menu, select &quot;Preferences&quot; under &quot;Edit&quot; to open the User Preferences popup</translation>
    </message>
    <message>
        <source>In the User Preferences popup, in the &quot;General&quot; tab, select the devices to be included in the device scan then click &quot;Save&quot; to close and apply the changes</source>
        <translation>In the User Preferences popup, in the &quot;General&quot; tab, select the devices to be included in the device scan then click &quot;Save&quot; to close and apply the changes</translation>
    </message>
    <message>
        <source>In Devices page, click the &quot;Scan For Devices&quot; button to open &quot;Scan For Device&quot; popup which shows the list of subnets or IP addresses to be scanned</source>
        <translation>In Devices page, click the &quot;Scan For Devices&quot; button to open &quot;Scan For Device&quot; popup which shows the list of subnets or IP addresses to be scanned</translation>
    </message>
    <message>
        <source>Click &quot;Add Subnet&quot; and an &quot;Add Subnet to scan&quot; popup will open</source>
        <translation>Click &quot;Add Subnet&quot; and an &quot;Add Subnet to scan&quot; popup will open</translation>
    </message>
    <message>
        <source>Enter the ORVANE device&apos;s subnet into the field. If the ORVANE device&apos;s IP Address is 192.168.0.1, then the subnet would be 192.168.0</source>
        <translation>Enter the ORVANE device&apos;s subnet into the field. If the ORVANE device&apos;s IP Address is 192.168.0.1, then the subnet would be 192.168.0</translation>
    </message>
    <message>
        <source>Click &quot;Add&quot; to add it to the list of subnets to be scanned</source>
        <translation>Click &quot;Add&quot; to add it to the list of subnets to be scanned</translation>
    </message>
    <message>
        <source>The list of subnets will be updated to show the recently added ORVANE device&apos;s subnet</source>
        <translation>The list of subnets will be updated to show the recently added ORVANE device&apos;s subnet</translation>
    </message>
    <message>
        <source>Click &quot;Scan Subnets&quot; to start scanning for the subnets in the list</source>
        <translation>Click &quot;Scan Subnets&quot; to start scanning for the subnets in the list</translation>
    </message>
    <message>
        <source>All supported devices specified in the list of Ip addresses or subnets would come up on the Devices page when KELM is done scanning</source>
        <translation>All supported devices specified in the list of Ip addresses or subnets would come up on the Devices page when KELM is done scanning</translation>
    </message>
    <message>
        <source>In the devices page, right click on the device you wish to add to Bulk Testing</source>
        <translation>In the devices page, right click on the device you wish to add to Bulk Testing</translation>
    </message>
    <message>
        <source>Select &quot;Add to Bulk Meter Testing&quot;</source>
        <translation>Select &quot;Add to Bulk Meter Testing&quot;</translation>
    </message>
    <message>
        <source>KELM will navigate to Bulk Test page. Click &quot;Add / Remove Sockets&quot; add more sockets to the socket setup</source>
        <translation>KELM will navigate to Bulk Test page. Click &quot;Add / Remove Sockets&quot; add more sockets to the socket setup</translation>
    </message>
    <message>
        <source>All scanned devices which are accuracy capable will be shown in this list. Mark the socket as checked to include a socket to the setup</source>
        <translation>All scanned devices which are accuracy capable will be shown in this list. Mark the socket as checked to include a socket to the setup</translation>
    </message>
    <message>
        <source>Click &quot;Done&quot; to apply the changes</source>
        <translation>Click &quot;Done&quot; to apply the changes</translation>
    </message>
    <message>
        <source>Before starting a test, doing a Meter drive or pulse align, make sure to set the correct meter parameters for all sockets in the setup</source>
        <translation>Before starting a test, doing a Meter drive or pulse align, make sure to set the correct meter parameters for all sockets in the setup</translation>
    </message>
    <message>
        <source>To do this, click &quot;Edit Meter Parameters&quot;</source>
        <translation>To do this, click &quot;Edit Meter Parameters&quot;</translation>
    </message>
    <message>
        <source>Set the Meter parameters and sequences to run for the current setup</source>
        <translation>Set the Meter parameters and sequences to run for the current setup</translation>
    </message>
    <message>
        <source>Click &quot;Confirm&quot; to apply the changes</source>
        <translation>Click &quot;Confirm&quot; to apply the changes</translation>
    </message>
    <message>
        <source>Click &quot;Voltage On&quot; to turn voltage on</source>
        <translation>Click &quot;Voltage On&quot; to turn voltage on</translation>
    </message>
    <message>
        <source>Click &quot;Voltage Off&quot; to turn voltage off</source>
        <translation>Click &quot;Voltage Off&quot; to turn voltage off</translation>
    </message>
    <message>
        <source>Click &quot;Pulse Align&quot; to go to pulse align mode</source>
        <translation>Click &quot;Pulse Align&quot; to go to pulse align mode</translation>
    </message>
    <message>
        <source>Click &quot;Pulse Align Off&quot; to exit pulse align mode. Click &quot;Voltage Off&quot; to turn voltage off</source>
        <translation>Click &quot;Pulse Align Off&quot; to exit pulse align mode. Click &quot;Voltage Off&quot; to turn voltage off</translation>
    </message>
    <message>
        <source>To run a sequence, a meter&apos;s serial # is required. Enter the meter&apos;s serial # in the meter serial field</source>
        <translation>To run a sequence, a meter&apos;s serial # is required. Enter the meter&apos;s serial # in the meter serial field</translation>
    </message>
    <message>
        <source>&quot;Start Test&quot; button will turn to green if the unit is ready to test. Click &quot;Start Test&quot; to run the sequence appropriate for the socket</source>
        <translation>&quot;Start Test&quot; button will turn to green if the unit is ready to test. Click &quot;Start Test&quot; to run the sequence appropriate for the socket</translation>
    </message>
    <message>
        <source>From &quot;Idle&quot; the operation mode will become &quot;Sequence&quot; and &quot;Start Test&quot; button will become a red &quot;Stop Test&quot; button</source>
        <translation>From &quot;Idle&quot; the operation mode will become &quot;Sequence&quot; and &quot;Start Test&quot; button will become a red &quot;Stop Test&quot; button</translation>
    </message>
    <message>
        <source>If the sequence test has finished successfully, the test results will be saved automatically in the Vorel device.</source>
        <translation>If the sequence test has finished successfully, the test results will be saved automatically in the Vorel device.</translation>
    </message>
    <message>
        <source>To view the results, navigate to the Database page by expanding Database and clicking &quot;Items&quot;</source>
        <translation>To view the results, navigate to the Database page by expanding Database and clicking &quot;Items&quot;</translation>
    </message>
    <message>
        <source>Type the meter serial of the meter that we just tested into the search box to filter the displayed meters</source>
        <translation>Type the meter serial of the meter that we just tested into the search box to filter the displayed meters</translation>
    </message>
    <message>
        <source>Select the meter we just tested and right-click anywhere on its row</source>
        <translation>Select the meter we just tested and right-click anywhere on its row</translation>
    </message>
    <message>
        <source>Select &quot;View Results&quot; and KELM will navigate to the Test Results page showing the results of that meter</source>
        <translation>Select &quot;View Results&quot; and KELM will navigate to the Test Results page showing the results of that meter</translation>
    </message>
    <message>
        <source>Select the most recent test result (topmost) and double-click anywhere on its row to view the test results</source>
        <translation>Select the most recent test result (topmost) and double-click anywhere on its row to view the test results</translation>
    </message>
    <message>
        <source>The results may be exported to a pdf report by clicking &quot;Export to PDF&quot; or to a csv file by clicking &quot;Export to CSV&quot;</source>
        <translation>The results may be exported to a pdf report by clicking &quot;Export to PDF&quot; or to a csv file by clicking &quot;Export to CSV&quot;</translation>
    </message>
    <message>
        <source>Select the type of item to be imported</source>
        <translation>Select the type of item to be imported</translation>
    </message>
    <message>
        <source>In this example, we are going to import Meter Sites. Select &quot;MeterSites&quot; in the dropdown.</source>
        <translation>In this example, we are going to import Meter Sites. Select &quot;MeterSites&quot; in the dropdown.</translation>
    </message>
    <message>
        <source>Click &quot;Generate CSV template&quot;</source>
        <translation>Click &quot;Generate CSV template&quot;</translation>
    </message>
    <message>
        <source>To generate a template which contains only the required headers, leave &quot;Full CSV headers&quot; unchecked. Otherwise, check &quot;Full CSV headers&quot;.</source>
        <translation>To generate a template which contains only the required headers, leave &quot;Full CSV headers&quot; unchecked. Otherwise, check &quot;Full CSV headers&quot;.</translation>
    </message>
    <message>
        <source>The list of headers will be updated. Click &quot;Create Template&quot; to continue.</source>
        <translation>The list of headers will be updated. Click &quot;Create Template&quot; to continue.</translation>
    </message>
    <message>
        <source>Enter a filename for the CSV template.</source>
        <translation>Enter a filename for the CSV template.</translation>
    </message>
    <message>
        <source>Click &quot;Save&quot; to proceed. A popup will be displayed to confirm that the template has been created.</source>
        <translation>Click &quot;Save&quot; to proceed. A popup will be displayed to confirm that the template has been created.</translation>
    </message>
    <message>
        <source>Click &quot;Ok&quot; to close the popup.</source>
        <translation>Click &quot;Ok&quot; to close the popup.</translation>
    </message>
    <message>
        <source>You may now navigate to your file and open it.</source>
        <translation>You may now navigate to your file and open it.</translation>
    </message>
    <message>
        <source>Fill the file with values, save and close.</source>
        <translation>Fill the file with values, save and close.</translation>
    </message>
    <message>
        <source>Go back to Kelmworks and click &quot;Select File...&quot; to start the import process.</source>
        <translation>Go back to Kelmworks and click &quot;Select File...&quot; to start the import process.</translation>
    </message>
    <message>
        <source>Navigate to your CSV file and select it.</source>
        <translation>Navigate to your CSV file and select it.</translation>
    </message>
    <message>
        <source>Click &quot;Open&quot; to confirm.</source>
        <translation>Click &quot;Open&quot; to confirm.</translation>
    </message>
    <message>
        <source>A summarized view of the items that is about to be imported would be displayed on the table.</source>
        <translation>A summarized view of the items that is about to be imported would be displayed on the table.</translation>
    </message>
    <message>
        <source>Click &quot;Save Imported Items to Database&quot; to continue.</source>
        <translation>Click &quot;Save Imported Items to Database&quot; to continue.</translation>
    </message>
    <message>
        <source>A popup will be displayed to notify that existing records with same ID/serial may be updated.Click &quot;Yes&quot; to proceed.</source>
        <translation>A popup will be displayed to notify that existing records with same ID/serial may be updated.Click &quot;Yes&quot; to proceed.</translation>
    </message>
    <message>
        <source>A popup will be displayed to notify that the records has been saved to the database. Click &quot;OK&quot; to close the popup.</source>
        <translation>A popup will be displayed to notify that the records has been saved to the database. Click &quot;OK&quot; to close the popup.</translation>
    </message>
    <message>
        <source>To check our imported items, click &quot;Items&quot; on the side bar to navigate to Items page.</source>
        <translation>To check our imported items, click &quot;Items&quot; on the side bar to navigate to Items page.</translation>
    </message>
    <message>
        <source>The imported items would be listed in the table. You may need to select the Item type. In this example, &quot;Meter Sites&quot; is selected.</source>
        <translation>The imported items would be listed in the table. You may need to select the Item type. In this example, &quot;Meter Sites&quot; is selected.</translation>
    </message>
    <message>
        <source>CLOSE</source>
        <translation>CLOSE</translation>
    </message>
    <message>
        <source>NEXT</source>
        <translation>NEXT</translation>
    </message>
</context>
<context>
    <name>u_BulkMeterTestingGuide</name>
    <message>
        <source>Bulk Meter Testing Guide</source>
        <translation>Bulk Meter Testing Guide</translation>
    </message>
    <message>
        <source>BACK</source>
        <translation>BACK</translation>
    </message>
    <message>
        <source>NEXT</source>
        <translation>NEXT</translation>
    </message>
</context>
<context>
    <name>u_CheckBoxListPicker</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Instruction Here</source>
        <translation>Instruction Here</translation>
    </message>
    <message>
        <source>Search:</source>
        <translation>Search:</translation>
    </message>
    <message>
        <source>SELECT ALL</source>
        <translation>SELECT ALL</translation>
    </message>
    <message>
        <source>DESELECT ALL</source>
        <translation>DESELECT ALL</translation>
    </message>
</context>
<context>
    <name>u_DelRecordsPopup</name>
    <message>
        <source>View Deleted Records</source>
        <translation>View Deleted Records</translation>
    </message>
    <message>
        <source>Item:</source>
        <translation>Item:</translation>
    </message>
</context>
<context>
    <name>u_DevicePicker</name>
    <message>
        <source>Add Devices</source>
        <translation>Add Devices</translation>
    </message>
    <message>
        <source>DONE</source>
        <translation>DONE</translation>
    </message>
    <message>
        <source>Select devices to include:</source>
        <translation>Select devices to include:</translation>
    </message>
</context>
<context>
    <name>u_DeviceScanGuide</name>
    <message>
        <source>Device Scan Guide</source>
        <translation>Device Scan Guide</translation>
    </message>
    <message>
        <source>BACK</source>
        <translation>BACK</translation>
    </message>
    <message>
        <source>NEXT</source>
        <translation>NEXT</translation>
    </message>
</context>
<context>
    <name>u_ExportCsvCustomPopup</name>
    <message>
        <source>Export to CSV (Advanced)</source>
        <translation>Export to CSV (Advanced)</translation>
    </message>
    <message>
        <source>Select sql script to use:</source>
        <translation>Select sql script to use:</translation>
    </message>
    <message>
        <source>BROWSE</source>
        <translation>BROWSE</translation>
    </message>
    <message>
        <source>Export Location:</source>
        <translation>Export Location:</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>CANCEL</translation>
    </message>
    <message>
        <source>EXPORT TO CSV</source>
        <translation>EXPORT TO CSV</translation>
    </message>
    <message>
        <source>SQL script</source>
        <translation>SQL script</translation>
    </message>
    <message>
        <source>SQL script (*.sql *.SQL)</source>
        <translation>SQL script (*.sql *.SQL)</translation>
    </message>
    <message>
        <source>CSV export file</source>
        <translation>CSV export file</translation>
    </message>
    <message>
        <source>CSV file (*.csv)</source>
        <translation>CSV file (*.csv)</translation>
    </message>
</context>
<context>
    <name>u_FilePathPromptPopup</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>BROWSE</source>
        <translation>BROWSE</translation>
    </message>
    <message>
        <source>CONFIRM PATH</source>
        <translation>CONFIRM PATH</translation>
    </message>
    <message>
        <source>Choose Directory</source>
        <translation>Choose Directory</translation>
    </message>
    <message>
        <source>Input Error</source>
        <translation>Input Error</translation>
    </message>
    <message>
        <source>No file path has been specified.</source>
        <translation>No file path has been specified.</translation>
    </message>
</context>
<context>
    <name>u_ImportCsvGuide</name>
    <message>
        <source>Importing items from a CSV file</source>
        <translation>Importing items from a CSV file</translation>
    </message>
    <message>
        <source>BACK</source>
        <translation>BACK</translation>
    </message>
    <message>
        <source>NEXT</source>
        <translation>NEXT</translation>
    </message>
</context>
<context>
    <name>u_PulseAlign</name>
    <message>
        <source>Pulse Align</source>
        <translation>Pulse Align</translation>
    </message>
    <message>
        <source>Pulse Count: </source>
        <translation>Pulse Count: </translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
