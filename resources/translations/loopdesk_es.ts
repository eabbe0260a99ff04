<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>AudioReader</name>
    <message>
        <source>the file does not exist</source>
        <translation>el archivo no existe</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>no es un archivo normal</translation>
    </message>
    <message>
        <source>not an audio file</source>
        <translation>no es un archivo de audio</translation>
    </message>
    <message>
        <source>frame %1 (%2 s), channel %3 of %4 is %5</source>
        <translation>la muestra %1 (%2 s) del canal %3 de %4 es %5</translation>
    </message>
    <message>
        <source>the file cannot be read from its start again</source>
        <translation>el archivo no se puede volver a leer desde el principio</translation>
    </message>
</context>
<context>
    <name>CFirmwareUpdate</name>
    <message>
        <source>Internet Connection Error</source>
        <translation>Error de conexión a Internet</translation>
    </message>
    <message>
        <source>Firmware Update</source>
        <translation>Actualización de firmware</translation>
    </message>
    <message>
        <source>Could not read firmware version of device. Please make sure a device is connected and retry the update.</source>
        <translation>No se pudo leer la versión de firmware del dispositivo. Asegúrese de que haya un dispositivo conectado y vuelva a intentar la actualización.</translation>
    </message>
    <message>
        <source>Firmware Download Failed</source>
        <translation>Error al descargar el firmware</translation>
    </message>
    <message>
        <source>Targets File Error</source>
        <translation>Error en el archivo de destinos</translation>
    </message>
    <message>
        <source>There was an error finding your hardware in the targets XML file. Please contact Velmora for suuport.</source>
        <translation>Se produjo un error al buscar su hardware en el archivo XML de destinos. Póngase en contacto con Velmora para obtener asistencia.</translation>
    </message>
    <message>
        <source>No New Updates Available</source>
        <translation>No hay actualizaciones nuevas</translation>
    </message>
    <message>
        <source>There are no new updates available for your Tarvo hardware at this time.</source>
        <translation>En este momento no hay actualizaciones nuevas para su hardware Tarvo.</translation>
    </message>
    <message>
        <source>Firmware Version </source>
        <translation>La versión de firmware </translation>
    </message>
    <message>
        <source> is available for your Tarvo hardware.
Would you like to continue and update your device?</source>
        <translation> está disponible para su hardware Tarvo.
¿Desea continuar y actualizar su dispositivo?</translation>
    </message>
    <message>
        <source>Update Found</source>
        <translation>Actualización disponible</translation>
    </message>
    <message>
        <source>Firmware check not possible (%1). Preferences &gt; Check Now tries again.</source>
        <translation>No se pudo comprobar el firmware (%1). Preferencias &gt; Comprobar ahora lo vuelve a intentar.</translation>
    </message>
    <message>
        <source>Update Transfer Succeeded</source>
        <translation>Actualización transferida</translation>
    </message>
    <message>
        <source>Please power-cycle your Tarvo device to apply the update.</source>
        <translation>Apague y vuelva a encender su dispositivo Tarvo para aplicar la actualización.</translation>
    </message>
    <message>
        <source>Update Transfer Failed</source>
        <translation>Error al transferir la actualización</translation>
    </message>
    <message>
        <source>There was an error while transfering the update file to your device.</source>
        <translation>Se produjo un error al transferir el archivo de actualización a su dispositivo.</translation>
    </message>
    <message>
        <source>There is not enough room on your Tarvo device for the update (%1). Nothing was sent; free some space on the device and try again.</source>
        <translation>No hay espacio suficiente en su dispositivo Tarvo para la actualización (%1). No se envió nada; libere espacio en el dispositivo y vuelva a intentarlo.</translation>
    </message>
    <message>
        <source>The update was cancelled. Nothing was changed on your Tarvo device.</source>
        <translation>Se canceló la actualización. No se cambió nada en su dispositivo Tarvo.</translation>
    </message>
    <message>
        <source>The downloaded file is not a firmware image for your Tarvo hardware. Nothing was sent to your device.</source>
        <translation>El archivo descargado no es una imagen de firmware para su hardware Tarvo. No se envió nada a su dispositivo.</translation>
    </message>
    <message>
        <source>The firmware image is larger than allowed. Nothing was sent to your device.</source>
        <translation>La imagen de firmware supera el tamaño permitido. No se envió nada a su dispositivo.</translation>
    </message>
    <message>
        <source>The firmware image could not be saved on this computer. Nothing was sent to your device.</source>
        <translation>No se pudo guardar la imagen de firmware en este equipo. No se envió nada a su dispositivo.</translation>
    </message>
    <message>
        <source>
Nothing was sent to your device.</source>
        <translation>
No se envió nada a su dispositivo.</translation>
    </message>
</context>
<context>
    <name>CSettingsDlg</name>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Firmware Update</source>
        <translation>Actualización de firmware</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>Check at startup: yes</source>
        <translation>Comprobar al iniciar: sí</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Check at startup: no</source>
        <translation>Comprobar al iniciar: no</translation>
    </message>
    <message>
        <source>Check &amp;Now</source>
        <translation>Comprobar a&amp;hora</translation>
    </message>
    <message>
        <source>Check At &amp;Startup:</source>
        <translation>Comprobar al i&amp;niciar:</translation>
    </message>
    <message>
        <source>Device Synchronization</source>
        <translation>Sincronización del dispositivo</translation>
    </message>
    <message>
        <source>Auto synchronize</source>
        <translation>Sincronizar automáticamente</translation>
    </message>
    <message>
        <source>&amp;Auto Synchronize:</source>
        <translation>&amp;Sincronizar automáticamente:</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Interfaz</translation>
    </message>
    <message>
        <source>Select language</source>
        <translation>Seleccionar idioma</translation>
    </message>
    <message>
        <source>&amp;Language:</source>
        <translation>&amp;Idioma:</translation>
    </message>
    <message>
        <source>Writing To The Pedal</source>
        <translation>Escritura en el pedal</translation>
    </message>
    <message>
        <source>How a loop written to the pedal is checked</source>
        <translation>Cómo se comprueba un loop escrito en el pedal</translation>
    </message>
    <message>
        <source>Full (read back)</source>
        <translation>Completa (relectura)</translation>
    </message>
    <message>
        <source>Size only</source>
        <translation>Solo el tamaño</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguna</translation>
    </message>
    <message>
        <source>&amp;Verify writes:</source>
        <translation>&amp;Verificar escrituras:</translation>
    </message>
    <message>
        <source>Copies of pedal slots kept from before they were changed; as many backups are kept besides</source>
        <translation>Copias de las posiciones del pedal guardadas antes de cambiarlas; además se guardan otras tantas copias de seguridad</translation>
    </message>
    <message>
        <source>Snapshots &amp;kept:</source>
        <translation>Instantáneas &amp;guardadas:</translation>
    </message>
    <message>
        <source>The most disk space the snapshots may take; the backups may take as much besides</source>
        <translation>Espacio máximo en disco que pueden ocupar las instantáneas; las copias de seguridad pueden ocupar otro tanto</translation>
    </message>
    <message>
        <source> MB</source>
        <translation> MB</translation>
    </message>
    <message>
        <source>Snapshot s&amp;pace:</source>
        <translation>&amp;Espacio de instantáneas:</translation>
    </message>
    <message>
        <source>Backs up the pedal at its first connection of a day</source>
        <translation>Hace una copia de seguridad del pedal la primera vez que se conecta cada día</translation>
    </message>
    <message>
        <source>Daily backup</source>
        <translation>Copia de seguridad diaria</translation>
    </message>
    <message>
        <source>&amp;Daily backup:</source>
        <translation>Copia de seguridad &amp;diaria:</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Biblioteca</translation>
    </message>
    <message>
        <source>Library folder</source>
        <translation>Carpeta de la biblioteca</translation>
    </message>
    <message>
        <source>&amp;Folder:</source>
        <translation>&amp;Carpeta:</translation>
    </message>
    <message>
        <source>Library folder from the next start</source>
        <translation>Carpeta de la biblioteca desde el próximo inicio</translation>
    </message>
    <message>
        <source>From the ne&amp;xt start:</source>
        <translation>Desde el pró&amp;ximo inicio:</translation>
    </message>
    <message>
        <source>&amp;Move the library to …</source>
        <translation>&amp;Mover la biblioteca a…</translation>
    </message>
    <message>
        <source>Copies the library to another folder and uses it there from the next start; the old folder is kept</source>
        <translation>Copia la biblioteca en otra carpeta y la usa allí desde el próximo inicio; la carpeta anterior se conserva</translation>
    </message>
    <message>
        <source>&amp;Reset To Defaults</source>
        <translation>Valores &amp;predeterminados</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Activado</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Desactivado</translation>
    </message>
    <message>
        <source>Move the Library To (an Empty Folder)</source>
        <translation>Mover la biblioteca a (una carpeta vacía)</translation>
    </message>
    <message>
        <source>Copying the library to %1 …</source>
        <translation>Copiando la biblioteca en %1 …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Move the Library</source>
        <translation>Mover la biblioteca</translation>
    </message>
    <message>
        <source>The library was copied to %1 and checked. Restart Loopdesk to use it there.</source>
        <translation>La biblioteca se copió en %1 y se comprobó. Reinicie Loopdesk para usarla allí.</translation>
    </message>
    <message>
        <source>Until then Loopdesk goes on with the library in %1, and what changes before the restart stays there. That folder is kept: remove it once you are satisfied with the library in its new place.</source>
        <translation>Hasta entonces, Loopdesk sigue usando la biblioteca de %1, y lo que cambie antes de reiniciar se queda allí. Esa carpeta se conserva: elimínela cuando esté conforme con la biblioteca en su nueva ubicación.</translation>
    </message>
    <message>
        <source>The library was not moved. %1</source>
        <translation>La biblioteca no se movió. %1</translation>
    </message>
    <message>
        <source>Loopdesk goes on with the library in %1, unchanged.</source>
        <translation>Loopdesk sigue usando la biblioteca de %1, sin cambios.</translation>
    </message>
    <message>
        <source>Preferences were modified?</source>
        <translation>Las preferencias se han modificado.</translation>
    </message>
    <message>
        <source>Changes were made to the Preferences. Do you wish to keep these changes?</source>
        <translation>Se hicieron cambios en las preferencias. ¿Desea conservarlos?</translation>
    </message>
    <message>
        <source>As the system (%1)</source>
        <translation>Como el sistema (%1)</translation>
    </message>
    <message>
        <source>The language of the window, from the next start.</source>
        <translation>El idioma de la ventana, a partir del próximo inicio.</translation>
    </message>
    <message>
        <source>How a loop made from an audio file plays on the pedal; a loop&apos;s own setting can be changed in the Options pane</source>
        <translation>Cómo se reproduce en el pedal un loop creado a partir de un archivo de audio; el ajuste de cada loop puede cambiarse en el panel «Opciones»</translation>
    </message>
    <message>
        <source>Once</source>
        <translation>Una vez</translation>
    </message>
    <message>
        <source>In a loop</source>
        <translation>En bucle</translation>
    </message>
    <message>
        <source>New loops pla&amp;y:</source>
        <translation>&amp;Reproducción de loops nuevos:</translation>
    </message>
