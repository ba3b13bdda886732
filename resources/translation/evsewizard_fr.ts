<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>u_EvseTestSetup</name>
    <message>
        <source>Select Load Test</source>
        <translation>Choisir le test de charge</translation>
    </message>
    <message>
        <source>Choose test category!</source>
        <translation>Choisissez la catégorie de test !</translation>
    </message>
    <message>
        <source>NL</source>
        <translation>NL</translation>
    </message>
    <message>
        <source>SL</source>
        <translation>SL</translation>
    </message>
    <message>
        <source>LL</source>
        <translation>LL</translation>
    </message>
    <message>
        <source>FL</source>
        <translation>FL</translation>
    </message>
    <message>
        <source>ADV</source>
        <translation>ADV</translation>
    </message>
    <message>
        <source>GFCI</source>
        <translation>GFCI</translation>
    </message>
    <message>
        <source>DIODE</source>
        <translation>DIODE</translation>
    </message>
    <message>
        <source>MITM</source>
        <translation>MITM</translation>
    </message>
    <message>
        <source>No Load Test</source>
        <translation>Test sans charge</translation>
    </message>
    <message>
        <source>Absolute</source>
        <translation>Absolue</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Pourcentage</translation>
    </message>
    <message>
        <source>Iteration:</source>
        <translation>Itérations :</translation>
    </message>
    <message>
        <source>Load:</source>
        <translation>Charge :</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Whichever Comes First</source>
        <translation>Le premier atteint</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Durée :</translation>
    </message>
    <message>
        <source>h:mm:ss</source>
        <translation>h:mm:ss</translation>
    </message>
    <message>
        <source>Energy:</source>
        <translation>Énergie :</translation>
    </message>
    <message>
        <source>kWH</source>
        <translation>kWH</translation>
    </message>
    <message>
        <source>BACK</source>
        <translation>RETOUR</translation>
    </message>
    <message>
        <source>NEXT</source>
        <translation>SUIVANT</translation>
    </message>
    <message>
        <source>Select Test Type</source>
        <translation>Choisir le type de test</translation>
    </message>
    <message>
        <source>DONE</source>
        <translation>TERMINÉ</translation>
    </message>
</context>
</TS>
