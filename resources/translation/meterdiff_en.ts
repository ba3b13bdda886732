<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>u_BulkTestMeterDiff</name>
    <message>
        <source>Conflicting meter information</source>
        <translation>Conflicting meter information</translation>
    </message>
    <message>
        <source>The meter information entered in the bulk test meter parameters differs from the meter information found in the database. Please select which meter information to use in this test:</source>
        <translation>The meter information entered in the bulk test meter parameters differs from the meter information found in the database. Please select which meter information to use in this test:</translation>
    </message>
    <message>
        <source>Use Database</source>
        <translation>Use Database</translation>
    </message>
    <message>
        <source>Form: </source>
        <translation>Form: </translation>
    </message>
    <message>
        <source>Base: </source>
        <translation>Base: </translation>
    </message>
    <message>
        <source>Kh:</source>
        <translation>Kh:</translation>
    </message>
    <message>
        <source>Kt:</source>
        <translation>Kt:</translation>
    </message>
    <message>
        <source>TA:</source>
        <translation>TA:</translation>
    </message>
    <message>
        <source>Class:</source>
        <translation>Class:</translation>
    </message>
    <message>
        <source>Voltage:</source>
        <translation>Voltage:</translation>
    </message>
    <message>
        <source>Acc. Class:</source>
        <translation>Acc. Class:</translation>
    </message>
    <message>
        <source>Serial #:</source>
        <translation>Serial #:</translation>
    </message>
    <message>
        <source>Utility Serial #:</source>
        <translation>Utility Serial #:</translation>
    </message>
    <message>
        <source>Com Serial #:</source>
        <translation>Com Serial #:</translation>
    </message>
    <message>
        <source>Manufacturer:</source>
        <translation>Manufacturer:</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>Model:</translation>
    </message>
    <message>
        <source>Catalog #:</source>
        <translation>Catalog #:</translation>
    </message>
    <message>
        <source>Functionality Code:</source>
        <translation>Functionality Code:</translation>
    </message>
    <message>
        <source>Bidirectional</source>
        <translation>Bidirectional</translation>
    </message>
    <message>
        <source>KYZ Capable</source>
        <translation>KYZ Capable</translation>
    </message>
    <message>
        <source>Demand Capable</source>
        <translation>Demand Capable</translation>
    </message>
    <message>
        <source>Vectorial Arithmetic</source>
        <translation>Vectorial Arithmetic</translation>
    </message>
    <message>
        <source>Use New</source>
        <translation>Use New</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>CANCEL</translation>
    </message>
    <message>
        <source>CONTINUE</source>
        <translation>CONTINUE</translation>
    </message>
    <message>
        <source>Use Database - Incompatible with service</source>
        <translation>Use Database - Incompatible with service</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>The selected meter information is not compatible for the service: </source>
        <translation>The selected meter information is not compatible for the service: </translation>
    </message>
</context>
<context>
    <name>u_EditMeter</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Serial #:</source>
        <translation>Serial #:</translation>
    </message>
    <message>
        <source>Form: </source>
        <translation>Form: </translation>
    </message>
    <message>
        <source>Base: </source>
        <translation>Base: </translation>
    </message>
    <message>
        <source>Utility Serial #:</source>
        <translation>Utility Serial #:</translation>
    </message>
    <message>
        <source>Kh:</source>
        <translation>Kh:</translation>
    </message>
    <message>
        <source>Kt:</source>
        <translation>Kt:</translation>
    </message>
    <message>
        <source>Com Serial #:</source>
        <translation>Com Serial #:</translation>
    </message>
    <message>
        <source>TA:</source>
        <translation>TA:</translation>
    </message>
    <message>
        <source>Class:</source>
        <translation>Class:</translation>
    </message>
    <message>
        <source>Manufacturer:</source>
        <translation>Manufacturer:</translation>
    </message>
    <message>
        <source>Voltage:</source>
        <translation>Voltage:</translation>
    </message>
    <message>
        <source>Acc Class:</source>
        <translation>Acc Class:</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>Model:</translation>
    </message>
    <message>
        <source>Multiplier:</source>
        <translation>Multiplier:</translation>
    </message>
    <message>
        <source>Catalog #:</source>
        <translation>Catalog #:</translation>
    </message>
    <message>
        <source>Functionality Code:</source>
        <translation>Functionality Code:</translation>
    </message>
    <message>
        <source>Meter Notes:</source>
        <translation>Meter Notes:</translation>
    </message>
    <message>
        <source>Bidirectional</source>
        <translation>Bidirectional</translation>
    </message>
    <message>
        <source>KYZ Capable</source>
        <translation>KYZ Capable</translation>
    </message>
    <message>
        <source>Demand
