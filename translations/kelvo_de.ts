<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Dialogs</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
</context>
<context>
    <name>HostErrors</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>An unknown error occurred.</source>
        <translation>Ein unbekannter Fehler ist aufgetreten.</translation>
    </message>
</context>
<context>
    <name>HostOptions</name>
    <message>
        <source>
Plugin folders (without --plugin-dir or --no-plugins), in this order:
  each folder of $KELVO_PLUGIN_PATH (separated by &apos;:&apos;), for development;
  plugins/ beside the idehost binary (the build tree);
  ../lib/kelvo/plugins from the idehost binary (an installed host).
  A module whose file name an earlier folder gave is not loaded again.

Files:
  $XDG_CONFIG_HOME/kelvo/desktop.ini   the saved desktop (windows and docks)
  $XDG_CONFIG_HOME/kelvo/registry/     the add-ins&apos; settings
  ($XDG_CONFIG_HOME is ~/.config when unset.)

Qt&apos;s own options are taken too, such as -platform offscreen.

Exit status: 0 when done; with --exec, 1 when the command failed and 2 when
it could not be run; with --screenshot, 1 when an error was reported or the
work did not end in time and 2 when the --show entry could not be run; 2 for
a bad command line.
</source>
        <translation>
Plugin-Ordner (ohne --plugin-dir oder --no-plugins), in dieser Reihenfolge:
  jeder Ordner aus $KELVO_PLUGIN_PATH (durch &apos;:&apos; getrennt), für die Entwicklung;
  plugins/ neben dem Programm idehost (der Build-Baum);
  ../lib/kelvo/plugins vom Programm idehost aus (ein installierter Host).
  Ein Modul, dessen Dateiname schon aus einem früheren Ordner kam, wird nicht erneut geladen.

Dateien:
  $XDG_CONFIG_HOME/kelvo/desktop.ini   der gespeicherte Desktop (Fenster und Docks)
  $XDG_CONFIG_HOME/kelvo/registry/     die Einstellungen der Erweiterungen
  ($XDG_CONFIG_HOME ist ~/.config, wenn nicht gesetzt.)

Qts eigene Optionen werden ebenfalls angenommen, etwa -platform offscreen.

