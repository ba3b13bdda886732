<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>u_PromptBox</name>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>CANCEL</translation>
    </message>
</context>
<context>
    <name>u_SharedDbSyncProgressPopup</name>
    <message>
        <source>Network Shared Database Sync</source>
        <translation>Network Shared Database Sync</translation>
    </message>
    <message>
        <source>KELM is currently syncing with the Network Database, please do not close the application at this time to prevent risk of lost data.</source>
        <translation>KELM is currently syncing with the Network Database, please do not close the application at this time to prevent risk of lost data.</translation>
    </message>
</context>
</TS>
