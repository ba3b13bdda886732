<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>u_MainWindow</name>
    <message>
        <source>Kelmworks</source>
        <translation>Kelmworks</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Dispositivos</translation>
    </message>
    <message>
        <source>Database</source>
        <translation>Base de datos</translation>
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
        <source>Test Results</source>
        <translation>Resultados de prueba</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importar</translation>
    </message>
    <message>
        <source>Vorel Testing</source>
        <translation>Pruebas Vorel</translation>
    </message>
    <message>
        <source>Bulk Test</source>
        <translation>Prueba en lote</translation>
    </message>
    <message>
        <source>Manual Test</source>
        <translation>Prueba manual</translation>
    </message>
    <message>
        <source>Fennick Testing</source>
        <translation>Pruebas Fennick</translation>
    </message>
    <message>
        <source>Fennick XA Testing</source>
        <translation>Pruebas Fennick XA</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Unsupported Screen Resolution</source>
        <translation>Resolución de pantalla no compatible</translation>
    </message>
    <message>
        <source>The minimum supported resolution is 1024 x 768, running on resolutions below this will cause unexpected behavior</source>
        <translation>La resolución mínima admitida es 1024 x 768; una resolución inferior causará un comportamiento inesperado</translation>
    </message>
    <message>
        <source>INFO</source>
        <translation>INFO</translation>
    </message>
    <message>
        <source>No implementation yet for [%1] page/widget!</source>
        <translation>¡Todavía no hay implementación para la página [%1]!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>Failed to set the user name with message: </source>
        <translation>No se pudo establecer el nombre de usuario con el mensaje: </translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>A device update is in progress.  Closing the application during an update may harm the device and make it unbootable.  Are you sure you want to close Kelmworks?</source>
        <translation>Hay una actualización de dispositivo en curso.  Cerrar la aplicación durante una actualización puede dañar el dispositivo e impedir que arranque.  ¿Seguro que desea cerrar Kelmworks?</translation>
    </message>
    <message>
        <source>A device database sync is in progress.  Closing the application will not complete the database sync.  Are you sure you want to close Kelmworks?</source>
        <translation>Hay una sincronización de base de datos en curso.  Cerrar la aplicación no la completará.  ¿Seguro que desea cerrar Kelmworks?</translation>
    </message>
    <message>
        <source>A calibration or validation is in progress.  Closing the application will stop it.  Are you sure you want to close Kelmworks?</source>
        <translation>Hay una calibración o validación en curso.  Cerrar la aplicación la detendrá.  ¿Seguro que desea cerrar Kelmworks?</translation>
    </message>
</context>
<context>
    <name>u_Login</name>
    <message>
        <source>Login</source>
        <translation>Inicio de sesión</translation>
    </message>
    <message>
        <source>KELMWORKS</source>
        <translation>KELMWORKS</translation>
    </message>
    <message>
        <source>Name/Initials</source>
        <translation>Nombre/Iniciales</translation>
    </message>
    <message>
        <source>EXIT</source>
        <translation>SALIR</translation>
    </message>
    <message>
        <source>LOGIN</source>
        <translation>ENTRAR</translation>
    </message>
    <message>
        <source>Please enter username!</source>
        <translation>¡Introduzca un nombre de usuario!</translation>
    </message>
</context>
<context>
    <name>u_PlaceholderPage</name>
    <message>
        <source>This page comes with a later version of Kelmworks.</source>
        <translation>Esta página llegará con una versión posterior de Kelmworks.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Another instance of KELM is already running!</source>
        <translation>¡Ya se está ejecutando otra instancia de KELM!</translation>
    </message>
</context>
<context>
    <name>KelmCore</name>
    <message>
        <source>Please fix initialization error and try again.</source>
        <translation>Corrija el error de inicialización e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Could not create default folders</source>
        <translation>No se pudieron crear las carpetas predeterminadas</translation>
    </message>
    <message>
        <source>Device is currently updating</source>
        <translation>El dispositivo se está actualizando</translation>
    </message>
    <message>
        <source>Not available in this version</source>
        <translation>No disponible en esta versión</translation>
    </message>
    <message>
        <source>Sync is currently in progress</source>
        <translation>Hay una sincronización en curso</translation>
    </message>
    <message>
        <source>Unknown devId</source>
        <translation>devId desconocido</translation>
    </message>
</context>
</TS>
