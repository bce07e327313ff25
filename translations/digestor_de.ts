<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>FileStream</name>
    <message>
        <source>Unable to open file &quot;%1&quot;</source>
        <translation>Datei „%1“ kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Stream read error</source>
        <translation>Lesefehler</translation>
    </message>
    <message>
        <source>The file is locked for writing by another program</source>
        <translation>Die Datei ist von einem anderen Programm zum Schreiben gesperrt</translation>
    </message>
    <message>
        <source>The file ended after %1 of %2 bytes</source>
        <translation>Die Datei endete nach %1 von %2 Bytes</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Bestätigung</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
</context>
<context>
    <name>ShellOpen</name>
    <message>
        <source>Could not open the following path:</source>
        <translation>Der folgende Pfad konnte nicht geöffnet werden:</translation>
    </message>
    <message>
        <source>No web browser or other program is set up to open the address.</source>
        <translation>Es ist kein Webbrowser oder anderes Programm zum Öffnen der Adresse eingerichtet.</translation>
    </message>
    <message>
        <source>No program is set up to open this kind of file.</source>
        <translation>Es ist kein Programm zum Öffnen dieser Art von Datei eingerichtet.</translation>
    </message>
</context>
<context>
    <name>Streams</name>
    <message>
        <source>Cannot write to file &quot;%1&quot;.</source>
        <translation>In die Datei „%1“ kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;.</source>
        <translation>Die Datei „%1“ kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>Keine reguläre Datei</translation>
    </message>
    <message>
        <source>File &quot;%1&quot; is too large</source>
        <translation>Die Datei „%1“ ist zu groß</translation>
    </message>
    <message>
        <source>It holds more than %1 bytes</source>
        <translation>Sie enthält mehr als %1 Bytes</translation>
    </message>
    <message>
        <source>It is not a regular file.</source>
        <translation>Sie ist keine reguläre Datei.</translation>
    </message>
    <message>
        <source>Cannot replace file &quot;%1&quot;.</source>
        <translation>Die Datei „%1“ kann nicht ersetzt werden.</translation>
    </message>
</context>
<context>
    <name>TClipboardMatch</name>
    <message>
        <source>Clipboard: no match</source>
        <translation>Zwischenablage: kein Treffer</translation>
    </message>
    <message>
        <source>Clipboard: %1</source>
        <translation>Zwischenablage: %1</translation>
    </message>
</context>
<context>
    <name>TCommandLine</name>
    <message>
        <source>option &apos;%1&apos; needs a checksum file</source>
        <translation>Option „%1“ braucht eine Prüfsummendatei</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>unbekannte Option „%1“</translation>
    </message>
    <message>
        <source>Usage: digestor [OPTION]... [FILE|FOLDER]...
Compute checksums and message digests of files: every FILE is queued, every FOLDER
is searched recursively and each file found is queued.

  -c, --verify=CHECKSUMFILE
                 check the files a checksum file lists (SFV, md5sum and sha*sum
                 files, BSD tagged lines); may be given more than once; last on
                 the line without a file, it asks for the checksum files
      --ignore-missing
                 leave out the entries of checksum files whose files do not exist
      --new-window
                 open a window of its own instead of handing the files to the
                 Digestor already running
  -h, --help     show this help and exit
      --version  show the version and exit
  --             end of options: every later argument is a file or folder

A file whose name begins with &quot;-&quot; is given as ./-name or after --.
Started while a Digestor of the same user runs on the same display, Digestor hands
its files to that one, which comes to the front, and ends.
</source>
        <translation>Aufruf: digestor [OPTION]... [DATEI|ORDNER]...
Berechnet Prüfsummen und Message-Digests von Dateien: Jede DATEI wird eingereiht, jeder
ORDNER wird rekursiv durchsucht und jede gefundene Datei eingereiht.

  -c, --verify=PRÜFSUMMENDATEI
                 die Dateien prüfen, die eine Prüfsummendatei aufführt (SFV-, md5sum-
                 und sha*sum-Dateien, BSD-Zeilen mit Kennung); mehrfach möglich; als
                 letztes Argument ohne Datei fragt es nach den Prüfsummendateien
      --ignore-missing
                 Einträge von Prüfsummendateien auslassen, deren Dateien fehlen
      --new-window
                 ein eigenes Fenster öffnen, statt die Dateien an das bereits
                 laufende Digestor zu übergeben
  -h, --help     diese Hilfe anzeigen und beenden
      --version  die Version anzeigen und beenden
  --             Ende der Optionen: jedes weitere Argument ist eine Datei oder ein Ordner

