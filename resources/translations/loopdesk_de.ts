<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AudioReader</name>
    <message>
        <source>the file does not exist</source>
        <translation>die Datei existiert nicht</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine normale Datei</translation>
    </message>
    <message>
        <source>not an audio file</source>
        <translation>keine Audiodatei</translation>
    </message>
    <message>
        <source>frame %1 (%2 s), channel %3 of %4 is %5</source>
        <translation>Frame %1 (%2 s), Kanal %3 von %4 ist %5</translation>
    </message>
    <message>
        <source>the file cannot be read from its start again</source>
        <translation>die Datei kann nicht erneut von Anfang an gelesen werden</translation>
    </message>
</context>
<context>
    <name>CFirmwareUpdate</name>
    <message>
        <source>Internet Connection Error</source>
        <translation>Fehler bei der Internetverbindung</translation>
    </message>
    <message>
        <source>Firmware Update</source>
        <translation>Firmware-Update</translation>
    </message>
    <message>
        <source>Could not read firmware version of device. Please make sure a device is connected and retry the update.</source>
        <translation>Die Firmware-Version des Geräts konnte nicht gelesen werden. Bitte stellen Sie sicher, dass ein Gerät angeschlossen ist, und versuchen Sie das Update erneut.</translation>
    </message>
    <message>
        <source>Firmware Download Failed</source>
        <translation>Firmware-Download fehlgeschlagen</translation>
    </message>
    <message>
        <source>Targets File Error</source>
        <translation>Fehler in der Targets-Datei</translation>
    </message>
    <message>
        <source>There was an error finding your hardware in the targets XML file. Please contact Velmora for suuport.</source>
        <translation>Beim Suchen Ihrer Hardware in der Targets-XML-Datei ist ein Fehler aufgetreten. Bitte wenden Sie sich an den Support von Velmora.</translation>
    </message>
    <message>
        <source>No New Updates Available</source>
        <translation>Keine neuen Updates verfügbar</translation>
    </message>
    <message>
        <source>There are no new updates available for your Tarvo hardware at this time.</source>
        <translation>Für Ihre Tarvo-Hardware sind derzeit keine neuen Updates verfügbar.</translation>
    </message>
    <message>
        <source>Firmware Version </source>
        <translation>Firmware-Version </translation>
    </message>
    <message>
        <source> is available for your Tarvo hardware.
Would you like to continue and update your device?</source>
        <translation> ist für Ihre Tarvo-Hardware verfügbar.
Möchten Sie fortfahren und Ihr Gerät aktualisieren?</translation>
    </message>
    <message>
        <source>Update Found</source>
        <translation>Update gefunden</translation>
    </message>
    <message>
        <source>Firmware check not possible (%1). Preferences &gt; Check Now tries again.</source>
        <translation>Firmware-Prüfung nicht möglich (%1). Einstellungen &gt; Jetzt prüfen versucht es erneut.</translation>
    </message>
    <message>
        <source>Update Transfer Succeeded</source>
        <translation>Update erfolgreich übertragen</translation>
    </message>
    <message>
        <source>Please power-cycle your Tarvo device to apply the update.</source>
        <translation>Bitte schalten Sie Ihr Tarvo-Gerät aus und wieder ein, um das Update anzuwenden.</translation>
    </message>
    <message>
        <source>Update Transfer Failed</source>
        <translation>Übertragung des Updates fehlgeschlagen</translation>
    </message>
    <message>
        <source>There was an error while transfering the update file to your device.</source>
        <translation>Beim Übertragen der Update-Datei auf Ihr Gerät ist ein Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>There is not enough room on your Tarvo device for the update (%1). Nothing was sent; free some space on the device and try again.</source>
        <translation>Auf Ihrem Tarvo-Gerät ist nicht genug Speicherplatz für das Update frei (%1). Es wurde nichts gesendet; geben Sie auf dem Gerät Speicherplatz frei und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The update was cancelled. Nothing was changed on your Tarvo device.</source>
        <translation>Das Update wurde abgebrochen. Auf Ihrem Tarvo-Gerät wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The downloaded file is not a firmware image for your Tarvo hardware. Nothing was sent to your device.</source>
        <translation>Die heruntergeladene Datei ist kein Firmware-Image für Ihre Tarvo-Hardware. An Ihr Gerät wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>The firmware image is larger than allowed. Nothing was sent to your device.</source>
        <translation>Das Firmware-Image ist größer als erlaubt. An Ihr Gerät wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>The firmware image could not be saved on this computer. Nothing was sent to your device.</source>
        <translation>Das Firmware-Image konnte auf diesem Computer nicht gespeichert werden. An Ihr Gerät wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>
Nothing was sent to your device.</source>
        <translation>
An Ihr Gerät wurde nichts gesendet.</translation>
    </message>
</context>
<context>
    <name>CSettingsDlg</name>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Firmware Update</source>
        <translation>Firmware-Update</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>Check at startup: yes</source>
        <translation>Beim Start prüfen: ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Check at startup: no</source>
        <translation>Beim Start prüfen: nein</translation>
    </message>
    <message>
        <source>Check &amp;Now</source>
        <translation>&amp;Jetzt prüfen</translation>
    </message>
    <message>
        <source>Check At &amp;Startup:</source>
        <translation>Beim &amp;Start prüfen:</translation>
    </message>
    <message>
        <source>Device Synchronization</source>
        <translation>Gerätesynchronisierung</translation>
    </message>
    <message>
        <source>Auto synchronize</source>
        <translation>Automatisch synchronisieren</translation>
    </message>
    <message>
        <source>&amp;Auto Synchronize:</source>
        <translation>Automatisch s&amp;ynchronisieren:</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Oberfläche</translation>
    </message>
    <message>
        <source>Select language</source>
        <translation>Sprache auswählen</translation>
    </message>
    <message>
        <source>&amp;Language:</source>
        <translation>Sp&amp;rache:</translation>
    </message>
    <message>
        <source>Writing To The Pedal</source>
        <translation>Schreiben auf das Pedal</translation>
    </message>
    <message>
        <source>How a loop written to the pedal is checked</source>
        <translation>Wie ein auf das Pedal geschriebener Loop geprüft wird</translation>
    </message>
    <message>
        <source>Full (read back)</source>
        <translation>Vollständig (zurücklesen)</translation>
    </message>
    <message>
        <source>Size only</source>
        <translation>Nur Größe</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>&amp;Verify writes:</source>
        <translation>Schreiben &amp;prüfen:</translation>
    </message>
    <message>
        <source>Copies of pedal slots kept from before they were changed; as many backups are kept besides</source>
        <translation>Aufbewahrte Kopien von Plätzen des Pedals aus der Zeit vor ihrer Änderung; zusätzlich werden ebenso viele Sicherungen aufbewahrt</translation>
    </message>
    <message>
        <source>Snapshots &amp;kept:</source>
        <translation>Auf&amp;bewahrte Snapshots:</translation>
    </message>
    <message>
        <source>The most disk space the snapshots may take; the backups may take as much besides</source>
        <translation>Wie viel Speicherplatz die Snapshots höchstens belegen dürfen; die Sicherungen dürfen zusätzlich ebenso viel belegen</translation>
    </message>
    <message>
        <source> MB</source>
        <translation> MB</translation>
    </message>
    <message>
        <source>Snapshot s&amp;pace:</source>
        <translation>Snapshot-Spei&amp;cherplatz:</translation>
    </message>
    <message>
        <source>Backs up the pedal at its first connection of a day</source>
        <translation>Sichert das Pedal, wenn es an einem Tag zum ersten Mal angeschlossen wird</translation>
    </message>
    <message>
        <source>Daily backup</source>
        <translation>Tägliche Sicherung</translation>
    </message>
    <message>
        <source>&amp;Daily backup:</source>
        <translation>&amp;Tägliche Sicherung:</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Bibliothek</translation>
    </message>
    <message>
        <source>Library folder</source>
        <translation>Bibliotheksordner</translation>
    </message>
    <message>
        <source>&amp;Folder:</source>
        <translation>Or&amp;dner:</translation>
    </message>
    <message>
        <source>Library folder from the next start</source>
        <translation>Bibliotheksordner ab dem nächsten Start</translation>
    </message>
    <message>
        <source>From the ne&amp;xt start:</source>
        <translation>Ab dem &amp;nächsten Start:</translation>
    </message>
    <message>
        <source>&amp;Move the library to …</source>
        <translation>Bibliothek &amp;verschieben nach …</translation>
    </message>
    <message>
        <source>Copies the library to another folder and uses it there from the next start; the old folder is kept</source>
        <translation>Kopiert die Bibliothek in einen anderen Ordner und verwendet sie dort ab dem nächsten Start; der alte Ordner bleibt erhalten</translation>
    </message>
    <message>
        <source>&amp;Reset To Defaults</source>
        <translation>Auf Standard &amp;zurücksetzen</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Move the Library To (an Empty Folder)</source>
        <translation>Bibliothek verschieben nach (leerer Ordner)</translation>
    </message>
    <message>
        <source>Copying the library to %1 …</source>
        <translation>Bibliothek wird nach %1 kopiert …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Move the Library</source>
        <translation>Bibliothek verschieben</translation>
    </message>
    <message>
        <source>The library was copied to %1 and checked. Restart Loopdesk to use it there.</source>
        <translation>Die Bibliothek wurde nach %1 kopiert und geprüft. Starten Sie Loopdesk neu, um sie dort zu verwenden.</translation>
    </message>
    <message>
        <source>Until then Loopdesk goes on with the library in %1, and what changes before the restart stays there. That folder is kept: remove it once you are satisfied with the library in its new place.</source>
        <translation>Bis dahin arbeitet Loopdesk mit der Bibliothek in %1 weiter, und was sich vor dem Neustart ändert, bleibt dort. Dieser Ordner bleibt erhalten: Entfernen Sie ihn, sobald Sie mit der Bibliothek am neuen Ort zufrieden sind.</translation>
    </message>
    <message>
        <source>The library was not moved. %1</source>
        <translation>Die Bibliothek wurde nicht verschoben. %1</translation>
    </message>
    <message>
        <source>Loopdesk goes on with the library in %1, unchanged.</source>
        <translation>Loopdesk arbeitet unverändert mit der Bibliothek in %1 weiter.</translation>
    </message>
    <message>
        <source>Preferences were modified?</source>
        <translation>Einstellungen geändert?</translation>
    </message>
    <message>
        <source>Changes were made to the Preferences. Do you wish to keep these changes?</source>
        <translation>Die Einstellungen wurden geändert. Möchten Sie diese Änderungen behalten?</translation>
    </message>
    <message>
        <source>As the system (%1)</source>
        <translation>Wie das System (%1)</translation>
    </message>
    <message>
        <source>The language of the window, from the next start.</source>
        <translation>Die Sprache des Fensters, ab dem nächsten Start.</translation>
    </message>
    <message>
        <source>How a loop made from an audio file plays on the pedal; a loop&apos;s own setting can be changed in the Options pane</source>
        <translation>Wie ein aus einer Audiodatei erstellter Loop auf dem Pedal spielt; die Einstellung eines einzelnen Loops lässt sich im Bereich „Optionen“ ändern</translation>
    </message>
    <message>
        <source>Once</source>
        <translation>Einmal</translation>
    </message>
    <message>
        <source>In a loop</source>
        <translation>Wiederholt</translation>
    </message>
    <message>
        <source>New loops pla&amp;y:</source>
        <translation>Neue Loops spie&amp;len:</translation>
    </message>
