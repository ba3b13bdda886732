<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>QObject</name>
    <message>
        <source>On the PC, click the system menu at the top right of the screen</source>
        <translation>En el PC, haga clic en el menú del sistema, arriba a la derecha de la pantalla</translation>
    </message>
    <message>
        <source>Click &quot;Settings&quot; to open the system settings</source>
        <translation>Haga clic en &quot;Configuración&quot; para abrir la configuración del sistema</translation>
    </message>
    <message>
        <source>Click &quot;Network&quot; in the list on the left to open NetworkManager&apos;s settings</source>
        <translation>Haga clic en &quot;Red&quot; en la lista de la izquierda para abrir la configuración de NetworkManager</translation>
    </message>
    <message>
        <source>The &quot;Wired&quot; section lists the PC&apos;s ethernet connections</source>
        <translation>La sección &quot;Cableada&quot; muestra las conexiones Ethernet del PC</translation>
    </message>
    <message>
        <source>Take note of the connections listed in this window</source>
        <translation>Anote las conexiones que aparecen en esta ventana</translation>
    </message>
    <message>
        <source>Take note of the current active networks listed in this window</source>
        <translation>Anote las redes activas que aparecen en esta ventana</translation>
    </message>
    <message>
        <source>Under &quot;Wired&quot;, a new connection is added for the ethernet port of the ORVANE device (it may show &quot;Connecting&quot;)</source>
        <translation>En &quot;Cableada&quot; aparece una nueva conexión para el puerto Ethernet del equipo ORVANE (puede indicar &quot;Conectando&quot;)</translation>
    </message>
    <message>
        <source>Click the gear button at the right of that new connection to open its settings</source>
        <translation>Haga clic en el botón del engranaje a la derecha de esa nueva conexión para abrir su configuración</translation>
    </message>
    <message>
        <source>Click the &quot;IPv4&quot; tab</source>
        <translation>Haga clic en la pestaña &quot;IPv4&quot;</translation>
    </message>
    <message>
        <source>Set &quot;IPv4 Method&quot; to &quot;Manual&quot;</source>
        <translation>Ponga &quot;Método IPv4&quot; en &quot;Manual&quot;</translation>
    </message>
    <message>
        <source>Under &quot;Addresses&quot;, enter &quot;192.168.0.100&quot; as Address and &quot;255.255.255.0&quot; as Netmask, and leave Gateway empty</source>
        <translation>En &quot;Direcciones&quot;, escriba &quot;192.168.0.100&quot; como dirección y &quot;255.255.255.0&quot; como máscara de red, y deje vacía la puerta de enlace</translation>
    </message>
    <message>
        <source>Click &quot;Apply&quot; to keep the fixed address</source>
        <translation>Haga clic en &quot;Aplicar&quot; para guardar la dirección fija</translation>
    </message>
    <message>
        <source>Turn the connection off and on again with its switch so that the fixed address is used, then close Settings</source>
        <translation>Desactive y vuelva a activar la conexión con su interruptor para que se use la dirección fija y cierre la configuración</translation>
    </message>
    <message>
        <source>On the ORVANE device, press &quot;Preferences&quot;</source>
        <translation>En el equipo ORVANE, pulse &quot;Preferencias&quot;</translation>
    </message>
    <message>
        <source>Press &quot;General&quot;</source>
        <translation>Pulse &quot;General&quot;</translation>
    </message>
    <message>
        <source>Press &quot;Network&quot;</source>
        <translation>Pulse &quot;Red&quot;</translation>
    </message>
    <message>
        <source>Set the IP configuration to &quot;STATIC&quot;</source>
        <translation>Ponga la configuración IP en &quot;ESTÁTICA&quot;</translation>
    </message>
    <message>
        <source>Enter &quot;192.168.0.201&quot; in the field</source>
        <translation>Escriba &quot;192.168.0.201&quot; en el campo</translation>
    </message>
    <message>
        <source>Click &quot;APPLY&quot; to apply changes</source>
        <translation>Haga clic en &quot;APLICAR&quot; para aplicar los cambios</translation>
    </message>
    <message>
        <source>In the main menu, select &quot;Preferences&quot; under &quot;Edit&quot; to open the User Preferences popup</source>
        <translation>En el menú principal, elija &quot;Preferencias&quot; en &quot;Edición&quot; para abrir las preferencias del usuario</translation>
    </message>
    <message>
        <source>In the User Preferences popup, in the &quot;General&quot; tab, select the devices to be included in the device scan then click &quot;Save&quot; to close and apply the changes</source>
        <translation>En las preferencias del usuario, pestaña &quot;General&quot;, elija los equipos que incluirá la búsqueda y haga clic en &quot;Guardar&quot; para cerrar y aplicar los cambios</translation>
    </message>
    <message>
        <source>In Devices page, click the &quot;Scan For Devices&quot; button to open &quot;Scan For Device&quot; popup which shows the list of subnets or IP addresses to be scanned</source>
        <translation>En la página Equipos, haga clic en &quot;Buscar equipos&quot; para abrir la ventana con la lista de subredes o direcciones IP que se van a explorar</translation>
    </message>
    <message>
        <source>Click &quot;Add Subnet&quot; and an &quot;Add Subnet to scan&quot; popup will open</source>
        <translation>Haga clic en &quot;Añadir subred&quot; y se abrirá la ventana para añadir una subred</translation>
    </message>
    <message>
        <source>Enter the ORVANE device&apos;s subnet into the field. If the ORVANE device&apos;s IP Address is 192.168.0.1, then the subnet would be 192.168.0</source>
        <translation>Escriba la subred del equipo ORVANE en el campo. Si la dirección IP del equipo es 192.168.0.1, la subred es 192.168.0</translation>
    </message>
    <message>
        <source>Click &quot;Add&quot; to add it to the list of subnets to be scanned</source>
        <translation>Haga clic en &quot;Añadir&quot; para agregarla a la lista de subredes que se van a explorar</translation>
    </message>
    <message>
        <source>The list of subnets will be updated to show the recently added ORVANE device&apos;s subnet</source>
        <translation>La lista de subredes mostrará la subred del equipo ORVANE recién añadida</translation>
    </message>
    <message>
        <source>Click &quot;Scan Subnets&quot; to start scanning for the subnets in the list</source>
        <translation>Haga clic en &quot;Explorar subredes&quot; para empezar a explorar las subredes de la lista</translation>
    </message>
    <message>
        <source>All supported devices specified in the list of Ip addresses or subnets would come up on the Devices page when KELM is done scanning</source>
        <translation>Cuando KELM termine la búsqueda, todos los equipos compatibles de las direcciones IP o subredes de la lista aparecerán en la página Equipos</translation>
    </message>
    <message>
        <source>In the devices page, right click on the device you wish to add to Bulk Testing</source>
        <translation>En la página Equipos, haga clic derecho en el equipo que desea añadir a las pruebas en serie</translation>
    </message>
    <message>
        <source>Select &quot;Add to Bulk Meter Testing&quot;</source>
        <translation>Elija &quot;Añadir a pruebas de medidores en serie&quot;</translation>
    </message>
    <message>
        <source>KELM will navigate to Bulk Test page. Click &quot;Add / Remove Sockets&quot; add more sockets to the socket setup</source>
        <translation>KELM abrirá la página de pruebas en serie. Haga clic en &quot;Añadir / quitar bases&quot; para añadir bases a la configuración</translation>
    </message>
    <message>
        <source>All scanned devices which are accuracy capable will be shown in this list. Mark the socket as checked to include a socket to the setup</source>
        <translation>Todos los equipos encontrados con capacidad de prueba de exactitud aparecen en esta lista. Marque una base para incluirla en la configuración</translation>
    </message>
    <message>
        <source>Click &quot;Done&quot; to apply the changes</source>
        <translation>Haga clic en &quot;Listo&quot; para aplicar los cambios</translation>
    </message>
    <message>
        <source>Before starting a test, doing a Meter drive or pulse align, make sure to set the correct meter parameters for all sockets in the setup</source>
        <translation>Antes de iniciar una prueba, un arrastre del medidor o una alineación de pulsos, ajuste los parámetros correctos del medidor en todas las bases de la configuración</translation>
    </message>
    <message>
        <source>To do this, click &quot;Edit Meter Parameters&quot;</source>
        <translation>Para ello, haga clic en &quot;Editar parámetros del medidor&quot;</translation>
    </message>
    <message>
        <source>Set the Meter parameters and sequences to run for the current setup</source>
        <translation>Ajuste los parámetros del medidor y las secuencias que se ejecutarán en la configuración actual</translation>
    </message>
    <message>
        <source>Click &quot;Confirm&quot; to apply the changes</source>
        <translation>Haga clic en &quot;Confirmar&quot; para aplicar los cambios</translation>
    </message>
    <message>
        <source>Click &quot;Voltage On&quot; to turn voltage on</source>
        <translation>Haga clic en &quot;Tensión activada&quot; para aplicar tensión</translation>
    </message>
    <message>
        <source>Click &quot;Voltage Off&quot; to turn voltage off</source>
        <translation>Haga clic en &quot;Tensión desactivada&quot; para quitar la tensión</translation>
    </message>
    <message>
        <source>Click &quot;Pulse Align&quot; to go to pulse align mode</source>
        <translation>Haga clic en &quot;Alineación de pulsos&quot; para pasar al modo de alineación</translation>
    </message>
    <message>
        <source>Click &quot;Pulse Align Off&quot; to exit pulse align mode. Click &quot;Voltage Off&quot; to turn voltage off</source>
        <translation>Haga clic en &quot;Detener alineación&quot; para salir del modo de alineación. Haga clic en &quot;Tensión desactivada&quot; para quitar la tensión</translation>
    </message>
    <message>
        <source>To run a sequence, a meter&apos;s serial # is required. Enter the meter&apos;s serial # in the meter serial field</source>
        <translation>Para ejecutar una secuencia se necesita el número de serie del medidor. Escríbalo en el campo del número de serie</translation>
    </message>
    <message>
        <source>&quot;Start Test&quot; button will turn to green if the unit is ready to test. Click &quot;Start Test&quot; to run the sequence appropriate for the socket</source>
        <translation>El botón &quot;Iniciar prueba&quot; se pone verde cuando el equipo está listo. Haga clic en &quot;Iniciar prueba&quot; para ejecutar la secuencia de la base</translation>
    </message>
    <message>
        <source>From &quot;Idle&quot; the operation mode will become &quot;Sequence&quot; and &quot;Start Test&quot; button will become a red &quot;Stop Test&quot; button</source>
        <translation>El modo de funcionamiento pasará de &quot;Inactivo&quot; a &quot;Secuencia&quot; y el botón &quot;Iniciar prueba&quot; se convertirá en un botón rojo &quot;Detener prueba&quot;</translation>
    </message>
    <message>
        <source>If the sequence test has finished successfully, the test results will be saved automatically in the Vorel device.</source>
        <translation>Si la secuencia termina correctamente, los resultados se guardan automáticamente en el equipo Vorel.</translation>
    </message>
    <message>
        <source>To view the results, navigate to the Database page by expanding Database and clicking &quot;Items&quot;</source>
        <translation>Para ver los resultados, abra la página Base de datos desplegando Base de datos y haciendo clic en &quot;Elementos&quot;</translation>
    </message>
    <message>
        <source>Type the meter serial of the meter that we just tested into the search box to filter the displayed meters</source>
        <translation>Escriba el número de serie del medidor recién probado en el cuadro de búsqueda para filtrar los medidores</translation>
    </message>
    <message>
        <source>Select the meter we just tested and right-click anywhere on its row</source>
        <translation>Seleccione el medidor recién probado y haga clic derecho en su fila</translation>
    </message>
    <message>
        <source>Select &quot;View Results&quot; and KELM will navigate to the Test Results page showing the results of that meter</source>
        <translation>Elija &quot;Ver resultados&quot; y KELM abrirá la página de resultados de prueba de ese medidor</translation>
    </message>
    <message>
        <source>Select the most recent test result (topmost) and double-click anywhere on its row to view the test results</source>
        <translation>Seleccione el resultado más reciente (el primero) y haga doble clic en su fila para ver los resultados</translation>
    </message>
    <message>
        <source>The results may be exported to a pdf report by clicking &quot;Export to PDF&quot; or to a csv file by clicking &quot;Export to CSV&quot;</source>
        <translation>Los resultados se pueden exportar a un informe PDF con &quot;Exportar a PDF&quot; o a un archivo CSV con &quot;Exportar a CSV&quot;</translation>
    </message>
    <message>
        <source>Select the type of item to be imported</source>
        <translation>Elija el tipo de elemento que desea importar</translation>
    </message>
    <message>
        <source>In this example, we are going to import Meter Sites. Select &quot;MeterSites&quot; in the dropdown.</source>
        <translation>En este ejemplo importaremos sitios de medición. Elija &quot;MeterSites&quot; en la lista.</translation>
    </message>
    <message>
        <source>Click &quot;Generate CSV template&quot;</source>
        <translation>Haga clic en &quot;Generar plantilla CSV&quot;</translation>
    </message>
    <message>
        <source>To generate a template which contains only the required headers, leave &quot;Full CSV headers&quot; unchecked. Otherwise, check &quot;Full CSV headers&quot;.</source>
        <translation>Para una plantilla con solo los encabezados obligatorios, deje sin marcar &quot;Encabezados CSV completos&quot;. Si no, márquelo.</translation>
    </message>
    <message>
        <source>The list of headers will be updated. Click &quot;Create Template&quot; to continue.</source>
        <translation>La lista de encabezados se actualizará. Haga clic en &quot;Crear plantilla&quot; para continuar.</translation>
    </message>
    <message>
        <source>Enter a filename for the CSV template.</source>
        <translation>Escriba un nombre de archivo para la plantilla CSV.</translation>
    </message>
    <message>
        <source>Click &quot;Save&quot; to proceed. A popup will be displayed to confirm that the template has been created.</source>
        <translation>Haga clic en &quot;Guardar&quot;. Una ventana confirmará que se creó la plantilla.</translation>
    </message>
    <message>
        <source>Click &quot;Ok&quot; to close the popup.</source>
        <translation>Haga clic en &quot;Aceptar&quot; para cerrar la ventana.</translation>
    </message>
    <message>
        <source>You may now navigate to your file and open it.</source>
        <translation>Ahora puede buscar su archivo y abrirlo.</translation>
    </message>
    <message>
        <source>Fill the file with values, save and close.</source>
        <translation>Rellene el archivo, guárdelo y ciérrelo.</translation>
    </message>
    <message>
        <source>Go back to Kelmworks and click &quot;Select File...&quot; to start the import process.</source>
        <translation>Vuelva a Kelmworks y haga clic en &quot;Elegir archivo...&quot; para iniciar la importación.</translation>
    </message>
    <message>
        <source>Navigate to your CSV file and select it.</source>
        <translation>Busque su archivo CSV y selecciónelo.</translation>
    </message>
    <message>
        <source>Click &quot;Open&quot; to confirm.</source>
        <translation>Haga clic en &quot;Abrir&quot; para confirmar.</translation>
    </message>
    <message>
        <source>A summarized view of the items that is about to be imported would be displayed on the table.</source>
        <translation>La tabla mostrará un resumen de los elementos que se van a importar.</translation>
    </message>
    <message>
        <source>Click &quot;Save Imported Items to Database&quot; to continue.</source>
        <translation>Haga clic en &quot;Guardar elementos importados en la base de datos&quot; para continuar.</translation>
    </message>
    <message>
        <source>A popup will be displayed to notify that existing records with same ID/serial may be updated.Click &quot;Yes&quot; to proceed.</source>
        <translation>Una ventana avisará de que los registros existentes con el mismo ID o número de serie pueden actualizarse. Haga clic en &quot;Sí&quot; para continuar.</translation>
    </message>
    <message>
        <source>A popup will be displayed to notify that the records has been saved to the database. Click &quot;OK&quot; to close the popup.</source>
        <translation>Una ventana avisará de que los registros se guardaron en la base de datos. Haga clic en &quot;Aceptar&quot; para cerrarla.</translation>
    </message>
    <message>
        <source>To check our imported items, click &quot;Items&quot; on the side bar to navigate to Items page.</source>
        <translation>Para revisar los elementos importados, haga clic en &quot;Elementos&quot; en la barra lateral.</translation>
    </message>
    <message>
        <source>The imported items would be listed in the table. You may need to select the Item type. In this example, &quot;Meter Sites&quot; is selected.</source>
        <translation>Los elementos importados aparecerán en la tabla. Puede que deba elegir el tipo de elemento. En este ejemplo está elegido &quot;Meter Sites&quot;.</translation>
    </message>
    <message>
        <source>CLOSE</source>
        <translation>CERRAR</translation>
    </message>
    <message>
        <source>NEXT</source>
        <translation>SIGUIENTE</translation>
    </message>
