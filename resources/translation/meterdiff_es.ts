<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>u_BulkTestMeterDiff</name>
    <message>
        <source>Conflicting meter information</source>
        <translation>Información de medidor en conflicto</translation>
    </message>
    <message>
        <source>The meter information entered in the bulk test meter parameters differs from the meter information found in the database. Please select which meter information to use in this test:</source>
        <translation>La información de medidor introducida en los parámetros de la prueba en lote difiere de la información de la base de datos. Seleccione la información de medidor que se usará en esta prueba:</translation>
    </message>
    <message>
        <source>Use Database</source>
        <translation>Usar base de datos</translation>
    </message>
    <message>
        <source>Form: </source>
        <translation>Forma: </translation>
    </message>
    <message>
        <source>Base: </source>
        <translation>Base: </translation>
    </message>
    <message>
        <source>Kh:</source>
        <translation>Kh:</translation>
    </message>
    <message>
        <source>Kt:</source>
        <translation>Kt:</translation>
    </message>
    <message>
        <source>TA:</source>
        <translation>TA:</translation>
    </message>
    <message>
        <source>Class:</source>
        <translation>Clase:</translation>
    </message>
    <message>
        <source>Voltage:</source>
        <translation>Tensión:</translation>
    </message>
    <message>
        <source>Acc. Class:</source>
        <translation>Clase prec.:</translation>
    </message>
    <message>
        <source>Serial #:</source>
        <translation>N.º de serie:</translation>
    </message>
    <message>
        <source>Utility Serial #:</source>
        <translation>N.º de serie de la empresa:</translation>
    </message>
    <message>
        <source>Com Serial #:</source>
        <translation>N.º de serie com.:</translation>
    </message>
    <message>
        <source>Manufacturer:</source>
        <translation>Fabricante:</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>Modelo:</translation>
    </message>
    <message>
        <source>Catalog #:</source>
        <translation>N.º de catálogo:</translation>
    </message>
    <message>
        <source>Functionality Code:</source>
        <translation>Código de funcionalidad:</translation>
    </message>
    <message>
        <source>Bidirectional</source>
        <translation>Bidireccional</translation>
    </message>
    <message>
        <source>KYZ Capable</source>
        <translation>Salida KYZ</translation>
    </message>
    <message>
        <source>Demand Capable</source>
        <translation>Con demanda</translation>
    </message>
    <message>
        <source>Vectorial Arithmetic</source>
        <translation>Aritmética vectorial</translation>
    </message>
    <message>
        <source>Use New</source>
        <translation>Usar nueva</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>CANCELAR</translation>
    </message>
    <message>
        <source>CONTINUE</source>
        <translation>CONTINUAR</translation>
    </message>
    <message>
        <source>Use Database - Incompatible with service</source>
        <translation>Usar base de datos - Incompatible con el servicio</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>The selected meter information is not compatible for the service: </source>
        <translation>La información de medidor seleccionada no es compatible con el servicio: </translation>
    </message>
</context>
<context>
    <name>u_EditMeter</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Serial #:</source>
        <translation>N.º de serie:</translation>
    </message>
    <message>
        <source>Form: </source>
        <translation>Forma: </translation>
    </message>
    <message>
        <source>Base: </source>
        <translation>Base: </translation>
    </message>
    <message>
        <source>Utility Serial #:</source>
        <translation>N.º de serie de la empresa:</translation>
    </message>
    <message>
        <source>Kh:</source>
        <translation>Kh:</translation>
    </message>
    <message>
        <source>Kt:</source>
        <translation>Kt:</translation>
    </message>
    <message>
        <source>Com Serial #:</source>
        <translation>N.º de serie com.:</translation>
    </message>
    <message>
        <source>TA:</source>
        <translation>TA:</translation>
    </message>
    <message>
        <source>Class:</source>
        <translation>Clase:</translation>
    </message>
    <message>
        <source>Manufacturer:</source>
        <translation>Fabricante:</translation>
    </message>
    <message>
        <source>Voltage:</source>
        <translation>Tensión:</translation>
    </message>
    <message>
        <source>Acc Class:</source>
        <translation>Clase prec.:</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>Modelo:</translation>
    </message>
    <message>
        <source>Multiplier:</source>
        <translation>Multiplicador:</translation>
    </message>
    <message>
        <source>Catalog #:</source>
        <translation>N.º de catálogo:</translation>
    </message>
    <message>
        <source>Functionality Code:</source>
        <translation>Código de funcionalidad:</translation>
    </message>
    <message>
        <source>Meter Notes:</source>
        <translation>Notas del medidor:</translation>
    </message>
    <message>
        <source>Bidirectional</source>
        <translation>Bidireccional</translation>
    </message>
    <message>
        <source>KYZ Capable</source>
        <translation>Salida KYZ</translation>
    </message>
    <message>
        <source>Demand