</context>
<context>
    <name>JApplication</name>
    <message>
        <source>Loading...</source>
        <translation>Wird geladen…</translation>
    </message>
    <message>
        <source>Loopdesk is already running.</source>
        <translation>Loopdesk läuft bereits.</translation>
    </message>
    <message>
        <source>Loopdesk is already running: its window was brought to the front.</source>
        <translation>Loopdesk läuft bereits: Sein Fenster wurde nach vorn geholt.</translation>
    </message>
    <message>
        <source>Loopdesk is already running: the files were handed to its window.</source>
        <translation>Loopdesk läuft bereits: Die Dateien wurden an sein Fenster übergeben.</translation>
    </message>
</context>
<context>
    <name>JAudioEditCommand</name>
    <message>
        <source>before edit</source>
        <translation>vor der Bearbeitung</translation>
    </message>
    <message>
        <source>edited</source>
        <translation>bearbeitet</translation>
    </message>
    <message>
        <source>Redone: %1</source>
        <translation>Wiederholt: %1</translation>
    </message>
    <message>
        <source>Undone: %1</source>
        <translation>Rückgängig gemacht: %1</translation>
    </message>
    <message>
        <source>Could not take back “%1” for %2.</source>
        <translation>„%1“ konnte für %2 nicht rückgängig gemacht werden.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>
The step is taken off the Edit menu; what was not taken back stays as it is.</source>
        <translation>
Der Schritt wird aus dem Menü „Bearbeiten“ entfernt; was nicht rückgängig gemacht wurde, bleibt unverändert.</translation>
    </message>
    <message>
        <source>The pedal is not connected.</source>
        <translation>Das Pedal ist nicht angeschlossen.</translation>
    </message>
    <message>
        <source>The loop is no longer on the pedal as it was.</source>
        <translation>Der Loop ist nicht mehr so auf dem Pedal, wie er war.</translation>
    </message>
</context>
<context>
    <name>JBgThread</name>
    <message>
        <source>This operation is not available.</source>
        <translation>Dieser Vorgang ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>Copying %1 to device</source>
        <extracomment>%1 is the loop&apos;s name, in bold</extracomment>
        <translation>Kopieren von %1 auf das Gerät</translation>
    </message>
    <message>
        <source>Reading loop %1 from device</source>
        <extracomment>%1 is the loop&apos;s name, in bold</extracomment>
        <translation>Lesen von Loop %1 vom Gerät</translation>
    </message>
    <message>
        <source>Copying %1 to device (%2 of %3)</source>
        <extracomment>%1 is the loop&apos;s name, in bold; &quot;3 of 8&quot;: the third of eight loops copied</extracomment>
        <translation>Kopieren von %1 auf das Gerät (%2 von %3)</translation>
    </message>
</context>
<context>
    <name>JContentFiller</name>
    <message>
        <source>Your library is empty.
Drop audio files here, or choose File &gt; Add To Library… (Ctrl+I).</source>
        <translation>Ihre Bibliothek ist leer.
Ziehen Sie Audiodateien hierher oder wählen Sie Datei &gt; Zur Bibliothek hinzufügen… (Strg+I).</translation>
    </message>
</context>
<context>
    <name>JContentSelectors</name>
    <message>
        <source>Library</source>
        <translation>Bibliothek</translation>
    </message>
</context>
<context>
    <name>JContentView</name>
    <message>
        <source>No loop matches “%1”.</source>
        <translation>Kein Loop passt zu „%1“.</translation>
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
        <translation>%1 bearbeiten</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Not Saved</source>
        <translation>Nicht gespeichert</translation>
    </message>
    <message>
        <source>The library could not save this change, so nothing of it was made: %1</source>
        <translation>Die Bibliothek konnte diese Änderung nicht speichern, daher wurde nichts davon übernommen: %1</translation>
    </message>
    <message>
        <source>the database refused it</source>
        <translation>die Datenbank hat sie abgelehnt</translation>
    </message>
    <message>
        <source>Could not copy the file &apos;%1&apos; to your Library?
Please try again.</source>
        <translation>Die Datei „%1“ konnte nicht in Ihre Bibliothek kopiert werden.
Bitte versuchen Sie es erneut.</translation>
    </message>
</context>
<context>
    <name>JDatabaseManager</name>
    <message>
        <source>The library file %1 could not be opened: %2</source>
        <translation>Die Bibliotheksdatei %1 konnte nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>The library file %1 is on a disk that can only be read, and Loopdesk could not read it there (%2). It has been left unchanged.</source>
        <translation>Die Bibliotheksdatei %1 liegt auf einem schreibgeschützten Datenträger, und Loopdesk konnte sie dort nicht lesen (%2). Sie wurde nicht verändert.</translation>
    </message>
    <message>
        <source>The disk holding the library file %1 is full. Free some space on it and start again; the library has been left unchanged.</source>
        <translation>Der Datenträger mit der Bibliotheksdatei %1 ist voll. Geben Sie dort Speicherplatz frei und starten Sie erneut; die Bibliothek wurde nicht verändert.</translation>
    </message>
    <message>
        <source>The library file %1 is locked by another program. Close that program and start again; the library has been left unchanged.</source>
        <translation>Die Bibliotheksdatei %1 ist von einem anderen Programm gesperrt. Schließen Sie dieses Programm und starten Sie erneut; die Bibliothek wurde nicht verändert.</translation>
    </message>
    <message>
        <source>The library file %1 could not be read (%2). It has been left unchanged.</source>
        <translation>Die Bibliotheksdatei %1 konnte nicht gelesen werden (%2). Sie wurde nicht verändert.</translation>
    </message>
    <message>
        <source>The library is not open</source>
        <translation>Die Bibliothek ist nicht geöffnet</translation>
    </message>
    <message>
        <source>No column %1 in %2</source>
        <translation>Keine Spalte %1 in %2</translation>
    </message>
    <message>
        <source>Nothing to update</source>
        <translation>Nichts zu aktualisieren</translation>
    </message>
    <message>
        <source>the integrity check gave no answer</source>
        <translation>die Integritätsprüfung lieferte keine Antwort</translation>
    </message>
    <message>
        <source>The library file %1 is damaged or is not a Loopdesk library (%2). It has been left unchanged; move it away to start with a new library.</source>
        <translation>Die Bibliotheksdatei %1 ist beschädigt oder keine Loopdesk-Bibliothek (%2). Sie wurde nicht verändert; verschieben Sie sie an einen anderen Ort, um mit einer neuen Bibliothek zu beginnen.</translation>
    </message>
    <message>
        <source>The library file %1 could not be read: %2</source>
        <translation>Die Bibliotheksdatei %1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The library file %1 was written by a newer version of Loopdesk (format %2; this version knows format %3). It has been left unchanged.</source>
        <translation>Die Bibliotheksdatei %1 wurde von einer neueren Loopdesk-Version geschrieben (Format %2; diese Version kennt Format %3). Sie wurde nicht verändert.</translation>
    </message>
    <message>
        <source>The library file %1 could not be brought up to date (%2). It has been left unchanged.</source>
        <translation>Die Bibliotheksdatei %1 konnte nicht aktualisiert werden (%2). Sie wurde nicht verändert.</translation>
    </message>
</context>
<context>
    <name>JDeviceDetailsWidget</name>
    <message>
        <source>Device Name:</source>
        <translation>Gerätename:</translation>
    </message>
    <message>
        <source>Device ID:</source>
        <translation>Geräte-ID:</translation>
    </message>
    <message>
        <source>Family ID:</source>
        <translation>Familien-ID:</translation>
    </message>
    <message>
        <source>Firmware Version:</source>
        <translation>Firmware-Version:</translation>
    </message>
    <message>
        <source>Protocol Version:</source>
        <translation>Protokollversion:</translation>
    </message>
    <message>
        <source>Device GUID:</source>
        <translation>Geräte-GUID:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Device Details</source>
        <translation>Gerätedetails</translation>
    </message>
</context>
<context>
    <name>JDeviceMemoryNode</name>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>%1 MB used</source>
        <translation>%1 MB belegt</translation>
    </message>
    <message>
        <source>%1 MB free</source>
        <translation>%1 MB frei</translation>
    </message>
    <message>
        <source>%1 MB used, %2 MB free of %3 MB</source>
        <translation>%1 MB belegt, %2 MB von %3 MB frei</translation>
    </message>
</context>
<context>
    <name>JDeviceNode</name>
    <message>
        <source>Device Details</source>
        <translation>Gerätedetails</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Intern</translation>
    </message>
    <message>
        <source>External</source>
        <translation>Extern</translation>
    </message>
</context>
<context>
    <name>JLoopAudioEdits</name>
    <message>
        <source>Match &amp;Loudness…</source>
        <translation>&amp;Lautheit angleichen…</translation>
    </message>
    <message>
        <source>Smooth Loop &amp;Join</source>
        <translation>Loop-Übergang &amp;glätten</translation>
    </message>
    <message>
        <source>Only the first file will be normalized/attenuated.</source>
        <translation>Nur die erste Datei wird normalisiert/abgeschwächt.</translation>
    </message>
    <message>
        <source>Only the first file will be multiplied.</source>
        <translation>Nur die erste Datei wird vervielfacht.</translation>
    </message>
    <message>
        <source>Only the join of the first file will be smoothed.</source>
        <translation>Nur der Loop-Übergang der ersten Datei wird geglättet.</translation>
    </message>
    <message>
        <source>File length exceeds.</source>
        <translation>Datei zu lang.</translation>
    </message>
    <message>
        <source>The file can not be multiplied as the resulting file length would exceed 10 minutes.</source>
        <translation>Die Datei kann nicht vervielfacht werden, da sie dann länger als 10 Minuten wäre.</translation>
    </message>
    <message>
        <source>Smooth Loop Join</source>
        <translation>Loop-Übergang glätten</translation>
    </message>
    <message>
        <source>The join of “%1” could not be measured: %2</source>
        <translation>Der Loop-Übergang von „%1“ konnte nicht gemessen werden: %2</translation>
    </message>
    <message>
        <source>The join of “%1” is already smooth: there is no click to remove.</source>
        <translation>Der Loop-Übergang von „%1“ ist bereits sauber: Es gibt keinen Klick zu entfernen.</translation>
    </message>
    <message>
        <source>Operation failed.</source>
        <translation>Vorgang fehlgeschlagen.</translation>
    </message>
    <message>
        <source>The pedal is not connected.</source>
        <translation>Das Pedal ist nicht angeschlossen.</translation>
    </message>
    <message>
        <source>“%1” could not be read from the pedal.</source>
        <translation>„%1“ konnte nicht vom Pedal gelesen werden.</translation>
    </message>
    <message>
        <source>There is not enough space on internal storage to multiply the file. Please free some space and try again.</source>
        <translation>Der interne Speicher ist zu voll, um die Datei zu vervielfachen. Bitte geben Sie Speicherplatz frei und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>There is not enough space on external storage to multiply the file. Please free some space and try again.</source>
        <translation>Die Speicherkarte ist zu voll, um die Datei zu vervielfachen. Bitte geben Sie Speicherplatz frei und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>%1: done; it cannot be undone here (its snapshot is in %2).</source>
        <translation>%1: erledigt; das kann hier nicht rückgängig gemacht werden (der Snapshot liegt in %2).</translation>
    </message>
    <message>
        <source>Do you want to replace the file &apos;%1&apos;</source>
        <translation>Möchten Sie die Datei „%1“ ersetzen?</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 existiert bereits.
