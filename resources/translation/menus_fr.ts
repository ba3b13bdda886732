<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>u_MainWindow</name>
    <message>
        <source>Edit</source>
        <translation>Édition</translation>
    </message>
    <message>
        <source>Management</source>
        <translation>Gestion</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Developer</source>
        <translation>Développeur</translation>
    </message>
    <message>
        <source>Migrate ZEDRA data</source>
        <translation>Migrer les données ZEDRA</translation>
    </message>
    <message>
        <source>Sync With Network Drive Database</source>
        <translation>Synchroniser avec la base de données réseau</translation>
    </message>
    <message>
        <source>Remote Control</source>
        <translation>Contrôle à distance</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Vorel - Standards Validation</source>
        <translation>Vorel - Validation des étalons</translation>
    </message>
    <message>
        <source>Vorel - RD Calibration</source>
        <translation>Vorel - Étalonnage RD</translation>
    </message>
    <message>
        <source>CAT. 7281 - Fluke Calibration</source>
        <translation>CAT. 7281 - Étalonnage Fluke</translation>
    </message>
    <message>
        <source>EVSE - AC Calibration</source>
        <translation>EVSE - Étalonnage CA</translation>
    </message>
    <message>
        <source>EVSE - AC Validation</source>
        <translation>EVSE - Validation CA</translation>
    </message>
    <message>
        <source>EVSE - DC Calibration</source>
        <translation>EVSE - Étalonnage CC</translation>
    </message>
    <message>
        <source>Custom Query</source>
        <translation>Requête personnalisée</translation>
    </message>
    <message>
        <source>Custom Exports</source>
        <translation>Exportations personnalisées</translation>
    </message>
    <message>
        <source>Harmonics Builder</source>
        <translation>Générateur d'harmoniques</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Valeurs par défaut</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>Étiquettes</translation>
    </message>
    <message>
        <source>Contact Us</source>
        <translation>Nous joindre</translation>
    </message>
    <message>
        <source>User Manual</source>
        <translation>Manuel d'utilisation</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Developer Console</source>
        <translation>Console de développement</translation>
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
        <translation>Comparateurs Fennick</translation>
    </message>
    <message>
        <source>Meter Test Boards</source>
        <translation>Bancs d'essai de compteurs</translation>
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
        <translation>Erreur de synchronisation réseau</translation>
    </message>
    <message>
        <source>Network Share Sync already in progress.</source>
        <translation>Une synchronisation réseau est déjà en cours.</translation>
    </message>
    <message>
        <source>No Network Shared Database to sync to.  Configure this instance of KELM to connect to your Network Shared Database or create one by going to the General-&gt;Preferences tab.</source>
        <translation>Aucune base de données partagée sur le réseau pour la synchronisation.  Configurez cette instance de KELM pour qu'elle se connecte à votre base de données partagée, ou créez-en une dans l'onglet Général-&gt;Préférences.</translation>
    </message>
    <message>
        <source>Network Shared Database Sync</source>
        <translation>Synchronisation de la base de données partagée</translation>
    </message>
    <message>
        <source>KELM is currently syncing with the Network Database, please do not close the application at this time to prevent risk of lost data.</source>
        <translation>KELM se synchronise avec la base de données réseau ; veuillez ne pas fermer l'application pendant ce temps pour ne pas risquer de perdre des données.</translation>
    </message>
    <message>
        <source>Select ZEDRA database file</source>
        <translation>Choisir le fichier de base de données ZEDRA</translation>
    </message>
    <message>
        <source>sqlite database files (*.db)</source>
        <translation>fichiers de base de données sqlite (*.db)</translation>
    </message>
    <message>
        <source>ZEDRA data migration error</source>
        <translation>Erreur de migration des données ZEDRA</translation>
    </message>
    <message>
        <source>Meters with the same serials might be overwritten. Continue?</source>
        <translation>Les compteurs portant les mêmes numéros de série pourraient être écrasés. Continuer ?</translation>
    </message>
    <message>
        <source>ZEDRA data migration</source>
        <translation>Migration des données ZEDRA</translation>
    </message>
    <message>
        <source>KELM is currently migrating ZEDRA data, please do not close the application at this time to prevent risk of lost data.</source>
        <translation>KELM migre les données ZEDRA ; veuillez ne pas fermer l'application pendant ce temps pour ne pas risquer de perdre des données.</translation>
    </message>
    <message>
        <source>KELM has successfully migrated all valid ZEDRA data. ZEDRA may now be uninstalled or deleted from the system</source>
        <translation>KELM a migré toutes les données ZEDRA valides. ZEDRA peut maintenant être désinstallé ou supprimé du système</translation>
    </message>
    <message>
        <source>Kelmremote does not exist.</source>
        <translation>Kelmremote n'existe pas.</translation>
    </message>
    <message>
        <source>Please contact support.</source>
        <translation>Veuillez communiquer avec le soutien technique.</translation>
    </message>
    <message>
        <source>Kelmremote Launch Failed</source>
        <translation>Échec du lancement de Kelmremote</translation>
    </message>
    <message>
        <source>Failed to start Kelmremote.</source>
        <translation>Impossible de démarrer Kelmremote.</translation>
    </message>
</context>
<context>
    <name>u_About</name>
    <message>
        <source>About KELM</source>
        <translation>À propos de KELM</translation>
    </message>
    <message>
        <source> License Agreement </source>
        <translation> Contrat de licence </translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Embedded Software Versions:</source>
        <translation>Versions des logiciels embarqués :</translation>
    </message>
    <message>
        <source>Vorel:</source>
        <translation>Vorel :</translation>
    </message>
    <message>
        <source>Trennic:</source>
        <translation>Trennic :</translation>
    </message>
    <message>
        <source>Dallix:</source>
        <translation>Dallix :</translation>
    </message>
    <message>
        <source>Fennick:</source>
        <translation>Fennick :</translation>
    </message>
    <message>
        <source>SVT-6kQB:</source>
        <translation>SVT-6kQB :</translation>
    </message>
    <message>
        <source>Quibex:</source>
        <translation>Quibex :</translation>
    </message>
    <message>
        <source>DB Schema Version:</source>
        <translation>Version du schéma de la BD :</translation>
    </message>
</context>
<context>
    <name>u_Eula</name>
    <message>
        <source>Kelmworks End-User License Agreement</source>
        <translation>Contrat de licence d'utilisateur final de Kelmworks</translation>
    </message>
</context>
<context>
    <name>u_ContactUs</name>
    <message>
        <source>Contact Us</source>
        <translation>Nous joindre</translation>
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
        <translation>100, rue Example, Sampletown (ON) A1A 1A1</translation>
    </message>
</context>
</TS>
