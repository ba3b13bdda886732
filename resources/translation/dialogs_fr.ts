<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>QObject</name>
    <message>
        <source>On the PC, click the system menu at the top right of the screen</source>
        <translation>Sur le PC, cliquez sur le menu système en haut à droite de l&apos;écran</translation>
    </message>
    <message>
        <source>Click &quot;Settings&quot; to open the system settings</source>
        <translation>Cliquez sur « Paramètres » pour ouvrir les paramètres du système</translation>
    </message>
    <message>
        <source>Click &quot;Network&quot; in the list on the left to open NetworkManager&apos;s settings</source>
        <translation>Cliquez sur « Réseau » dans la liste de gauche pour ouvrir les paramètres de NetworkManager</translation>
    </message>
    <message>
        <source>The &quot;Wired&quot; section lists the PC&apos;s ethernet connections</source>
        <translation>La section « Filaire » liste les connexions Ethernet du PC</translation>
    </message>
    <message>
        <source>Take note of the connections listed in this window</source>
        <translation>Notez les connexions affichées dans cette fenêtre</translation>
    </message>
    <message>
        <source>Take note of the current active networks listed in this window</source>
        <translation>Notez les réseaux actifs affichés dans cette fenêtre</translation>
    </message>
    <message>
        <source>Under &quot;Wired&quot;, a new connection is added for the ethernet port of the ORVANE device (it may show &quot;Connecting&quot;)</source>
        <translation>Sous « Filaire », une nouvelle connexion apparaît pour le port Ethernet de l&apos;appareil ORVANE (elle peut indiquer « Connexion »)</translation>
    </message>
    <message>
        <source>Click the gear button at the right of that new connection to open its settings</source>
        <translation>Cliquez sur le bouton en forme d&apos;engrenage à droite de cette nouvelle connexion pour ouvrir ses paramètres</translation>
    </message>
    <message>
        <source>Click the &quot;IPv4&quot; tab</source>
        <translation>Cliquez sur l&apos;onglet « IPv4 »</translation>
    </message>
    <message>
        <source>Set &quot;IPv4 Method&quot; to &quot;Manual&quot;</source>
        <translation>Réglez « Méthode IPv4 » sur « Manuel »</translation>
    </message>
    <message>
        <source>Under &quot;Addresses&quot;, enter &quot;192.168.0.100&quot; as Address and &quot;255.255.255.0&quot; as Netmask, and leave Gateway empty</source>
        <translation>Sous « Adresses », saisissez « 192.168.0.100 » comme adresse et « 255.255.255.0 » comme masque de réseau, et laissez la passerelle vide</translation>
    </message>
    <message>
        <source>Click &quot;Apply&quot; to keep the fixed address</source>
        <translation>Cliquez sur « Appliquer » pour garder l&apos;adresse fixe</translation>
    </message>
    <message>
        <source>Turn the connection off and on again with its switch so that the fixed address is used, then close Settings</source>
        <translation>Désactivez puis réactivez la connexion avec son interrupteur pour que l&apos;adresse fixe soit utilisée, puis fermez les paramètres</translation>
    </message>
    <message>
        <source>On the ORVANE device, press &quot;Preferences&quot;</source>
        <translation>Sur l&apos;appareil ORVANE, appuyez sur « Préférences »</translation>
    </message>
    <message>
        <source>Press &quot;General&quot;</source>
        <translation>Appuyez sur « Général »</translation>
    </message>
    <message>
        <source>Press &quot;Network&quot;</source>
        <translation>Appuyez sur « Réseau »</translation>
    </message>
    <message>
        <source>Set the IP configuration to &quot;STATIC&quot;</source>
        <translation>Réglez la configuration IP sur « STATIQUE »</translation>
    </message>
    <message>
        <source>Enter &quot;192.168.0.201&quot; in the field</source>
        <translation>Saisissez « 192.168.0.201 » dans le champ</translation>
    </message>
    <message>
        <source>Click &quot;APPLY&quot; to apply changes</source>
        <translation>Cliquez sur « APPLIQUER » pour appliquer les modifications</translation>
    </message>
    <message>
        <source>In the main menu, select &quot;Preferences&quot; under &quot;Edit&quot; to open the User Preferences popup</source>
        <translation>Dans le menu principal, choisissez « Préférences » sous « Édition » pour ouvrir les préférences de l&apos;utilisateur</translation>
    </message>
    <message>
        <source>In the User Preferences popup, in the &quot;General&quot; tab, select the devices to be included in the device scan then click &quot;Save&quot; to close and apply the changes</source>
        <translation>Dans les préférences de l&apos;utilisateur, onglet « Général », choisissez les appareils à inclure dans la recherche, puis cliquez sur « Enregistrer » pour fermer et appliquer les modifications</translation>
    </message>
    <message>
        <source>In Devices page, click the &quot;Scan For Devices&quot; button to open &quot;Scan For Device&quot; popup which shows the list of subnets or IP addresses to be scanned</source>
        <translation>Dans la page Appareils, cliquez sur « Rechercher des appareils » pour ouvrir la fenêtre qui montre la liste des sous-réseaux ou adresses IP à parcourir</translation>
    </message>
    <message>
        <source>Click &quot;Add Subnet&quot; and an &quot;Add Subnet to scan&quot; popup will open</source>
        <translation>Cliquez sur « Ajouter un sous-réseau » : la fenêtre d&apos;ajout d&apos;un sous-réseau s&apos;ouvre</translation>
    </message>
    <message>
        <source>Enter the ORVANE device&apos;s subnet into the field. If the ORVANE device&apos;s IP Address is 192.168.0.1, then the subnet would be 192.168.0</source>
        <translation>Saisissez le sous-réseau de l&apos;appareil ORVANE dans le champ. Si l&apos;adresse IP de l&apos;appareil est 192.168.0.1, le sous-réseau est 192.168.0</translation>
    </message>
    <message>
        <source>Click &quot;Add&quot; to add it to the list of subnets to be scanned</source>
        <translation>Cliquez sur « Ajouter » pour l&apos;ajouter à la liste des sous-réseaux à parcourir</translation>
    </message>
    <message>
        <source>The list of subnets will be updated to show the recently added ORVANE device&apos;s subnet</source>
        <translation>La liste des sous-réseaux affiche alors le sous-réseau de l&apos;appareil ORVANE qui vient d&apos;être ajouté</translation>
    </message>
    <message>
        <source>Click &quot;Scan Subnets&quot; to start scanning for the subnets in the list</source>
        <translation>Cliquez sur « Parcourir les sous-réseaux » pour lancer la recherche sur les sous-réseaux de la liste</translation>
    </message>
    <message>
        <source>All supported devices specified in the list of Ip addresses or subnets would come up on the Devices page when KELM is done scanning</source>
        <translation>Une fois la recherche terminée, tous les appareils pris en charge des adresses IP ou sous-réseaux de la liste apparaissent dans la page Appareils</translation>
    </message>
    <message>
        <source>In the devices page, right click on the device you wish to add to Bulk Testing</source>
        <translation>Dans la page Appareils, cliquez avec le bouton droit sur l&apos;appareil à ajouter aux essais en série</translation>
    </message>
    <message>
        <source>Select &quot;Add to Bulk Meter Testing&quot;</source>
        <translation>Choisissez « Ajouter aux essais de compteurs en série »</translation>
    </message>
    <message>
        <source>KELM will navigate to Bulk Test page. Click &quot;Add / Remove Sockets&quot; add more sockets to the socket setup</source>
        <translation>KELM ouvre la page des essais en série. Cliquez sur « Ajouter / retirer des socles » pour ajouter des socles à la configuration</translation>
    </message>
    <message>
        <source>All scanned devices which are accuracy capable will be shown in this list. Mark the socket as checked to include a socket to the setup</source>
        <translation>Tous les appareils trouvés capables d&apos;essais de précision figurent dans cette liste. Cochez un socle pour l&apos;inclure dans la configuration</translation>
    </message>
    <message>
        <source>Click &quot;Done&quot; to apply the changes</source>
        <translation>Cliquez sur « Terminé » pour appliquer les modifications</translation>
    </message>
    <message>
        <source>Before starting a test, doing a Meter drive or pulse align, make sure to set the correct meter parameters for all sockets in the setup</source>
        <translation>Avant de lancer un essai, un entraînement de compteur ou un alignement d&apos;impulsions, réglez les bons paramètres de compteur pour tous les socles de la configuration</translation>
    </message>
    <message>
        <source>To do this, click &quot;Edit Meter Parameters&quot;</source>
        <translation>Pour cela, cliquez sur « Modifier les paramètres du compteur »</translation>
    </message>
    <message>
        <source>Set the Meter parameters and sequences to run for the current setup</source>
        <translation>Réglez les paramètres du compteur et les séquences à exécuter pour la configuration actuelle</translation>
    </message>
    <message>
        <source>Click &quot;Confirm&quot; to apply the changes</source>
        <translation>Cliquez sur « Confirmer » pour appliquer les modifications</translation>
    </message>
    <message>
        <source>Click &quot;Voltage On&quot; to turn voltage on</source>
        <translation>Cliquez sur « Tension activée » pour mettre sous tension</translation>
    </message>
    <message>
        <source>Click &quot;Voltage Off&quot; to turn voltage off</source>
        <translation>Cliquez sur « Tension coupée » pour couper la tension</translation>
    </message>
    <message>
        <source>Click &quot;Pulse Align&quot; to go to pulse align mode</source>
        <translation>Cliquez sur « Alignement d&apos;impulsions » pour passer en mode d&apos;alignement</translation>
    </message>
    <message>
        <source>Click &quot;Pulse Align Off&quot; to exit pulse align mode. Click &quot;Voltage Off&quot; to turn voltage off</source>
        <translation>Cliquez sur « Arrêter l&apos;alignement » pour quitter le mode d&apos;alignement. Cliquez sur « Tension coupée » pour couper la tension</translation>
    </message>
    <message>
        <source>To run a sequence, a meter&apos;s serial # is required. Enter the meter&apos;s serial # in the meter serial field</source>
        <translation>Pour exécuter une séquence, le numéro de série du compteur est requis. Saisissez-le dans le champ du numéro de série</translation>
    </message>
    <message>
        <source>&quot;Start Test&quot; button will turn to green if the unit is ready to test. Click &quot;Start Test&quot; to run the sequence appropriate for the socket</source>
        <translation>Le bouton « Démarrer l&apos;essai » devient vert quand l&apos;appareil est prêt. Cliquez sur « Démarrer l&apos;essai » pour exécuter la séquence du socle</translation>
    </message>
    <message>
        <source>From &quot;Idle&quot; the operation mode will become &quot;Sequence&quot; and &quot;Start Test&quot; button will become a red &quot;Stop Test&quot; button</source>
        <translation>Le mode de fonctionnement passe de « Inactif » à « Séquence » et le bouton « Démarrer l&apos;essai » devient un bouton rouge « Arrêter l&apos;essai »</translation>
    </message>
    <message>
        <source>If the sequence test has finished successfully, the test results will be saved automatically in the Vorel device.</source>
        <translation>Si la séquence se termine correctement, les résultats sont enregistrés automatiquement dans l&apos;appareil Vorel.</translation>
    </message>
    <message>
        <source>To view the results, navigate to the Database page by expanding Database and clicking &quot;Items&quot;</source>
        <translation>Pour voir les résultats, ouvrez la page Base de données en dépliant Base de données et en cliquant sur « Éléments »</translation>
    </message>
    <message>
        <source>Type the meter serial of the meter that we just tested into the search box to filter the displayed meters</source>
        <translation>Tapez le numéro de série du compteur qui vient d&apos;être essayé dans la zone de recherche pour filtrer les compteurs affichés</translation>
    </message>
    <message>
        <source>Select the meter we just tested and right-click anywhere on its row</source>
        <translation>Sélectionnez le compteur qui vient d&apos;être essayé et cliquez avec le bouton droit sur sa ligne</translation>
    </message>
    <message>
        <source>Select &quot;View Results&quot; and KELM will navigate to the Test Results page showing the results of that meter</source>
        <translation>Choisissez « Voir les résultats » : KELM ouvre la page des résultats d&apos;essais de ce compteur</translation>
    </message>
    <message>
        <source>Select the most recent test result (topmost) and double-click anywhere on its row to view the test results</source>
        <translation>Sélectionnez le résultat le plus récent (en haut) et double-cliquez sur sa ligne pour voir les résultats</translation>
    </message>
    <message>
        <source>The results may be exported to a pdf report by clicking &quot;Export to PDF&quot; or to a csv file by clicking &quot;Export to CSV&quot;</source>
        <translation>Les résultats peuvent être exportés en rapport PDF avec « Exporter en PDF » ou en fichier CSV avec « Exporter en CSV »</translation>
    </message>
    <message>
        <source>Select the type of item to be imported</source>
        <translation>Choisissez le type d&apos;élément à importer</translation>
    </message>
    <message>
        <source>In this example, we are going to import Meter Sites. Select &quot;MeterSites&quot; in the dropdown.</source>
        <translation>Dans cet exemple, nous importons des sites de comptage. Choisissez « MeterSites » dans la liste.</translation>
    </message>
    <message>
        <source>Click &quot;Generate CSV template&quot;</source>
        <translation>Cliquez sur « Générer un modèle CSV »</translation>
    </message>
    <message>
        <source>To generate a template which contains only the required headers, leave &quot;Full CSV headers&quot; unchecked. Otherwise, check &quot;Full CSV headers&quot;.</source>
        <translation>Pour un modèle avec les seuls en-têtes obligatoires, laissez « En-têtes CSV complets » décoché. Sinon, cochez « En-têtes CSV complets ».</translation>
    </message>
    <message>
        <source>The list of headers will be updated. Click &quot;Create Template&quot; to continue.</source>
        <translation>La liste des en-têtes est mise à jour. Cliquez sur « Créer le modèle » pour continuer.</translation>
    </message>
    <message>
        <source>Enter a filename for the CSV template.</source>
        <translation>Saisissez un nom de fichier pour le modèle CSV.</translation>
    </message>
    <message>
        <source>Click &quot;Save&quot; to proceed. A popup will be displayed to confirm that the template has been created.</source>
        <translation>Cliquez sur « Enregistrer ». Une fenêtre confirme la création du modèle.</translation>
    </message>
    <message>
        <source>Click &quot;Ok&quot; to close the popup.</source>
        <translation>Cliquez sur « OK » pour fermer la fenêtre.</translation>
    </message>
    <message>
        <source>You may now navigate to your file and open it.</source>
        <translation>Vous pouvez maintenant retrouver votre fichier et l&apos;ouvrir.</translation>
    </message>
    <message>
        <source>Fill the file with values, save and close.</source>
        <translation>Remplissez le fichier, enregistrez-le et fermez-le.</translation>
    </message>
    <message>
        <source>Go back to Kelmworks and click &quot;Select File...&quot; to start the import process.</source>
        <translation>Revenez à Kelmworks et cliquez sur « Choisir un fichier... » pour lancer l&apos;importation.</translation>
    </message>
    <message>
        <source>Navigate to your CSV file and select it.</source>
        <translation>Retrouvez votre fichier CSV et sélectionnez-le.</translation>
    </message>
    <message>
        <source>Click &quot;Open&quot; to confirm.</source>
        <translation>Cliquez sur « Ouvrir » pour confirmer.</translation>
    </message>
    <message>
        <source>A summarized view of the items that is about to be imported would be displayed on the table.</source>
        <translation>Un résumé des éléments à importer s&apos;affiche dans le tableau.</translation>
    </message>
    <message>
        <source>Click &quot;Save Imported Items to Database&quot; to continue.</source>
        <translation>Cliquez sur « Enregistrer les éléments importés dans la base » pour continuer.</translation>
    </message>
    <message>
        <source>A popup will be displayed to notify that existing records with same ID/serial may be updated.Click &quot;Yes&quot; to proceed.</source>
        <translation>Une fenêtre signale que les enregistrements existants de même identifiant ou numéro de série peuvent être mis à jour. Cliquez sur « Oui » pour continuer.</translation>
    </message>
    <message>
        <source>A popup will be displayed to notify that the records has been saved to the database. Click &quot;OK&quot; to close the popup.</source>
        <translation>Une fenêtre signale que les enregistrements ont été enregistrés dans la base. Cliquez sur « OK » pour la fermer.</translation>
    </message>
    <message>
        <source>To check our imported items, click &quot;Items&quot; on the side bar to navigate to Items page.</source>
        <translation>Pour vérifier les éléments importés, cliquez sur « Éléments » dans la barre latérale.</translation>
    </message>
    <message>
        <source>The imported items would be listed in the table. You may need to select the Item type. In this example, &quot;Meter Sites&quot; is selected.</source>
        <translation>Les éléments importés figurent dans le tableau. Il peut être nécessaire de choisir le type d&apos;élément. Dans cet exemple, « Meter Sites » est choisi.</translation>
    </message>
    <message>
        <source>CLOSE</source>
        <translation>FERMER</translation>
    </message>
    <message>
        <source>NEXT</source>
        <translation>SUIVANT</translation>
    </message>