Möchten Sie die Datei ersetzen?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>The file &apos;%1&apos; could not be replaced; it is as it was.</source>
        <translation>Die Datei „%1“ konnte nicht ersetzt werden; sie ist unverändert.</translation>
    </message>
    <message>
        <source>The file &apos;%1&apos; could not be written.</source>
        <translation>Die Datei „%1“ konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Multiply “%1” %2x</source>
        <translation>„%1“ %2x vervielfachen</translation>
    </message>
    <message>
        <source>Smooth the join of “%1”</source>
        <translation>Loop-Übergang von „%1“ glätten</translation>
    </message>
    <message>
        <source>Normalize “%1”</source>
        <translation>„%1“ normalisieren</translation>
    </message>
    <message>
        <source>Attenuate “%1” by %2 dB</source>
        <translation>„%1“ um %2 dB abschwächen</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Done: %1. It cannot be undone: the old audio could not be kept.</source>
        <translation>Erledigt: %1. Das kann nicht rückgängig gemacht werden: Das alte Audio konnte nicht aufbewahrt werden.</translation>
    </message>
    <message>
        <source>Done: %1</source>
        <translation>Erledigt: %1</translation>
    </message>
    <message>
        <source>Done: %1. Edit &gt; Undo takes it back.</source>
        <translation>Erledigt: %1. Bearbeiten &gt; Rückgängig nimmt es zurück.</translation>
    </message>
    <message>
        <source>%1 files are read, never written: this loop stays as it is.</source>
        <translation>%1-Dateien werden nur gelesen, nie geschrieben: Dieser Loop bleibt unverändert.</translation>
    </message>
    <message>
        <source>Do you want to replace the files of the loops? No saves the results as new loops.</source>
        <translation>Möchten Sie die Dateien der Loops ersetzen? Mit „Nein“ werden die Ergebnisse als neue Loops gespeichert.</translation>
    </message>
    <message>
        <source>Save Files</source>
        <translation>Dateien speichern</translation>
    </message>
    <message>
        <source>Match Loudness</source>
        <translation>Lautheit angleichen</translation>
    </message>
    <message>
        <source>The files were changed, but the library could not record their new lengths (%1). Edit &gt; Undo puts the old audio back.</source>
        <translation>Die Dateien wurden geändert, aber die Bibliothek konnte ihre neuen Längen nicht speichern (%1). Bearbeiten &gt; Rückgängig stellt das alte Audio wieder her.</translation>
    </message>
    <message>
        <source>There are no loops to measure.</source>
        <translation>Es gibt keine Loops zum Messen.</translation>
    </message>
    <message>
        <source>Match Loudness of “%1”</source>
        <translation>Lautheit von „%1“ angleichen</translation>
    </message>
    <message>
        <source>Match Loudness of %1 loops</source>
        <translation>Lautheit von %1 Loops angleichen</translation>
    </message>
    <message>
        <source>slot %1 of the internal memory</source>
        <translation>Platz %1 des internen Speichers</translation>
    </message>
    <message>
        <source>slot %1 of the memory card</source>
        <translation>Platz %1 der Speicherkarte</translation>
    </message>
</context>
<context>
    <name>JLoopFileService</name>
    <message>
        <source>Adding files to Library...</source>
        <translation>Dateien werden zur Bibliothek hinzugefügt…</translation>
    </message>
    <message>
        <source> and %1 more</source>
        <translation> und %1 weitere</translation>
    </message>
    <message>
        <source>Select Files</source>
        <translation>Dateien auswählen</translation>
    </message>
    <message>
        <source>Only files of type &quot;%1&quot; will be imported.</source>
        <translation>Nur Dateien vom Typ „%1“ werden importiert.</translation>
    </message>
    <message>
        <source>File length exceeds.</source>
        <translation>Datei zu lang.</translation>
    </message>
    <message>
        <source>The file </source>
        <translation>Die Datei </translation>
    </message>
    <message>
        <source>can not be added to library as its length exceeds 10 minutes.</source>
        <translation>kann nicht zur Bibliothek hinzugefügt werden, da sie länger als 10 Minuten ist.</translation>
    </message>
    <message>
        <source>1 file was not added: %1, not an audio file.</source>
        <translation>1 Datei wurde nicht hinzugefügt: %1, keine Audiodatei.</translation>
    </message>
    <message>
        <source>%1 files were not added: %2, not an audio file.</source>
        <translation>%1 Dateien wurden nicht hinzugefügt: %2, keine Audiodateien.</translation>
    </message>
    <message>
        <source>Not added, because a sample is not a number (NaN or infinity): %1.</source>
        <translation>Nicht hinzugefügt, weil ein Sample keine Zahl ist (NaN oder unendlich): %1.</translation>
    </message>
    <message>
        <source>Not added, because the file holds less audio than its header announces: %1.</source>
        <translation>Nicht hinzugefügt, weil die Datei weniger Audio enthält, als ihr Header angibt: %1.</translation>
    </message>
    <message>
        <source>Only the first file will be exported.</source>
        <translation>Nur die erste Datei wird exportiert.</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 existiert bereits.
Möchten Sie die Datei ersetzen?</translation>
    </message>
    <message>
        <source>The loop could not be exported to %1.</source>
        <translation>Der Loop konnte nicht nach %1 exportiert werden.</translation>
    </message>
</context>
<context>
    <name>JLoudnessDialog</name>
    <message>
        <source>silent</source>
        <translation>stumm</translation>
    </message>
    <message>
        <source>Match Loudness</source>
        <translation>Lautheit angleichen</translation>
    </message>
    <message>
        <source>Loop</source>
        <translation>Loop</translation>
    </message>
    <message>
        <source>Loudness</source>
        <translation>Lautheit</translation>
    </message>
    <message>
        <source>True peak</source>
        <translation>True Peak</translation>
    </message>
    <message>
        <source>Gain</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>not measured</source>
        <translation>nicht gemessen</translation>
    </message>
    <message>
        <source>Integrated loudness (EBU R128) and true peak of each loop, with the gain that brings it to the target without its peaks crossing the ceiling.</source>
        <translation>Integrierte Lautheit (EBU R128) und True Peak jedes Loops, mit dem Gain, der ihn auf den Zielwert bringt, ohne dass seine Spitzen die Obergrenze überschreiten.</translation>
    </message>
    <message>
        <source>Target loudness:</source>
        <translation>Ziel-Lautheit:</translation>
    </message>
    <message>
        <source>True-peak ceiling:</source>
        <translation>True-Peak-Obergrenze:</translation>
    </message>
    <message>
        <source>none</source>
        <translation>entfällt</translation>
    </message>
    <message>
        <source>stays</source>
        <translation>bleibt</translation>
    </message>
    <message>
        <source>Held back by the true-peak ceiling</source>
        <translation>Durch die True-Peak-Obergrenze begrenzt</translation>
    </message>
    <message>
        <source>No loop needs a change.</source>
        <translation>Kein Loop muss geändert werden.</translation>
    </message>
    <message>
        <source>1 loop will change.</source>
        <translation>1 Loop wird geändert.</translation>
    </message>
    <message>
        <source>%1 loops will change.</source>
        <translation>%1 Loops werden geändert.</translation>
    </message>
    <message>
        <source>1 loop cannot be rewritten in its file format and stays as it is.</source>
        <translation>1 Loop kann in seinem Dateiformat nicht neu geschrieben werden und bleibt unverändert.</translation>
    </message>
    <message>
        <source>%1 loops cannot be rewritten in their file format and stay as they are.</source>
        <translation>%1 Loops können in ihrem Dateiformat nicht neu geschrieben werden und bleiben unverändert.</translation>
    </message>
    <message>
        <source>* Held back: its peaks would cross the ceiling at the target.</source>
        <translation>* Begrenzt: Seine Spitzen würden beim Zielwert die Obergrenze überschreiten.</translation>
    </message>
    <message>
        <source>* Held back: %1 loops would cross the ceiling at the target.</source>
        <translation>* Begrenzt: %1 Loops würden beim Zielwert die Obergrenze überschreiten.</translation>
    </message>
</context>
<context>
    <name>JMainWindow</name>
    <message>
        <source>Toolbar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>Waveform Pane</source>
        <translation>Wellenformbereich</translation>
    </message>
    <message>
        <source>Resources</source>
        <translation>Ressourcen</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Bibliothek</translation>
    </message>
    <message>
        <source>Loopdesk</source>
        <translation>Loopdesk</translation>
    </message>
    <message>
        <source>Loopdesk did not close properly the last time it ran. Do you want to see what it wrote in its log?</source>
        <translation>Loopdesk wurde beim letzten Mal nicht ordnungsgemäß beendet. Möchten Sie sehen, was es in sein Protokoll geschrieben hat?</translation>
    </message>
    <message>
        <source>No program could open the log. It is at:
%1</source>
        <translation>Kein Programm konnte das Protokoll öffnen. Es liegt hier:
%1</translation>
    </message>
    <message>
        <source>No pedal to read: connect one first.</source>
        <translation>Kein Pedal zum Einlesen: Schließen Sie zuerst eines an.</translation>
    </message>
    <message>
        <source>%1 was read again.</source>
        <translation>%1 wurde neu eingelesen.</translation>
    </message>
</context>
<context>
    <name>JMissingFileQuestion</name>
    <message>
        <source>File not found.</source>
        <translation>Datei nicht gefunden.</translation>
    </message>
    <message>
        <source>The file </source>
        <translation>Die Datei </translation>
    </message>
    <message>
        <source>could not be found. </source>
        <translation>wurde nicht gefunden. </translation>
    </message>
    <message>
        <source>Would you like to locate the file or delete it from the library?</source>
        <translation>Möchten Sie die Datei suchen oder aus der Bibliothek löschen?</translation>
    </message>
    <message>
        <source>Locate</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Locate File</source>
        <translation>Datei suchen</translation>
    </message>