Rückgabewert: 0, wenn erledigt; mit --exec 1, wenn der Befehl fehlschlug, und 2,
wenn er nicht ausgeführt werden konnte; mit --screenshot 1, wenn ein Fehler gemeldet
wurde oder die Arbeit nicht rechtzeitig fertig war, und 2, wenn der Eintrag von --show
nicht ausgeführt werden konnte; 2 bei einer fehlerhaften Befehlszeile.
</translation>
    </message>
    <message>
        <source>The Kelvo IDE host: loads the add-in packages and opens projects.</source>
        <translation>Der Host der Kelvo IDE: lädt die Erweiterungspakete und öffnet Projekte.</translation>
    </message>
    <message>
        <source>Shows this help.</source>
        <translation>Zeigt diese Hilfe.</translation>
    </message>
    <message>
        <source>Shows the version.</source>
        <translation>Zeigt die Version.</translation>
    </message>
    <message>
        <source>Loads the package (plugin module) at PATH; may be repeated.</source>
        <translation>Lädt das Paket (Plugin-Modul) unter PATH; kann wiederholt werden.</translation>
    </message>
    <message>
        <source>Does not load the packages of the plugin folder.</source>
        <translation>Lädt die Pakete des Plugin-Ordners nicht.</translation>
    </message>
    <message>
        <source>Loads the packages of DIR instead of the plugin folder.</source>
        <translation>Lädt die Pakete aus DIR statt aus dem Plugin-Ordner.</translation>
    </message>
    <message>
        <source>The project a command given with --exec runs on.</source>
        <translation>Das Projekt, auf dem ein mit --exec angegebener Befehl läuft.</translation>
    </message>
    <message>
        <source>Neither restores nor saves the desktop.</source>
        <translation>Stellt den Desktop weder wieder her noch speichert ihn.</translation>
    </message>
    <message>
        <source>Keeps the desktop in FILE.</source>
        <translation>Speichert den Desktop in FILE.</translation>
    </message>
    <message>
        <source>Once the work begun at start-up is done, writes a picture of the main window to FILE (and FILE-2.png and so on for each further window), then exits (status 0: written, 1: an error was reported or the work did not end in time, 2: the --show entry could not be run).</source>
        <translation>Schreibt, sobald die beim Start begonnene Arbeit erledigt ist, ein Bild des Hauptfensters nach FILE (und FILE-2.png usw. für jedes weitere Fenster) und beendet sich dann (Status 0: geschrieben, 1: ein Fehler wurde gemeldet oder die Arbeit war nicht rechtzeitig fertig, 2: der Eintrag von --show konnte nicht ausgeführt werden).</translation>
    </message>
    <message>
        <source>Waits at most S seconds for the work before the pictures (default 20).</source>
        <translation>Wartet vor den Bildern höchstens S Sekunden auf die Arbeit (Vorgabe 20).</translation>
    </message>
    <message>
        <source>Shows the texts in language L (such as de) instead of the locale&apos;s.</source>
        <translation>Zeigt die Texte in der Sprache L (etwa de) statt in der des Gebietsschemas.</translation>
    </message>
    <message>
        <source>Project files to open.</source>
        <translation>Zu öffnende Projektdateien.</translation>
    </message>
    <message>
        <source>--show needs the text of a menu entry, --screenshot a file name.</source>
        <translation>--show braucht den Text eines Menüeintrags, --screenshot einen Dateinamen.</translation>
    </message>
    <message>
        <source>--screenshot-timeout needs a number of seconds (up to 3600).</source>
        <translation>--screenshot-timeout braucht eine Anzahl Sekunden (bis 3600).</translation>
    </message>
    <message>
        <source>--exec cannot be combined with --show or --screenshot.</source>
        <translation>--exec kann nicht mit --show oder --screenshot kombiniert werden.</translation>
    </message>
    <message>
        <source>--exec needs the caption of a command.</source>
        <translation>--exec braucht die Beschriftung eines Befehls.</translation>
    </message>
    <message>
        <source>--exec needs the project to run on (--project P).</source>
        <translation>--exec braucht das Projekt, auf dem es laufen soll (--project P).</translation>
    </message>
    <message>
        <source>Runs the wizard menu entry TEXT (or the wizard with that ID) once the host has started.</source>
        <translation>Führt den Experten-Menüeintrag TEXT (oder den Experten mit dieser ID) aus, sobald der Host gestartet ist.</translation>
    </message>
    <message>
        <source>Runs the context-menu command CAPTION of the project given with --project, then exits (status 0: done, 1: the command failed, 2: it could not be run).</source>
        <translation>Führt den Kontextmenübefehl CAPTION des mit --project angegebenen Projekts aus und beendet sich dann (Status 0: erledigt, 1: der Befehl ist fehlgeschlagen, 2: er konnte nicht ausgeführt werden).</translation>
    </message>
</context>
<context>
    <name>THostPackages</name>
    <message>
        <source>The package %1 is already loaded.</source>
        <translation>Das Paket %1 ist bereits geladen.</translation>
    </message>
    <message>
        <source>The package %1 was not found.</source>
        <translation>Das Paket %1 wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>The package %1 could not be loaded: %2</source>
        <translation>Das Paket %1 konnte nicht geladen werden: %2</translation>
    </message>
    <message>
        <source>The package %1 has no Register routine; it is not a plugin of this host.</source>
        <translation>Das Paket %1 hat keine Register-Routine; es ist kein Plugin dieses Hosts.</translation>
    </message>
    <message>
        <source>The package %1 failed to register: %2</source>
        <translation>Das Paket %1 konnte sich nicht registrieren: %2</translation>
    </message>
    <message>
        <source>The package %1 could not be loaded: %2.</source>
        <translation>Das Paket %1 konnte nicht geladen werden: %2.</translation>
    </message>
    <message>
        <source>it cannot be read (%1)</source>
        <translation>es kann nicht gelesen werden (%1)</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>es ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>it is not a shared library (no ELF header)</source>
        <translation>es ist keine gemeinsam genutzte Bibliothek (kein ELF-Header)</translation>
    </message>
    <message>
        <source>it is built for another kind of machine</source>
        <translation>es ist für eine andere Art von Rechner erstellt</translation>
    </message>
    <message>
        <source>it is not a shared library (ELF type %1)</source>
        <translation>es ist keine gemeinsam genutzte Bibliothek (ELF-Typ %1)</translation>
    </message>
    <message>
        <source>the file is cut short: it holds %1 bytes, its contents need %2</source>
        <translation>die Datei ist abgeschnitten: sie enthält %1 Bytes, ihr Inhalt braucht %2</translation>
    </message>
    <message>
        <source>its program header table is damaged</source>
        <translation>seine Programm-Header-Tabelle ist beschädigt</translation>
    </message>
    <message>
        <source>its section header table is damaged</source>
        <translation>seine Section-Header-Tabelle ist beschädigt</translation>
    </message>
    <message>
        <source>its section header table cannot be read</source>
        <translation>seine Section-Header-Tabelle kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>its program header table cannot be read</source>
        <translation>seine Programm-Header-Tabelle kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>it has nothing to load</source>
        <translation>es enthält nichts zu laden</translation>
    </message>
