<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>u_MainWindow</name>
    <message>
        <source>Kelmworks</source>
        <translation>Kelmworks</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Appareils</translation>
    </message>
    <message>
        <source>Database</source>
        <translation>Base de données</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>Éléments</translation>
    </message>
    <message>
        <source>Sequences</source>
        <translation>Séquences</translation>
    </message>
    <message>
        <source>Test Results</source>
        <translation>Résultats d'essai</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importer</translation>
    </message>
    <message>
        <source>Vorel Testing</source>
        <translation>Essais Vorel</translation>
    </message>
    <message>
        <source>Bulk Test</source>
        <translation>Essai en lot</translation>
    </message>
    <message>
        <source>Manual Test</source>
        <translation>Essai manuel</translation>
    </message>
    <message>
        <source>Fennick Testing</source>
        <translation>Essais Fennick</translation>
    </message>
    <message>
        <source>Fennick XA Testing</source>
        <translation>Essais Fennick XA</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Unsupported Screen Resolution</source>
        <translation>Résolution d'écran non prise en charge</translation>
    </message>
    <message>
        <source>The minimum supported resolution is 1024 x 768, running on resolutions below this will cause unexpected behavior</source>
        <translation>La résolution minimale prise en charge est 1024 x 768 ; une résolution inférieure entraînera un comportement inattendu</translation>
    </message>
    <message>
        <source>INFO</source>
        <translation>INFO</translation>
    </message>
    <message>
        <source>No implementation yet for [%1] page/widget!</source>
        <translation>Pas encore d'implémentation pour la page [%1] !</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>Failed to set the user name with message: </source>
        <translation>Échec de l'enregistrement du nom d'utilisateur avec le message : </translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>A device update is in progress.  Closing the application during an update may harm the device and make it unbootable.  Are you sure you want to close Kelmworks?</source>
        <translation>Une mise à jour d'appareil est en cours.  Fermer l'application pendant une mise à jour peut endommager l'appareil et l'empêcher de démarrer.  Voulez-vous vraiment fermer Kelmworks ?</translation>
    </message>
    <message>
        <source>A device database sync is in progress.  Closing the application will not complete the database sync.  Are you sure you want to close Kelmworks?</source>
        <translation>Une synchronisation de base de données est en cours.  Fermer l'application l'interrompra.  Voulez-vous vraiment fermer Kelmworks ?</translation>
    </message>
    <message>
        <source>A calibration or validation is in progress.  Closing the application will stop it.  Are you sure you want to close Kelmworks?</source>
        <translation>Un étalonnage ou une validation est en cours.  Fermer l'application l'arrêtera.  Voulez-vous vraiment fermer Kelmworks ?</translation>
    </message>
</context>
<context>
    <name>u_Login</name>
    <message>
        <source>Login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>KELMWORKS</source>
        <translation>KELMWORKS</translation>
    </message>
    <message>
        <source>Name/Initials</source>
        <translation>Nom/Initiales</translation>
    </message>
    <message>
        <source>EXIT</source>
        <translation>QUITTER</translation>
    </message>
    <message>
        <source>LOGIN</source>
        <translation>CONNEXION</translation>
    </message>
    <message>
        <source>Please enter username!</source>
        <translation>Veuillez saisir un nom d'utilisateur !</translation>
    </message>
</context>
<context>
    <name>u_PlaceholderPage</name>
    <message>
        <source>This page comes with a later version of Kelmworks.</source>
        <translation>Cette page viendra avec une version ultérieure de Kelmworks.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Another instance of KELM is already running!</source>
        <translation>Une autre instance de KELM est déjà en cours d'exécution !</translation>
    </message>
</context>
<context>
    <name>KelmCore</name>
    <message>
        <source>Please fix initialization error and try again.</source>
        <translation>Veuillez corriger l'erreur d'initialisation et réessayer.</translation>
    </message>
    <message>
        <source>Could not create default folders</source>
        <translation>Impossible de créer les dossiers par défaut</translation>
    </message>
    <message>
        <source>Device is currently updating</source>
        <translation>L'appareil est en cours de mise à jour</translation>
    </message>
    <message>
        <source>Not available in this version</source>
        <translation>Non disponible dans cette version</translation>
    </message>
    <message>
        <source>Sync is currently in progress</source>
        <translation>Une synchronisation est en cours</translation>
    </message>
    <message>
        <source>Unknown devId</source>
        <translation>devId inconnu</translation>
    </message>
</context>
</TS>
