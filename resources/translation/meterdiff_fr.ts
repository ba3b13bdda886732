<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>u_BulkTestMeterDiff</name>
    <message>
        <source>Conflicting meter information</source>
        <translation>Informations de compteur contradictoires</translation>
    </message>
    <message>
        <source>The meter information entered in the bulk test meter parameters differs from the meter information found in the database. Please select which meter information to use in this test:</source>
        <translation>Les informations de compteur saisies dans les paramètres d'essai en série diffèrent de celles de la base de données. Veuillez choisir les informations de compteur à utiliser pour cet essai :</translation>
    </message>
    <message>
        <source>Use Database</source>
        <translation>Utiliser la base de données</translation>
    </message>
    <message>
        <source>Form: </source>
        <translation>Forme : </translation>
    </message>
    <message>
        <source>Base: </source>
        <translation>Base : </translation>
    </message>
    <message>
        <source>Kh:</source>
        <translation>Kh :</translation>
    </message>
    <message>
        <source>Kt:</source>
        <translation>Kt :</translation>
    </message>
    <message>
        <source>TA:</source>
        <translation>TA :</translation>
    </message>
    <message>
        <source>Class:</source>
        <translation>Classe :</translation>
    </message>
    <message>
        <source>Voltage:</source>
        <translation>Tension :</translation>
    </message>
    <message>
        <source>Acc. Class:</source>
        <translation>Classe préc. :</translation>
    </message>
    <message>
        <source>Serial #:</source>
        <translation>N° de série :</translation>
    </message>
    <message>
        <source>Utility Serial #:</source>
        <translation>N° de série du distributeur :</translation>
    </message>
    <message>
        <source>Com Serial #:</source>
        <translation>N° de série comm. :</translation>
    </message>
    <message>
        <source>Manufacturer:</source>
        <translation>Fabricant :</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>Modèle :</translation>
    </message>
    <message>
        <source>Catalog #:</source>
        <translation>N° de catalogue :</translation>
    </message>
    <message>
        <source>Functionality Code:</source>
        <translation>Code de fonctionnalité :</translation>
    </message>
    <message>
        <source>Bidirectional</source>
        <translation>Bidirectionnel</translation>
    </message>
    <message>
        <source>KYZ Capable</source>
        <translation>Sortie KYZ</translation>
    </message>
    <message>
        <source>Demand Capable</source>
        <translation>Mesure de pointe</translation>
    </message>
    <message>
        <source>Vectorial Arithmetic</source>
        <translation>Arithmétique vectorielle</translation>
    </message>
    <message>
        <source>Use New</source>
        <translation>Utiliser les nouvelles</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>ANNULER</translation>
    </message>
    <message>
        <source>CONTINUE</source>
        <translation>CONTINUER</translation>
    </message>
    <message>
        <source>Use Database - Incompatible with service</source>
        <translation>Utiliser la base de données - Incompatible avec le service</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>The selected meter information is not compatible for the service: </source>
        <translation>Les informations de compteur choisies ne sont pas compatibles avec le service : </translation>
    </message>
</context>
<context>
    <name>u_EditMeter</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>Serial #:</source>
        <translation>N° de série :</translation>
    </message>
    <message>
        <source>Form: </source>
        <translation>Forme : </translation>
    </message>
    <message>
        <source>Base: </source>
        <translation>Base : </translation>
    </message>
    <message>
        <source>Utility Serial #:</source>
        <translation>N° de série du distributeur :</translation>
    </message>
    <message>
        <source>Kh:</source>
        <translation>Kh :</translation>
    </message>
    <message>
        <source>Kt:</source>
        <translation>Kt :</translation>
    </message>
    <message>
        <source>Com Serial #:</source>
        <translation>N° de série comm. :</translation>
    </message>
    <message>
        <source>TA:</source>
        <translation>TA :</translation>
    </message>
    <message>
        <source>Class:</source>
        <translation>Classe :</translation>
    </message>
    <message>
        <source>Manufacturer:</source>
        <translation>Fabricant :</translation>
    </message>
    <message>
        <source>Voltage:</source>
        <translation>Tension :</translation>
    </message>
    <message>
        <source>Acc Class:</source>
        <translation>Classe préc. :</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>Modèle :</translation>
    </message>
    <message>
        <source>Multiplier:</source>
        <translation>Multiplicateur :</translation>
    </message>
    <message>
        <source>Catalog #:</source>
        <translation>N° de catalogue :</translation>
    </message>
    <message>
        <source>Functionality Code:</source>
        <translation>Code de fonctionnalité :</translation>
    </message>
    <message>
        <source>Meter Notes:</source>
        <translation>Notes du compteur :</translation>
    </message>
    <message>
        <source>Bidirectional</source>
        <translation>Bidirectionnel</translation>
    </message>
    <message>
        <source>KYZ Capable</source>
        <translation>Sortie KYZ</translation>
    </message>
    <message>
        <source>Demand
