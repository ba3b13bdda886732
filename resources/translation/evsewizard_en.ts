<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>u_EvseTestSetup</name>
    <message>
        <source>Select Load Test</source>
        <translation>Select Load Test</translation>
    </message>
    <message>
        <source>Choose test category!</source>
        <translation>Choose test category!</translation>
    </message>
    <message>
        <source>NL</source>
        <translation>NL</translation>
    </message>
    <message>
        <source>SL</source>
        <translation>SL</translation>
    </message>
    <message>
        <source>LL</source>
        <translation>LL</translation>
    </message>
    <message>
        <source>FL</source>
        <translation>FL</translation>
    </message>
    <message>
        <source>ADV</source>
        <translation>ADV</translation>
    </message>
    <message>
        <source>GFCI</source>
        <translation>GFCI</translation>
    </message>
    <message>
        <source>DIODE</source>
        <translation>DIODE</translation>
    </message>
    <message>
        <source>MITM</source>
        <translation>MITM</translation>
    </message>
    <message>
        <source>No Load Test</source>
        <translation>No Load Test</translation>
    </message>
    <message>
        <source>Absolute</source>
        <translation>Absolute</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Percent</translation>
    </message>
    <message>
        <source>Iteration:</source>
        <translation>Iteration:</translation>
    </message>
    <message>
        <source>Load:</source>
        <translation>Load:</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Whichever Comes First</source>
        <translation>Whichever Comes First</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>h:mm:ss</source>
        <translation>h:mm:ss</translation>
    </message>
    <message>
        <source>Energy:</source>
        <translation>Energy:</translation>
    </message>
    <message>
        <source>kWH</source>
        <translation>kWH</translation>
    </message>
    <message>
        <source>BACK</source>
        <translation>BACK</translation>
    </message>
    <message>
        <source>NEXT</source>
        <translation>NEXT</translation>
    </message>
    <message>
        <source>Select Test Type</source>
        <translation>Select Test Type</translation>
    </message>
    <message>
        <source>DONE</source>
        <translation>DONE</translation>
    </message>
</context>
</TS>
