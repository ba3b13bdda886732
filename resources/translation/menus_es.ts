<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>u_MainWindow</name>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>Management</source>
        <translation>Gestión</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Developer</source>
        <translation>Desarrollador</translation>
    </message>
    <message>
        <source>Migrate ZEDRA data</source>
        <translation>Migrar datos de ZEDRA</translation>
    </message>
    <message>
        <source>Sync With Network Drive Database</source>
        <translation>Sincronizar con la base de datos de red</translation>
    </message>
    <message>
        <source>Remote Control</source>
        <translation>Control remoto</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Vorel - Standards Validation</source>
        <translation>Vorel - Validación de patrones</translation>
    </message>
    <message>
        <source>Vorel - RD Calibration</source>
        <translation>Vorel - Calibración RD</translation>
    </message>
    <message>
        <source>CAT. 7281 - Fluke Calibration</source>
        <translation>CAT. 7281 - Calibración Fluke</translation>
    </message>
    <message>
        <source>EVSE - AC Calibration</source>
        <translation>EVSE - Calibración CA</translation>
    </message>
    <message>
        <source>EVSE - AC Validation</source>
        <translation>EVSE - Validación CA</translation>
    </message>
    <message>
        <source>EVSE - DC Calibration</source>
        <translation>EVSE - Calibración CC</translation>
    </message>
    <message>
        <source>Custom Query</source>
        <translation>Consulta personalizada</translation>
    </message>
    <message>
        <source>Custom Exports</source>
        <translation>Exportaciones personalizadas</translation>
    </message>
    <message>
        <source>Harmonics Builder</source>
        <translation>Generador de armónicos</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Valores predeterminados</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>Etiquetas</translation>
    </message>
    <message>
        <source>Contact Us</source>
        <translation>Contáctenos</translation>
    </message>
    <message>
        <source>User Manual</source>
        <translation>Manual del usuario</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Developer Console</source>
        <translation>Consola de desarrollo</translation>
    </message>
    <message>
        <source>Trennic</source>
        <translation>Trennic</translation>
    </message>
    <message>
        <source>Dallix</source>
        <translation>Dallix</translation>
    </message>
    <message>
        <source>Fennick Comparators</source>
        <translation>Comparadores Fennick</translation>
    </message>
    <message>
        <source>Meter Test Boards</source>
        <translation>Bancos de prueba de medidores</translation>
    </message>
    <message>
        <source>Quibex Q9</source>
        <translation>Quibex Q9</translation>
    </message>
    <message>
        <source>SVT-6100QB</source>
        <translation>SVT-6100QB</translation>
    </message>
    <message>
        <source>Network Share Sync Error</source>
        <translation>Error de sincronización de red</translation>
    </message>
    <message>
        <source>Network Share Sync already in progress.</source>
        <translation>Ya hay una sincronización de red en curso.</translation>
    </message>
    <message>
        <source>No Network Shared Database to sync to.  Configure this instance of KELM to connect to your Network Shared Database or create one by going to the General-&gt;Preferences tab.</source>
        <translation>No hay base de datos compartida en red con la que sincronizar.  Configure esta instancia de KELM para conectarse a su base de datos compartida en red o cree una en la pestaña General-&gt;Preferencias.</translation>
    </message>
    <message>
        <source>Network Shared Database Sync</source>
        <translation>Sincronización de la base de datos compartida</translation>
    </message>
    <message>
        <source>KELM is currently syncing with the Network Database, please do not close the application at this time to prevent risk of lost data.</source>
        <translation>KELM se está sincronizando con la base de datos de red; no cierre la aplicación en este momento para evitar el riesgo de perder datos.</translation>
    </message>
    <message>
        <source>Select ZEDRA database file</source>
        <translation>Seleccione el archivo de base de datos de ZEDRA</translation>
    </message>
    <message>
        <source>sqlite database files (*.db)</source>
        <translation>archivos de base de datos sqlite (*.db)</translation>
    </message>
    <message>
        <source>ZEDRA data migration error</source>
        <translation>Error de migración de datos de ZEDRA</translation>
    </message>
    <message>
        <source>Meters with the same serials might be overwritten. Continue?</source>
        <translation>Los medidores con los mismos números de serie podrían sobrescribirse. ¿Continuar?</translation>
    </message>
    <message>
        <source>ZEDRA data migration</source>
        <translation>Migración de datos de ZEDRA</translation>
    </message>
    <message>
        <source>KELM is currently migrating ZEDRA data, please do not close the application at this time to prevent risk of lost data.</source>
        <translation>KELM está migrando los datos de ZEDRA; no cierre la aplicación en este momento para evitar el riesgo de perder datos.</translation>
    </message>
    <message>
        <source>KELM has successfully migrated all valid ZEDRA data. ZEDRA may now be uninstalled or deleted from the system</source>
        <translation>KELM ha migrado todos los datos válidos de ZEDRA. ZEDRA ya puede desinstalarse o eliminarse del sistema</translation>
    </message>
    <message>
        <source>Kelmremote does not exist.</source>
        <translation>Kelmremote no existe.</translation>
    </message>
    <message>
        <source>Please contact support.</source>
        <translation>Póngase en contacto con el soporte técnico.</translation>
    </message>
    <message>
        <source>Kelmremote Launch Failed</source>
        <translation>Error al iniciar Kelmremote</translation>
    </message>
    <message>
        <source>Failed to start Kelmremote.</source>
        <translation>No se pudo iniciar Kelmremote.</translation>
    </message>
</context>
<context>
    <name>u_About</name>
    <message>
        <source>About KELM</source>
        <translation>Acerca de KELM</translation>
    </message>
    <message>
        <source> License Agreement </source>
        <translation> Acuerdo de licencia </translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versión</translation>
    </message>
    <message>
        <source>Embedded Software Versions:</source>
        <translation>Versiones del software integrado:</translation>
    </message>
    <message>
        <source>Vorel:</source>
        <translation>Vorel:</translation>
    </message>
    <message>
        <source>Trennic:</source>
        <translation>Trennic:</translation>
    </message>
    <message>
        <source>Dallix:</source>
        <translation>Dallix:</translation>
    </message>
    <message>
        <source>Fennick:</source>
        <translation>Fennick:</translation>
    </message>
    <message>
        <source>SVT-6kQB:</source>
        <translation>SVT-6kQB:</translation>
    </message>
    <message>
        <source>Quibex:</source>
        <translation>Quibex:</translation>
    </message>
    <message>
        <source>DB Schema Version:</source>
        <translation>Versión del esquema de la BD:</translation>
    </message>
</context>
<context>
    <name>u_Eula</name>
    <message>
        <source>Kelmworks End-User License Agreement</source>
        <translation>Acuerdo de licencia de usuario final de Kelmworks</translation>
    </message>
</context>
<context>
    <name>u_ContactUs</name>
    <message>
        <source>Contact Us</source>
        <translation>Contáctenos</translation>
    </message>
    <message>
        <source>+1 555 0100</source>
        <translation>+1 555 0100</translation>
    </message>
    <message>
        <source>support@example.com</source>
        <translation>support@example.com</translation>
    </message>
    <message>
        <source>100 Example Street, Sampletown, ON A1A 1A1</source>
        <translation>100 Example Street, Sampletown, ON A1A 1A1</translation>
    </message>
</context>
</TS>
