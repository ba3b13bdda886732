<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>u_FullSync</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Device Model:   </source>
        <translation>Device Model:   </translation>
    </message>
    <message>
        <source>Serial Number:   </source>
        <translation>Serial Number:   </translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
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
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Date Last Updated</source>
        <translation>Date Last Updated</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>From:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>To:</translation>
    </message>
    <message>
        <source>TODAY</source>
        <translation>TODAY</translation>
    </message>
    <message>
        <source>Tags:</source>
        <translation>Tags:</translation>
    </message>
    <message>
        <source>SET</source>
        <translation>SET</translation>
    </message>
    <message>
        <source>SELECT/DESELECT VISIBLE</source>
        <translation>SELECT/DESELECT VISIBLE</translation>
    </message>
    <message>
        <source>SELECT/DESELECT ALL</source>
        <translation>SELECT/DESELECT ALL</translation>
    </message>
    <message>
        <source>Selected: 1000/1000</source>
        <translation>Selected: 1000/1000</translation>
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
</TS>