</context>
<context>
    <name>u_BulkMeterTestingGuide</name>
    <message>
        <source>Bulk Meter Testing Guide</source>
        <translation>Guide des essais de compteurs en série</translation>
    </message>
    <message>
        <source>BACK</source>
        <translation>PRÉCÉDENT</translation>
    </message>
    <message>
        <source>NEXT</source>
        <translation>SUIVANT</translation>
    </message>
</context>
<context>
    <name>u_CheckBoxListPicker</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Instruction Here</source>
        <translation>Instruction ici</translation>
    </message>
    <message>
        <source>Search:</source>
        <translation>Rechercher :</translation>
    </message>
    <message>
        <source>SELECT ALL</source>
        <translation>TOUT COCHER</translation>
    </message>
    <message>
        <source>DESELECT ALL</source>
        <translation>TOUT DÉCOCHER</translation>
    </message>
</context>
<context>
    <name>u_DelRecordsPopup</name>
    <message>
        <source>View Deleted Records</source>
        <translation>Enregistrements supprimés</translation>
    </message>
    <message>
        <source>Item:</source>
        <translation>Élément :</translation>
    </message>
</context>
<context>
    <name>u_DevicePicker</name>
    <message>
        <source>Add Devices</source>
        <translation>Ajouter des appareils</translation>
    </message>
    <message>
        <source>DONE</source>
        <translation>TERMINÉ</translation>
    </message>
    <message>
        <source>Select devices to include:</source>
        <translation>Choisissez les appareils à inclure :</translation>
    </message>