</context>
<context>
    <name>JApplication</name>
    <message>
        <source>Loading...</source>
        <translation>Cargando…</translation>
    </message>
    <message>
        <source>Loopdesk is already running.</source>
        <translation>Loopdesk ya se está ejecutando.</translation>
    </message>
    <message>
        <source>Loopdesk is already running: its window was brought to the front.</source>
        <translation>Loopdesk ya se está ejecutando: su ventana se ha traído al frente.</translation>
    </message>
    <message>
        <source>Loopdesk is already running: the files were handed to its window.</source>
        <translation>Loopdesk ya se está ejecutando: los archivos se han entregado a su ventana.</translation>
    </message>
</context>
<context>
    <name>JAudioEditCommand</name>
    <message>
        <source>before edit</source>
        <translation>antes de editar</translation>
    </message>
    <message>
        <source>edited</source>
        <translation>editado</translation>
    </message>
    <message>
        <source>Redone: %1</source>
        <translation>Rehecho: %1</translation>
    </message>
    <message>
        <source>Undone: %1</source>
        <translation>Deshecho: %1</translation>
    </message>
    <message>
        <source>Could not take back “%1” for %2.</source>
        <translation>No se pudo deshacer «%1» para %2.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>
The step is taken off the Edit menu; what was not taken back stays as it is.</source>
        <translation>
El paso se quita del menú Edición; lo que no se pudo deshacer queda como está.</translation>
    </message>
    <message>
        <source>The pedal is not connected.</source>
        <translation>El pedal no está conectado.</translation>
    </message>
    <message>
        <source>The loop is no longer on the pedal as it was.</source>
        <translation>El loop ya no está en el pedal tal como estaba.</translation>
    </message>
</context>
<context>
    <name>JBgThread</name>
    <message>
        <source>This operation is not available.</source>
        <translation>Esta operación no está disponible.</translation>
    </message>
    <message>
        <source>Copying %1 to device</source>
        <extracomment>%1 is the loop&apos;s name, in bold</extracomment>
        <translation>Copiando %1 al dispositivo</translation>
    </message>
    <message>
        <source>Reading loop %1 from device</source>
        <extracomment>%1 is the loop&apos;s name, in bold</extracomment>
        <translation>Leyendo el loop %1 del dispositivo</translation>
    </message>
    <message>
        <source>Copying %1 to device (%2 of %3)</source>
        <extracomment>%1 is the loop&apos;s name, in bold; &quot;3 of 8&quot;: the third of eight loops copied</extracomment>
        <translation>Copiando %1 al dispositivo (%2 de %3)</translation>
    </message>
</context>
<context>
    <name>JContentFiller</name>
    <message>
        <source>Your library is empty.
Drop audio files here, or choose File &gt; Add To Library… (Ctrl+I).</source>
        <translation>Su biblioteca está vacía.
Arrastre archivos de audio aquí o elija Archivo &gt; Añadir a la biblioteca… (Ctrl+I).</translation>
    </message>
</context>
<context>
    <name>JContentSelectors</name>
    <message>
        <source>Library</source>
        <translation>Biblioteca</translation>
    </message>
</context>
<context>
    <name>JContentView</name>
    <message>
        <source>No loop matches “%1”.</source>
        <translation>Ningún loop coincide con «%1».</translation>
    </message>
    <message>
        <source>Loops</source>
        <translation>Loops</translation>
    </message>
</context>
<context>
    <name>JContentViewCommand</name>
    <message>
        <source>Edit %1</source>
        <translation>Editar %1</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <translation>%1 en %2</translation>
    </message>
    <message>
        <source>Not Saved</source>
        <translation>No guardado</translation>
    </message>
    <message>
        <source>The library could not save this change, so nothing of it was made: %1</source>
        <translation>La biblioteca no pudo guardar este cambio, así que no se aplicó nada de él: %1</translation>
    </message>
    <message>
        <source>the database refused it</source>
        <translation>la base de datos lo rechazó</translation>
    </message>
    <message>
        <source>Could not copy the file &apos;%1&apos; to your Library?
Please try again.</source>
        <translation>No se pudo copiar el archivo «%1» a la biblioteca.
Inténtelo de nuevo.</translation>
    </message>
</context>
<context>
    <name>JDatabaseManager</name>
    <message>
        <source>The library file %1 could not be opened: %2</source>
        <translation>No se pudo abrir el archivo de la biblioteca %1: %2</translation>
    </message>
    <message>
        <source>The library file %1 is on a disk that can only be read, and Loopdesk could not read it there (%2). It has been left unchanged.</source>
        <translation>El archivo de la biblioteca %1 está en un disco de solo lectura y Loopdesk no pudo leerlo allí (%2). No se ha modificado.</translation>
    </message>
    <message>
        <source>The disk holding the library file %1 is full. Free some space on it and start again; the library has been left unchanged.</source>
        <translation>El disco que contiene el archivo de la biblioteca %1 está lleno. Libere espacio en él y vuelva a iniciar Loopdesk; la biblioteca no se ha modificado.</translation>
    </message>
    <message>
        <source>The library file %1 is locked by another program. Close that program and start again; the library has been left unchanged.</source>
        <translation>Otro programa tiene bloqueado el archivo de la biblioteca %1. Cierre ese programa y vuelva a iniciar Loopdesk; la biblioteca no se ha modificado.</translation>
    </message>
    <message>
        <source>The library file %1 could not be read (%2). It has been left unchanged.</source>
        <translation>No se pudo leer el archivo de la biblioteca %1 (%2). No se ha modificado.</translation>
    </message>
    <message>
        <source>The library is not open</source>
        <translation>La biblioteca no está abierta</translation>
    </message>
    <message>
        <source>No column %1 in %2</source>
        <translation>No existe la columna %1 en %2</translation>
    </message>
    <message>
        <source>Nothing to update</source>
        <translation>Nada que actualizar</translation>
    </message>
    <message>
        <source>the integrity check gave no answer</source>
        <translation>la comprobación de integridad no dio respuesta</translation>
    </message>
    <message>
        <source>The library file %1 is damaged or is not a Loopdesk library (%2). It has been left unchanged; move it away to start with a new library.</source>
        <translation>El archivo de la biblioteca %1 está dañado o no es una biblioteca de Loopdesk (%2). No se ha modificado; muévalo a otro lugar para empezar con una biblioteca nueva.</translation>
    </message>
    <message>
        <source>The library file %1 could not be read: %2</source>
        <translation>No se pudo leer el archivo de la biblioteca %1: %2</translation>
    </message>
    <message>
        <source>The library file %1 was written by a newer version of Loopdesk (format %2; this version knows format %3). It has been left unchanged.</source>
        <translation>El archivo de la biblioteca %1 lo escribió una versión más reciente de Loopdesk (formato %2; esta versión conoce el formato %3). No se ha modificado.</translation>
    </message>
    <message>
        <source>The library file %1 could not be brought up to date (%2). It has been left unchanged.</source>
        <translation>No se pudo actualizar el archivo de la biblioteca %1 (%2). No se ha modificado.</translation>
    </message>
</context>
<context>
    <name>JDeviceDetailsWidget</name>
    <message>
        <source>Device Name:</source>
        <translation>Nombre del dispositivo:</translation>
    </message>
    <message>
        <source>Device ID:</source>
        <translation>ID del dispositivo:</translation>
    </message>
    <message>
        <source>Family ID:</source>
        <translation>ID de familia:</translation>
    </message>
    <message>
        <source>Firmware Version:</source>
        <translation>Versión de firmware:</translation>
    </message>
    <message>
        <source>Protocol Version:</source>
        <translation>Versión del protocolo:</translation>
    </message>
    <message>
        <source>Device GUID:</source>
        <translation>GUID del dispositivo:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Device Details</source>
        <translation>Detalles del dispositivo</translation>
    </message>
</context>
<context>
    <name>JDeviceMemoryNode</name>
    <message>
        <source>Paste</source>
        <translation>Pegar</translation>
    </message>
    <message>
        <source>%1 MB used</source>
        <translation>%1 MB usados</translation>
    </message>
    <message>
        <source>%1 MB free</source>
        <translation>%1 MB libres</translation>
    </message>
    <message>
        <source>%1 MB used, %2 MB free of %3 MB</source>
        <translation>%1 MB usados, %2 MB libres de %3 MB</translation>
    </message>
</context>
<context>
    <name>JDeviceNode</name>
    <message>
        <source>Device Details</source>
        <translation>Detalles del dispositivo</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Interna</translation>
    </message>
    <message>
        <source>External</source>
        <translation>Externa</translation>
    </message>
</context>
<context>
    <name>JLoopAudioEdits</name>
    <message>
        <source>Match &amp;Loudness…</source>
        <translation>Igualar &amp;sonoridad…</translation>
    </message>
    <message>
        <source>Smooth Loop &amp;Join</source>
        <translation>Suavizar la &amp;unión del loop</translation>
    </message>
    <message>
        <source>Only the first file will be normalized/attenuated.</source>
        <translation>Solo se normalizará/atenuará el primer archivo.</translation>
    </message>
    <message>
        <source>Only the first file will be multiplied.</source>
        <translation>Solo se multiplicará el primer archivo.</translation>
    </message>
    <message>
        <source>Only the join of the first file will be smoothed.</source>
        <translation>Solo se suavizará la unión del primer archivo.</translation>
    </message>
    <message>
        <source>File length exceeds.</source>
        <translation>El archivo es demasiado largo.</translation>
    </message>
    <message>
        <source>The file can not be multiplied as the resulting file length would exceed 10 minutes.</source>
        <translation>El archivo no se puede multiplicar porque su duración resultante superaría los 10 minutos.</translation>
    </message>
    <message>
        <source>Smooth Loop Join</source>
        <translation>Suavizar la unión del loop</translation>
    </message>
    <message>
        <source>The join of “%1” could not be measured: %2</source>
        <translation>No se pudo medir la unión de «%1»: %2</translation>
    </message>
    <message>
        <source>The join of “%1” is already smooth: there is no click to remove.</source>
        <translation>La unión de «%1» ya es suave: no hay ningún clic que eliminar.</translation>
    </message>
    <message>
        <source>Operation failed.</source>
        <translation>La operación falló.</translation>
    </message>
    <message>
        <source>The pedal is not connected.</source>
        <translation>El pedal no está conectado.</translation>
    </message>
    <message>
        <source>“%1” could not be read from the pedal.</source>
        <translation>No se pudo leer «%1» del pedal.</translation>
    </message>
    <message>
        <source>There is not enough space on internal storage to multiply the file. Please free some space and try again.</source>
        <translation>No hay espacio suficiente en la memoria interna para multiplicar el archivo. Libere espacio y vuelva a intentarlo.</translation>
    </message>
    <message>
        <source>There is not enough space on external storage to multiply the file. Please free some space and try again.</source>
        <translation>No hay espacio suficiente en la tarjeta de memoria para multiplicar el archivo. Libere espacio y vuelva a intentarlo.</translation>
    </message>
    <message>
        <source>%1: done; it cannot be undone here (its snapshot is in %2).</source>
        <translation>%1: hecho; no se puede deshacer aquí (su instantánea está en %2).</translation>
    </message>
    <message>
        <source>Do you want to replace the file &apos;%1&apos;</source>
        <translation>¿Desea reemplazar el archivo «%1»?</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Guardar archivo</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 ya existe.