Capable</source>
        <translation>Con
demanda</translation>
    </message>
    <message>
        <source>Vectorial
Arithmetic</source>
        <translation>Aritmética
vectorial</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>CANCELAR</translation>
    </message>
    <message>
        <source>CONTINUE</source>
        <translation>CONTINUAR</translation>
    </message>
</context>
<context>
    <name>u_EditRatio</name>
    <message>
        <source>Edit Ratio</source>
        <translation>Editar relación</translation>
    </message>
    <message>
        <source>Nameplate Ratio:</source>
        <translation>Relación nominal:</translation>
    </message>
    <message>
        <source>:</source>
        <translation>:</translation>
    </message>
    <message>
        <source>Max Burden:</source>
        <translation>Carga máx.:</translation>
    </message>
    <message>
        <source> Burden Rating</source>
        <translation> Carga nominal</translation>
    </message>
    <message>
        <source>Min Burden:</source>
        <translation>Carga mín.:</translation>
    </message>
    <message>
        <source>Rating Factor:</source>
        <translation>Factor nominal:</translation>
    </message>
    <message>
        <source>Accuracy Class:</source>
        <translation>Clase de precisión:</translation>
    </message>
    <message>
        <source>Max. Test Burden:</source>
        <translation>Carga de prueba máx.:</translation>
    </message>
    <message>
        <source> Max. Test Burden</source>
        <translation> Carga de prueba máx.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
</context>
<context>
    <name>u_MeterInfoDiff</name>
    <message>
        <source>Meter Update Information</source>
        <translation>Actualización de la información del medidor</translation>
    </message>
    <message>
        <source>Old</source>
        <translation>Anterior</translation>
    </message>
    <message>
        <source>Serial #:</source>
        <translation>N.º de serie:</translation>
    </message>
    <message>
        <source>Utility Serial #:</source>
        <translation>N.º de serie de la empresa:</translation>
    </message>
    <message>
        <source>Com Serial #:</source>
        <translation>N.º de serie com.:</translation>
    </message>
    <message>
        <source>Form: </source>
        <translation>Forma: </translation>
    </message>
    <message>
        <source>Base: </source>
        <translation>Base: </translation>
    </message>
    <message>
        <source>Kh:</source>
        <translation>Kh:</translation>
    </message>
    <message>
        <source>Kt:</source>
        <translation>Kt:</translation>
    </message>
    <message>
        <source>TA:</source>
        <translation>TA:</translation>
    </message>
    <message>
        <source>Class:</source>
        <translation>Clase:</translation>
    </message>
    <message>
        <source>Voltage:</source>
        <translation>Tensión:</translation>
    </message>
    <message>
        <source>Acc. Class:</source>
        <translation>Clase prec.:</translation>
    </message>
    <message>
        <source>Manufacturer:</source>
        <translation>Fabricante:</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>Modelo:</translation>
    </message>
    <message>
        <source>Catalog #:</source>
        <translation>N.º de catálogo:</translation>
    </message>
    <message>
        <source>Functionality Code:</source>
        <translation>Código de funcionalidad:</translation>
    </message>
    <message>
        <source>Meter Notes:</source>
        <translation>Notas del medidor:</translation>
    </message>
    <message>
        <source>Multiplier:</source>
        <translation>Multiplicador:</translation>
    </message>
    <message>
        <source>Bidirectional</source>
        <translation>Bidireccional</translation>
    </message>
    <message>
        <source>KYZ Capable</source>
        <translation>Salida KYZ</translation>
    </message>
    <message>
        <source>Demand Capable</source>
        <translation>Con demanda</translation>
    </message>
    <message>
        <source>Vectorial Arithemetic</source>
        <translation>Aritmética vectorial</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nuevo</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>CANCELAR</translation>
    </message>
    <message>
        <source>APPROVE</source>
        <translation>APROBAR</translation>
    </message>
</context>
</TS>