Eine Datei, deren Name mit &quot;-&quot; beginnt, wird als ./-name oder nach -- angegeben.
Läuft bereits ein Digestor desselben Benutzers auf derselben Anzeige, übergibt Digestor
diesem seine Dateien, das in den Vordergrund kommt, und beendet sich.
</translation>
    </message>
    <message>
        <source>Try &apos;digestor --help&apos; for more information.</source>
        <translation>„digestor --help“ gibt weitere Informationen.</translation>
    </message>
</context>
<context>
    <name>TConfig</name>
    <message>
        <source>Cannot create folder &quot;%1&quot;.</source>
        <translation>Der Ordner „%1“ kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>The settings file &quot;%1&quot; cannot be read: %2. The default settings are used.</source>
        <translation>Die Einstellungsdatei „%1“ kann nicht gelesen werden: %2. Es gelten die Standardeinstellungen.</translation>
    </message>
</context>
<context>
    <name>TCore</name>
    <message>
        <source>No hash type is ticked</source>
        <translation>Kein Hash-Typ ist angehakt</translation>
    </message>
    <message>
        <source>File cancelled</source>
        <translation>Datei abgebrochen</translation>
    </message>
    <message>
        <source>Tick the types to compute, then add the files again.</source>
        <translation>Haken Sie die zu berechnenden Typen an und fügen Sie die Dateien erneut hinzu.</translation>
    </message>
    <message>
        <source>Folder cannot be listed</source>
        <translation>Ordner kann nicht aufgelistet werden</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>An error has occurred.</source>
        <translation>Ein Fehler ist aufgetreten.</translation>
    </message>
    <message>
        <source>File not hashed</source>
        <translation>Datei nicht berechnet</translation>
    </message>
    <message>
        <source>%1 and the files after it are logged without digests.</source>
        <translation>%1 und die Dateien danach werden ohne Prüfsummen protokolliert.</translation>
    </message>
    <message>
        <source>Hashes of files do not match</source>
        <translation>Prüfsummen der Dateien stimmen nicht überein</translation>
    </message>
    <message>
        <source>Tick the types to compute, then hash the text again.</source>
        <translation>Haken Sie die zu berechnenden Typen an und berechnen Sie den Text erneut.</translation>
    </message>
    <message>
        <source>%1 record of the saved file will not verify</source>
        <translation>%1 Eintrag der gespeicherten Datei wird sich nicht prüfen lassen</translation>
    </message>
    <message>
        <source>%1 records of the saved file will not verify</source>
        <translation>%1 Einträge der gespeicherten Datei werden sich nicht prüfen lassen</translation>
    </message>
    <message>
        <source>The first is &quot;%1&quot; (%2)</source>
        <translation>Der erste ist „%1“ (%2)</translation>
    </message>
</context>
<context>
    <name>TDigestorThread</name>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
</context>
<context>
    <name>TFormAbout</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Digestor</source>
        <translation>Digestor</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Datum:</translation>
    </message>
    <message>
        <source>Translation:</source>
        <translation>Übersetzung:</translation>
    </message>
    <message>
        <source>License:</source>
        <translation>Lizenz:</translation>
    </message>
    <message>
        <source>MIT License</source>
        <translation>MIT-Lizenz</translation>
    </message>
    <message>
        <source>(unknown)</source>
        <translation>(unbekannt)</translation>
    </message>
    <message>
        <source>---</source>
        <comment>The translator&apos;s name in the About window: the language&apos;s translation names its translator; untranslated, &quot;---&quot;</comment>
        <translation>Digestor-Team</translation>
    </message>