¿Desea reemplazarlo?</translation>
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
        <source>The file &apos;%1&apos; could not be replaced; it is as it was.</source>
        <translation>No se pudo reemplazar el archivo «%1»; sigue como estaba.</translation>
    </message>
    <message>
        <source>The file &apos;%1&apos; could not be written.</source>
        <translation>No se pudo escribir el archivo «%1».</translation>
    </message>
    <message>
        <source>Multiply “%1” %2x</source>
        <translation>Multiplicar «%1» %2x</translation>
    </message>
    <message>
        <source>Smooth the join of “%1”</source>
        <translation>Suavizar la unión de «%1»</translation>
    </message>
    <message>
        <source>Normalize “%1”</source>
        <translation>Normalizar «%1»</translation>
    </message>
    <message>
        <source>Attenuate “%1” by %2 dB</source>
        <translation>Atenuar «%1» %2 dB</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <translation>%1 en %2</translation>
    </message>
    <message>
        <source>Done: %1. It cannot be undone: the old audio could not be kept.</source>
        <translation>Hecho: %1. No se puede deshacer: no se pudo conservar el audio anterior.</translation>
    </message>
    <message>
        <source>Done: %1</source>
        <translation>Hecho: %1</translation>
    </message>
    <message>
        <source>Done: %1. Edit &gt; Undo takes it back.</source>
        <translation>Hecho: %1. Edición &gt; Deshacer lo revierte.</translation>
    </message>
    <message>
        <source>%1 files are read, never written: this loop stays as it is.</source>
        <translation>Los archivos %1 se leen, pero nunca se escriben: este loop queda como está.</translation>
    </message>
    <message>
        <source>Do you want to replace the files of the loops? No saves the results as new loops.</source>
        <translation>¿Desea reemplazar los archivos de los loops? «No» guarda los resultados como loops nuevos.</translation>
    </message>
    <message>
        <source>Save Files</source>
        <translation>Guardar archivos</translation>
    </message>
    <message>
        <source>Match Loudness</source>
        <translation>Igualar sonoridad</translation>
    </message>
    <message>
        <source>The files were changed, but the library could not record their new lengths (%1). Edit &gt; Undo puts the old audio back.</source>
        <translation>Los archivos se modificaron, pero la biblioteca no pudo registrar sus nuevas duraciones (%1). Edición &gt; Deshacer restaura el audio anterior.</translation>
    </message>
    <message>
        <source>There are no loops to measure.</source>
        <translation>No hay loops que medir.</translation>
    </message>
    <message>
        <source>Match Loudness of “%1”</source>
        <translation>Igualar la sonoridad de «%1»</translation>
    </message>
    <message>
        <source>Match Loudness of %1 loops</source>
        <translation>Igualar la sonoridad de %1 loops</translation>
    </message>
    <message>
        <source>slot %1 of the internal memory</source>
        <translation>posición %1 de la memoria interna</translation>
    </message>
    <message>
        <source>slot %1 of the memory card</source>
        <translation>posición %1 de la tarjeta de memoria</translation>
    </message>
</context>
<context>
    <name>JLoopFileService</name>
    <message>
        <source>Adding files to Library...</source>
        <translation>Añadiendo archivos a la biblioteca…</translation>
    </message>
    <message>
        <source> and %1 more</source>
        <translation> y %1 más</translation>
    </message>
    <message>
        <source>Select Files</source>
        <translation>Seleccionar archivos</translation>
    </message>
    <message>
        <source>Only files of type &quot;%1&quot; will be imported.</source>
        <translation>Solo se importarán los archivos de tipo «%1».</translation>
    </message>
    <message>
        <source>File length exceeds.</source>
        <translation>El archivo es demasiado largo.</translation>
    </message>
    <message>
        <source>The file </source>
        <translation>El archivo </translation>
    </message>
    <message>
        <source>can not be added to library as its length exceeds 10 minutes.</source>
        <translation>no se puede añadir a la biblioteca porque dura más de 10 minutos.</translation>
    </message>
    <message>
        <source>1 file was not added: %1, not an audio file.</source>
        <translation>No se añadió 1 archivo: %1; no es un archivo de audio.</translation>
    </message>
    <message>
        <source>%1 files were not added: %2, not an audio file.</source>
        <translation>No se añadieron %1 archivos: %2; no son archivos de audio.</translation>
    </message>
    <message>
        <source>Not added, because a sample is not a number (NaN or infinity): %1.</source>
        <translation>No se añadió porque una muestra no es un número (NaN o infinito): %1.</translation>
    </message>
    <message>
        <source>Not added, because the file holds less audio than its header announces: %1.</source>
        <translation>No se añadió porque el archivo contiene menos audio del que indica su cabecera: %1.</translation>
    </message>
    <message>
        <source>Only the first file will be exported.</source>
        <translation>Solo se exportará el primer archivo.</translation>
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
        <source>Save As</source>
        <translation>Guardar como</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 ya existe.
¿Desea reemplazarlo?</translation>
    </message>
    <message>
        <source>The loop could not be exported to %1.</source>
        <translation>No se pudo exportar el loop a %1.</translation>
    </message>
</context>
<context>
    <name>JLoudnessDialog</name>
    <message>
        <source>silent</source>
        <translation>silencio</translation>
    </message>
    <message>
        <source>Match Loudness</source>
        <translation>Igualar sonoridad</translation>
    </message>
    <message>
        <source>Loop</source>
        <translation>Loop</translation>
    </message>
    <message>
        <source>Loudness</source>
        <translation>Sonoridad</translation>
    </message>
    <message>
        <source>True peak</source>
        <translation>Pico real</translation>
    </message>
    <message>
        <source>Gain</source>
        <translation>Ganancia</translation>
    </message>
    <message>
        <source>not measured</source>
        <translation>sin medir</translation>
    </message>
    <message>
        <source>Integrated loudness (EBU R128) and true peak of each loop, with the gain that brings it to the target without its peaks crossing the ceiling.</source>
        <translation>Sonoridad integrada (EBU R128) y pico real de cada loop, con la ganancia que lo lleva al objetivo sin que sus picos superen el techo.</translation>
    </message>
    <message>
        <source>Target loudness:</source>
        <translation>Sonoridad objetivo:</translation>
    </message>
    <message>
        <source>True-peak ceiling:</source>
        <translation>Techo de pico real:</translation>
    </message>
    <message>
        <source>none</source>
        <translation>ninguna</translation>
    </message>
    <message>
        <source>stays</source>
        <translation>sin cambios</translation>
    </message>
    <message>
        <source>Held back by the true-peak ceiling</source>
        <translation>Limitada por el techo de pico real</translation>
    </message>
    <message>
        <source>No loop needs a change.</source>
        <translation>Ningún loop necesita cambios.</translation>
    </message>
    <message>
        <source>1 loop will change.</source>
        <translation>Cambiará 1 loop.</translation>
    </message>
    <message>
        <source>%1 loops will change.</source>
        <translation>Cambiarán %1 loops.</translation>
    </message>
    <message>
        <source>1 loop cannot be rewritten in its file format and stays as it is.</source>
        <translation>1 loop no se puede reescribir en su formato de archivo y queda como está.</translation>
    </message>
    <message>
        <source>%1 loops cannot be rewritten in their file format and stay as they are.</source>
        <translation>%1 loops no se pueden reescribir en su formato de archivo y quedan como están.</translation>
    </message>
    <message>
        <source>* Held back: its peaks would cross the ceiling at the target.</source>
        <translation>* Limitado: sus picos superarían el techo al llegar al objetivo.</translation>
    </message>
    <message>
        <source>* Held back: %1 loops would cross the ceiling at the target.</source>
        <translation>* Limitados: %1 loops superarían el techo al llegar al objetivo.</translation>
    </message>
</context>
<context>
    <name>JMainWindow</name>
    <message>
        <source>Toolbar</source>
        <translation>Barra de herramientas</translation>
    </message>
    <message>
        <source>Waveform Pane</source>
        <translation>Panel de forma de onda</translation>
    </message>
    <message>
        <source>Resources</source>
        <translation>Recursos</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Biblioteca</translation>
    </message>
    <message>
        <source>Loopdesk</source>
        <translation>Loopdesk</translation>
    </message>
    <message>
        <source>Loopdesk did not close properly the last time it ran. Do you want to see what it wrote in its log?</source>
        <translation>Loopdesk no se cerró correctamente la última vez. ¿Desea ver lo que escribió en su registro?</translation>
    </message>
    <message>
        <source>No program could open the log. It is at:
%1</source>
        <translation>Ningún programa pudo abrir el registro. Está en:
%1</translation>
    </message>
    <message>
        <source>No pedal to read: connect one first.</source>
        <translation>No hay ningún pedal que leer: conecte uno primero.</translation>
    </message>
    <message>
        <source>%1 was read again.</source>
        <translation>%1 se ha vuelto a leer.</translation>
    </message>
</context>
<context>
    <name>JMissingFileQuestion</name>
    <message>
        <source>File not found.</source>
        <translation>No se encontró el archivo.</translation>
    </message>
    <message>
        <source>The file </source>
        <translation>El archivo </translation>
    </message>
    <message>
        <source>could not be found. </source>
        <translation>no se encontró. </translation>
    </message>
    <message>
        <source>Would you like to locate the file or delete it from the library?</source>
        <translation>¿Desea localizar el archivo o eliminarlo de la biblioteca?</translation>
    </message>
    <message>
        <source>Locate</source>
        <translation>Localizar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Locate File</source>
        <translation>Localizar archivo</translation>
    </message>