</context>
<context>
    <name>u_BulkMeterTestingGuide</name>
    <message>
        <source>Bulk Meter Testing Guide</source>
        <translation>Guía de pruebas de medidores en serie</translation>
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
<context>
    <name>u_CheckBoxListPicker</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Instruction Here</source>
        <translation>Instrucción aquí</translation>
    </message>
    <message>
        <source>Search:</source>
        <translation>Buscar:</translation>
    </message>
    <message>
        <source>SELECT ALL</source>
        <translation>MARCAR TODO</translation>
    </message>
    <message>
        <source>DESELECT ALL</source>
        <translation>DESMARCAR TODO</translation>
    </message>
</context>
<context>
    <name>u_DelRecordsPopup</name>
    <message>
        <source>View Deleted Records</source>
        <translation>Registros eliminados</translation>
    </message>
    <message>
        <source>Item:</source>
        <translation>Elemento:</translation>
    </message>
</context>
<context>
    <name>u_DevicePicker</name>
    <message>
        <source>Add Devices</source>
        <translation>Añadir equipos</translation>
    </message>
    <message>
        <source>DONE</source>
        <translation>LISTO</translation>
    </message>
    <message>
        <source>Select devices to include:</source>
        <translation>Elija los equipos que desea incluir:</translation>
    </message>