</context>
<context>
    <name>u_DeviceScanGuide</name>
    <message>
        <source>Device Scan Guide</source>
        <translation>Guide de recherche des appareils</translation>
    </message>
    <message>
        <source>BACK</source>
        <translation>PRÉCÉDENT</translation>
    </message>
    <message>
        <source>NEXT</source>
        <translation>SUIVANT</translation>
    </message>
</context>
<context>
    <name>u_ExportCsvCustomPopup</name>
    <message>
        <source>Export to CSV (Advanced)</source>
        <translation>Exporter en CSV (avancé)</translation>
    </message>
    <message>
        <source>Select sql script to use:</source>
        <translation>Choisissez le script SQL à utiliser :</translation>
    </message>
    <message>
        <source>BROWSE</source>
        <translation>PARCOURIR</translation>
    </message>
    <message>
        <source>Export Location:</source>
        <translation>Emplacement de l&apos;export :</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>ANNULER</translation>
    </message>
    <message>
        <source>EXPORT TO CSV</source>
        <translation>EXPORTER EN CSV</translation>
    </message>
    <message>
        <source>SQL script</source>
        <translation>Script SQL</translation>
    </message>
    <message>
        <source>SQL script (*.sql *.SQL)</source>
        <translation>Script SQL (*.sql *.SQL)</translation>
    </message>
    <message>
        <source>CSV export file</source>
        <translation>Fichier CSV à exporter</translation>
    </message>
    <message>
        <source>CSV file (*.csv)</source>
        <translation>Fichier CSV (*.csv)</translation>
    </message>