</context>
<context>
    <name>JOptionView</name>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>The value must be between 40 &amp; 240.</source>
        <translation>El valor debe estar entre 40 y 240.</translation>
    </message>
    <message>
        <source>Rhythm Type</source>
        <translation>Tipo de ritmo</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>Terminar</translation>
    </message>
    <message>
        <source>Fade</source>
        <translation>Fundido</translation>
    </message>
    <message>
        <source>Instant</source>
        <translation>Inmediato</translation>
    </message>
    <message>
        <source>Native Tempo</source>
        <translation>Tempo original</translation>
    </message>
    <message>
        <source>Time Signature</source>
        <translation>Tipo de compás</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>Reproducción única</translation>
    </message>
    <message>
        <source>Loop</source>
        <translation>Reproducción en loop</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>Reproducción inversa</translation>
    </message>
    <message>
        <source>Tempos that fit the loop</source>
        <translation>Tempos que encajan con el loop</translation>
    </message>
</context>
<context>
    <name>JPedalHistory</name>
    <message>
        <source>the backup of %1</source>
        <translation>la copia de seguridad del %1</translation>
    </message>
    <message>
        <source>the snapshot of %1</source>
        <translation>la instantánea del %1</translation>
    </message>
    <message>
        <source>the internal memory</source>
        <translation>la memoria interna</translation>
    </message>
    <message>
        <source>the memory card</source>
        <translation>la tarjeta de memoria</translation>
    </message>
    <message>
        <source>Back Up Pedal Now</source>
        <translation>Hacer copia de seguridad del pedal</translation>
    </message>
    <message>
        <source>No pedal is connected.</source>
        <translation>No hay ningún pedal conectado.</translation>
    </message>
    <message>
        <source>The backup was cancelled; nothing of it was kept.</source>
        <translation>Se canceló la copia de seguridad; no se guardó nada de ella.</translation>
    </message>
    <message>
        <source>The pedal was backed up (%1).</source>
        <translation>Se hizo una copia de seguridad del pedal (%1).</translation>
    </message>
    <message>
        <source>Add a Pedal Backup</source>
        <translation>Añadir una copia de seguridad del pedal</translation>
    </message>
    <message>
        <source>Add Backup</source>
        <translation>Añadir copia de seguridad</translation>
    </message>
    <message>
        <source>The backup was not added: %1.</source>
        <translation>No se añadió la copia de seguridad: %1.</translation>
    </message>
    <message>
        <source>The backup in %1 was added to the history.</source>
        <translation>La copia de seguridad de %1 se añadió al historial.</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>These loops were kept from a %1; the connected pedal is a %2. They can only be restored onto a pedal of the same model.</source>
        <translation>Estos loops se guardaron de un %1; el pedal conectado es un %2. Solo se pueden restaurar en un pedal del mismo modelo.</translation>
    </message>
    <message>
        <source>These loops were kept from another %1 (%2), not from the connected one (%3). Restore them onto the connected pedal?</source>
        <translation>Estos loops se guardaron de otro %1 (%2), no del que está conectado (%3). ¿Desea restaurarlos en el pedal conectado?</translation>
    </message>
    <message>
        <source>Put slot %1 of %2 back from %3? What the slot holds now is kept in a new snapshot first, and Undo puts it back.</source>
        <translation>¿Restaurar la posición %1 de %2 desde %3? Lo que contiene ahora la posición se guarda antes en una instantánea nueva, y Deshacer lo restaura.</translation>
    </message>
    <message>
        <source>Put %1 slots back from %2? What the slots hold now is kept in a new snapshot first, and Undo puts it back.</source>
        <translation>¿Restaurar %1 posiciones desde %2? Lo que contienen ahora las posiciones se guarda antes en una instantánea nueva, y Deshacer lo restaura.</translation>
    </message>
    <message>
        <source>Put back from %1: %2.</source>
        <translation>Restaurado desde %1: %2.</translation>
    </message>
    <message>
        <source>Interrupted write</source>
        <translation>Escritura interrumpida</translation>
    </message>
    <message>
        <source>Slot %1 of %2 was being written (%3) when the pedal went away on %4, and may hold part of a loop. Its old loop “%5” is kept in snapshot %6.</source>
        <translation>Se estaba escribiendo la posición %1 de %2 (%3) cuando el pedal se desconectó el %4, y puede contener parte de un loop. Su loop anterior, «%5», se guarda en la instantánea %6.</translation>
    </message>
    <message>
        <source>a copy</source>
        <translation>una copia</translation>
    </message>
    <message>
        <source>Put Old Loop Back</source>
        <translation>Restaurar el loop anterior</translation>
    </message>
    <message>
        <source>Keep Slot As It Is</source>
        <translation>Dejar la posición como está</translation>
    </message>
    <message>
        <source>Restore %1 from %2</source>
        <translation>Restaurar %1 desde %2</translation>
    </message>
    <message>
        <source>Written to the pedal: %1.</source>
        <translation>Escrito en el pedal: %1.</translation>
    </message>
</context>
<context>
    <name>JPedalHistoryWindow</name>
    <message>
        <source>Pedal History</source>
        <translation>Historial del pedal</translation>
    </message>
    <message>
        <source>Pedal:</source>
        <translation>Pedal:</translation>
    </message>
    <message>
        <source>Back Up Pedal Now</source>
        <translation>Hacer copia de seguridad del pedal</translation>
    </message>
    <message>
        <source>Both memories of the connected pedal into a new backup, listed here</source>
        <translation>Copia ambas memorias del pedal conectado en una copia de seguridad nueva, que aparece aquí</translation>
    </message>
    <message>
        <source>Add Backup...</source>
        <translation>Añadir copia de seguridad…</translation>
    </message>
    <message>
        <source>A backup made with loopdesk-cli backup, checked and added to the history</source>
        <translation>Una copia de seguridad hecha con loopdesk-cli backup, comprobada y añadida al historial</translation>
    </message>
    <message>
        <source>When</source>
        <translation>Cuándo</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Why</source>
        <translation>Motivo</translation>
    </message>
    <message>
        <source>Slots</source>
        <translation>Posiciones</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Slot</source>
        <translation>Posición</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Memoria</translation>
    </message>
    <message>
        <source>Loop</source>
        <translation>Loop</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Duración</translation>
    </message>
    <message>
        <source>Listen</source>
        <translation>Escuchar</translation>
    </message>
    <message>
        <source>Plays the chosen loop from this computer in the waveform pane</source>
        <translation>Reproduce el loop elegido desde este equipo en el panel de forma de onda</translation>
    </message>
    <message>
        <source>Restore Selected Slots...</source>
        <translation>Restaurar posiciones seleccionadas…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>backup</source>
        <translation>copia de seguridad</translation>
    </message>
    <message>
        <source>Pedal</source>
        <translation>Pedal</translation>
    </message>
    <message>
        <source>%1 — connected — …%2</source>
        <translation>%1 — conectado — …%2</translation>
    </message>
    <message>
        <source>%1 — not connected — …%2</source>
        <translation>%1 — no conectado — …%2</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Copia de seguridad</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Instantánea</translation>
    </message>
    <message>
        <source> (interrupted)</source>
        <translation> (interrumpida)</translation>
    </message>
    <message>
        <source>Cannot be restored: %1</source>
        <translation>No se puede restaurar: %1</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Interna</translation>
    </message>
    <message>
        <source>External</source>
        <translation>Externa</translation>
    </message>
    <message>
        <source>%1 (write interrupted)</source>
        <translation>%1 (escritura interrumpida)</translation>
    </message>
    <message>
        <source>Nothing kept yet. A snapshot is taken before Loopdesk changes a pedal slot; Back Up Pedal Now keeps both memories.</source>
        <translation>Todavía no hay nada guardado. Loopdesk toma una instantánea antes de cambiar una posición del pedal; «Hacer copia de seguridad del pedal» guarda ambas memorias.</translation>
    </message>
    <message>
        <source>This one cannot be restored: %1.</source>
        <translation>Esta no se puede restaurar: %1.</translation>
    </message>
    <message>
        <source>No pedal is connected: loops can be listened to, and restored once a pedal is connected.</source>
        <translation>No hay ningún pedal conectado: puede escuchar los loops y restaurarlos cuando conecte un pedal.</translation>
    </message>
    <message>
        <source>This pedal is not connected; its loops can be restored onto the connected pedal of the same model.</source>
        <translation>Este pedal no está conectado; sus loops se pueden restaurar en el pedal conectado del mismo modelo.</translation>
    </message>
    <message>
        <source>Choose slots to listen to or to restore.</source>
        <translation>Elija las posiciones que desea escuchar o restaurar.</translation>
    </message>
</context>
<context>
    <name>JProgressDialog</name>
    <message>
        <source>Copying to device</source>
        <translation>Copiando al dispositivo</translation>
    </message>
    <message>
        <source>Reading loop from device</source>
        <translation>Leyendo loop del dispositivo</translation>
    </message>
    <message>
        <source>Creating TarvoList</source>
        <translation>Creando TarvoList</translation>
    </message>
    <message>
        <source>Connecting to device</source>
        <translation>Conectando con el dispositivo</translation>
    </message>
    <message>
        <source>Synchronize</source>
        <translation>Sincronizar</translation>
    </message>
    <message>
        <source>Multiplying</source>
        <translation>Multiplicando</translation>
    </message>
    <message>
        <source>Normalizing/Attenuating</source>
        <translation>Normalizando/atenuando</translation>
    </message>
    <message>
        <source>Updating Firmware</source>
        <translation>Actualizando firmware</translation>
    </message>
    <message>
        <source>Adding to Library</source>
        <translation>Añadiendo a la biblioteca</translation>
    </message>
    <message>
        <source>Deleting from device</source>
        <translation>Eliminando del dispositivo</translation>
    </message>
    <message>
        <source>Backing up pedal</source>
        <translation>Copia de seguridad del pedal</translation>
    </message>
    <message>
        <source>Adding backup</source>
        <translation>Añadiendo copia de seguridad</translation>
    </message>
    <message>
        <source>Restoring to device</source>
        <translation>Restaurando en el dispositivo</translation>
    </message>
    <message>
        <source>Copying to device...</source>
        <translation>Copiando al dispositivo…</translation>
    </message>
    <message>
        <source>Updating loop...</source>
        <translation>Actualizando loop…</translation>
    </message>
    <message>
        <source>Reading loop from device...</source>
        <translation>Leyendo loop del dispositivo…</translation>
    </message>
    <message>
        <source>Creating TarvoList...</source>
        <translation>Creando TarvoList…</translation>
    </message>
    <message>
        <source>Connecting to device...</source>
        <translation>Conectando con el dispositivo…</translation>
    </message>
    <message>
        <source>Synchronizing...</source>
        <translation>Sincronizando…</translation>
    </message>
    <message>
        <source>Multiplying loop...</source>
        <translation>Multiplicando loop…</translation>
    </message>
    <message>
        <source>Normalizing/Attenuating loop...</source>
        <translation>Normalizando/atenuando loop…</translation>
    </message>
    <message>
        <source>Adding files to Library...</source>
        <translation>Añadiendo archivos a la biblioteca…</translation>
    </message>
    <message>
        <source>Deleting loops from device...</source>
        <translation>Eliminando loops del dispositivo…</translation>
    </message>
    <message>
        <source>Backing up both memories of the pedal...</source>
        <translation>Haciendo copia de seguridad de ambas memorias del pedal…</translation>
    </message>
    <message>
        <source>Checking and copying the backup...</source>
        <translation>Comprobando e importando la copia de seguridad…</translation>
    </message>
    <message>
        <source>Restoring loops to device...</source>
        <translation>Restaurando loops en el dispositivo…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Operation failed.</source>
        <translation>La operación falló.</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Cancelando…</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Detenido</translation>
    </message>