</context>
<context>
    <name>u_DeviceScanGuide</name>
    <message>
        <source>Device Scan Guide</source>
        <translation>Guía de búsqueda de equipos</translation>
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
<context>
    <name>u_ExportCsvCustomPopup</name>
    <message>
        <source>Export to CSV (Advanced)</source>
        <translation>Exportar a CSV (avanzado)</translation>
    </message>
    <message>
        <source>Select sql script to use:</source>
        <translation>Elija el script SQL que desea usar:</translation>
    </message>
    <message>
        <source>BROWSE</source>
        <translation>EXAMINAR</translation>
    </message>
    <message>
        <source>Export Location:</source>
        <translation>Ubicación de la exportación:</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>CANCELAR</translation>
    </message>
    <message>
        <source>EXPORT TO CSV</source>
        <translation>EXPORTAR A CSV</translation>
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
        <translation>Archivo CSV de exportación</translation>
    </message>
    <message>
        <source>CSV file (*.csv)</source>
        <translation>Archivo CSV (*.csv)</translation>
    </message>
</context>
<context>
    <name>u_FilePathPromptPopup</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>BROWSE</source>
        <translation>EXAMINAR</translation>
    </message>
    <message>
        <source>CONFIRM PATH</source>
        <translation>CONFIRMAR RUTA</translation>
    </message>
    <message>
        <source>Choose Directory</source>
        <translation>Elegir carpeta</translation>
    </message>
    <message>
        <source>Input Error</source>
        <translation>Error de entrada</translation>
    </message>
    <message>
        <source>No file path has been specified.</source>
        <translation>No se ha indicado ninguna ruta.</translation>
    </message>
</context>
<context>
    <name>u_ImportCsvGuide</name>
    <message>
        <source>Importing items from a CSV file</source>
        <translation>Importar elementos desde un archivo CSV</translation>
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
<context>
    <name>u_PulseAlign</name>
    <message>
        <source>Pulse Align</source>
        <translation>Alineación de pulsos</translation>
    </message>
    <message>
        <source>Pulse Count: </source>
        <translation>Pulsos: </translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
</TS>
