<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>u_PromptBox</name>
    <message>
        <source>Message</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ACEPTAR</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>CANCELAR</translation>
    </message>
</context>
<context>
    <name>u_SharedDbSyncProgressPopup</name>
    <message>
        <source>Network Shared Database Sync</source>
        <translation>Sincronización de la base de datos compartida</translation>
    </message>
    <message>
        <source>KELM is currently syncing with the Network Database, please do not close the application at this time to prevent risk of lost data.</source>
        <translation>KELM se está sincronizando con la base de datos de red; no cierre la aplicación en este momento para no arriesgar la pérdida de datos.</translation>
    </message>
</context>
</TS>