</context>
<context>
    <name>JResourceView</name>
    <message>
        <source>Resource</source>
        <translation>Recurso</translation>
    </message>
    <message>
        <source>Add New TarvoList</source>
        <translation>Añadir nueva TarvoList</translation>
    </message>
    <message>
        <source>Loading was cancelled: plug the pedal in again to see its loops.</source>
        <translation>Se canceló la carga: vuelva a conectar el pedal para ver sus loops.</translation>
    </message>
    <message>
        <source>TarvoList</source>
        <translation>TarvoList</translation>
    </message>
    <message>
        <source>The TarvoList &quot;%1&quot; could not be stored. The library is unchanged.</source>
        <translation>No se pudo guardar la TarvoList «%1». La biblioteca no ha cambiado.</translation>
    </message>
    <message>
        <source>The TarvoList &quot;%1&quot; could not be duplicated. The library is unchanged.</source>
        <translation>No se pudo duplicar la TarvoList «%1». La biblioteca no ha cambiado.</translation>
    </message>
    <message>
        <source>The TarvoList &quot;%1&quot; could not be deleted. The library is unchanged.</source>
        <translation>No se pudo eliminar la TarvoList «%1». La biblioteca no ha cambiado.</translation>
    </message>
    <message>
        <source>The loops now on the device are copied into a snapshot before they are replaced; the Pedal History (View menu) brings them back. Are you sure you want to replace the existing items in the device?</source>
        <translation>Los loops que hay ahora en el dispositivo se copian en una instantánea antes de reemplazarlos; el Historial del pedal (menú Ver) permite recuperarlos. ¿Seguro que desea reemplazar el contenido actual del dispositivo?</translation>
    </message>
    <message>
        <source>Only first %1 loops will be copied to the device. Do you want to proceed?</source>
        <translation>Solo se copiarán al dispositivo los primeros %1 loops. ¿Desea continuar?</translation>
    </message>
    <message>
        <source>the list “%1”</source>
        <translation>la lista «%1»</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Dispositivos</translation>
    </message>
    <message>
        <source>TarvoLists</source>
        <translation>TarvoLists</translation>
    </message>
    <message>
        <source>Library, pedals and lists</source>
        <translation>Biblioteca, pedales y listas</translation>
    </message>
    <message>
        <source>“%1” copied onto the internal memory: %2 written, %3 emptied, %4 unchanged</source>
        <translation>«%1» copiada a la memoria interna: %2 escritas, %3 vaciadas, %4 sin cambios</translation>
    </message>
    <message>
        <source>“%1” copied onto the memory card: %2 written, %3 emptied, %4 unchanged</source>
        <translation>«%1» copiada a la tarjeta de memoria: %2 escritas, %3 vaciadas, %4 sin cambios</translation>
    </message>
    <message>
        <source>, %1 not written</source>
        <translation>, %1 sin escribir</translation>
    </message>
    <message>
        <source> (stopped)</source>
        <translation> (detenida)</translation>
    </message>
</context>
<context>
    <name>JSqlTableModel</name>
    <message>
        <source>This loop clicks where it repeats.
The jump from its end back to its start stands %1 dB above the audio around the join.</source>
        <translation>Este loop hace clic donde se repite.
El salto de su final a su principio sobresale %1 dB por encima del audio que rodea la unión.</translation>
    </message>
</context>
<context>
    <name>JSynchDialogWidget</name>
    <message>
        <source>Loop Name</source>
        <translation>Nombre del loop</translation>
    </message>
    <message>
        <source>     Add to Library</source>
        <translation>     Añadir a la biblioteca</translation>
    </message>
    <message>
        <source>     Replace Loop on Tarvo</source>
        <translation>     Reemplazar loop en Tarvo</translation>
    </message>
    <message>
        <source>     Replace Loop in Library</source>
        <translation>     Reemplazar loop en la biblioteca</translation>
    </message>
    <message>
        <source>, in the library as &quot;%1&quot;</source>
        <translation>, en la biblioteca como «%1»</translation>
    </message>
    <message>
        <source>Create new Tarvolist from loops selected for &apos;Add to Library&apos;</source>
        <translation>Crear una TarvoList nueva con los loops marcados para «Añadir a la biblioteca»</translation>
    </message>
    <message>
        <source>Tarvolist name</source>
        <translation>Nombre de la TarvoList</translation>
    </message>
    <message>
        <source>Preserve loop locations</source>
        <translation>Conservar las posiciones de los loops</translation>
    </message>
    <message>
        <source>Slot %1: %2</source>
        <translation>Posición %1: %2</translation>
    </message>
    <message>
        <source>No loops on this memory.</source>
        <translation>No hay loops en esta memoria.</translation>
    </message>
    <message>
        <source>Every loop of this memory is in the library.</source>
        <translation>Todos los loops de esta memoria están en la biblioteca.</translation>
    </message>
    <message>
        <source>Slot %1 &quot;%2&quot;: %3</source>
        <translation>Posición %1 «%2»: %3</translation>
    </message>
    <message>
        <source>Duplicate Names</source>
        <translation>Nombres duplicados</translation>
    </message>
    <message>
        <source>There are more than one loop with name &apos;%1&apos; which you have selected for Replacing in Library. Please rename the loops with a unique name if you wish to synchronize all the loops.</source>
        <translation>Hay más de un loop con el nombre «%1» seleccionado para reemplazar en la biblioteca. Dé a cada loop un nombre único si desea sincronizarlos todos.</translation>
    </message>
    <message>
        <source>Duplicate Names found across Internal &amp; External storage</source>
        <translation>Nombres duplicados entre la memoria interna y la tarjeta de memoria</translation>
    </message>
    <message>
        <source>More than one loop with name &apos;%1&apos; is detected in both Internal &amp; External storage. Please rename the loops with a unique name if you wish to synchronize all the loops.</source>
        <translation>Se detectó más de un loop con el nombre «%1» en la memoria interna y en la tarjeta de memoria. Dé a cada loop un nombre único si desea sincronizarlos todos.</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renombrar</translation>
    </message>
    <message>
        <source>The loop in slot %1 could not be renamed on the pedal.</source>
        <translation>No se pudo renombrar en el pedal el loop de la posición %1.</translation>
    </message>
</context>
<context>
    <name>JSynchMainDialogWidget</name>
    <message>
        <source>Synchronizing...</source>
        <translation>Sincronizando…</translation>
    </message>
    <message>
        <source>The loops could not be added to the library: %1</source>
        <translation>No se pudieron añadir los loops a la biblioteca: %1</translation>
    </message>
    <message>
        <source>The pedal was disconnected during synchronization.</source>
        <translation>El pedal se desconectó durante la sincronización.</translation>
    </message>
    <message>
        <source>Synchronization was cancelled: the remaining loops were not synchronized.</source>
        <translation>Se canceló la sincronización: los loops restantes no se sincronizaron.</translation>
    </message>
    <message>
        <source>Synchronize</source>
        <translation>Sincronizar</translation>
    </message>
    <message>
        <source>Synchronization Failed</source>
        <translation>Error de sincronización</translation>
    </message>
    <message>
        <source>Either the device is not connected or the loops are not available in the device for Synchronization with the Library.</source>
        <translation>El dispositivo no está conectado o no tiene loops disponibles para sincronizar con la biblioteca.</translation>
    </message>
    <message>
        <source>Synchronize Library</source>
        <translation>Sincronizar biblioteca</translation>
    </message>
    <message>
        <source>The following loops are available to be added to your library. Please select the options you would like to take for each loop.</source>
        <translation>Los siguientes loops se pueden añadir a su biblioteca. Seleccione qué desea hacer con cada loop.</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Interna</translation>
    </message>
    <message>
        <source>External</source>
        <translation>Externa</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Synchronized: %1 added to the library, %2 replaced on the pedal, %3 replaced in the library</source>
        <translation>Sincronizado: %1 añadidos a la biblioteca, %2 sustituidos en el pedal, %3 sustituidos en la biblioteca</translation>
    </message>
    <message>
        <source>, %1 not done</source>
        <translation>, %1 sin hacer</translation>
    </message>
    <message>
        <source> (stopped)</source>
        <translation> (detenida)</translation>
    </message>
</context>
<context>
    <name>JTableView</name>
    <message>
        <source>Length</source>
        <translation>Duración</translation>
    </message>
    <message>
        <source>Rating</source>
        <translation>Valoración</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Artista</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Género</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>Etiquetas</translation>
    </message>
    <message>
        <source>Loop #</source>
        <translation>Posición</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
</context>
<context>
    <name>JTarvoList</name>
    <message>
        <source>NewTarvoList</source>
        <translation>NewTarvoList</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renombrar</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Biblioteca</translation>
    </message>
</context>
<context>
    <name>JTempoCandidateList</name>
    <message>
        <source>Tempos at which the loop is a whole number of bars, best fit first</source>
        <translation>Tempos con los que el loop ocupa un número entero de compases; primero el que mejor encaja</translation>
    </message>
    <message>
        <source>Finding tempos…</source>
        <translation>Buscando tempos…</translation>
    </message>
    <message>
        <source>No tempos: %1</source>
        <translation>Sin tempos: %1</translation>
    </message>
