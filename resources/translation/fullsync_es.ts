<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>u_FullSync</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Device Model:   </source>
        <translation>Modelo del equipo:   </translation>
    </message>
    <message>
        <source>Serial Number:   </source>
        <translation>Número de serie:   </translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>Elementos</translation>
    </message>
    <message>
        <source>Sequences</source>
        <translation>Secuencias</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Date Last Updated</source>
        <translation>Fecha de última actualización</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>Desde:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Hasta:</translation>
    </message>
    <message>
        <source>TODAY</source>
        <translation>HOY</translation>
    </message>
    <message>
        <source>Tags:</source>
        <translation>Etiquetas:</translation>
    </message>
    <message>
        <source>SET</source>
        <translation>ELEGIR</translation>
    </message>
    <message>
        <source>SELECT/DESELECT VISIBLE</source>
        <translation>SELECCIONAR/DESELECCIONAR VISIBLES</translation>
    </message>
    <message>
        <source>SELECT/DESELECT ALL</source>
        <translation>SELECCIONAR/DESELECCIONAR TODO</translation>
    </message>
    <message>
        <source>Selected: 1000/1000</source>
        <translation>Seleccionados: 1000/1000</translation>
    </message>
    <message>
        <source>BACK</source>
        <translation>ATRÁS</translation>
    </message>
    <message>
        <source>NEXT</source>
        <translation>SIGUIENTE</translation>
    </message>
</context>
</TS>