</context>
<context>
    <name>u_FilePathPromptPopup</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>BROWSE</source>
        <translation>PARCOURIR</translation>
    </message>
    <message>
        <source>CONFIRM PATH</source>
        <translation>CONFIRMER LE CHEMIN</translation>
    </message>
    <message>
        <source>Choose Directory</source>
        <translation>Choisir un dossier</translation>
    </message>
    <message>
        <source>Input Error</source>
        <translation>Erreur de saisie</translation>
    </message>
    <message>
        <source>No file path has been specified.</source>
        <translation>Aucun chemin n&apos;a été indiqué.</translation>
    </message>
</context>
<context>
    <name>u_ImportCsvGuide</name>
    <message>
        <source>Importing items from a CSV file</source>
        <translation>Importer des éléments d&apos;un fichier CSV</translation>
    </message>
    <message>
        <source>BACK</source>
        <translation>PRÉCÉDENT</translation>
    </message>
    <message>
        <source>NEXT</source>
        <translation>SUIVANT</translation>
    </message>
</context>
<context>
    <name>u_PulseAlign</name>
    <message>
        <source>Pulse Align</source>
        <translation>Alignement d&apos;impulsions</translation>
    </message>
    <message>
        <source>Pulse Count: </source>
        <translation>Impulsions : </translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