</context>
<context>
    <name>TFormCompare</name>
    <message>
        <source>Compare Hash</source>
        <translation>Prüfsumme vergleichen</translation>
    </message>
    <message>
        <source>Hash value for comparison:</source>
        <translation>Prüfsumme zum Vergleich:</translation>
    </message>
    <message>
        <source>Comparing to:</source>
        <translation>Verglichen mit:</translation>
    </message>
</context>
<context>
    <name>TFormCompareFiles</name>
    <message>
        <source>Compare Files</source>
        <translation>Dateien vergleichen</translation>
    </message>
    <message>
        <source>File A:</source>
        <translation>Datei A:</translation>
    </message>
    <message>
        <source>File B:</source>
        <translation>Datei B:</translation>
    </message>
    <message>
        <source>Every compared digest matches</source>
        <translation>Alle verglichenen Prüfsummen stimmen überein</translation>
    </message>
    <message>
        <source>The digests do not match</source>
        <translation>Die Prüfsummen stimmen nicht überein</translation>
    </message>
    <message>
        <source>Additional information:</source>
        <translation>Weitere Angaben:</translation>
    </message>
    <message>
        <source>Result: %1 out of %2 hashes matched.</source>
        <translation>Ergebnis: %1 von %2 Prüfsummen stimmen überein.</translation>
    </message>
    <message>
        <source>Matching: %1</source>
        <translation>Übereinstimmend: %1</translation>
    </message>
    <message>
        <source>Not matching: %1</source>
        <translation>Abweichend: %1</translation>
    </message>
</context>
<context>
    <name>TFormHelp</name>
    <message>
        <source>Digestor Help</source>
        <translation>Digestor-Hilfe</translation>
    </message>
    <message>
        <source>The help cannot be shown: its file cannot be read.</source>
        <translation>Die Hilfe kann nicht angezeigt werden: Ihre Datei kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Help.md</source>
        <comment>The file of the user&apos;s guide in this language, beside Help.md (for example Help.de.md)</comment>
        <translation>Help.de.md</translation>
    </message>
</context>
<context>
    <name>TFormLog</name>
    <message>
        <source>Log Viewer</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>Save to file</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Copy to clipboard</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Clear log</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Name or digest</source>
        <translation>Name, Prüfsumme</translation>
    </message>