</context>
<context>
    <name>TIniFile</name>
    <message>
        <source>Unable to write to %1</source>
        <translation>%1 kann nicht geschrieben werden</translation>
    </message>
</context>
<context>
    <name>TProjectManagerView</name>
    <message>
        <source>The command &quot;%1&quot; failed.</source>
        <translation>Der Befehl „%1“ ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>The project file %1 was not found.</source>
        <translation>Die Projektdatei %1 wurde nicht gefunden.</translation>
    </message>
</context>
<context>
    <name>TRegistry</name>
    <message>
        <source>Cannot read registry store: %1</source>
        <translation>Der Einstellungsspeicher kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>Registry store is corrupt: %1</source>
        <translation>Der Einstellungsspeicher ist beschädigt: %1</translation>
    </message>
    <message>
        <source>Cannot write registry store: %1</source>
        <translation>Der Einstellungsspeicher kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>Registry store is busy: %1</source>
        <translation>Der Einstellungsspeicher ist belegt: %1</translation>
    </message>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>Ungültiger Datentyp für „%1“</translation>
    </message>
    <message>
        <source>Failed to get data for &apos;%1&apos;</source>
        <translation>Daten für „%1“ konnten nicht gelesen werden</translation>
    </message>
    <message>
        <source>Failed to set data for &apos;%1&apos;</source>
        <translation>Daten für „%1“ konnten nicht gesetzt werden</translation>
    </message>
    <message>
        <source>Cannot read registry store: %1 (%2)</source>
        <translation>Der Einstellungsspeicher kann nicht gelesen werden: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot open registry store: %1 (%2)</source>
        <translation>Der Einstellungsspeicher kann nicht geöffnet werden: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot open registry store: %1 is not a folder</source>
        <translation>Der Einstellungsspeicher kann nicht geöffnet werden: %1 ist kein Ordner</translation>
    </message>
    <message>
        <source>Cannot create registry store: %1</source>
        <translation>Der Einstellungsspeicher kann nicht angelegt werden: %1</translation>
    </message>
</context>
<context>
    <name>TStrings</name>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Die Datei „%1“ kann nicht geöffnet werden. %2</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Die Datei „%1“ kann nicht angelegt werden. %2</translation>
    </message>
</context>
<context>
    <name>kelvo::host::THostMainWindow</name>
    <message>
        <source>The command failed.</source>
        <translation>Der Befehl ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Project Manager</source>
        <translation>Projektverwaltung</translation>
    </message>
    <message>
        <source>Open a project with File &gt; Open Project...</source>
        <translation>Öffnen Sie ein Projekt mit Datei &gt; Projekt öffnen...</translation>
    </message>
    <message>
        <source>Right-click a project in the Project Manager for its commands.</source>
        <translation>Klicken Sie mit der rechten Maustaste auf ein Projekt in der Projektverwaltung, um seine Befehle zu sehen.</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Open Project...</source>
        <translation>Projekt ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>&amp;Close All Projects</source>
        <translation>Alle Projekte &amp;schließen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>&amp;Packages</source>
        <translation>&amp;Pakete</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>About Kelvo IDE</source>
        <translation>Über Kelvo IDE</translation>
    </message>
    <message>
        <source>Kelvo IDE %1