</context>
<context>
    <name>JOptionView</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>The value must be between 40 &amp; 240.</source>
        <translation>Der Wert muss zwischen 40 und 240 liegen.</translation>
    </message>
    <message>
        <source>Rhythm Type</source>
        <translation>Rhythmusart</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>Ausspielen</translation>
    </message>
    <message>
        <source>Fade</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Instant</source>
        <translation>Sofort</translation>
    </message>
    <message>
        <source>Native Tempo</source>
        <translation>Originaltempo</translation>
    </message>
    <message>
        <source>Time Signature</source>
        <translation>Taktart</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>Einmalig</translation>
    </message>
    <message>
        <source>Loop</source>
        <translation>Loop</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>Rückwärts</translation>
    </message>
    <message>
        <source>Tempos that fit the loop</source>
        <translation>Tempi, die zum Loop passen</translation>
    </message>
</context>
<context>
    <name>JPedalHistory</name>
    <message>
        <source>the backup of %1</source>
        <translation>der Sicherung vom %1</translation>
    </message>
    <message>
        <source>the snapshot of %1</source>
        <translation>dem Snapshot vom %1</translation>
    </message>
    <message>
        <source>the internal memory</source>
        <translation>des internen Speichers</translation>
    </message>
    <message>
        <source>the memory card</source>
        <translation>der Speicherkarte</translation>
    </message>
    <message>
        <source>Back Up Pedal Now</source>
        <translation>Pedal jetzt sichern</translation>
    </message>
    <message>
        <source>No pedal is connected.</source>
        <translation>Es ist kein Pedal angeschlossen.</translation>
    </message>
    <message>
        <source>The backup was cancelled; nothing of it was kept.</source>
        <translation>Die Sicherung wurde abgebrochen; nichts davon wurde aufbewahrt.</translation>
    </message>
    <message>
        <source>The pedal was backed up (%1).</source>
        <translation>Das Pedal wurde gesichert (%1).</translation>
    </message>
    <message>
        <source>Add a Pedal Backup</source>
        <translation>Pedalsicherung hinzufügen</translation>
    </message>
    <message>
        <source>Add Backup</source>
        <translation>Sicherung hinzufügen</translation>
    </message>
    <message>
        <source>The backup was not added: %1.</source>
        <translation>Die Sicherung wurde nicht hinzugefügt: %1.</translation>
    </message>
    <message>
        <source>The backup in %1 was added to the history.</source>
        <translation>Die Sicherung in %1 wurde dem Verlauf hinzugefügt.</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>These loops were kept from a %1; the connected pedal is a %2. They can only be restored onto a pedal of the same model.</source>
        <translation>Diese Loops stammen von einem %1; das angeschlossene Pedal ist ein %2. Sie können nur auf einem Pedal desselben Modells wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>These loops were kept from another %1 (%2), not from the connected one (%3). Restore them onto the connected pedal?</source>
        <translation>Diese Loops stammen von einem anderen %1 (%2), nicht vom angeschlossenen (%3). Auf dem angeschlossenen Pedal wiederherstellen?</translation>
    </message>
    <message>
        <source>Put slot %1 of %2 back from %3? What the slot holds now is kept in a new snapshot first, and Undo puts it back.</source>
        <translation>Platz %1 %2 aus %3 wiederherstellen? Der jetzige Inhalt des Platzes wird zuvor in einem neuen Snapshot gesichert, und „Rückgängig“ holt ihn zurück.</translation>
    </message>
    <message>
        <source>Put %1 slots back from %2? What the slots hold now is kept in a new snapshot first, and Undo puts it back.</source>
        <translation>%1 Plätze aus %2 wiederherstellen? Der jetzige Inhalt der Plätze wird zuvor in einem neuen Snapshot gesichert, und „Rückgängig“ holt ihn zurück.</translation>
    </message>
    <message>
        <source>Put back from %1: %2.</source>
        <translation>Wiederhergestellt aus %1: %2.</translation>
    </message>
    <message>
        <source>Interrupted write</source>
        <translation>Unterbrochener Schreibvorgang</translation>
    </message>
    <message>
        <source>Slot %1 of %2 was being written (%3) when the pedal went away on %4, and may hold part of a loop. Its old loop “%5” is kept in snapshot %6.</source>
        <translation>Platz %1 %2 wurde gerade beschrieben (%3), als das Pedal am %4 getrennt wurde, und enthält möglicherweise nur einen Teil eines Loops. Sein alter Loop „%5“ ist in Snapshot %6 gesichert.</translation>
    </message>
    <message>
        <source>a copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Put Old Loop Back</source>
        <translation>Alten Loop zurückholen</translation>
    </message>
    <message>
        <source>Keep Slot As It Is</source>
        <translation>Platz so lassen</translation>
    </message>
    <message>
        <source>Restore %1 from %2</source>
        <translation>%1 aus %2 wiederherstellen</translation>
    </message>
    <message>
        <source>Written to the pedal: %1.</source>
        <translation>Auf das Pedal geschrieben: %1.</translation>
    </message>
</context>
<context>
    <name>JPedalHistoryWindow</name>
    <message>
        <source>Pedal History</source>
        <translation>Pedalverlauf</translation>
    </message>
    <message>
        <source>Pedal:</source>
        <translation>Pedal:</translation>
    </message>
    <message>
        <source>Back Up Pedal Now</source>
        <translation>Pedal jetzt sichern</translation>
    </message>
    <message>
        <source>Both memories of the connected pedal into a new backup, listed here</source>
        <translation>Kopiert beide Speicher des angeschlossenen Pedals in eine neue Sicherung, die hier erscheint</translation>
    </message>
    <message>
        <source>Add Backup...</source>
        <translation>Sicherung hinzufügen…</translation>
    </message>
    <message>
        <source>A backup made with loopdesk-cli backup, checked and added to the history</source>
        <translation>Eine mit loopdesk-cli backup erstellte Sicherung, geprüft und dem Verlauf hinzugefügt</translation>
    </message>
    <message>
        <source>When</source>
        <translation>Zeitpunkt</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Why</source>
        <translation>Anlass</translation>
    </message>
    <message>
        <source>Slots</source>
        <translation>Plätze</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Slot</source>
        <translation>Platz</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Speicher</translation>
    </message>
    <message>
        <source>Loop</source>
        <translation>Loop</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Listen</source>
        <translation>Anhören</translation>
    </message>
    <message>
        <source>Plays the chosen loop from this computer in the waveform pane</source>
        <translation>Spielt den gewählten Loop von diesem Computer im Wellenformbereich ab</translation>
    </message>
    <message>
        <source>Restore Selected Slots...</source>
        <translation>Auswahl wiederherstellen…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>backup</source>
        <translation>Sicherung</translation>
    </message>
    <message>
        <source>Pedal</source>
        <translation>Pedal</translation>
    </message>
    <message>
        <source>%1 — connected — …%2</source>
        <translation>%1 — angeschlossen — …%2</translation>
    </message>
    <message>
        <source>%1 — not connected — …%2</source>
        <translation>%1 — nicht angeschlossen — …%2</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Sicherung</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source> (interrupted)</source>
        <translation> (unterbrochen)</translation>
    </message>
    <message>
        <source>Cannot be restored: %1</source>
        <translation>Nicht wiederherstellbar: %1</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Intern</translation>
    </message>
    <message>
        <source>External</source>
        <translation>Extern</translation>
    </message>
    <message>
        <source>%1 (write interrupted)</source>
        <translation>%1 (Schreiben unterbrochen)</translation>
    </message>
    <message>
        <source>Nothing kept yet. A snapshot is taken before Loopdesk changes a pedal slot; Back Up Pedal Now keeps both memories.</source>
        <translation>Noch nichts aufbewahrt. Bevor Loopdesk einen Platz des Pedals ändert, wird ein Snapshot erstellt; „Pedal jetzt sichern“ sichert beide Speicher.</translation>
    </message>
    <message>
        <source>This one cannot be restored: %1.</source>
        <translation>Dieser Eintrag kann nicht wiederhergestellt werden: %1.</translation>
    </message>
    <message>
        <source>No pedal is connected: loops can be listened to, and restored once a pedal is connected.</source>
        <translation>Es ist kein Pedal angeschlossen: Loops können angehört werden; wiederherstellen lassen sie sich, sobald ein Pedal angeschlossen ist.</translation>
    </message>
    <message>
        <source>This pedal is not connected; its loops can be restored onto the connected pedal of the same model.</source>
        <translation>Dieses Pedal ist nicht angeschlossen; seine Loops können auf dem angeschlossenen Pedal desselben Modells wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>Choose slots to listen to or to restore.</source>
        <translation>Wählen Sie Plätze zum Anhören oder Wiederherstellen.</translation>
    </message>
</context>
<context>
    <name>JProgressDialog</name>
    <message>
        <source>Copying to device</source>
        <translation>Kopieren auf das Gerät</translation>
    </message>
    <message>
        <source>Reading loop from device</source>
        <translation>Loop vom Gerät lesen</translation>
    </message>
    <message>
        <source>Creating TarvoList</source>
        <translation>TarvoList erstellen</translation>
    </message>
    <message>
        <source>Connecting to device</source>
        <translation>Verbindung zum Gerät</translation>
    </message>
    <message>
        <source>Synchronize</source>
        <translation>Synchronisieren</translation>
    </message>
    <message>
        <source>Multiplying</source>
        <translation>Vervielfachen</translation>
    </message>
    <message>
        <source>Normalizing/Attenuating</source>
        <translation>Normalisieren/Abschwächen</translation>
    </message>
    <message>
        <source>Updating Firmware</source>
        <translation>Firmware-Update</translation>
    </message>
    <message>
        <source>Adding to Library</source>
        <translation>Zur Bibliothek hinzufügen</translation>
    </message>
    <message>
        <source>Deleting from device</source>
        <translation>Vom Gerät löschen</translation>
    </message>
    <message>
        <source>Backing up pedal</source>
        <translation>Pedal sichern</translation>
    </message>
    <message>
        <source>Adding backup</source>
        <translation>Sicherung hinzufügen</translation>
    </message>
    <message>
        <source>Restoring to device</source>
        <translation>Auf dem Gerät wiederherstellen</translation>
    </message>
    <message>
        <source>Copying to device...</source>
        <translation>Wird auf das Gerät kopiert…</translation>
    </message>
    <message>
        <source>Updating loop...</source>
        <translation>Loop wird aktualisiert…</translation>
    </message>
    <message>
        <source>Reading loop from device...</source>
        <translation>Loop wird vom Gerät gelesen…</translation>
    </message>
    <message>
        <source>Creating TarvoList...</source>
        <translation>TarvoList wird erstellt…</translation>
    </message>
    <message>
        <source>Connecting to device...</source>
        <translation>Verbindung zum Gerät wird hergestellt…</translation>
    </message>
    <message>
        <source>Synchronizing...</source>
        <translation>Wird synchronisiert…</translation>
    </message>
    <message>
        <source>Multiplying loop...</source>
        <translation>Loop wird vervielfacht…</translation>
    </message>
    <message>
        <source>Normalizing/Attenuating loop...</source>
        <translation>Loop wird normalisiert/abgeschwächt…</translation>
    </message>
    <message>
        <source>Adding files to Library...</source>
        <translation>Dateien werden zur Bibliothek hinzugefügt…</translation>
    </message>
    <message>
        <source>Deleting loops from device...</source>
        <translation>Loops werden vom Gerät gelöscht…</translation>
    </message>
    <message>
        <source>Backing up both memories of the pedal...</source>
        <translation>Beide Speicher des Pedals werden gesichert…</translation>
    </message>
    <message>
        <source>Checking and copying the backup...</source>
        <translation>Sicherung wird geprüft und kopiert…</translation>
    </message>
    <message>
        <source>Restoring loops to device...</source>
        <translation>Loops werden auf dem Gerät wiederhergestellt…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Operation failed.</source>
        <translation>Vorgang fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Wird abgebrochen…</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Angehalten</translation>
    </message>