</context>
<context>
    <name>TFormMain</name>
    <message>
        <source>Digestor</source>
        <translation>Digestor</translation>
    </message>
    <message>
        <source>Drag and drop your files and folders</source>
        <translation>Dateien und Ordner hierher ziehen</translation>
    </message>
    <message>
        <source>Hold SHIFT to compare to next or CTRL to compare two files</source>
        <translation>UMSCHALT vergleicht mit der nächsten, STRG zwei Dateien</translation>
    </message>
    <message>
        <source>File size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Access:</source>
        <translation>Zugriff:</translation>
    </message>
    <message>
        <source>Permissions as &quot;ls -l&quot; shows them, owner and group</source>
        <translation>Rechte, wie „ls -l“ sie zeigt, Eigentümer und Gruppe</translation>
    </message>
    <message>
        <source>Created:</source>
        <translation>Erstellt:</translation>
    </message>
    <message>
        <source>Modified:</source>
        <translation>Stand:</translation>
    </message>
    <message>
        <source>CRC32</source>
        <translation>CRC32</translation>
    </message>
    <message>
        <source>MD2 is far slower than the other types: about 10 MB/s on one core, whatever the machine. While it is ticked, it sets the pace of hashing.</source>
        <translation>MD2 ist weit langsamer als die anderen Typen: etwa 10 MB/s auf einem Kern, auf jedem Rechner. Solange es angehakt ist, bestimmt es das Tempo der Berechnung.</translation>
    </message>
    <message>
        <source>MD2</source>
        <translation>MD2</translation>
    </message>
    <message>
        <source>MD4</source>
        <translation>MD4</translation>
    </message>
    <message>
        <source>MD5</source>
        <translation>MD5</translation>
    </message>
    <message>
        <source>SHA1</source>
        <translation>SHA1</translation>
    </message>
    <message>
        <source>SHA256</source>
        <translation>SHA256</translation>
    </message>
    <message>
        <source>SHA512</source>
        <translation>SHA512</translation>
    </message>
    <message>
        <source>RMD128</source>
        <translation>RMD128</translation>
    </message>
    <message>
        <source>RMD160</source>
        <translation>RMD160</translation>
    </message>
    <message>
        <source>ED2K</source>
        <translation>ED2K</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Log</source>
        <translation>&amp;Protokoll</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Add Files</source>
        <translation>Dateien hinzufügen</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Verify checksum file...</source>
        <translation>Prüfsummendatei prüfen...</translation>
    </message>
    <message>
        <source>Verify checksum file</source>
        <translation>Prüfsummendatei prüfen</translation>
    </message>
    <message>
        <source>Check files against a checksum file (SFV, MD5SUMS, SHA256SUMS...)</source>
        <translation>Dateien mit einer Prüfsummendatei prüfen (SFV, MD5SUMS, SHA256SUMS...)</translation>
    </message>
    <message>
        <source>Hash Text</source>
        <translation>Text berechnen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>View Log</source>
        <translation>Protokoll anzeigen</translation>
    </message>
    <message>
        <source>Save Log</source>
        <translation>Protokoll speichern</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Clear Log</source>
        <translation>Protokoll leeren</translation>
    </message>
    <message>
        <source>Toggle Messages</source>
        <translation>Meldungen ein/aus</translation>
    </message>
    <message>
        <source>View Messages</source>
        <translation>Meldungen anzeigen</translation>
    </message>
    <message>
        <source>Copy Messages</source>
        <translation>Meldungen kopieren</translation>
    </message>
    <message>
        <source>Clear Messages</source>
        <translation>Meldungen leeren</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Überspringen</translation>
    </message>
    <message>
        <source>Skip current file</source>
        <translation>Aktuelle Datei überspringen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cancel all files</source>
        <translation>Alle Dateien abbrechen</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Ctrl+=</source>
        <translation>Ctrl+=</translation>
    </message>
    <message>
        <source>Select None</source>
        <translation>Keine auswählen</translation>
    </message>
    <message>
        <source>Ctrl+-</source>
        <translation>Ctrl+-</translation>
    </message>
    <message>
        <source>More hash types...</source>
        <translation>Weitere Hash-Typen...</translation>
    </message>
    <message>
        <source>Choose hash types beyond these ten</source>
        <translation>Hash-Typen über diese zehn hinaus wählen</translation>
    </message>
    <message>
        <source>Use upper case hashes</source>
        <translation>Prüfsummen in Großbuchstaben</translation>
    </message>
    <message>
        <source>Match the clipboard&apos;s digest</source>
        <translation>Mit Prüfsumme der Zwischenablage abgleichen</translation>
    </message>
    <message>
        <source>Compare to next file (Hold SHIFT)</source>
        <translation>Mit nächster Datei vergleichen (UMSCHALT halten)</translation>
    </message>
    <message>
        <source>Compare next two files (Hold CTRL)</source>
        <translation>Nächste zwei Dateien vergleichen (STRG halten)</translation>
    </message>
    <message>
        <source>Export file info to clipboard</source>
        <translation>Dateiangaben in die Zwischenablage</translation>
    </message>
    <message>
        <source>Ctrl+Shift+C</source>
        <translation>Ctrl+Shift+C</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>Forum (online)</source>
        <translation>Forum (online)</translation>
    </message>
    <message>
        <source>Version History</source>
        <translation>Versionsgeschichte</translation>
    </message>
    <message>
        <source>Copyrights</source>
        <translation>Urheberrechte</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Shift+F1</source>
        <translation>Shift+F1</translation>
    </message>
    <message>
        <source>How much of the current file is hashed</source>
        <translation>Wie viel der aktuellen Datei berechnet ist</translation>
    </message>
    <message>
        <source>Log file saved</source>
        <translation>Protokolldatei gespeichert</translation>
    </message>
    <message>
        <source>Log file not saved</source>
        <translation>Protokolldatei nicht gespeichert</translation>
    </message>
    <message>
        <source>Hash files with %1</source>
        <translation>Dateien mit %1 berechnen</translation>
    </message>
    <message>
        <source>Tick only %1</source>
        <translation>Nur %1 anhaken</translation>
    </message>
    <message>
        <source>Copy the %1 digest</source>
        <translation>Die %1-Prüfsumme kopieren</translation>
    </message>
    <message>
        <source>Compare the %1 digest with another value</source>
        <translation>Die %1-Prüfsumme mit einem anderen Wert vergleichen</translation>
    </message>
    <message>
        <source>The settings could not be saved to &quot;%1&quot;: %2</source>
        <translation>Die Einstellungen konnten nicht in „%1“ gespeichert werden: %2</translation>
    </message>
    <message>
        <source>The settings could not be saved</source>
        <translation>Die Einstellungen konnten nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Add files</source>
        <translation>Dateien hinzufügen</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Checksum files (%1)</source>
        <translation>Prüfsummendateien (%1)</translation>
    </message>
    <message>
        <source>Add folders</source>
        <translation>Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Working...</source>
        <translation>In Arbeit...</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Text hashed</source>
        <translation>Text berechnet</translation>
    </message>
    <message>
        <source>%1 copied</source>
        <translation>%1 kopiert</translation>
    </message>
    <message>
        <source>The digest on the clipboard</source>
        <translation>Die Prüfsumme in der Zwischenablage</translation>
    </message>
    <message>
        <source>Log cleared</source>
        <translation>Protokoll geleert</translation>
    </message>
    <message>
        <source>Messages cleared</source>
        <translation>Meldungen geleert</translation>
    </message>
    <message>
        <source>Hashing files. Click to view the log.</source>
        <translation>Dateien werden berechnet. Klicken zeigt das Protokoll.</translation>
    </message>
    <message>
        <source>Idle. Click to view the log.</source>
        <translation>Untätig. Klicken zeigt das Protokoll.</translation>
    </message>
    <message>
        <source>No warnings or errors</source>
        <translation>Keine Warnungen oder Fehler</translation>
    </message>
    <message>
        <source>Information only</source>
        <translation>Nur Informationen</translation>
    </message>
    <message>
        <source>Warnings reported</source>
        <translation>Warnungen gemeldet</translation>
    </message>
    <message>
        <source>Errors reported</source>
        <translation>Fehler gemeldet</translation>
    </message>
    <message>
        <source>%1. Click to show or hide the messages.</source>
        <translation>%1. Klicken zeigt oder verbirgt die Meldungen.</translation>
    </message>
    <message>
        <source>Files in the log, and in brackets the files waiting. Click to view the log.</source>
        <translation>Dateien im Protokoll, in Klammern die wartenden. Klicken zeigt das Protokoll.</translation>
    </message>
    <message>
        <source>Hashing speed</source>
        <translation>Geschwindigkeit der Berechnung</translation>
    </message>