</context>
<context>
    <name>JToolbar</name>
    <message>
        <source>&amp;Add To Library...</source>
        <translation>&amp;Añadir a la biblioteca…</translation>
    </message>
    <message>
        <source>&amp;Export Loop...</source>
        <translation>&amp;Exportar loop…</translation>
    </message>
    <message>
        <source>&amp;Convert File...</source>
        <translation>&amp;Convertir archivo…</translation>
    </message>
    <message>
        <source>Norma&amp;lize</source>
        <translation>&amp;Normalizar</translation>
    </message>
    <message>
        <source>&amp;Attenuate</source>
        <translation>&amp;Atenuar</translation>
    </message>
    <message>
        <source>Attenuate by &amp;3dB</source>
        <translation>Atenuar &amp;3 dB</translation>
    </message>
    <message>
        <source>Attenuate by &amp;6dB</source>
        <translation>Atenuar &amp;6 dB</translation>
    </message>
    <message>
        <source>&amp;Multiply</source>
        <translation>&amp;Multiplicar</translation>
    </message>
    <message>
        <source>&amp;%1x</source>
        <translation>&amp;%1x</translation>
    </message>
    <message>
        <source>&amp;Back Up Pedal Now</source>
        <translation>&amp;Hacer copia de seguridad del pedal</translation>
    </message>
    <message>
        <source>Add Pedal &amp;Backup to History...</source>
        <translation>Añadir copia de seguridad al histo&amp;rial…</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Deshacer</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Rehacer</translation>
    </message>
    <message>
        <source>C&amp;ut</source>
        <translation>Cor&amp;tar</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copiar</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Pegar</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Eliminar</translation>
    </message>
    <message>
        <source>Pre&amp;ferences</source>
        <translation>Pre&amp;ferencias</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Opciones</translation>
    </message>
    <message>
        <source>&amp;Restore Default Layout</source>
        <translation>&amp;Restaurar diseño predeterminado</translation>
    </message>
    <message>
        <source>Pedal &amp;History</source>
        <translation>&amp;Historial del pedal</translation>
    </message>
    <message>
        <source>Loopdesk ZR &amp;Help</source>
        <translation>A&amp;yuda de Loopdesk ZR</translation>
    </message>
    <message>
        <source>&amp;Tarvo User Manuals</source>
        <translation>&amp;Manuales de usuario de Tarvo</translation>
    </message>
    <message>
        <source>&amp;About Loopdesk ZR</source>
        <translation>&amp;Acerca de Loopdesk ZR</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Edición</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ver</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Ay&amp;uda</translation>
    </message>
    <message>
        <source>Add New TarvoList</source>
        <translation>Añadir nueva TarvoList</translation>
    </message>
    <message>
        <source>Duplicate TarvoList</source>
        <translation>Duplicar TarvoList</translation>
    </message>
    <message>
        <source>Synchronize</source>
        <translation>Sincronizar</translation>
    </message>
    <message>
        <source>Single View</source>
        <translation>Vista única</translation>
    </message>
    <message>
        <source>Split View</source>
        <translation>Vista dividida</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Device Details</source>
        <translation>Detalles del dispositivo</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Read &amp;Pedal Again</source>
        <translation>&amp;Leer el pedal de nuevo</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>No web browser could be opened. The page is at:
%1</source>
        <translation>No se pudo abrir ningún navegador web. La página está en:
%1</translation>
    </message>
</context>
<context>
    <name>JTrashFilesCommand</name>
    <message>
        <source>Delete 1 loop (its file is in the trash)</source>
        <translation>Eliminar 1 loop (su archivo está en la papelera)</translation>
    </message>
    <message>
        <source>Delete %1 loops (their files are in the trash)</source>
        <translation>Eliminar %1 loops (sus archivos están en la papelera)</translation>
    </message>
</context>
<context>
    <name>JWaveformView</name>
    <message>
        <source>Mute</source>
        <translation>Silenciar</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Anterior</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Siguiente</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Repetir</translation>
    </message>
    <message>
        <source>Cannot play selected loop.</source>
        <translation>No se puede reproducir el loop seleccionado.</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
</context>
<context>
    <name>LibraryMove</name>
    <message>
        <source>The move was cancelled.</source>
        <translation>Se canceló el traslado.</translation>
    </message>
    <message>
        <source>%1 is neither a file nor a folder (a link, perhaps). Move it out of the library folder and try again.</source>
        <translation>%1 no es ni un archivo ni una carpeta (quizá un enlace). Sáquelo de la carpeta de la biblioteca y vuelva a intentarlo.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be read.</source>
        <translation>No se puede leer la carpeta %1.</translation>
    </message>
    <message>
        <source>The library folder %1 does not exist.</source>
        <translation>La carpeta de la biblioteca %1 no existe.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>No se pudo crear la carpeta %1.</translation>
    </message>
    <message>
        <source>The library database could not be read: %1</source>
        <translation>No se pudo leer la base de datos de la biblioteca: %1</translation>
    </message>
    <message>
        <source>The copied database could not be read: %1</source>
        <translation>No se pudo leer la base de datos copiada: %1</translation>
    </message>
    <message>
        <source>The copied database could not be changed: %1</source>
        <translation>No se pudo modificar la base de datos copiada: %1</translation>
    </message>
    <message>
        <source>The loops&apos; file paths could not be changed in the copied database: %1</source>
        <translation>No se pudieron cambiar las rutas de los archivos de los loops en la base de datos copiada: %1</translation>
    </message>
    <message>
        <source>The copied database did not pass its check (%1).</source>
        <translation>La base de datos copiada no superó la comprobación (%1).</translation>
    </message>
    <message>
        <source>The library database could not be opened: %1</source>
        <translation>No se pudo abrir la base de datos de la biblioteca: %1</translation>
    </message>
    <message>
        <source>The library database could not be copied: %1</source>
        <translation>No se pudo copiar la base de datos de la biblioteca: %1</translation>
    </message>
    <message>
        <source>The copied database could not be opened: %1</source>
        <translation>No se pudo abrir la base de datos copiada: %1</translation>
    </message>
    <message>
        <source>The copied database differs from the original.</source>
        <translation>La base de datos copiada no coincide con la original.</translation>
    </message>
    <message>
        <source>%1 could not be read: %2</source>
        <translation>No se pudo leer %1: %2</translation>
    </message>
    <message>
        <source>%1 could not be written: %2</source>
        <translation>No se pudo escribir %1: %2</translation>
    </message>
    <message>
        <source>The copy %1 could not be read back: %2</source>
        <translation>No se pudo releer la copia %1: %2</translation>
    </message>
    <message>
        <source>The copy %1 differs from the original.</source>
        <translation>La copia %1 no coincide con el original.</translation>
    </message>
    <message>
        <source>The copy in %1 could not be written to its disk.</source>
        <translation>No se pudo escribir en su disco la copia de %1.</translation>
    </message>
    <message>
        <source>The library changed while it was copied (%1). Try again when Loopdesk is not busy with it.</source>
        <translation>La biblioteca cambió mientras se copiaba (%1). Vuelva a intentarlo cuando Loopdesk no esté trabajando con ella.</translation>
    </message>
    <message>
        <source>The new place of the library could not be recorded in the preferences.</source>
        <translation>No se pudo registrar en las preferencias la nueva ubicación de la biblioteca.</translation>
    </message>
    <message>
        <source>The library is in %1 already.</source>
        <translation>La biblioteca ya está en %1.</translation>
    </message>
    <message>
        <source>%1 is inside the library folder %2. Choose a folder outside it.</source>
        <translation>%1 está dentro de la carpeta de la biblioteca %2. Elija una carpeta fuera de ella.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 no es una carpeta.</translation>
    </message>
    <message>
        <source>%1 is not empty. Choose an empty folder, or make a new one: the library&apos;s files go straight into the folder chosen.</source>
        <translation>%1 no está vacía. Elija una carpeta vacía o cree una nueva: los archivos de la biblioteca se guardan directamente en la carpeta elegida.</translation>
    </message>
    <message>
        <source>The disk of %1 can only be read.</source>
        <translation>El disco de %1 es de solo lectura.</translation>
    </message>
    <message>
        <source>There is not enough free space for the library in %1: it needs %2, and %3 are free.</source>
        <translation>No hay suficiente espacio libre para la biblioteca en %1: necesita %2 y hay %3 libres.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Change %1</source>
        <translation>Cambiar %1</translation>
    </message>
    <message>
        <source>Change %1 of “%2”</source>
        <translation>Cambiar %1 de «%2»</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <translation>%1 en %2</translation>
    </message>
    <message>
        <source>rhythm guide</source>
        <translation>guía rítmica</translation>
    </message>
    <message>
        <source>reverse</source>
        <translation>reproducción inversa</translation>
    </message>
    <message>
        <source>stop mode</source>
        <translation>modo de parada</translation>
    </message>
    <message>
        <source>tempo</source>
        <translation>tempo</translation>
    </message>
    <message>
        <source>time signature</source>
        <translation>tipo de compás</translation>
    </message>
    <message>
        <source>single or loop playback</source>
        <translation>reproducción única o en loop</translation>
    </message>
    <message>
        <source>loop option</source>
        <translation>opción del loop</translation>
    </message>
    <message>
        <source>There was an error connecting to the internet to check for updates. Please check your internet connection and try again.</source>
        <translation>Se produjo un error al conectarse a Internet para buscar actualizaciones. Compruebe su conexión a Internet y vuelva a intentarlo.</translation>
    </message>
    <message>
        <source>There was an error downloading the firmware update. Please check your internet connection and try again.</source>
        <translation>Se produjo un error al descargar la actualización de firmware. Compruebe su conexión a Internet y vuelva a intentarlo.</translation>
    </message>
    <message numerus="yes">
        <source>%n more line(s) under Show Details.</source>
        <translation>
            <numerusform>%n línea más en «Mostrar detalles».</numerusform>
            <numerusform>%n líneas más en «Mostrar detalles».</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>audioedits</name>
    <message>
        <source>The audio file of “%1” does not exist.</source>
        <translation>El archivo de audio de «%1» no existe.</translation>
    </message>
    <message>
        <source>The audio file of “%1” cannot be read.</source>
        <translation>No se puede leer el archivo de audio de «%1».</translation>
    </message>
    <message>
        <source>The audio file of “%1” cannot be read: %2.</source>
        <translation>No se puede leer el archivo de audio de «%1»: %2.</translation>
    </message>
    <message>
        <source>The edited audio of “%1” cannot be written: the folder is full or not writable.</source>
        <translation>No se puede escribir el audio editado de «%1»: la carpeta está llena o no admite escritura.</translation>
    </message>
    <message>
        <source>“%1” cannot be written in this file format.</source>
        <translation>«%1» no se puede escribir en este formato de archivo.</translation>
    </message>
    <message>
        <source>Stopped before “%1” was changed.</source>
        <translation>Se detuvo antes de modificar «%1».</translation>
    </message>
    <message>
        <source>Editing “%1” failed.</source>
        <translation>No se pudo editar «%1».</translation>
    </message>
    <message>
        <source>The pedal is not connected.</source>
        <translation>El pedal no está conectado.</translation>
    </message>
    <message>
        <source>“%1” could not be read from the pedal.</source>
        <translation>No se pudo leer «%1» del pedal.</translation>
    </message>
    <message>
        <source>The loudness of “%1” could not be measured: %2</source>
        <translation>No se pudo medir la sonoridad de «%1»: %2</translation>
    </message>
    <message>
        <source>“%1” could not be written to the pedal: %2</source>
        <translation>No se pudo escribir «%1» en el pedal: %2</translation>
    </message>
    <message>
        <source>before edit</source>
        <translation>antes de editar</translation>
    </message>