</context>
<context>
    <name>JResourceView</name>
    <message>
        <source>Resource</source>
        <translation>Ressource</translation>
    </message>
    <message>
        <source>Add New TarvoList</source>
        <translation>Neue TarvoList hinzufügen</translation>
    </message>
    <message>
        <source>Loading was cancelled: plug the pedal in again to see its loops.</source>
        <translation>Das Laden wurde abgebrochen: Schließen Sie das Pedal erneut an, um seine Loops zu sehen.</translation>
    </message>
    <message>
        <source>TarvoList</source>
        <translation>TarvoList</translation>
    </message>
    <message>
        <source>The TarvoList &quot;%1&quot; could not be stored. The library is unchanged.</source>
        <translation>Die TarvoList „%1“ konnte nicht gespeichert werden. Die Bibliothek ist unverändert.</translation>
    </message>
    <message>
        <source>The TarvoList &quot;%1&quot; could not be duplicated. The library is unchanged.</source>
        <translation>Die TarvoList „%1“ konnte nicht dupliziert werden. Die Bibliothek ist unverändert.</translation>
    </message>
    <message>
        <source>The TarvoList &quot;%1&quot; could not be deleted. The library is unchanged.</source>
        <translation>Die TarvoList „%1“ konnte nicht gelöscht werden. Die Bibliothek ist unverändert.</translation>
    </message>
    <message>
        <source>The loops now on the device are copied into a snapshot before they are replaced; the Pedal History (View menu) brings them back. Are you sure you want to replace the existing items in the device?</source>
        <translation>Die Loops, die jetzt auf dem Gerät sind, werden vor dem Ersetzen in einen Snapshot kopiert; der Pedalverlauf (Menü „Ansicht“) holt sie zurück. Möchten Sie die vorhandenen Einträge auf dem Gerät wirklich ersetzen?</translation>
    </message>
    <message>
        <source>Only first %1 loops will be copied to the device. Do you want to proceed?</source>
        <translation>Nur die ersten %1 Loops werden auf das Gerät kopiert. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>the list “%1”</source>
        <translation>Liste „%1“</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Geräte</translation>
    </message>
    <message>
        <source>TarvoLists</source>
        <translation>TarvoLists</translation>
    </message>
    <message>
        <source>Library, pedals and lists</source>
        <translation>Bibliothek, Pedale und Listen</translation>
    </message>
    <message>
        <source>“%1” copied onto the internal memory: %2 written, %3 emptied, %4 unchanged</source>
        <translation>„%1“ auf den internen Speicher kopiert: %2 geschrieben, %3 geleert, %4 unverändert</translation>
    </message>
    <message>
        <source>“%1” copied onto the memory card: %2 written, %3 emptied, %4 unchanged</source>
        <translation>„%1“ auf die Speicherkarte kopiert: %2 geschrieben, %3 geleert, %4 unverändert</translation>
    </message>
    <message>
        <source>, %1 not written</source>
        <translation>, %1 nicht geschrieben</translation>
    </message>
    <message>
        <source> (stopped)</source>
        <translation> (abgebrochen)</translation>
    </message>
</context>
<context>
    <name>JSqlTableModel</name>
    <message>
        <source>This loop clicks where it repeats.
The jump from its end back to its start stands %1 dB above the audio around the join.</source>
        <translation>Dieser Loop klickt an der Wiederholstelle.
Der Sprung vom Ende zurück zum Anfang liegt %1 dB über dem Audio rund um den Loop-Übergang.</translation>
    </message>
</context>
<context>
    <name>JSynchDialogWidget</name>
    <message>
        <source>Loop Name</source>
        <translation>Loop-Name</translation>
    </message>
    <message>
        <source>     Add to Library</source>
        <translation>     Zur Bibliothek hinzufügen</translation>
    </message>
    <message>
        <source>     Replace Loop on Tarvo</source>
        <translation>     Loop auf Tarvo ersetzen</translation>
    </message>
    <message>
        <source>     Replace Loop in Library</source>
        <translation>     Loop in Bibliothek ersetzen</translation>
    </message>
    <message>
        <source>, in the library as &quot;%1&quot;</source>
        <translation>, in der Bibliothek als „%1“</translation>
    </message>
    <message>
        <source>Create new Tarvolist from loops selected for &apos;Add to Library&apos;</source>
        <translation>Neue TarvoList aus den für „Zur Bibliothek hinzufügen“ gewählten Loops erstellen</translation>
    </message>
    <message>
        <source>Tarvolist name</source>
        <translation>Name der TarvoList</translation>
    </message>
    <message>
        <source>Preserve loop locations</source>
        <translation>Plätze der Loops beibehalten</translation>
    </message>
    <message>
        <source>Slot %1: %2</source>
        <translation>Platz %1: %2</translation>
    </message>
    <message>
        <source>No loops on this memory.</source>
        <translation>Keine Loops in diesem Speicher.</translation>
    </message>
    <message>
        <source>Every loop of this memory is in the library.</source>
        <translation>Alle Loops dieses Speichers sind in der Bibliothek.</translation>
    </message>
    <message>
        <source>Slot %1 &quot;%2&quot;: %3</source>
        <translation>Platz %1 „%2“: %3</translation>
    </message>
    <message>
        <source>Duplicate Names</source>
        <translation>Doppelte Namen</translation>
    </message>
    <message>
        <source>There are more than one loop with name &apos;%1&apos; which you have selected for Replacing in Library. Please rename the loops with a unique name if you wish to synchronize all the loops.</source>
        <translation>Es gibt mehrere Loops mit dem Namen „%1“, die Sie zum Ersetzen in der Bibliothek ausgewählt haben. Bitte geben Sie den Loops eindeutige Namen, wenn Sie alle Loops synchronisieren möchten.</translation>
    </message>
    <message>
        <source>Duplicate Names found across Internal &amp; External storage</source>
        <translation>Doppelte Namen im internen Speicher und auf der Speicherkarte</translation>
    </message>
    <message>
        <source>More than one loop with name &apos;%1&apos; is detected in both Internal &amp; External storage. Please rename the loops with a unique name if you wish to synchronize all the loops.</source>
        <translation>Im internen Speicher und auf der Speicherkarte gibt es mehrere Loops mit dem Namen „%1“. Bitte geben Sie den Loops eindeutige Namen, wenn Sie alle Loops synchronisieren möchten.</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>The loop in slot %1 could not be renamed on the pedal.</source>
        <translation>Der Loop auf Platz %1 konnte auf dem Pedal nicht umbenannt werden.</translation>
    </message>
</context>
<context>
    <name>JSynchMainDialogWidget</name>
    <message>
        <source>Synchronizing...</source>
        <translation>Wird synchronisiert…</translation>
    </message>
    <message>
        <source>The loops could not be added to the library: %1</source>
        <translation>Die Loops konnten nicht zur Bibliothek hinzugefügt werden: %1</translation>
    </message>
    <message>
        <source>The pedal was disconnected during synchronization.</source>
        <translation>Das Pedal wurde während der Synchronisierung getrennt.</translation>
    </message>
    <message>
        <source>Synchronization was cancelled: the remaining loops were not synchronized.</source>
        <translation>Die Synchronisierung wurde abgebrochen: Die übrigen Loops wurden nicht synchronisiert.</translation>
    </message>
    <message>
        <source>Synchronize</source>
        <translation>Synchronisieren</translation>
    </message>
    <message>
        <source>Synchronization Failed</source>
        <translation>Synchronisierung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Either the device is not connected or the loops are not available in the device for Synchronization with the Library.</source>
        <translation>Entweder ist das Gerät nicht angeschlossen, oder auf dem Gerät sind keine Loops zum Synchronisieren mit der Bibliothek vorhanden.</translation>
    </message>
    <message>
        <source>Synchronize Library</source>
        <translation>Bibliothek synchronisieren</translation>
    </message>
    <message>
        <source>The following loops are available to be added to your library. Please select the options you would like to take for each loop.</source>
        <translation>Die folgenden Loops können Ihrer Bibliothek hinzugefügt werden. Bitte wählen Sie für jeden Loop die gewünschten Optionen.</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Intern</translation>
    </message>
    <message>
        <source>External</source>
        <translation>Extern</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Synchronized: %1 added to the library, %2 replaced on the pedal, %3 replaced in the library</source>
        <translation>Synchronisiert: %1 zur Bibliothek hinzugefügt, %2 auf dem Pedal ersetzt, %3 in der Bibliothek ersetzt</translation>
    </message>
    <message>
        <source>, %1 not done</source>
        <translation>, %1 nicht ausgeführt</translation>
    </message>
    <message>
        <source> (stopped)</source>
        <translation> (abgebrochen)</translation>
    </message>
</context>
<context>
    <name>JTableView</name>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Rating</source>
        <translation>Bewertung</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Künstler</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>Tags</translation>
    </message>
    <message>
        <source>Loop #</source>
        <translation>Platz</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
</context>
<context>
    <name>JTarvoList</name>
    <message>
        <source>NewTarvoList</source>
        <translation>NeueTarvoList</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Bibliothek</translation>
    </message>
</context>
<context>
    <name>JTempoCandidateList</name>
    <message>
        <source>Tempos at which the loop is a whole number of bars, best fit first</source>
        <translation>Tempi, bei denen der Loop eine ganze Zahl von Takten lang ist, beste Übereinstimmung zuerst</translation>
    </message>
    <message>
        <source>Finding tempos…</source>
        <translation>Tempi werden gesucht…</translation>
    </message>
    <message>
        <source>No tempos: %1</source>
        <translation>Keine Tempi: %1</translation>
    </message>