</context>
<context>
    <name>TFormMoreHashTypes</name>
    <message>
        <source>More Hash Types</source>
        <translation>Weitere Hash-Typen</translation>
    </message>
    <message>
        <source>Hash types with a row below the ten:</source>
        <translation>Hash-Typen mit einer Zeile unter den zehn:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TFormSaveLog</name>
    <message>
        <source>Save Log</source>
        <translation>Protokoll speichern</translation>
    </message>
    <message>
        <source>File format:</source>
        <translation>Dateiformat:</translation>
    </message>
    <message>
        <source>Use file names only</source>
        <translation>Nur Dateinamen</translation>
    </message>
    <message>
        <source>Use full paths</source>
        <translation>Vollständige Pfade</translation>
    </message>
    <message>
        <source>Paths from the checksum file&apos;s folder, as sha256sum run there writes them: the folder and its checksum file can move together. Files outside it keep their full paths.</source>
        <translation>Pfade vom Ordner der Prüfsummendatei aus, wie sha256sum sie dort schreibt: Ordner und Prüfsummendatei können zusammen umziehen. Dateien außerhalb behalten ihre vollständigen Pfade.</translation>
    </message>
    <message>
        <source>Use paths relative to the checksum file&apos;s folder</source>
        <translation>Pfade relativ zum Ordner der Prüfsummendatei</translation>
    </message>
    <message>
        <source>Hash type:</source>
        <translation>Hash-Typ:</translation>
    </message>
    <message>
        <source>Target file path:</source>
        <translation>Zieldatei:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 existiert bereits.