Capable</source>
        <translation>Mesure de
pointe</translation>
    </message>
    <message>
        <source>Vectorial
Arithmetic</source>
        <translation>Arithmétique
vectorielle</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>ANNULER</translation>
    </message>
    <message>
        <source>CONTINUE</source>
        <translation>CONTINUER</translation>
    </message>
</context>
<context>
    <name>u_EditRatio</name>
    <message>
        <source>Edit Ratio</source>
        <translation>Modifier le rapport</translation>
    </message>
    <message>
        <source>Nameplate Ratio:</source>
        <translation>Rapport nominal :</translation>
    </message>
    <message>
        <source>:</source>
        <translation>:</translation>
    </message>
    <message>
        <source>Max Burden:</source>
        <translation>Charge max. :</translation>
    </message>
    <message>
        <source> Burden Rating</source>
        <translation> Charge nominale</translation>
    </message>
    <message>
        <source>Min Burden:</source>
        <translation>Charge min. :</translation>
    </message>
    <message>
        <source>Rating Factor:</source>
        <translation>Facteur nominal :</translation>
    </message>
    <message>
        <source>Accuracy Class:</source>
        <translation>Classe de précision :</translation>
    </message>
    <message>
        <source>Max. Test Burden:</source>
        <translation>Charge d'essai max. :</translation>
    </message>
    <message>
        <source> Max. Test Burden</source>
        <translation> Charge d'essai max.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
</context>
<context>
    <name>u_MeterInfoDiff</name>
    <message>
        <source>Meter Update Information</source>
        <translation>Mise à jour des informations du compteur</translation>
    </message>
    <message>
        <source>Old</source>
        <translation>Ancien</translation>
    </message>
    <message>
        <source>Serial #:</source>
        <translation>N° de série :</translation>
    </message>
    <message>
        <source>Utility Serial #:</source>
        <translation>N° de série du distributeur :</translation>
    </message>
    <message>
        <source>Com Serial #:</source>
        <translation>N° de série comm. :</translation>
    </message>
    <message>
        <source>Form: </source>
        <translation>Forme : </translation>
    </message>
    <message>
        <source>Base: </source>
        <translation>Base : </translation>
    </message>
    <message>
        <source>Kh:</source>
        <translation>Kh :</translation>
    </message>
    <message>
        <source>Kt:</source>
        <translation>Kt :</translation>
    </message>
    <message>
        <source>TA:</source>
        <translation>TA :</translation>
    </message>
    <message>
        <source>Class:</source>
        <translation>Classe :</translation>
    </message>
    <message>
        <source>Voltage:</source>
        <translation>Tension :</translation>
    </message>
    <message>
        <source>Acc. Class:</source>
        <translation>Classe préc. :</translation>
    </message>
    <message>
        <source>Manufacturer:</source>
        <translation>Fabricant :</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>Modèle :</translation>
    </message>
    <message>
        <source>Catalog #:</source>
        <translation>N° de catalogue :</translation>
    </message>
    <message>
        <source>Functionality Code:</source>
        <translation>Code de fonctionnalité :</translation>
    </message>
    <message>
        <source>Meter Notes:</source>
        <translation>Notes du compteur :</translation>
    </message>
    <message>
        <source>Multiplier:</source>
        <translation>Multiplicateur :</translation>
    </message>
    <message>
        <source>Bidirectional</source>
        <translation>Bidirectionnel</translation>
    </message>
    <message>
        <source>KYZ Capable</source>
        <translation>Sortie KYZ</translation>
    </message>
    <message>
        <source>Demand Capable</source>
        <translation>Mesure de pointe</translation>
    </message>
    <message>
        <source>Vectorial Arithemetic</source>
        <translation>Arithmétique vectorielle</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nouveau</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>ANNULER</translation>
    </message>
    <message>
        <source>APPROVE</source>
        <translation>APPROUVER</translation>
    </message>
</context>
</TS>