</context>
<context>
    <name>conversioncheck</name>
    <message>
        <source>its converted audio cannot be read back</source>
        <translation>su audio convertido no se puede releer</translation>
    </message>
    <message>
        <source>its converted audio holds samples that are not numbers from %1 s on</source>
        <translation>su audio convertido contiene muestras que no son números a partir de %1 s</translation>
    </message>
    <message>
        <source>its converted audio is %1 dB louder than the file at %2 s</source>
        <translation>su audio convertido suena %1 dB más fuerte que el archivo en %2 s</translation>
    </message>
    <message>
        <source>its converted audio is clipped at full scale at %1 s, which the file never reaches</source>
        <translation>su audio convertido se recorta a plena escala en %1 s, un nivel que el archivo nunca alcanza</translation>
    </message>
</context>
<context>
    <name>deleteops</name>
    <message>
        <source>Remove this loop from the list? Its audio file stays where it is.</source>
        <translation>¿Quitar este loop de la lista? Su archivo de audio se queda donde está.</translation>
    </message>
    <message>
        <source>Remove the selected loops from the list? Their audio files stay where they are.</source>
        <translation>¿Quitar los loops seleccionados de la lista? Sus archivos de audio se quedan donde están.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this file?</source>
        <translation>¿Seguro que desea eliminar este archivo?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete selected files?</source>
        <translation>¿Seguro que desea eliminar los archivos seleccionados?</translation>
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
        <source>1 file was moved to the trash. Undo puts the loop and its file back.</source>
        <translation>Se movió 1 archivo a la papelera. Deshacer restaura el loop y su archivo.</translation>
    </message>
    <message>
        <source>%1 files were moved to the trash. Undo puts the loops and their files back.</source>
        <translation>Se movieron %1 archivos a la papelera. Deshacer restaura los loops y sus archivos.</translation>
    </message>
    <message>
        <source>1 file was deleted for good: there is no trash for its folder.</source>
        <translation>Se eliminó 1 archivo definitivamente: su carpeta no tiene papelera.</translation>
    </message>
    <message>
        <source>%1 files were deleted for good: there is no trash for their folders.</source>
        <translation>Se eliminaron %1 archivos definitivamente: sus carpetas no tienen papelera.</translation>
    </message>
    <message>
        <source>These files could not be removed and stay where they are:</source>
        <translation>Estos archivos no se pudieron eliminar y se quedan donde están:</translation>
    </message>
    <message>
        <source>Delete from library only</source>
        <translation>Eliminar solo de la biblioteca</translation>
    </message>
    <message>
        <source>Delete from library and computer</source>
        <translation>Eliminar de la biblioteca y del equipo</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>The erased loops are kept in snapshot %1 of the Pedal History, which writes them back to the pedal.</source>
        <translation>Los loops borrados se guardan en la instantánea %1 del Historial del pedal, desde donde se pueden volver a escribir en el pedal.</translation>
    </message>
    <message>
        <source>Erase %1</source>
        <translation>Borrar %1</translation>
    </message>
    <message>
        <source>Erase %1 slots</source>
        <translation>Borrar %1 posiciones</translation>
    </message>
    <message>
        <source>Erased again: %1.</source>
        <translation>Borrado de nuevo: %1.</translation>
    </message>
    <message>
        <source>Put back on the pedal: %1.</source>
        <translation>Restaurado en el pedal: %1.</translation>
    </message>
    <message>
        <source>Each loop is copied into a snapshot before its slot is erased; the Pedal History (View menu) brings it back. Do you want to proceed?</source>
        <translation>Cada loop se copia en una instantánea antes de borrar su posición; el Historial del pedal (menú Ver) permite recuperarlo. ¿Desea continuar?</translation>
    </message>
    <message>
        <source>%1 was erased.</source>
        <translation>Se borró %1.</translation>
    </message>
    <message>
        <source>%1 slots were erased.</source>
        <translation>Se borraron %1 posiciones.</translation>
    </message>
    <message>
        <source>The pedal is not connected.</source>
        <translation>El pedal no está conectado.</translation>
    </message>
    <message>
        <source>Cancelled before %1.</source>
        <translation>Cancelado antes de %1.</translation>
    </message>
    <message>
        <source>The pedal went away before %1 was erased.</source>
        <translation>El pedal se desconectó antes de borrar %1.</translation>
    </message>
    <message>
        <source>From the computer, files go to the trash (or are deleted where there is no trash); Undo brings them back.</source>
        <translation>Del ordenador, los archivos van a la papelera (o se eliminan donde no hay papelera); Deshacer los recupera.</translation>
    </message>
</context>
<context>
    <name>historyjobs</name>
    <message>
        <source>The pedal is not connected.</source>
        <translation>El pedal no está conectado.</translation>
    </message>
    <message>
        <source>The backup failed: %1. Nothing of it was kept.</source>
        <translation>Falló la copia de seguridad: %1. No se guardó nada de ella.</translation>
    </message>
    <message>
        <source>slot %1 of the internal memory</source>
        <translation>posición %1 de la memoria interna</translation>
    </message>
    <message>
        <source>slot %1 of the memory card</source>
        <translation>posición %1 de la tarjeta de memoria</translation>
    </message>
</context>
<context>
    <name>historylink</name>
    <message>
        <source>Show in History</source>
        <translation>Mostrar en el historial</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>loopjoin</name>
    <message>
        <source>the loop is too short to have a join</source>
        <translation>el loop es demasiado corto para tener una unión</translation>
    </message>
    <message>
        <source>the audio cannot be read to its end</source>
        <translation>el audio no se puede leer hasta el final</translation>
    </message>
</context>
<context>
    <name>loudness</name>
    <message>
        <source>the audio cannot be read to its end</source>
        <translation>el audio no se puede leer hasta el final</translation>
    </message>
    <message>
        <source>the audio ends before its announced length</source>
        <translation>el audio termina antes de la duración indicada</translation>
    </message>
    <message>
        <source>the loudness meter failed</source>
        <translation>falló el medidor de sonoridad</translation>
    </message>
    <message>
        <source>the loudness meter cannot take %1 channels at %2 Hz</source>
        <translation>el medidor de sonoridad no admite %1 canales a %2 Hz</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>detenido</translation>
    </message>
</context>
<context>
    <name>pasteops</name>
    <message>
        <source>Do you want to overwrite the current contents?</source>
        <translation>¿Desea sobrescribir el contenido actual?</translation>
    </message>
    <message>
        <source>Only the loops that do not exceed the last slot will be copied. Do you want to proceed?</source>
        <translation>Solo se copiarán los loops que no pasen de la última posición. ¿Desea continuar?</translation>
    </message>
    <message>
        <source>Choose the slot to paste at: click a slot row first, then paste or drop onto it.</source>
        <translation>Elija la posición donde pegar: haga clic primero en la fila de una posición y luego pegue o suelte sobre ella.</translation>
    </message>
    <message>
        <source>A slot&apos;s loop is copied into a snapshot before it is replaced; the Pedal History (View menu) brings it back. Do you want to proceed?</source>
        <translation>El loop de una posición se copia en una instantánea antes de reemplazarlo; el Historial del pedal (menú Ver) permite recuperarlo. ¿Desea continuar?</translation>
    </message>
    <message>
        <source>%1 loops</source>
        <translation>%1 loops</translation>
    </message>
</context>
<context>
    <name>pedalmemory</name>
    <message>
        <source>not enough room on the internal memory: the loop takes %1, %2 are free</source>
        <translation>no hay espacio suficiente en la memoria interna: el loop ocupa %1 y hay %2 libres</translation>
    </message>
    <message>
        <source>not enough room on the internal memory: the slots take %1, %2 are free</source>
        <translation>no hay espacio suficiente en la memoria interna: las posiciones ocupan %1 y hay %2 libres</translation>
    </message>
    <message>
        <source>not enough room on the memory card: the loop takes %1, %2 are free</source>
        <translation>no hay espacio suficiente en la tarjeta de memoria: el loop ocupa %1 y hay %2 libres</translation>
    </message>
    <message>
        <source>not enough room on the memory card: the slots take %1, %2 are free</source>
        <translation>no hay espacio suficiente en la tarjeta de memoria: las posiciones ocupan %1 y hay %2 libres</translation>
    </message>
    <message>
        <source>slot %1 of the internal memory</source>
        <translation>posición %1 de la memoria interna</translation>
    </message>
    <message>
        <source>slot %1 of the memory card</source>
        <translation>posición %1 de la tarjeta de memoria</translation>
    </message>