Soll die Datei ersetzt werden?</translation>
    </message>
    <message>
        <source>Confirm Save As</source>
        <translation>Speichern unter bestätigen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (%2)</source>
        <translation>„%1“ (%2)</translation>
    </message>
    <message>
        <source>The one record would not verify with these choices: %1.</source>
        <translation>Der einzige Eintrag ließe sich mit dieser Wahl nicht prüfen: %1.</translation>
    </message>
    <message>
        <source>None of the %1 records would verify with these choices. The first is %2.</source>
        <translation>Keiner der %1 Einträge ließe sich mit dieser Wahl prüfen. Der erste ist %2.</translation>
    </message>
    <message>
        <source>Save the file all the same?</source>
        <translation>Die Datei trotzdem speichern?</translation>
    </message>
    <message>
        <source>Any files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Simple file verification (*.sfv)</source>
        <translation>Simple File Verification (*.sfv)</translation>
    </message>
    <message>
        <source>MD5 sum files (*.md5sum *.md5 MD5SUMS)</source>
        <translation>MD5-Summendateien (*.md5sum *.md5 MD5SUMS)</translation>
    </message>
    <message>
        <source>SHA1 sum files (*.sha1sum *.sha1 SHA1SUMS)</source>
        <translation>SHA1-Summendateien (*.sha1sum *.sha1 SHA1SUMS)</translation>
    </message>
    <message>
        <source>SHA-2 and SHA-3 sum files (*.sha224 *.sha256 *.sha384 *.sha512 *.sha3 *SUMS)</source>
        <translation>SHA-2- und SHA-3-Summendateien (*.sha224 *.sha256 *.sha384 *.sha512 *.sha3 *SUMS)</translation>
    </message>
    <message>
        <source>BLAKE2 sum files (*.b2 b2sums.txt B2SUMS)</source>
        <translation>BLAKE2-Summendateien (*.b2 b2sums.txt B2SUMS)</translation>
    </message>
    <message>
        <source>Save Log As</source>
        <translation>Protokoll speichern unter</translation>
    </message>
    <message>
        <source>Writes to %1</source>
        <translation>Schreibt nach %1</translation>
    </message>
    <message>
        <source>Simple file verification (SFV)</source>
        <translation>Simple File Verification (SFV)</translation>
    </message>
    <message>
        <source>Sum file (MD5SUM, SHA1SUM, etc)</source>
        <translation>Summendatei (MD5SUM, SHA1SUM usw.)</translation>
    </message>
</context>
<context>
    <name>TFormText</name>
    <message>
        <source>Hash Text</source>
        <translation>Text berechnen</translation>
    </message>
    <message>
        <source>Encoding:</source>
        <translation>Kodierung:</translation>
    </message>
    <message>
        <source>UTF-8</source>
        <translation>UTF-8</translation>
    </message>
    <message>
        <source>Unicode</source>
        <translation>Unicode</translation>
    </message>
    <message>
        <source>ANSI</source>
        <translation>ANSI</translation>
    </message>
    <message>
        <source>Nothing hashed: no hash type is ticked.</source>
        <translation>Nichts berechnet: Kein Hash-Typ ist angehakt.</translation>
    </message>
    <message>
        <source>Hashed %1 byte of UTF-16 (little-endian)</source>
        <translation>%1 Byte UTF-16 (Little-Endian) berechnet</translation>
    </message>
    <message>
        <source>Hashed %1 bytes of UTF-16 (little-endian)</source>
        <translation>%1 Bytes UTF-16 (Little-Endian) berechnet</translation>
    </message>
    <message>
        <source>Hashed %1 byte of ANSI (Windows-1252)</source>
        <translation>%1 Byte ANSI (Windows-1252) berechnet</translation>
    </message>
    <message>
        <source>Hashed %1 bytes of ANSI (Windows-1252)</source>
        <translation>%1 Bytes ANSI (Windows-1252) berechnet</translation>
    </message>
    <message>
        <source>Hashed %1 byte of UTF-8</source>
        <translation>%1 Byte UTF-8 berechnet</translation>
    </message>
    <message>
        <source>Hashed %1 bytes of UTF-8</source>
        <translation>%1 Bytes UTF-8 berechnet</translation>
    </message>
    <message>
        <source>%1 character it lacks became &quot;?&quot;</source>
        <translation>%1 dort fehlendes Zeichen wurde zu „?“</translation>
    </message>
    <message>
        <source>%1 characters it lacks became &quot;?&quot;</source>
        <translation>%1 dort fehlende Zeichen wurden zu „?“</translation>
    </message>
    <message>
        <source>Hash Text</source>
        <comment>The button that hashes the typed text</comment>
        <translation>Berechnen</translation>
    </message>