Capable</source>
        <translation>Demand
Capable</translation>
    </message>
    <message>
        <source>Vectorial
Arithmetic</source>
        <translation>Vectorial
Arithmetic</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>CANCEL</translation>
    </message>
    <message>
        <source>CONTINUE</source>
        <translation>CONTINUE</translation>
    </message>
</context>
<context>
    <name>u_EditRatio</name>
    <message>
        <source>Edit Ratio</source>
        <translation>Edit Ratio</translation>
    </message>
    <message>
        <source>Nameplate Ratio:</source>
        <translation>Nameplate Ratio:</translation>
    </message>
    <message>
        <source>:</source>
        <translation>:</translation>
    </message>
    <message>
        <source>Max Burden:</source>
        <translation>Max Burden:</translation>
    </message>
    <message>
        <source> Burden Rating</source>
        <translation> Burden Rating</translation>
    </message>
    <message>
        <source>Min Burden:</source>
        <translation>Min Burden:</translation>
    </message>
    <message>
        <source>Rating Factor:</source>
        <translation>Rating Factor:</translation>
    </message>
    <message>
        <source>Accuracy Class:</source>
        <translation>Accuracy Class:</translation>
    </message>
    <message>
        <source>Max. Test Burden:</source>
        <translation>Max. Test Burden:</translation>
    </message>
    <message>
        <source> Max. Test Burden</source>
        <translation> Max. Test Burden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Done</translation>
    </message>
</context>
<context>
    <name>u_MeterInfoDiff</name>
    <message>
        <source>Meter Update Information</source>
        <translation>Meter Update Information</translation>
    </message>
    <message>
        <source>Old</source>
        <translation>Old</translation>
    </message>
    <message>
        <source>Serial #:</source>
        <translation>Serial #:</translation>
    </message>
    <message>
        <source>Utility Serial #:</source>
        <translation>Utility Serial #:</translation>
    </message>
    <message>
        <source>Com Serial #:</source>
        <translation>Com Serial #:</translation>
    </message>
    <message>
        <source>Form: </source>
        <translation>Form: </translation>
    </message>
    <message>
        <source>Base: </source>
        <translation>Base: </translation>
    </message>
    <message>
        <source>Kh:</source>
        <translation>Kh:</translation>
    </message>
    <message>
        <source>Kt:</source>
        <translation>Kt:</translation>
    </message>
    <message>
        <source>TA:</source>
        <translation>TA:</translation>
    </message>
    <message>
        <source>Class:</source>
        <translation>Class:</translation>
    </message>
    <message>
        <source>Voltage:</source>
        <translation>Voltage:</translation>
    </message>
    <message>
        <source>Acc. Class:</source>
        <translation>Acc. Class:</translation>
    </message>
    <message>
        <source>Manufacturer:</source>
        <translation>Manufacturer:</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>Model:</translation>
    </message>
    <message>
        <source>Catalog #:</source>
        <translation>Catalog #:</translation>
    </message>
    <message>
        <source>Functionality Code:</source>
        <translation>Functionality Code:</translation>
    </message>
    <message>
        <source>Meter Notes:</source>
        <translation>Meter Notes:</translation>
    </message>
    <message>
        <source>Multiplier:</source>
        <translation>Multiplier:</translation>
    </message>
    <message>
        <source>Bidirectional</source>
        <translation>Bidirectional</translation>
    </message>
    <message>
        <source>KYZ Capable</source>
        <translation>KYZ Capable</translation>
    </message>
    <message>
        <source>Demand Capable</source>
        <translation>Demand Capable</translation>
    </message>
    <message>
        <source>Vectorial Arithemetic</source>
        <translation>Vectorial Arithemetic</translation>
    </message>
    <message>
        <source>New</source>
        <translation>New</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>CANCEL</translation>
    </message>
    <message>
        <source>APPROVE</source>
        <translation>APPROVE</translation>
    </message>
</context>
</TS>
