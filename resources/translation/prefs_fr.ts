<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
    <context>
        <name>u_Preferences</name>
        <message>
            <source>Preferences</source>
            <translation>Préférences</translation>
        </message>
        <message>
            <source>General</source>
            <translation>Général</translation>
        </message>
        <message>
            <source>Supported Devices</source>
            <translation>Appareils pris en charge</translation>
        </message>
        <message>
            <source>Meter Test Boards</source>
            <translation>Bancs d'essai de compteurs</translation>
        </message>
        <message>
            <source>Fennick Comparators</source>
            <translation>Comparateurs Fennick</translation>
        </message>
        <message>
            <source>Trennic instruments</source>
            <translation>Instruments Trennic</translation>
        </message>
        <message>
            <source>Dallix testers</source>
            <translation>Testeurs Dallix</translation>
        </message>
        <message>
            <source>Quibex</source>
            <translation>Quibex</translation>
        </message>
        <message>
            <source>Ombrel3</source>
            <translation>Ombrel3</translation>
        </message>
        <message>
            <source>Colors</source>
            <translation>Couleurs</translation>
        </message>
        <message>
            <source>Phase A</source>
            <translation>Phase A</translation>
        </message>
        <message>
            <source>Phase B</source>
            <translation>Phase B</translation>
        </message>
        <message>
            <source>Phase C</source>
            <translation>Phase C</translation>
        </message>
        <message>
            <source>Database</source>
            <translation>Base de données</translation>
        </message>
        <message>
            <source>MAKE DATABASE BACKUP</source>
            <translation>SAUVEGARDER LA BASE DE DONNÉES</translation>
        </message>
        <message>
            <source>Network Shared Database File Location</source>
            <translation>Emplacement de la base de données partagée en réseau</translation>
        </message>
        <message>
            <source>BROWSE</source>
            <translation>PARCOURIR</translation>
        </message>
        <message>
            <source>Note: This is a network database in which all KELM instances can point to and share data with. Use the Sync Network Shared Database option in General dropdown to sync with this database.</source>
            <translation>Remarque : il s'agit d'une base de données réseau vers laquelle toutes les instances de KELM peuvent pointer pour partager leurs données. Utilisez l'option de synchronisation de la base de données partagée du menu Général pour vous synchroniser avec elle.</translation>
        </message>
        <message>
            <source>Table Settings</source>
            <translation>Paramètres des tableaux</translation>
        </message>
        <message>
            <source>Maximum number of rows per page:</source>
            <translation>Nombre maximal de lignes par page :</translation>
        </message>
        <message>
            <source>Results</source>
            <translation>Résultats</translation>
        </message>
        <message>
            <source>Include Results from deleted Items:</source>
            <translation>Inclure les résultats des éléments supprimés :</translation>
        </message>
        <message>
            <source>Yes</source>
            <translation>Oui</translation>
        </message>
        <message>
            <source>No</source>
            <translation>Non</translation>
        </message>
        <message>
            <source>Report</source>
            <translation>Rapport</translation>
        </message>
        <message>
            <source>% Error vs Registration</source>
            <translation>% d'erreur ou enregistrement</translation>
        </message>
        <message>
            <source>Use % Error</source>
            <translation>Utiliser le % d'erreur</translation>
        </message>
        <message>
            <source>Use Registration</source>
            <translation>Utiliser l'enregistrement</translation>
        </message>
        <message>
            <source>Use Latest Revisions</source>
            <translation>Utiliser les dernières révisions</translation>
        </message>
        <message>
            <source>Use Latest</source>
            <translation>Utiliser la dernière</translation>
        </message>
        <message>
            <source>Use Revision During Test</source>
            <translation>Utiliser la révision du test</translation>
        </message>
        <message>
            <source>Export Path</source>
            <translation>Dossier d'exportation</translation>
        </message>
        <message>
            <source>Meter Test Report</source>
            <translation>Rapport d'essai de compteur</translation>
        </message>
        <message>
            <source>Use ZEDRA Report Format</source>
            <translation>Utiliser le format de rapport ZEDRA</translation>
        </message>
        <message>
            <source>Note: Logo will be scaled to 100 pixels tall for printing on the report</source>
            <translation>Remarque : le logo sera mis à 100 pixels de haut pour l'impression du rapport</translation>
        </message>
        <message>
            <source>Custom Logo for Reports</source>
            <translation>Logo personnalisé des rapports</translation>
        </message>
        <message>
            <source>REMOVE CUSTOM LOGO</source>
            <translation>RETIRER LE LOGO</translation>
        </message>
        <message>
            <source>BROWSE FOR CUSTOM LOGO</source>
            <translation>CHOISIR UN LOGO</translation>
        </message>
        <message>
            <source>   Position: </source>
            <translation>   Position : </translation>
        </message>
        <message>
            <source>Logo Top Left</source>
            <translation>Logo en haut à gauche</translation>
        </message>
        <message>
            <source>Logo Watermark Top Left</source>
            <translation>Filigrane en haut à gauche</translation>
        </message>
        <message>
            <source>Logo Top Right</source>
            <translation>Logo en haut à droite</translation>
        </message>
        <message>
            <source>Logo Watermark Top Right</source>
            <translation>Filigrane en haut à droite</translation>
        </message>
        <message>
            <source>Logo Center Watermark</source>
            <translation>Filigrane au centre</translation>
        </message>
        <message>
            <source>logo Center Watermark Small</source>
            <translation>Petit filigrane au centre</translation>
        </message>
        <message>
            <source> Transparency: </source>
            <translation> Transparence : </translation>
        </message>
        <message>
            <source>User Interface</source>
            <translation>Interface</translation>
        </message>
        <message>
            <source>Meter's Serial Number Fields' Order</source>
            <translation>Ordre des champs de numéro de série du compteur</translation>
        </message>
        <message>
            <source>1</source>
            <translation>1</translation>
        </message>
        <message>
            <source>Meter Serial</source>
            <translation>N° de série du compteur</translation>
        </message>
        <message>
            <source>Utility Serial</source>
            <translation>N° de série du distributeur</translation>
        </message>
        <message>
            <source>Comm. Serial</source>
            <translation>N° de série comm.</translation>
        </message>
        <message>
            <source>2</source>
            <translation>2</translation>
        </message>
        <message>
            <source>3</source>
            <translation>3</translation>
        </message>
        <message>
            <source>Vorel Testing/Meter Info View</source>
            <translation>Essais Vorel / vue des informations du compteur</translation>
        </message>
        <message>
            <source>Minimal view (default)</source>
            <translation>Vue minimale (par défaut)</translation>
        </message>
        <message>
            <source>Complete view</source>
            <translation>Vue complète</translation>
        </message>
        <message>
            <source>Meter Info search basis:</source>
            <translation>Recherche des informations par :</translation>
        </message>
        <message>
            <source>Use top Meter SN</source>
            <translation>Utiliser le premier numéro</translation>
        </message>
        <message>
            <source>Complete view preview</source>
            <translation>Aperçu de la vue complète</translation>
        </message>
        <message>
            <source>Meter Serial:</source>
            <translation>N° de série du compteur :</translation>
        </message>
        <message>
            <source>Utility Serial:</source>
            <translation>N° de série du distributeur :</translation>
        </message>
        <message>
            <source>Comm. Serial:</source>
            <translation>N° de série comm. :</translation>
        </message>
        <message>
            <source>Minimal view preview</source>
            <translation>Aperçu de la vue minimale</translation>
        </message>
        <message>
            <source>Others</source>
            <translation>Autres</translation>
        </message>
        <message>
            <source>DAT File Export Location/Division</source>
            <translation>Dossier d'exportation DAT / division</translation>
        </message>
        <message>
            <source>Nomenclature</source>
            <translation>Nomenclature</translation>
        </message>
        <message>
            <source>Comm Serial</source>
            <translation>N° de série comm.</translation>
        </message>
        <message>
            <source>Site</source>
            <translation>Site</translation>
        </message>
        <message>
            <source>Site Name</source>
            <translation>Nom du site</translation>
        </message>
        <message>
            <source>Location Code</source>
            <translation>Code d'emplacement</translation>
        </message>
        <message>
            <source>Fields Options</source>
            <translation>Options des champs</translation>
        </message>
        <message>
            <source>HLN Code</source>
            <translation>Code HLN</translation>
        </message>
        <message>
            <source>Use Hln Codes</source>
            <translation>Utiliser les codes HLN</translation>
        </message>
        <message>
            <source>Add to Manual Screen</source>
            <translation>Ajouter à l'écran manuel</translation>
        </message>
        <message>
            <source>PopUp</source>
            <translation>Fenêtre</translation>
        </message>
        <message>
            <source>Language</source>
            <translation>Langue</translation>
        </message>
        <message>
            <source>CANCEL</source>
            <translation>ANNULER</translation>
        </message>
        <message>
            <source>SAVE</source>
            <translation>ENREGISTRER</translation>
        </message>
        <message>
            <source>No Image Selected</source>
            <translation>Aucune image choisie</translation>
        </message>
        <message>
            <source>Internal Error</source>
            <translation>Erreur interne</translation>
        </message>
        <message>
            <source>Select Network Shared Database Location</source>
            <translation>Choisir l'emplacement de la base de données partagée</translation>
        </message>
        <message>
            <source>Select Export Path</source>
            <translation>Choisir le dossier d'exportation</translation>
        </message>
        <message>
            <source>Select DAT File Export Path</source>
            <translation>Choisir le dossier d'exportation DAT</translation>
        </message>
        <message>
            <source>Select Company Logo image file</source>
            <translation>Choisir l'image du logo de l'entreprise</translation>
        </message>
        <message>
            <source>Image Files (*.png *.jpg *.bmp)</source>
            <translation>Images (*.png *.jpg *.bmp)</translation>
        </message>
        <message>
            <source>Error: Text is too long</source>
            <translation>Erreur : texte trop long</translation>
        </message>
        <message>
            <source>Station</source>
            <translation>Poste</translation>
        </message>
        <message>
            <source>Failed to save user preferences</source>
            <translation>Échec de l'enregistrement des préférences</translation>
        </message>
        <message>
            <source>DB Backup Location</source>
            <translation>Emplacement de la sauvegarde</translation>
        </message>
        <message>
            <source>Could not find DB file in '%1'. Aborting operation</source>
            <translation>Base de données introuvable dans « %1 ». Opération annulée</translation>
        </message>
        <message>
            <source>Database successfully backed up to
'%1'</source>
            <translation>Base de données sauvegardée dans
« %1 »</translation>
        </message>
        <message>
            <source>Failed to backup Database. 
Error: </source>
            <translation>Échec de la sauvegarde de la base de données. 
Erreur : </translation>
        </message>
        <message>
            <source>The new Network Database File path that was provided does not exist</source>
            <translation>Le dossier de la base de données réseau indiqué n'existe pas</translation>
        </message>
        <message>
            <source>The new Export path that was provided does not exist</source>
            <translation>Le dossier d'exportation indiqué n'existe pas</translation>
        </message>
    </context>
    <context>
        <name>u_MainWindow</name>
        <message>
            <source>Failed to save preferences</source>
            <translation>Échec de l'enregistrement des préférences</translation>
        </message>
    </context>
</TS>
