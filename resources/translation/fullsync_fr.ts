<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>u_FullSync</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>Device Model:   </source>
        <translation>Modèle de l'appareil :   </translation>
    </message>
    <message>
        <source>Serial Number:   </source>
        <translation>Numéro de série :   </translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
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
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Date Last Updated</source>
        <translation>Date de dernière mise à jour</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>Du :</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Au :</translation>
    </message>
    <message>
        <source>TODAY</source>
        <translation>AUJOURD'HUI</translation>
    </message>
    <message>
        <source>Tags:</source>
        <translation>Étiquettes :</translation>
    </message>
    <message>
        <source>SET</source>
        <translation>CHOISIR</translation>
    </message>
    <message>
        <source>SELECT/DESELECT VISIBLE</source>
        <translation>SÉLECTIONNER/DÉSÉLECTIONNER LES VISIBLES</translation>
    </message>
    <message>
        <source>SELECT/DESELECT ALL</source>
        <translation>SÉLECTIONNER/DÉSÉLECTIONNER TOUT</translation>
    </message>
    <message>
        <source>Selected: 1000/1000</source>
        <translation>Sélectionnés : 1000/1000</translation>
    </message>
    <message>
        <source>BACK</source>
        <translation>RETOUR</translation>
    </message>
    <message>
        <source>NEXT</source>
        <translation>SUIVANT</translation>
    </message>
</context>
</TS>