</context>
<context>
    <name>JToolbar</name>
    <message>
        <source>&amp;Add To Library...</source>
        <translation>Zur Bibliothek &amp;hinzufügen…</translation>
    </message>
    <message>
        <source>&amp;Export Loop...</source>
        <translation>Loop &amp;exportieren…</translation>
    </message>
    <message>
        <source>&amp;Convert File...</source>
        <translation>Datei &amp;konvertieren…</translation>
    </message>
    <message>
        <source>Norma&amp;lize</source>
        <translation>&amp;Normalisieren</translation>
    </message>
    <message>
        <source>&amp;Attenuate</source>
        <translation>&amp;Abschwächen</translation>
    </message>
    <message>
        <source>Attenuate by &amp;3dB</source>
        <translation>Um &amp;3 dB abschwächen</translation>
    </message>
    <message>
        <source>Attenuate by &amp;6dB</source>
        <translation>Um &amp;6 dB abschwächen</translation>
    </message>
    <message>
        <source>&amp;Multiply</source>
        <translation>&amp;Vervielfachen</translation>
    </message>
    <message>
        <source>&amp;%1x</source>
        <translation>&amp;%1x</translation>
    </message>
    <message>
        <source>&amp;Back Up Pedal Now</source>
        <translation>&amp;Pedal jetzt sichern</translation>
    </message>
    <message>
        <source>Add Pedal &amp;Backup to History...</source>
        <translation>Sicherung zum Pedal&amp;verlauf hinzufügen…</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>C&amp;ut</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Pre&amp;ferences</source>
        <translation>Ein&amp;stellungen</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>&amp;Restore Default Layout</source>
        <translation>&amp;Standardlayout wiederherstellen</translation>
    </message>
    <message>
        <source>Pedal &amp;History</source>
        <translation>Pedal&amp;verlauf</translation>
    </message>
    <message>
        <source>Loopdesk ZR &amp;Help</source>
        <translation>Loopdesk ZR-&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Tarvo User Manuals</source>
        <translation>&amp;Tarvo-Bedienungsanleitungen</translation>
    </message>
    <message>
        <source>&amp;About Loopdesk ZR</source>
        <translation>Ü&amp;ber Loopdesk ZR</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Add New TarvoList</source>
        <translation>Neue TarvoList hinzufügen</translation>
    </message>
    <message>
        <source>Duplicate TarvoList</source>
        <translation>TarvoList duplizieren</translation>
    </message>
    <message>
        <source>Synchronize</source>
        <translation>Synchronisieren</translation>
    </message>
    <message>
        <source>Single View</source>
        <translation>Einzelansicht</translation>
    </message>
    <message>
        <source>Split View</source>
        <translation>Geteilte Ansicht</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Device Details</source>
        <translation>Gerätedetails</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Read &amp;Pedal Again</source>
        <translation>&amp;Pedal neu einlesen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>No web browser could be opened. The page is at:
%1</source>
        <translation>Es konnte kein Webbrowser geöffnet werden. Die Seite finden Sie hier:
%1</translation>
    </message>
</context>
<context>
    <name>JTrashFilesCommand</name>
    <message>
        <source>Delete 1 loop (its file is in the trash)</source>
        <translation>1 Loop löschen (seine Datei liegt im Papierkorb)</translation>
    </message>
    <message>
        <source>Delete %1 loops (their files are in the trash)</source>
        <translation>%1 Loops löschen (ihre Dateien liegen im Papierkorb)</translation>
    </message>
</context>
<context>
    <name>JWaveformView</name>
    <message>
        <source>Mute</source>
        <translation>Stummschalten</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Vorheriger Loop</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Nächster Loop</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Cannot play selected loop.</source>
        <translation>Der ausgewählte Loop kann nicht abgespielt werden.</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
</context>
<context>
    <name>LibraryMove</name>
    <message>
        <source>The move was cancelled.</source>
        <translation>Das Verschieben wurde abgebrochen.</translation>
    </message>
    <message>
        <source>%1 is neither a file nor a folder (a link, perhaps). Move it out of the library folder and try again.</source>
        <translation>%1 ist weder eine Datei noch ein Ordner (vielleicht eine Verknüpfung). Verschieben Sie es aus dem Bibliotheksordner und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be read.</source>
        <translation>Der Ordner %1 kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The library folder %1 does not exist.</source>
        <translation>Der Bibliotheksordner %1 existiert nicht.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>Der Ordner %1 konnte nicht erstellt werden.</translation>
    </message>
    <message>
        <source>The library database could not be read: %1</source>
        <translation>Die Bibliotheksdatenbank konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>The copied database could not be read: %1</source>
        <translation>Die kopierte Datenbank konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>The copied database could not be changed: %1</source>
        <translation>Die kopierte Datenbank konnte nicht geändert werden: %1</translation>
    </message>
    <message>
        <source>The loops&apos; file paths could not be changed in the copied database: %1</source>
        <translation>Die Dateipfade der Loops konnten in der kopierten Datenbank nicht geändert werden: %1</translation>
    </message>
    <message>
        <source>The copied database did not pass its check (%1).</source>
        <translation>Die kopierte Datenbank hat die Prüfung nicht bestanden (%1).</translation>
    </message>
    <message>
        <source>The library database could not be opened: %1</source>
        <translation>Die Bibliotheksdatenbank konnte nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <source>The library database could not be copied: %1</source>
        <translation>Die Bibliotheksdatenbank konnte nicht kopiert werden: %1</translation>
    </message>
    <message>
        <source>The copied database could not be opened: %1</source>
        <translation>Die kopierte Datenbank konnte nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <source>The copied database differs from the original.</source>
        <translation>Die kopierte Datenbank weicht vom Original ab.</translation>
    </message>
    <message>
        <source>%1 could not be read: %2</source>
        <translation>%1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 could not be written: %2</source>
        <translation>%1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The copy %1 could not be read back: %2</source>
        <translation>Die Kopie %1 konnte nicht zurückgelesen werden: %2</translation>
    </message>
    <message>
        <source>The copy %1 differs from the original.</source>
        <translation>Die Kopie %1 weicht vom Original ab.</translation>
    </message>
    <message>
        <source>The copy in %1 could not be written to its disk.</source>
        <translation>Die Kopie in %1 konnte nicht auf ihren Datenträger geschrieben werden.</translation>
    </message>
    <message>
        <source>The library changed while it was copied (%1). Try again when Loopdesk is not busy with it.</source>
        <translation>Die Bibliothek hat sich während des Kopierens geändert (%1). Versuchen Sie es erneut, wenn Loopdesk gerade nicht mit ihr arbeitet.</translation>
    </message>
    <message>
        <source>The new place of the library could not be recorded in the preferences.</source>
        <translation>Der neue Ort der Bibliothek konnte nicht in den Einstellungen gespeichert werden.</translation>
    </message>
    <message>
        <source>The library is in %1 already.</source>
        <translation>Die Bibliothek befindet sich bereits in %1.</translation>
    </message>
    <message>
        <source>%1 is inside the library folder %2. Choose a folder outside it.</source>
        <translation>%1 liegt im Bibliotheksordner %2. Wählen Sie einen Ordner außerhalb davon.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 ist kein Ordner.</translation>
    </message>
    <message>
        <source>%1 is not empty. Choose an empty folder, or make a new one: the library&apos;s files go straight into the folder chosen.</source>
        <translation>%1 ist nicht leer. Wählen Sie einen leeren Ordner oder erstellen Sie einen neuen: Die Dateien der Bibliothek kommen direkt in den gewählten Ordner.</translation>
    </message>
    <message>
        <source>The disk of %1 can only be read.</source>
        <translation>Der Datenträger von %1 ist schreibgeschützt.</translation>
    </message>
    <message>
        <source>There is not enough free space for the library in %1: it needs %2, and %3 are free.</source>
        <translation>In %1 ist nicht genug Speicherplatz für die Bibliothek frei: Sie benötigt %2, frei sind %3.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Change %1</source>
        <translation>%1 ändern</translation>
    </message>
    <message>
        <source>Change %1 of “%2”</source>
        <translation>%1 von „%2“ ändern</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>rhythm guide</source>
        <translation>Rhythmus-Guide</translation>
    </message>
    <message>
        <source>reverse</source>
        <translation>Rückwärtswiedergabe</translation>
    </message>
    <message>
        <source>stop mode</source>
        <translation>Stoppmodus</translation>
    </message>
    <message>
        <source>tempo</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>time signature</source>
        <translation>Taktart</translation>
    </message>
    <message>
        <source>single or loop playback</source>
        <translation>Einmal- oder Loop-Wiedergabe</translation>
    </message>
    <message>
        <source>loop option</source>
        <translation>Loop-Option</translation>
    </message>
    <message>
        <source>There was an error connecting to the internet to check for updates. Please check your internet connection and try again.</source>
        <translation>Beim Verbinden mit dem Internet zur Suche nach Updates ist ein Fehler aufgetreten. Bitte prüfen Sie Ihre Internetverbindung und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>There was an error downloading the firmware update. Please check your internet connection and try again.</source>
        <translation>Beim Herunterladen des Firmware-Updates ist ein Fehler aufgetreten. Bitte prüfen Sie Ihre Internetverbindung und versuchen Sie es erneut.</translation>
    </message>
    <message numerus="yes">
        <source>%n more line(s) under Show Details.</source>
        <translation>
            <numerusform>%n weitere Zeile unter „Details einblenden“.</numerusform>
            <numerusform>%n weitere Zeilen unter „Details einblenden“.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>audioedits</name>
    <message>
        <source>The audio file of “%1” does not exist.</source>
        <translation>Die Audiodatei von „%1“ existiert nicht.</translation>
    </message>
    <message>
        <source>The audio file of “%1” cannot be read.</source>
        <translation>Die Audiodatei von „%1“ kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The audio file of “%1” cannot be read: %2.</source>
        <translation>Die Audiodatei von „%1“ kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>The edited audio of “%1” cannot be written: the folder is full or not writable.</source>
        <translation>Das bearbeitete Audio von „%1“ kann nicht geschrieben werden: Der Ordner ist voll oder schreibgeschützt.</translation>
    </message>
    <message>
        <source>“%1” cannot be written in this file format.</source>
        <translation>„%1“ kann in diesem Dateiformat nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Stopped before “%1” was changed.</source>
        <translation>Angehalten, bevor „%1“ geändert wurde.</translation>
    </message>
    <message>
        <source>Editing “%1” failed.</source>
        <translation>Das Bearbeiten von „%1“ ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>The pedal is not connected.</source>
        <translation>Das Pedal ist nicht angeschlossen.</translation>
    </message>
    <message>
        <source>“%1” could not be read from the pedal.</source>
        <translation>„%1“ konnte nicht vom Pedal gelesen werden.</translation>
    </message>
    <message>
        <source>The loudness of “%1” could not be measured: %2</source>
        <translation>Die Lautheit von „%1“ konnte nicht gemessen werden: %2</translation>
    </message>
    <message>
        <source>“%1” could not be written to the pedal: %2</source>
        <translation>„%1“ konnte nicht auf das Pedal geschrieben werden: %2</translation>
    </message>
    <message>
        <source>before edit</source>
        <translation>vor der Bearbeitung</translation>
    </message>
