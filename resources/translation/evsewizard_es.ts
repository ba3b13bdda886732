<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>u_EvseTestSetup</name>
    <message>
        <source>Select Load Test</source>
        <translation>Seleccionar prueba de carga</translation>
    </message>
    <message>
        <source>Choose test category!</source>
        <translation>¡Elija la categoría de prueba!</translation>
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
        <translation>Prueba sin carga</translation>
    </message>
    <message>
        <source>Absolute</source>
        <translation>Absoluto</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Porcentaje</translation>
    </message>
    <message>
        <source>Iteration:</source>
        <translation>Iteraciones:</translation>
    </message>
    <message>
        <source>Load:</source>
        <translation>Carga:</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Whichever Comes First</source>
        <translation>Lo que ocurra primero</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Tiempo:</translation>
    </message>
    <message>
        <source>h:mm:ss</source>
        <translation>h:mm:ss</translation>
    </message>
    <message>
        <source>Energy:</source>
        <translation>Energía:</translation>
    </message>
    <message>
        <source>kWH</source>
        <translation>kWH</translation>
    </message>
    <message>
        <source>BACK</source>
        <translation>ATRÁS</translation>
    </message>
    <message>
        <source>NEXT</source>
        <translation>SIGUIENTE</translation>
    </message>
    <message>
        <source>Select Test Type</source>
        <translation>Seleccionar tipo de prueba</translation>
    </message>
    <message>
        <source>DONE</source>
        <translation>LISTO</translation>
    </message>
</context>
</TS>