</context>
<context>
    <name>TFormVerify</name>
    <message>
        <source>Verify Checksum File</source>
        <translation>Prüfsummendatei prüfen</translation>
    </message>
    <message>
        <source>Show problems only</source>
        <translation>Nur Probleme zeigen</translation>
    </message>
    <message>
        <source>Copy the selected rows (all rows when none is selected)</source>
        <translation>Die gewählten Zeilen kopieren (alle, wenn keine gewählt ist)</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>A digest of 32 digits may be MD5, MD4, MD2, RMD128 or ED2K. Where neither its line nor the checksum file&apos;s name says which, it is checked as this type.</source>
        <translation>Eine Prüfsumme aus 32 Ziffern kann MD5, MD4, MD2, RMD128 oder ED2K sein. Wo weder ihre Zeile noch der Name der Prüfsummendatei es sagt, wird sie als dieser Typ geprüft.</translation>
    </message>
    <message>
        <source>Check 32-digit digests as:</source>
        <translation>32-stellige Prüfsummen prüfen als:</translation>
    </message>
    <message>
        <source>Entries whose files do not exist are left out of the next check (as with --ignore-missing)</source>
        <translation>Einträge, deren Dateien fehlen, bleiben bei der nächsten Prüfung außen vor (wie mit --ignore-missing)</translation>
    </message>
    <message>
        <source>Leave out missing files</source>
        <translation>Fehlende Dateien auslassen</translation>
    </message>
    <message>
        <source>Verify again</source>
        <translation>Erneut prüfen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>%1 and %2 more</source>
        <translation>%1 und %2 weitere</translation>
    </message>
</context>
<context>
    <name>TLogModel</name>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
</context>
<context>
    <name>TSingleInstance</name>
    <message>
        <source>This window hashes them: nothing is lost.</source>
        <translation>Dieses Fenster berechnet sie: Nichts geht verloren.</translation>
    </message>
    <message>
        <source>Later starts cannot hand files to this window</source>
        <translation>Spätere Starts können diesem Fenster keine Dateien übergeben</translation>
    </message>
    <message>
        <source>The files cannot be handed to the running Digestor</source>
        <translation>Die Dateien können nicht an das laufende Digestor übergeben werden</translation>
    </message>
    <message>
        <source>the current folder cannot be read</source>
        <translation>der aktuelle Ordner kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>the command line is too long to hand over</source>
        <translation>die Befehlszeile ist zu lang für die Übergabe</translation>
    </message>
    <message>
        <source>The running Digestor did not take the files</source>
        <translation>Das laufende Digestor hat die Dateien nicht angenommen</translation>
    </message>
    <message>
        <source>The running Digestor cannot be reached</source>
        <translation>Das laufende Digestor ist nicht erreichbar</translation>
    </message>
    <message>
        <source>not hashed, the program was ending:</source>
        <translation>nicht berechnet, das Programm wurde beendet:</translation>
    </message>
    <message>
        <source>not verified, the program was ending:</source>
        <translation>nicht geprüft, das Programm wurde beendet:</translation>
    </message>
</context>
<context>
    <name>TVerificationReader</name>
    <message>
        <source>Cannot read the checksum file &quot;%1&quot;: %2</source>
        <translation>Die Prüfsummendatei „%1“ kann nicht gelesen werden: %2</translation>
    </message>