</context>
<context>
    <name>conversioncheck</name>
    <message>
        <source>its converted audio cannot be read back</source>
        <translation>das konvertierte Audio kann nicht zurückgelesen werden</translation>
    </message>
    <message>
        <source>its converted audio holds samples that are not numbers from %1 s on</source>
        <translation>das konvertierte Audio enthält ab %1 s Samples, die keine Zahlen sind</translation>
    </message>
    <message>
        <source>its converted audio is %1 dB louder than the file at %2 s</source>
        <translation>das konvertierte Audio ist bei %2 s um %1 dB lauter als die Datei</translation>
    </message>
    <message>
        <source>its converted audio is clipped at full scale at %1 s, which the file never reaches</source>
        <translation>das konvertierte Audio clippt bei %1 s an der Vollaussteuerung, die die Datei nie erreicht</translation>
    </message>
</context>
<context>
    <name>deleteops</name>
    <message>
        <source>Remove this loop from the list? Its audio file stays where it is.</source>
        <translation>Diesen Loop aus der Liste entfernen? Seine Audiodatei bleibt, wo sie ist.</translation>
    </message>
    <message>
        <source>Remove the selected loops from the list? Their audio files stay where they are.</source>
        <translation>Die ausgewählten Loops aus der Liste entfernen? Ihre Audiodateien bleiben, wo sie sind.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this file?</source>
        <translation>Möchten Sie diese Datei wirklich löschen?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete selected files?</source>
        <translation>Möchten Sie die ausgewählten Dateien wirklich löschen?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>1 file was moved to the trash. Undo puts the loop and its file back.</source>
        <translation>1 Datei wurde in den Papierkorb verschoben. „Rückgängig“ holt den Loop und seine Datei zurück.</translation>
    </message>
    <message>
        <source>%1 files were moved to the trash. Undo puts the loops and their files back.</source>
        <translation>%1 Dateien wurden in den Papierkorb verschoben. „Rückgängig“ holt die Loops und ihre Dateien zurück.</translation>
    </message>
    <message>
        <source>1 file was deleted for good: there is no trash for its folder.</source>
        <translation>1 Datei wurde endgültig gelöscht: Für ihren Ordner gibt es keinen Papierkorb.</translation>
    </message>
    <message>
        <source>%1 files were deleted for good: there is no trash for their folders.</source>
        <translation>%1 Dateien wurden endgültig gelöscht: Für ihre Ordner gibt es keinen Papierkorb.</translation>
    </message>
    <message>
        <source>These files could not be removed and stay where they are:</source>
        <translation>Diese Dateien konnten nicht entfernt werden und bleiben, wo sie sind:</translation>
    </message>
    <message>
        <source>Delete from library only</source>
        <translation>Nur aus der Bibliothek löschen</translation>
    </message>
    <message>
        <source>Delete from library and computer</source>
        <translation>Aus Bibliothek und Computer löschen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>The erased loops are kept in snapshot %1 of the Pedal History, which writes them back to the pedal.</source>
        <translation>Die gelöschten Loops sind in Snapshot %1 des Pedalverlaufs gesichert, der sie wieder auf das Pedal schreibt.</translation>
    </message>
    <message>
        <source>Erase %1</source>
        <translation>%1 löschen</translation>
    </message>
    <message>
        <source>Erase %1 slots</source>
        <translation>%1 Plätze löschen</translation>
    </message>
    <message>
        <source>Erased again: %1.</source>
        <translation>Erneut gelöscht: %1.</translation>
    </message>
    <message>
        <source>Put back on the pedal: %1.</source>
        <translation>Wieder auf das Pedal geschrieben: %1.</translation>
    </message>
    <message>
        <source>Each loop is copied into a snapshot before its slot is erased; the Pedal History (View menu) brings it back. Do you want to proceed?</source>
        <translation>Jeder Loop wird in einen Snapshot kopiert, bevor sein Platz gelöscht wird; der Pedalverlauf (Menü „Ansicht“) holt ihn zurück. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>%1 was erased.</source>
        <translation>%1 wurde gelöscht.</translation>
    </message>
    <message>
        <source>%1 slots were erased.</source>
        <translation>%1 Plätze wurden gelöscht.</translation>
    </message>
    <message>
        <source>The pedal is not connected.</source>
        <translation>Das Pedal ist nicht angeschlossen.</translation>
    </message>
    <message>
        <source>Cancelled before %1.</source>
        <translation>Abgebrochen vor %1.</translation>
    </message>
    <message>
        <source>The pedal went away before %1 was erased.</source>
        <translation>Das Pedal wurde getrennt, bevor %1 gelöscht wurde.</translation>
    </message>
    <message>
        <source>From the computer, files go to the trash (or are deleted where there is no trash); Undo brings them back.</source>
        <translation>Vom Computer gelöschte Dateien kommen in den Papierkorb (oder werden gelöscht, wo es keinen gibt); Rückgängig holt sie zurück.</translation>
    </message>
</context>
<context>
    <name>historyjobs</name>
    <message>
        <source>The pedal is not connected.</source>
        <translation>Das Pedal ist nicht angeschlossen.</translation>
    </message>
    <message>
        <source>The backup failed: %1. Nothing of it was kept.</source>
        <translation>Die Sicherung ist fehlgeschlagen: %1. Nichts davon wurde aufbewahrt.</translation>
    </message>
    <message>
        <source>slot %1 of the internal memory</source>
        <translation>Platz %1 des internen Speichers</translation>
    </message>
    <message>
        <source>slot %1 of the memory card</source>
        <translation>Platz %1 der Speicherkarte</translation>
    </message>
</context>
<context>
    <name>historylink</name>
    <message>
        <source>Show in History</source>
        <translation>Im Verlauf zeigen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>loopjoin</name>
    <message>
        <source>the loop is too short to have a join</source>
        <translation>der Loop ist zu kurz für einen Loop-Übergang</translation>
    </message>
    <message>
        <source>the audio cannot be read to its end</source>
        <translation>das Audio kann nicht bis zum Ende gelesen werden</translation>
    </message>
</context>
<context>
    <name>loudness</name>
    <message>
        <source>the audio cannot be read to its end</source>
        <translation>das Audio kann nicht bis zum Ende gelesen werden</translation>
    </message>
    <message>
        <source>the audio ends before its announced length</source>
        <translation>das Audio endet vor seiner angegebenen Länge</translation>
    </message>
    <message>
        <source>the loudness meter failed</source>
        <translation>die Lautheitsmessung ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>the loudness meter cannot take %1 channels at %2 Hz</source>
        <translation>die Lautheitsmessung unterstützt keine %1 Kanäle bei %2 Hz</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>abgebrochen</translation>
    </message>
</context>
<context>
    <name>pasteops</name>
    <message>
        <source>Do you want to overwrite the current contents?</source>
        <translation>Möchten Sie den aktuellen Inhalt überschreiben?</translation>
    </message>
    <message>
        <source>Only the loops that do not exceed the last slot will be copied. Do you want to proceed?</source>
        <translation>Nur die Loops, die nicht über den letzten Platz hinausreichen, werden kopiert. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>Choose the slot to paste at: click a slot row first, then paste or drop onto it.</source>
        <translation>Wählen Sie den Platz zum Einfügen: Klicken Sie zuerst auf die Zeile eines Platzes und fügen Sie dann dort ein oder legen Sie die Loops darauf ab.</translation>
    </message>
    <message>
        <source>A slot&apos;s loop is copied into a snapshot before it is replaced; the Pedal History (View menu) brings it back. Do you want to proceed?</source>
        <translation>Der Loop eines Platzes wird in einen Snapshot kopiert, bevor er ersetzt wird; der Pedalverlauf (Menü „Ansicht“) holt ihn zurück. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>%1 loops</source>
        <translation>%1 Loops</translation>
    </message>
</context>
<context>
    <name>pedalmemory</name>
    <message>
        <source>not enough room on the internal memory: the loop takes %1, %2 are free</source>
        <translation>der interne Speicher ist zu voll: Der Loop benötigt %1, frei sind %2</translation>
    </message>
    <message>
        <source>not enough room on the internal memory: the slots take %1, %2 are free</source>
        <translation>der interne Speicher ist zu voll: Die Plätze benötigen %1, frei sind %2</translation>
    </message>
    <message>
        <source>not enough room on the memory card: the loop takes %1, %2 are free</source>
        <translation>die Speicherkarte ist zu voll: Der Loop benötigt %1, frei sind %2</translation>
    </message>
    <message>
        <source>not enough room on the memory card: the slots take %1, %2 are free</source>
        <translation>die Speicherkarte ist zu voll: Die Plätze benötigen %1, frei sind %2</translation>
    </message>
    <message>
        <source>slot %1 of the internal memory</source>
        <translation>Platz %1 des internen Speichers</translation>
    </message>
    <message>
        <source>slot %1 of the memory card</source>
        <translation>Platz %1 der Speicherkarte</translation>
    </message>
