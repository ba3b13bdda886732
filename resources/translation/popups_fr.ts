<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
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
        <translation>ANNULER</translation>
    </message>
</context>
<context>
    <name>u_SharedDbSyncProgressPopup</name>
    <message>
        <source>Network Shared Database Sync</source>
        <translation>Synchronisation de la base de données partagée</translation>
    </message>
    <message>
        <source>KELM is currently syncing with the Network Database, please do not close the application at this time to prevent risk of lost data.</source>
        <translation>KELM se synchronise avec la base de données réseau ; veuillez ne pas fermer l'application pendant ce temps pour ne pas risquer de perdre des données.</translation>
    </message>
</context>
</TS>