</context>
<context>
    <name>TVerificationRun</name>
    <message>
        <source>Not a regular file</source>
        <translation>Keine reguläre Datei</translation>
    </message>
    <message>
        <source>No such file</source>
        <translation>Datei existiert nicht</translation>
    </message>
    <message>
        <source>A folder, not a file</source>
        <translation>Ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>falsch</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>fehlend</translation>
    </message>
    <message>
        <source>error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>errors</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>skipped</source>
        <translation>übersprungen</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>wartend</translation>
    </message>
    <message>
        <source>line not understood</source>
        <translation>Zeile nicht verstanden</translation>
    </message>
    <message>
        <source>lines not understood</source>
        <translation>Zeilen nicht verstanden</translation>
    </message>
    <message>
        <source>missing left out</source>
        <translation>fehlend ausgelassen</translation>
    </message>
</context>
<context>
    <name>TVerificationWriter</name>
    <message>
        <source>no digest</source>
        <translation>keine Prüfsumme</translation>
    </message>
    <message>
        <source>no %1 digest</source>
        <translation>keine %1-Prüfsumme</translation>
    </message>
    <message>
        <source>no file name</source>
        <translation>kein Dateiname</translation>
    </message>
    <message>
        <source>a name no reader would read back as its own</source>
        <translation>ein Name, den kein Leser als ihn selbst zurückliest</translation>
    </message>
    <message>
        <source>a file of another folder, named without its folder</source>
        <translation>eine Datei eines anderen Ordners, ohne ihren Ordner benannt</translation>
    </message>
</context>
<context>
    <name>TVerifier</name>
    <message>
        <source>Checksum file not read</source>
        <translation>Prüfsummendatei nicht gelesen</translation>
    </message>
    <message>
        <source>line</source>
        <translation>Zeile</translation>
    </message>
    <message>
        <source>%1 line not understood</source>
        <translation>%1 Zeile nicht verstanden</translation>
    </message>
    <message>
        <source>%1 lines not understood</source>
        <translation>%1 Zeilen nicht verstanden</translation>
    </message>
    <message>
        <source>No file was verified</source>
        <translation>Keine Datei wurde geprüft</translation>
    </message>
    <message>
        <source>%1 missing left out</source>
        <translation>%1 fehlende ausgelassen</translation>
    </message>
    <message>
        <source>No checksum entries found</source>
        <translation>Keine Prüfsummeneinträge gefunden</translation>
    </message>
    <message>
        <source>Verification finished</source>
        <translation>Prüfung beendet</translation>
    </message>
    <message>
        <source>Verification cancelled</source>
        <translation>Prüfung abgebrochen</translation>
    </message>
    <message>
        <source>Checksum mismatch</source>
        <translation>Prüfsumme falsch</translation>
    </message>
    <message>
        <source>File missing</source>
        <translation>Datei fehlt</translation>
    </message>
    <message>
        <source>File not checked</source>
        <translation>Datei nicht geprüft</translation>
    </message>
    <message>
        <source>%1 more problem not listed</source>
        <translation>%1 weiteres Problem nicht aufgeführt</translation>
    </message>
    <message>
        <source>%1 more problems not listed</source>
        <translation>%1 weitere Probleme nicht aufgeführt</translation>
    </message>
    <message>
        <source>the verification window shows every entry</source>
        <translation>das Prüffenster zeigt jeden Eintrag</translation>
    </message>
</context>
<context>
    <name>TVerifyModel</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>FAILED</source>
        <translation>FALSCH</translation>
    </message>
    <message>
        <source>MISSING</source>
        <translation>FEHLT</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>FEHLER</translation>
    </message>
    <message>
        <source>SKIPPED</source>
        <translation>ÜBERSPRUNGEN</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Expected</source>
        <translation>Erwartet</translation>
    </message>
    <message>
        <source>Computed</source>
        <translation>Berechnet</translation>
    </message>
</context>
<context>
    <name>TWindows</name>
    <message>
        <source>The program&apos;s version information cannot be read</source>
        <translation>Die Versionsangaben des Programms können nicht gelesen werden</translation>
    </message>
</context>
<context>
    <name>uFunctions</name>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Bytes</translation>
    </message>
</context>
</TS>