</context>
<context>
    <name>pedalwrite</name>
    <message>
        <source>its audio could not be read from the pedal</source>
        <translation>sein Audio konnte nicht vom Pedal gelesen werden</translation>
    </message>
    <message>
        <source>its identifiers could not be stored in the library (%1)</source>
        <translation>seine Kennungen konnten nicht in der Bibliothek gespeichert werden (%1)</translation>
    </message>
    <message>
        <source>cannot create the working folder %1</source>
        <translation>der Arbeitsordner %1 kann nicht erstellt werden</translation>
    </message>
    <message>
        <source>its folder holds %1, which a slot folder never holds</source>
        <translation>sein Ordner enthält %1, was ein Platzordner nie enthält</translation>
    </message>
    <message>
        <source>its folder holds no files</source>
        <translation>sein Ordner enthält keine Dateien</translation>
    </message>
    <message>
        <source>its copy is damaged: %1</source>
        <translation>seine Kopie ist beschädigt: %1</translation>
    </message>
    <message>
        <source>there is no working folder for the loop&apos;s files</source>
        <translation>es gibt keinen Arbeitsordner für die Dateien des Loops</translation>
    </message>
    <message>
        <source>the memory card was taken out while it was written</source>
        <translation>die Speicherkarte wurde während des Schreibens entnommen</translation>
    </message>
    <message>
        <source>“%1” is not a loop of the pedal</source>
        <translation>„%1“ ist kein Loop des Pedals</translation>
    </message>
    <message>
        <source>emptied (its loop is kept in a snapshot)</source>
        <translation>geleert (sein Loop wird in einem Snapshot gesichert)</translation>
    </message>
    <message>
        <source>as it is</source>
        <translation>unverändert</translation>
    </message>
    <message>
        <source>converted (%1)</source>
        <translation>konvertiert (%1)</translation>
    </message>
    <message>
        <source>cannot be written: %1; the slot keeps what it holds</source>
        <translation>kann nicht geschrieben werden: %1; der Platz behält seinen Inhalt</translation>
    </message>
    <message>
        <source>The pedal does not answer.</source>
        <translation>Das Pedal antwortet nicht.</translation>
    </message>
    <message>
        <source>slot %1</source>
        <translation>Platz %1</translation>
    </message>
    <message>
        <source>slot %1 (%2)</source>
        <translation>Platz %1 (%2)</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>The memory card was taken out during the copy. Slots written: %1.</source>
        <translation>Die Speicherkarte wurde während des Kopierens entnommen. Geschriebene Plätze: %1.</translation>
    </message>
    <message>
        <source>Slot %1 was being written; its old loop is kept in the snapshot below.</source>
        <translation>Platz %1 wurde gerade beschrieben; sein alter Loop ist im Snapshot unten gesichert.</translation>
    </message>
    <message>
        <source>The slots from %1 on are unchanged.</source>
        <translation>Die Plätze ab %1 sind unverändert.</translation>
    </message>
    <message>
        <source>The pedal went away during the copy. Slots written: %1.</source>
        <translation>Das Pedal wurde während des Kopierens getrennt. Geschriebene Plätze: %1.</translation>
    </message>
    <message>
        <source>Slot %1 was being written: %2.</source>
        <translation>Platz %1 wurde gerade beschrieben: %2.</translation>
    </message>
    <message>
        <source>The copy stopped before slot %1.</source>
        <translation>Das Kopieren endete vor Platz %1.</translation>
    </message>
    <message>
        <source>The copy was stopped before slot %1. Slots written: %2.</source>
        <translation>Das Kopieren wurde vor Platz %1 angehalten. Geschriebene Plätze: %2.</translation>
    </message>
    <message>
        <source>The copy was stopped. Slots written: %1.</source>
        <translation>Das Kopieren wurde angehalten. Geschriebene Plätze: %1.</translation>
    </message>
    <message>
        <source>There is not enough space on internal storage to copy the file &apos;%1&apos;. Please free some space and try again.</source>
        <translation>Der interne Speicher ist zu voll, um die Datei „%1“ zu kopieren. Bitte geben Sie Speicherplatz frei und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>There is not enough space on external storage to copy the file &apos;%1&apos;. Please free some space and try again.</source>
        <translation>Die Speicherkarte ist zu voll, um die Datei „%1“ zu kopieren. Bitte geben Sie Speicherplatz frei und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>%1: skipped, %2</source>
        <translation>%1: übersprungen, %2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>These slots were not written:</source>
        <translation>Diese Plätze wurden nicht geschrieben:</translation>
    </message>
    <message>
        <source>The loops that were replaced are kept in snapshot %1; loopdesk-cli restore-snapshot %1 brings them back.</source>
        <translation>Die ersetzten Loops sind in Snapshot %1 gesichert; loopdesk-cli restore-snapshot %1 holt sie zurück.</translation>
    </message>
    <message>
        <source>The loops that were replaced are kept in snapshot %1 of the Pedal History, which puts them back.</source>
        <translation>Die ersetzten Loops sind in Snapshot %1 des Pedalverlaufs gesichert, der sie zurückholt.</translation>
    </message>
    <message>
        <source>cannot copy %1 into the working folder</source>
        <translation>%1 kann nicht in den Arbeitsordner kopiert werden</translation>
    </message>
    <message>
        <source>its audio cannot be read</source>
        <translation>sein Audio kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>its audio cannot be read: %1</source>
        <translation>sein Audio kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>the working folder is full or not writable</source>
        <translation>der Arbeitsordner ist voll oder schreibgeschützt</translation>
    </message>
    <message>
        <source>its audio could not be converted for the pedal</source>
        <translation>sein Audio konnte nicht für das Pedal konvertiert werden</translation>
    </message>
    <message>
        <source>cannot write the loop&apos;s descriptions into %1</source>
        <translation>die Beschreibungen des Loops können nicht in %1 geschrieben werden</translation>
    </message>
</context>
<context>
    <name>pedalwritejob</name>
    <message>
        <source>The pedal is not connected.</source>
        <translation>Das Pedal ist nicht angeschlossen.</translation>
    </message>
</context>
<context>
    <name>syncapply</name>
    <message>
        <source>slot %1 &apos;%2&apos;</source>
        <translation>Platz %1 „%2“</translation>
    </message>
    <message>
        <source>card slot %1 &apos;%2&apos;</source>
        <translation>Kartenplatz %1 „%2“</translation>
    </message>
    <message>
        <source>%1: the pedal went away (%2)</source>
        <translation>%1: Das Pedal wurde getrennt (%2)</translation>
    </message>
    <message>
        <source>cannot create a folder in %1</source>
        <translation>in %1 kann kein Ordner erstellt werden</translation>
    </message>
    <message>
        <source>cannot create a file in %1</source>
        <translation>in %1 kann keine Datei erstellt werden</translation>
    </message>
    <message>
        <source>the disk holding %1 is full</source>
        <translation>der Datenträger mit %1 ist voll</translation>
    </message>
    <message>
        <source>the loop could not be read from the pedal</source>
        <translation>der Loop konnte nicht vom Pedal gelesen werden</translation>
    </message>
    <message>
        <source>the pedal did not tell the size of the loop&apos;s file</source>
        <translation>das Pedal hat die Größe der Loop-Datei nicht mitgeteilt</translation>
    </message>
    <message>
        <source>the copy holds %1 bytes, the pedal&apos;s file %2</source>
        <translation>die Kopie enthält %1 Bytes, die Datei auf dem Pedal %2</translation>
    </message>
    <message>
        <source>the copy read from the pedal is not audio</source>
        <translation>die vom Pedal gelesene Kopie ist kein Audio</translation>
    </message>
    <message>
        <source>cannot create the library folder %1</source>
        <translation>der Bibliotheksordner %1 kann nicht erstellt werden</translation>
    </message>
    <message>
        <source>not added to the library: its identifier could not be written to the pedal (%1)</source>
        <translation>nicht zur Bibliothek hinzugefügt: Seine Kennung konnte nicht auf das Pedal geschrieben werden (%1)</translation>
    </message>
    <message>
        <source>cannot put the copy in place as %1</source>
        <translation>die Kopie kann nicht als %1 abgelegt werden</translation>
    </message>
    <message>
        <source>%1: added to the library as %2</source>
        <translation>%1: als %2 zur Bibliothek hinzugefügt</translation>
    </message>
    <message>
        <source>the library has no loop of the same origin</source>
        <translation>die Bibliothek hat keinen Loop desselben Ursprungs</translation>
    </message>
    <message>
        <source>not replaced on the pedal: stopped before it was written</source>
        <translation>auf dem Pedal nicht ersetzt: vor dem Schreiben angehalten</translation>
    </message>
    <message>
        <source>not replaced on the pedal: %1</source>
        <translation>auf dem Pedal nicht ersetzt: %1</translation>
    </message>
    <message>
        <source>%1: replaced on the pedal by the library&apos;s &apos;%2&apos;</source>
        <translation>%1: auf dem Pedal durch „%2“ aus der Bibliothek ersetzt</translation>
    </message>
    <message>
        <source>the library is not open</source>
        <translation>die Bibliothek ist nicht geöffnet</translation>
    </message>
    <message>
        <source>no transaction</source>
        <translation>keine Transaktion</translation>
    </message>
    <message>
        <source>the library&apos;s row could not be updated: %1</source>
        <translation>der Eintrag in der Bibliothek konnte nicht aktualisiert werden: %1</translation>
    </message>
    <message>
        <source>%1: replaced the library&apos;s loop (%2)</source>
        <translation>%1: hat den Loop der Bibliothek ersetzt (%2)</translation>
    </message>
    <message>
        <source>the pedal is not connected: nothing was applied</source>
        <translation>das Pedal ist nicht angeschlossen: Es wurde nichts übernommen</translation>
    </message>
    <message>
        <source>%1 and the rows after it were not applied: the pedal went away</source>
        <translation>%1 und die folgenden Zeilen wurden nicht übernommen: Das Pedal wurde getrennt</translation>
    </message>
    <message>
        <source>left as it is: its description could not be read</source>
        <translation>unverändert gelassen: Seine Beschreibung konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>%1: already added to the library from the other memory</source>
        <translation>%1: bereits aus dem anderen Speicher zur Bibliothek hinzugefügt</translation>
    </message>
    <message>
        <source>Adding &apos;%1&apos; to the library</source>
        <translation>„%1“ wird zur Bibliothek hinzugefügt</translation>
    </message>
    <message>
        <source>Replacing &apos;%1&apos; on the pedal</source>
        <translation>„%1“ wird auf dem Pedal ersetzt</translation>
    </message>
    <message>
        <source>Replacing &apos;%1&apos; in the library</source>
        <translation>„%1“ wird in der Bibliothek ersetzt</translation>
    </message>
</context>
<context>
    <name>syncplan</name>
    <message>
        <source>audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>name or description</source>
        <translation>Name oder Beschreibung</translation>
    </message>
    <message>
        <source>new on the pedal</source>
        <translation>neu auf dem Pedal</translation>
    </message>
    <message>
        <source>changed on the pedal</source>
        <translation>auf dem Pedal geändert</translation>
    </message>
    <message>
        <source>changed in the library</source>
        <translation>in der Bibliothek geändert</translation>
    </message>
    <message>
        <source>same</source>
        <translation>identisch</translation>
    </message>
    <message>
        <source>add to library</source>
        <translation>zur Bibliothek hinzufügen</translation>
    </message>
    <message>
        <source>replace on pedal</source>
        <translation>auf dem Pedal ersetzen</translation>
    </message>
    <message>
        <source>replace in library</source>
        <translation>in der Bibliothek ersetzen</translation>
    </message>
    <message>
        <source>nothing</source>
        <translation>nichts</translation>
    </message>
</context>
<context>
    <name>wavheader</name>
    <message>
        <source>truncated, its header announces %1 frames, the file holds %2</source>
        <translation>abgeschnitten: Der Header gibt %1 Frames an, die Datei enthält %2</translation>
    </message>
</context>
<context>
    <name>writepreflight</name>
    <message>
        <source>the internal memory of %1</source>
        <translation>in den internen Speicher von %1</translation>
    </message>
    <message>
        <source>the memory card of %1</source>
        <translation>auf die Speicherkarte von %1</translation>
    </message>
    <message>
        <source>Slot %1</source>
        <translation>Platz %1</translation>
    </message>
    <message>
        <source>&lt;p&gt;Copying %1 to %2:&lt;/p&gt;</source>
        <translation>&lt;p&gt;Kopieren von %1 %2:&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;Nothing changes on the pedal.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Auf dem Pedal ändert sich nichts.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;Needed: %1. Free: %2, and the replaced loops free %3.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Benötigt: %1. Frei: %2, und die ersetzten Loops geben %3 frei.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;This does not fit: %1 more would be needed. Nothing was written.&lt;/b&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Das passt nicht: Es würden %1 mehr benötigt. Es wurde nichts geschrieben.&lt;/b&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Copy to device</source>
        <translation>Auf das Gerät kopieren</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
</TS>
