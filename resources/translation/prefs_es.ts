<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
    <context>
        <name>u_Preferences</name>
        <message>
            <source>Preferences</source>
            <translation>Preferencias</translation>
        </message>
        <message>
            <source>General</source>
            <translation>General</translation>
        </message>
        <message>
            <source>Supported Devices</source>
            <translation>Equipos admitidos</translation>
        </message>
        <message>
            <source>Meter Test Boards</source>
            <translation>Bancos de prueba de medidores</translation>
        </message>
        <message>
            <source>Fennick Comparators</source>
            <translation>Comparadores Fennick</translation>
        </message>
        <message>
            <source>Trennic instruments</source>
            <translation>Instrumentos Trennic</translation>
        </message>
        <message>
            <source>Dallix testers</source>
            <translation>Probadores Dallix</translation>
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
            <translation>Colores</translation>
        </message>
        <message>
            <source>Phase A</source>
            <translation>Fase A</translation>
        </message>
        <message>
            <source>Phase B</source>
            <translation>Fase B</translation>
        </message>
        <message>
            <source>Phase C</source>
            <translation>Fase C</translation>
        </message>
        <message>
            <source>Database</source>
            <translation>Base de datos</translation>
        </message>
        <message>
            <source>MAKE DATABASE BACKUP</source>
            <translation>RESPALDAR LA BASE DE DATOS</translation>
        </message>
        <message>
            <source>Network Shared Database File Location</source>
            <translation>Ubicación de la base de datos compartida en red</translation>
        </message>
        <message>
            <source>BROWSE</source>
            <translation>EXAMINAR</translation>
        </message>
        <message>
            <source>Note: This is a network database in which all KELM instances can point to and share data with. Use the Sync Network Shared Database option in General dropdown to sync with this database.</source>
            <translation>Nota: es una base de datos en red a la que todas las instancias de KELM pueden apuntar para compartir datos. Use la opción de sincronizar la base de datos compartida del menú General para sincronizarse con ella.</translation>
        </message>
        <message>
            <source>Table Settings</source>
            <translation>Ajustes de tablas</translation>
        </message>
        <message>
            <source>Maximum number of rows per page:</source>
            <translation>Número máximo de filas por página:</translation>
        </message>
        <message>
            <source>Results</source>
            <translation>Resultados</translation>
        </message>
        <message>
            <source>Include Results from deleted Items:</source>
            <translation>Incluir resultados de elementos eliminados:</translation>
        </message>
        <message>
            <source>Yes</source>
            <translation>Sí</translation>
        </message>
        <message>
            <source>No</source>
            <translation>No</translation>
        </message>
        <message>
            <source>Report</source>
            <translation>Informe</translation>
        </message>
        <message>
            <source>% Error vs Registration</source>
            <translation>% de error o registro</translation>
        </message>
        <message>
            <source>Use % Error</source>
            <translation>Usar % de error</translation>
        </message>
        <message>
            <source>Use Registration</source>
            <translation>Usar registro</translation>
        </message>
        <message>
            <source>Use Latest Revisions</source>
            <translation>Usar las últimas revisiones</translation>
        </message>
        <message>
            <source>Use Latest</source>
            <translation>Usar la última</translation>
        </message>
        <message>
            <source>Use Revision During Test</source>
            <translation>Usar la revisión de la prueba</translation>
        </message>
        <message>
            <source>Export Path</source>
            <translation>Carpeta de exportación</translation>
        </message>
        <message>
            <source>Meter Test Report</source>
            <translation>Informe de prueba de medidor</translation>
        </message>
        <message>
            <source>Use ZEDRA Report Format</source>
            <translation>Usar el formato de informe ZEDRA</translation>
        </message>
        <message>
            <source>Note: Logo will be scaled to 100 pixels tall for printing on the report</source>
            <translation>Nota: el logotipo se ajustará a 100 píxeles de alto al imprimir el informe</translation>
        </message>
        <message>
            <source>Custom Logo for Reports</source>
            <translation>Logotipo propio de los informes</translation>
        </message>
        <message>
            <source>REMOVE CUSTOM LOGO</source>
            <translation>QUITAR EL LOGOTIPO</translation>
        </message>
        <message>
            <source>BROWSE FOR CUSTOM LOGO</source>
            <translation>ELEGIR UN LOGOTIPO</translation>
        </message>
        <message>
            <source>   Position: </source>
            <translation>   Posición: </translation>
        </message>
        <message>
            <source>Logo Top Left</source>
            <translation>Logotipo arriba a la izquierda</translation>
        </message>
        <message>
            <source>Logo Watermark Top Left</source>
            <translation>Marca de agua arriba a la izquierda</translation>
        </message>
        <message>
            <source>Logo Top Right</source>
            <translation>Logotipo arriba a la derecha</translation>
        </message>
        <message>
            <source>Logo Watermark Top Right</source>
            <translation>Marca de agua arriba a la derecha</translation>
        </message>
        <message>
            <source>Logo Center Watermark</source>
            <translation>Marca de agua al centro</translation>
        </message>
        <message>
            <source>logo Center Watermark Small</source>
            <translation>Marca de agua pequeña al centro</translation>
        </message>
        <message>
            <source> Transparency: </source>
            <translation> Transparencia: </translation>
        </message>
        <message>
            <source>User Interface</source>
            <translation>Interfaz</translation>
        </message>
        <message>
            <source>Meter's Serial Number Fields' Order</source>
            <translation>Orden de los campos de número de serie del medidor</translation>
        </message>
        <message>
            <source>1</source>
            <translation>1</translation>
        </message>
        <message>
            <source>Meter Serial</source>
            <translation>N.º de serie del medidor</translation>
        </message>
        <message>
            <source>Utility Serial</source>
            <translation>N.º de serie de la empresa</translation>
        </message>
        <message>
            <source>Comm. Serial</source>
            <translation>N.º de serie de com.</translation>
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
            <translation>Pruebas Vorel / vista de información del medidor</translation>
        </message>
        <message>
            <source>Minimal view (default)</source>
            <translation>Vista mínima (predeterminada)</translation>
        </message>
        <message>
            <source>Complete view</source>
            <translation>Vista completa</translation>
        </message>
        <message>
            <source>Meter Info search basis:</source>
            <translation>Buscar información por:</translation>
        </message>
        <message>
            <source>Use top Meter SN</source>
            <translation>Usar el primer número</translation>
        </message>
        <message>
            <source>Complete view preview</source>
            <translation>Vista previa completa</translation>
        </message>
        <message>
            <source>Meter Serial:</source>
            <translation>N.º de serie del medidor:</translation>
        </message>
        <message>
            <source>Utility Serial:</source>
            <translation>N.º de serie de la empresa:</translation>
        </message>
        <message>
            <source>Comm. Serial:</source>
            <translation>N.º de serie de com.:</translation>
        </message>
        <message>
            <source>Minimal view preview</source>
            <translation>Vista previa mínima</translation>
        </message>
        <message>
            <source>Others</source>
            <translation>Otros</translation>
        </message>
        <message>
            <source>DAT File Export Location/Division</source>
            <translation>Carpeta de exportación DAT / división</translation>
        </message>
        <message>
            <source>Nomenclature</source>
            <translation>Nomenclatura</translation>
        </message>
        <message>
            <source>Comm Serial</source>
            <translation>N.º de serie de com.</translation>
        </message>
        <message>
            <source>Site</source>
            <translation>Sitio</translation>
        </message>
        <message>
            <source>Site Name</source>
            <translation>Nombre del sitio</translation>
        </message>
        <message>
            <source>Location Code</source>
            <translation>Código de ubicación</translation>
        </message>
        <message>
            <source>Fields Options</source>
            <translation>Opciones de campos</translation>
        </message>
        <message>
            <source>HLN Code</source>
            <translation>Código HLN</translation>
        </message>
        <message>
            <source>Use Hln Codes</source>
            <translation>Usar códigos HLN</translation>
        </message>
        <message>
            <source>Add to Manual Screen</source>
            <translation>Añadir a la pantalla manual</translation>
        </message>
        <message>
            <source>PopUp</source>
            <translation>Ventana</translation>
        </message>
        <message>
            <source>Language</source>
            <translation>Idioma</translation>
        </message>
        <message>
            <source>CANCEL</source>
            <translation>CANCELAR</translation>
        </message>
        <message>
            <source>SAVE</source>
            <translation>GUARDAR</translation>
        </message>
        <message>
            <source>No Image Selected</source>
            <translation>Ninguna imagen elegida</translation>
        </message>
        <message>
            <source>Internal Error</source>
            <translation>Error interno</translation>
        </message>
        <message>
            <source>Select Network Shared Database Location</source>
            <translation>Elegir la ubicación de la base de datos compartida</translation>
        </message>
        <message>
            <source>Select Export Path</source>
            <translation>Elegir la carpeta de exportación</translation>
        </message>
        <message>
            <source>Select DAT File Export Path</source>
            <translation>Elegir la carpeta de exportación DAT</translation>
        </message>
        <message>
            <source>Select Company Logo image file</source>
            <translation>Elegir la imagen del logotipo de la empresa</translation>
        </message>
        <message>
            <source>Image Files (*.png *.jpg *.bmp)</source>
            <translation>Imágenes (*.png *.jpg *.bmp)</translation>
        </message>
        <message>
            <source>Error: Text is too long</source>
            <translation>Error: texto demasiado largo</translation>
        </message>
        <message>
            <source>Station</source>
            <translation>Estación</translation>
        </message>
        <message>
            <source>Failed to save user preferences</source>
            <translation>No se pudieron guardar las preferencias</translation>
        </message>
        <message>
            <source>DB Backup Location</source>
            <translation>Ubicación del respaldo</translation>
        </message>
        <message>
            <source>Could not find DB file in '%1'. Aborting operation</source>
            <translation>No se encontró la base de datos en '%1'. Operación cancelada</translation>
        </message>
        <message>
            <source>Database successfully backed up to
'%1'</source>
            <translation>Base de datos respaldada en
'%1'</translation>
        </message>
        <message>
            <source>Failed to backup Database. 
Error: </source>
            <translation>No se pudo respaldar la base de datos. 
Error: </translation>
        </message>
        <message>
            <source>The new Network Database File path that was provided does not exist</source>
            <translation>La carpeta de la base de datos en red indicada no existe</translation>
        </message>
        <message>
            <source>The new Export path that was provided does not exist</source>
            <translation>La carpeta de exportación indicada no existe</translation>
        </message>
    </context>
    <context>
        <name>u_MainWindow</name>
        <message>
            <source>Failed to save preferences</source>
            <translation>No se pudieron guardar las preferencias</translation>
        </message>
    </context>
</TS>