A small IDE host for the Kelvo add-ins.</source>
        <translation>Kelvo IDE %1
Ein kleiner IDE-Host für die Kelvo-Erweiterungen.</translation>
    </message>
    <message>
        <source>(no add-in commands)</source>
        <translation>(keine Befehle von Erweiterungen)</translation>
    </message>
    <message>
        <source>&amp;Load Package...</source>
        <translation>Paket &amp;laden...</translation>
    </message>
    <message>
        <source> (unloaded)</source>
        <translation> (entladen)</translation>
    </message>
    <message>
        <source>&amp;Unload</source>
        <translation>&amp;Entladen</translation>
    </message>
    <message>
        <source>&amp;Reload</source>
        <translation>&amp;Neu laden</translation>
    </message>
    <message>
        <source>Cancel it and reload the package?</source>
        <translation>Abbrechen und das Paket neu laden?</translation>
    </message>
    <message>
        <source>Cancel it and exit?</source>
        <translation>Abbrechen und beenden?</translation>
    </message>
    <message>
        <source>Cancel it and unload the package?</source>
        <translation>Abbrechen und das Paket entladen?</translation>
    </message>
    <message>
        <source>A command</source>
        <translation>Ein Befehl</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is still running.
%2</source>
        <translation>„%1“ läuft noch.
%2</translation>
    </message>
    <message>
        <source>Cancelling &quot;%1&quot;...</source>
        <translation>„%1“ wird abgebrochen...</translation>
    </message>
    <message>
        <source>The command</source>
        <translation>Der Befehl</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is still running.</source>
        <translation>„%1“ läuft noch.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; did not stop, so the package stays loaded.</source>
        <translation>„%1“ hat nicht angehalten, daher bleibt das Paket geladen.</translation>
    </message>
    <message>
        <source>Running &quot;%1&quot;...</source>
        <translation>„%1“ läuft...</translation>
    </message>
    <message>
        <source>&quot;%1&quot; failed.</source>
        <translation>„%1“ ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; done.</source>
        <translation>„%1“ erledigt.</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Projekt öffnen</translation>
    </message>
    <message>
        <source>Project files (*.dproj *.proj *.pro);;All files (*)</source>
        <translation>Projektdateien (*.dproj *.proj *.pro);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Load Package</source>
        <translation>Paket laden</translation>
    </message>
    <message>
        <source>Packages (*.so);;All files (*)</source>
        <translation>Pakete (*.so);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>The project %1 has no command &quot;%2&quot;. Its commands: %3</source>
        <translation>Das Projekt %1 hat keinen Befehl „%2“. Seine Befehle: %3</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>The command &quot;%1&quot; is disabled.</source>
        <translation>Der Befehl „%1“ ist deaktiviert.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was cancelled.</source>
        <translation>„%1“ wurde abgebrochen.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; did not stop; exiting without it.</source>
        <translation>„%1“ hat nicht angehalten; das Programm wird trotzdem beendet.</translation>
    </message>
</context>
<context>
    <name>kelvo::host::THostScript</name>
    <message>
        <source>The picture could not be written to %1.</source>
        <translation>Das Bild konnte nicht nach %1 geschrieben werden.</translation>
    </message>
    <message>
        <source>The menu entry &quot;%1&quot; is disabled.</source>
        <translation>Der Menüeintrag „%1“ ist deaktiviert.</translation>
    </message>
    <message>
        <source>The Tools menu has no entry &quot;%1&quot;.</source>
        <translation>Das Menü Tools hat keinen Eintrag „%1“.</translation>
    </message>
    <message>
        <source> Its entries: %1</source>
        <translation> Seine Einträge: %1</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>The work begun at start-up was not done after %1 s; the pictures show the windows as they are now.</source>
        <translation>Die beim Start begonnene Arbeit war nach %1 s nicht erledigt; die Bilder zeigen die Fenster, wie sie jetzt sind.</translation>
    </message>
</context>
</TS>