</context>
<context>
    <name>pedalwrite</name>
    <message>
        <source>its audio could not be read from the pedal</source>
        <translation>no se pudo leer su audio del pedal</translation>
    </message>
    <message>
        <source>its identifiers could not be stored in the library (%1)</source>
        <translation>no se pudieron guardar sus identificadores en la biblioteca (%1)</translation>
    </message>
    <message>
        <source>cannot create the working folder %1</source>
        <translation>no se puede crear la carpeta de trabajo %1</translation>
    </message>
    <message>
        <source>its folder holds %1, which a slot folder never holds</source>
        <translation>su carpeta contiene %1, algo que la carpeta de una posición nunca contiene</translation>
    </message>
    <message>
        <source>its folder holds no files</source>
        <translation>su carpeta no contiene archivos</translation>
    </message>
    <message>
        <source>its copy is damaged: %1</source>
        <translation>su copia está dañada: %1</translation>
    </message>
    <message>
        <source>there is no working folder for the loop&apos;s files</source>
        <translation>no hay carpeta de trabajo para los archivos del loop</translation>
    </message>
    <message>
        <source>the memory card was taken out while it was written</source>
        <translation>se extrajo la tarjeta de memoria mientras se escribía en ella</translation>
    </message>
    <message>
        <source>“%1” is not a loop of the pedal</source>
        <translation>«%1» no es un loop del pedal</translation>
    </message>
    <message>
        <source>emptied (its loop is kept in a snapshot)</source>
        <translation>se vacía (su loop se guarda en una instantánea)</translation>
    </message>
    <message>
        <source>as it is</source>
        <translation>tal cual</translation>
    </message>
    <message>
        <source>converted (%1)</source>
        <translation>se convierte (%1)</translation>
    </message>
    <message>
        <source>cannot be written: %1; the slot keeps what it holds</source>
        <translation>no se puede escribir: %1; la posición conserva su contenido</translation>
    </message>
    <message>
        <source>The pedal does not answer.</source>
        <translation>El pedal no responde.</translation>
    </message>
    <message>
        <source>slot %1</source>
        <translation>posición %1</translation>
    </message>
    <message>
        <source>slot %1 (%2)</source>
        <translation>posición %1 (%2)</translation>
    </message>
    <message>
        <source>none</source>
        <translation>ninguna</translation>
    </message>
    <message>
        <source>The memory card was taken out during the copy. Slots written: %1.</source>
        <translation>Se extrajo la tarjeta de memoria durante la copia. Posiciones escritas: %1.</translation>
    </message>
    <message>
        <source>Slot %1 was being written; its old loop is kept in the snapshot below.</source>
        <translation>Se estaba escribiendo la posición %1; su loop anterior se guarda en la instantánea indicada abajo.</translation>
    </message>
    <message>
        <source>The slots from %1 on are unchanged.</source>
        <translation>Las posiciones a partir de la %1 no han cambiado.</translation>
    </message>
    <message>
        <source>The pedal went away during the copy. Slots written: %1.</source>
        <translation>El pedal se desconectó durante la copia. Posiciones escritas: %1.</translation>
    </message>
    <message>
        <source>Slot %1 was being written: %2.</source>
        <translation>Se estaba escribiendo la posición %1: %2.</translation>
    </message>
    <message>
        <source>The copy stopped before slot %1.</source>
        <translation>La copia se interrumpió antes de la posición %1.</translation>
    </message>
    <message>
        <source>The copy was stopped before slot %1. Slots written: %2.</source>
        <translation>La copia se canceló antes de la posición %1. Posiciones escritas: %2.</translation>
    </message>
    <message>
        <source>The copy was stopped. Slots written: %1.</source>
        <translation>Se canceló la copia. Posiciones escritas: %1.</translation>
    </message>
    <message>
        <source>There is not enough space on internal storage to copy the file &apos;%1&apos;. Please free some space and try again.</source>
        <translation>No hay espacio suficiente en la memoria interna para copiar el archivo «%1». Libere espacio y vuelva a intentarlo.</translation>
    </message>
    <message>
        <source>There is not enough space on external storage to copy the file &apos;%1&apos;. Please free some space and try again.</source>
        <translation>No hay espacio suficiente en la tarjeta de memoria para copiar el archivo «%1». Libere espacio y vuelva a intentarlo.</translation>
    </message>
    <message>
        <source>%1: skipped, %2</source>
        <translation>%1: omitida, %2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>These slots were not written:</source>
        <translation>Estas posiciones no se escribieron:</translation>
    </message>
    <message>
        <source>The loops that were replaced are kept in snapshot %1; loopdesk-cli restore-snapshot %1 brings them back.</source>
        <translation>Los loops reemplazados se guardan en la instantánea %1; loopdesk-cli restore-snapshot %1 los restaura.</translation>
    </message>
    <message>
        <source>The loops that were replaced are kept in snapshot %1 of the Pedal History, which puts them back.</source>
        <translation>Los loops reemplazados se guardan en la instantánea %1 del Historial del pedal, desde donde se pueden restaurar.</translation>
    </message>
    <message>
        <source>cannot copy %1 into the working folder</source>
        <translation>no se puede copiar %1 en la carpeta de trabajo</translation>
    </message>
    <message>
        <source>its audio cannot be read</source>
        <translation>no se puede leer su audio</translation>
    </message>
    <message>
        <source>its audio cannot be read: %1</source>
        <translation>no se puede leer su audio: %1</translation>
    </message>
    <message>
        <source>the working folder is full or not writable</source>
        <translation>la carpeta de trabajo está llena o no admite escritura</translation>
    </message>
    <message>
        <source>its audio could not be converted for the pedal</source>
        <translation>no se pudo convertir su audio para el pedal</translation>
    </message>
    <message>
        <source>cannot write the loop&apos;s descriptions into %1</source>
        <translation>no se pueden escribir las descripciones del loop en %1</translation>
    </message>
</context>
<context>
    <name>pedalwritejob</name>
    <message>
        <source>The pedal is not connected.</source>
        <translation>El pedal no está conectado.</translation>
    </message>
</context>
<context>
    <name>syncapply</name>
    <message>
        <source>slot %1 &apos;%2&apos;</source>
        <translation>posición %1 «%2»</translation>
    </message>
    <message>
        <source>card slot %1 &apos;%2&apos;</source>
        <translation>posición %1 de la tarjeta «%2»</translation>
    </message>
    <message>
        <source>%1: the pedal went away (%2)</source>
        <translation>%1: el pedal se desconectó (%2)</translation>
    </message>
    <message>
        <source>cannot create a folder in %1</source>
        <translation>no se puede crear una carpeta en %1</translation>
    </message>
    <message>
        <source>cannot create a file in %1</source>
        <translation>no se puede crear un archivo en %1</translation>
    </message>
    <message>
        <source>the disk holding %1 is full</source>
        <translation>el disco que contiene %1 está lleno</translation>
    </message>
    <message>
        <source>the loop could not be read from the pedal</source>
        <translation>no se pudo leer el loop del pedal</translation>
    </message>
    <message>
        <source>the pedal did not tell the size of the loop&apos;s file</source>
        <translation>el pedal no indicó el tamaño del archivo del loop</translation>
    </message>
    <message>
        <source>the copy holds %1 bytes, the pedal&apos;s file %2</source>
        <translation>la copia tiene %1 bytes; el archivo del pedal, %2</translation>
    </message>
    <message>
        <source>the copy read from the pedal is not audio</source>
        <translation>la copia leída del pedal no es audio</translation>
    </message>
    <message>
        <source>cannot create the library folder %1</source>
        <translation>no se puede crear la carpeta de la biblioteca %1</translation>
    </message>
    <message>
        <source>not added to the library: its identifier could not be written to the pedal (%1)</source>
        <translation>no se añadió a la biblioteca: no se pudo escribir su identificador en el pedal (%1)</translation>
    </message>
    <message>
        <source>cannot put the copy in place as %1</source>
        <translation>no se puede colocar la copia como %1</translation>
    </message>
    <message>
        <source>%1: added to the library as %2</source>
        <translation>%1: se añadió a la biblioteca como %2</translation>
    </message>
    <message>
        <source>the library has no loop of the same origin</source>
        <translation>la biblioteca no tiene ningún loop del mismo origen</translation>
    </message>
    <message>
        <source>not replaced on the pedal: stopped before it was written</source>
        <translation>no se reemplazó en el pedal: se detuvo antes de escribirlo</translation>
    </message>
    <message>
        <source>not replaced on the pedal: %1</source>
        <translation>no se reemplazó en el pedal: %1</translation>
    </message>
    <message>
        <source>%1: replaced on the pedal by the library&apos;s &apos;%2&apos;</source>
        <translation>%1: se reemplazó en el pedal por «%2» de la biblioteca</translation>
    </message>
    <message>
        <source>the library is not open</source>
        <translation>la biblioteca no está abierta</translation>
    </message>
    <message>
        <source>no transaction</source>
        <translation>no hay ninguna transacción</translation>
    </message>
    <message>
        <source>the library&apos;s row could not be updated: %1</source>
        <translation>no se pudo actualizar la fila de la biblioteca: %1</translation>
    </message>
    <message>
        <source>%1: replaced the library&apos;s loop (%2)</source>
        <translation>%1: reemplazó el loop de la biblioteca (%2)</translation>
    </message>
    <message>
        <source>the pedal is not connected: nothing was applied</source>
        <translation>el pedal no está conectado: no se aplicó nada</translation>
    </message>
    <message>
        <source>%1 and the rows after it were not applied: the pedal went away</source>
        <translation>no se aplicaron %1 ni las filas siguientes: el pedal se desconectó</translation>
    </message>
    <message>
        <source>left as it is: its description could not be read</source>
        <translation>se dejó tal cual: no se pudo leer su descripción</translation>
    </message>
    <message>
        <source>%1: already added to the library from the other memory</source>
        <translation>%1: ya se añadió a la biblioteca desde la otra memoria</translation>
    </message>
    <message>
        <source>Adding &apos;%1&apos; to the library</source>
        <translation>Añadiendo «%1» a la biblioteca</translation>
    </message>
    <message>
        <source>Replacing &apos;%1&apos; on the pedal</source>
        <translation>Reemplazando «%1» en el pedal</translation>
    </message>
    <message>
        <source>Replacing &apos;%1&apos; in the library</source>
        <translation>Reemplazando «%1» en la biblioteca</translation>
    </message>
</context>
<context>
    <name>syncplan</name>
    <message>
        <source>audio</source>
        <translation>audio</translation>
    </message>
    <message>
        <source>options</source>
        <translation>opciones</translation>
    </message>
    <message>
        <source>name or description</source>
        <translation>nombre o descripción</translation>
    </message>
    <message>
        <source>new on the pedal</source>
        <translation>nuevo en el pedal</translation>
    </message>
    <message>
        <source>changed on the pedal</source>
        <translation>cambiado en el pedal</translation>
    </message>
    <message>
        <source>changed in the library</source>
        <translation>cambiado en la biblioteca</translation>
    </message>
    <message>
        <source>same</source>
        <translation>sin cambios</translation>
    </message>
    <message>
        <source>add to library</source>
        <translation>añadir a la biblioteca</translation>
    </message>
    <message>
        <source>replace on pedal</source>
        <translation>reemplazar en el pedal</translation>
    </message>
    <message>
        <source>replace in library</source>
        <translation>reemplazar en la biblioteca</translation>
    </message>
    <message>
        <source>nothing</source>
        <translation>nada</translation>
    </message>
</context>
<context>
    <name>wavheader</name>
    <message>
        <source>truncated, its header announces %1 frames, the file holds %2</source>
        <translation>truncado: su cabecera indica %1 muestras y el archivo contiene %2</translation>
    </message>
</context>
<context>
    <name>writepreflight</name>
    <message>
        <source>the internal memory of %1</source>
        <translation>la memoria interna de %1</translation>
    </message>
    <message>
        <source>the memory card of %1</source>
        <translation>la tarjeta de memoria de %1</translation>
    </message>
    <message>
        <source>Slot %1</source>
        <translation>Posición %1</translation>
    </message>
    <message>
        <source>&lt;p&gt;Copying %1 to %2:&lt;/p&gt;</source>
        <translation>&lt;p&gt;Copia de %1 en %2:&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;Nothing changes on the pedal.&lt;/p&gt;</source>
        <translation>&lt;p&gt;No cambia nada en el pedal.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;Needed: %1. Free: %2, and the replaced loops free %3.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Necesario: %1. Libre: %2, y los loops reemplazados liberan %3.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;This does not fit: %1 more would be needed. Nothing was written.&lt;/b&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;No cabe: harían falta %1 más. No se escribió nada.&lt;/b&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Copy to device</source>
        <translation>Copiar al dispositivo</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
</TS>
