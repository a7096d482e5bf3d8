<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CargobaySettings</name>
    <message>
        <source>FTP server host name.</source>
        <translation>Hostname des FTP-Servers.</translation>
    </message>
    <message>
        <source>FTP server port.</source>
        <translation>Port des FTP-Servers.</translation>
    </message>
    <message>
        <source>FTP login name.</source>
        <translation>FTP-Benutzername.</translation>
    </message>
    <message>
        <source>FTP password.</source>
        <translation>FTP-Passwort.</translation>
    </message>
    <message>
        <source>Remote folder the archives go to.</source>
        <translation>Entfernter Ordner, in den die Archive kommen.</translation>
    </message>
    <message>
        <source>Use passive FTP.</source>
        <translation>Passives FTP verwenden.</translation>
    </message>
    <message>
        <source>Web address the uploaded archives are reached at.</source>
        <translation>Webadresse, unter der die hochgeladenen Archive erreichbar sind.</translation>
    </message>
    <message>
        <source>File masks to pack, separated by &apos;;&apos;.</source>
        <translation>Zu packende Dateimasken, durch &apos;;&apos; getrennt.</translation>
    </message>
    <message>
        <source>Mail recipients.</source>
        <translation>Empfänger der E-Mail.</translation>
    </message>
    <message>
        <source>Copy recipients.</source>
        <translation>Empfänger einer Kopie (CC).</translation>
    </message>
    <message>
        <source>Blind copy recipients.</source>
        <translation>Empfänger einer Blindkopie (BCC).</translation>
    </message>
    <message>
        <source>Mail subject.</source>
        <translation>Betreff der E-Mail.</translation>
    </message>
    <message>
        <source>Mail text.</source>
        <translation>Text der E-Mail.</translation>
    </message>
    <message>
        <source>Send mail without asking (through the SMTP server).</source>
        <translation>E-Mail ohne Nachfrage senden (über den SMTP-Server).</translation>
    </message>
    <message>
        <source>SMTP server host name.</source>
        <translation>Hostname des SMTP-Servers.</translation>
    </message>
    <message>
        <source>SMTP server port.</source>
        <translation>Port des SMTP-Servers.</translation>
    </message>
    <message>
        <source>none, starttls or tls.</source>
        <translation>none, starttls oder tls.</translation>
    </message>
    <message>
        <source>SMTP login name.</source>
        <translation>SMTP-Benutzername.</translation>
    </message>
    <message>
        <source>SMTP password.</source>
        <translation>SMTP-Passwort.</translation>
    </message>
    <message>
        <source>Sender address.</source>
        <translation>Absenderadresse.</translation>
    </message>
    <message>
        <source>Writes the settings of the project upload add-in (what its options dialog stores).</source>
        <translation>Schreibt die Einstellungen der Erweiterung zum Hochladen von Projekten (was ihr Optionsdialog speichert).</translation>
    </message>
    <message>
        <source>Writes only values not stored yet.</source>
        <translation>Schreibt nur Werte, die noch nicht gespeichert sind.</translation>
    </message>
    <message>
        <source>cannot open the settings store</source>
        <translation>der Einstellungsspeicher kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>bad value for --%1: %2</source>
        <translation>ungültiger Wert für --%1: %2</translation>
    </message>
    <message>
        <source>Largest folder listing read before an upload, in MiB.</source>
        <translation>Größte Ordnerliste, die vor einem Hochladen gelesen wird, in MiB.</translation>
    </message>
    <message>
        <source>Most names a folder listing may hold.</source>
        <translation>Höchstzahl der Namen in einer Ordnerliste.</translation>
    </message>
    <message>
        <source>Longest time a folder listing may take, in seconds.</source>
        <translation>Längste Zeit, die das Auflisten eines Ordners dauern darf, in Sekunden.</translation>
    </message>
    <message>
        <source>Use TLS: when-offered (the default), always or never.</source>
        <translation>TLS verwenden: when-offered (wenn angeboten, die Vorgabe), always (immer) oder never (nie).</translation>
    </message>
    <message>
        <source>File of the authorities that vouch for the server&apos;s certificate (empty: the system&apos;s).</source>
        <translation>Datei der Zertifizierungsstellen, die für das Zertifikat des Servers bürgen (leer: die des Systems).</translation>
    </message>
    <message>
        <source>Trust the certificate with this SHA-256 fingerprint for the FTP host and port (as given here or stored); empty: trust none.</source>
        <translation>Dem Zertifikat mit diesem SHA-256-Fingerabdruck für den FTP-Host und -Port vertrauen (wie hier angegeben oder gespeichert); leer: keinem vertrauen.</translation>
    </message>
    <message>
        <source>How uploads reach the server: ftp (the default) or sftp.</source>
        <translation>Wie hochgeladene Dateien zum Server gelangen: ftp (die Vorgabe) oder sftp.</translation>
    </message>
    <message>
        <source>SFTP: the private key file to log in with (empty: the password or the ssh-agent).</source>
        <translation>SFTP: die Datei des privaten Schlüssels für die Anmeldung (leer: das Passwort oder der ssh-agent).</translation>
    </message>
    <message>
        <source>Include subfolders: yes packs matching files of every subfolder (but .git, build folders and what .gitignore lists), no only those of the project folder (the default).</source>
        <translation>Unterordner einbeziehen: yes packt die passenden Dateien jedes Unterordners mit (außer .git, Build-Ordnern und dem, was .gitignore aufführt), no nur die des Projektordners (die Vorgabe).</translation>
    </message>
    <message>
        <source>bad value for --%1: %2 (%3)</source>
        <translation>ungültiger Wert für --%1: %2 (%3)</translation>
    </message>
    <message>
        <source>bad value for --trust-fingerprint: %1 (a certificate&apos;s 32 bytes in hex, such as AB:CD:..., or a host key&apos;s SHA256:...)</source>
        <translation>ungültiger Wert für --trust-fingerprint: %1 (die 32 Bytes eines Zertifikats hexadezimal, etwa AB:CD:..., oder SHA256:... eines Host-Schlüssels)</translation>
    </message>
    <message>
        <source>--trust-fingerprint needs the FTP host (--ftp-host)</source>
        <translation>--trust-fingerprint braucht den FTP-Host (--ftp-host)</translation>
    </message>
</context>
<context>
    <name>RezovodIzizuduIDE</name>
    <message>
        <source>Zip &amp;Project</source>
        <translation>Projekt &amp;zippen</translation>
    </message>
    <message>
        <source>Zip &amp;&amp; &amp;Upload Project</source>
        <translation>Projekt zippen &amp;&amp; &amp;hochladen</translation>
    </message>
    <message>
        <source>Zip &amp;&amp; &amp;Email Project</source>
        <translation>Projekt zippen &amp;&amp; per &amp;E-Mail senden</translation>
    </message>
    <message>
        <source>Another project command is still running.</source>
        <translation>Ein anderer Projektbefehl läuft noch.</translation>
    </message>
    <message>
        <source>The command was cancelled before it started.</source>
        <translation>Der Befehl wurde abgebrochen, bevor er begann.</translation>
    </message>
    <message>
        <source>The project was not saved, so it was not zipped.</source>
        <translation>Das Projekt wurde nicht gespeichert und daher nicht gezippt.</translation>
    </message>
    <message>
        <source> It was not sent directly: </source>
        <translation> Sie wurde nicht direkt gesendet: </translation>
    </message>
    <message>
        <source>There is no project to zip.</source>
        <translation>Es gibt kein Projekt zum Zippen.</translation>
    </message>
    <message>
        <source>Uploads need an FTP server. Enter it in the options that open now.</source>
        <translation>Zum Hochladen wird ein FTP-Server gebraucht. Tragen Sie ihn in den Optionen ein, die sich jetzt öffnen.</translation>
    </message>
    <message>
        <source>The command was cancelled.</source>
        <translation>Der Befehl wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The command was cancelled; the archive %1 was written, nothing was sent.</source>
        <translation>Der Befehl wurde abgebrochen; das Archiv %1 wurde geschrieben, nichts wurde gesendet.</translation>
    </message>
    <message>
        <source>The archive %1 is written (no file manager could be opened to show its folder).</source>
        <translation>Das Archiv %1 ist geschrieben (kein Dateimanager konnte geöffnet werden, um seinen Ordner zu zeigen).</translation>
    </message>
    <message>
        <source>The archive %1 is written; its folder is open.</source>
        <translation>Das Archiv %1 ist geschrieben; sein Ordner ist geöffnet.</translation>
    </message>
    <message>
        <source>The command stopped: %1</source>
        <translation>Der Befehl wurde beendet: %1</translation>
    </message>
    <message>
        <source>its login folder</source>
        <translation>sein Anmeldeordner</translation>
    </message>
    <message>
        <source>the folder %1</source>
        <translation>der Ordner %1</translation>
    </message>
    <message>
        <source>%1 could not be used: %2. Check the server settings in Tools &gt; Kelvo Project Manager Options.</source>
        <translation>%1 konnte nicht verwendet werden: %2. Prüfen Sie die Servereinstellungen unter Tools &gt; Optionen der Kelvo-Projektverwaltung.</translation>
    </message>
    <message>
        <source>%1 could not be reached, or it refused the user name or password. Check them in Tools &gt; Kelvo Project Manager Options.</source>
        <translation>%1 war nicht erreichbar oder hat Benutzername oder Passwort abgelehnt. Prüfen Sie beides unter Tools &gt; Optionen der Kelvo-Projektverwaltung.</translation>
    </message>
    <message>
        <source>%1 has no room left for %2.</source>
        <translation>%1 hat keinen Platz mehr für %2.</translation>
    </message>
    <message>
        <source>%1 did not store %2 in %3: %4.</source>
        <translation>%1 hat %2 nicht gespeichert (Zielordner: %3): %4.</translation>
    </message>
    <message>
        <source>%1 did not store %2 in %3, or the connection broke off.</source>
        <translation>%1 hat %2 nicht gespeichert (Zielordner: %3), oder die Verbindung ist abgebrochen.</translation>
    </message>
    <message>
        <source>The archive could not be read for the upload.</source>
        <translation>Das Archiv konnte zum Hochladen nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The local disk is full.</source>
        <translation>Der lokale Datenträger ist voll.</translation>
    </message>
    <message>
        <source>The transfer to %1 failed.</source>
        <translation>Die Übertragung ist fehlgeschlagen (Ziel: %1).</translation>
    </message>
    <message>
        <source>The upload was cancelled; nothing was uploaded.</source>
        <translation>Das Hochladen wurde abgebrochen; nichts wurde hochgeladen.</translation>
    </message>
    <message>
        <source> Nothing was uploaded.</source>
        <translation> Nichts wurde hochgeladen.</translation>
    </message>
    <message>
        <source>%1 of %2 could not be listed, so nothing was uploaded.</source>
        <translation>%1 konnte auf dem Server nicht aufgelistet werden, daher wurde nichts hochgeladen (%2).</translation>
    </message>
    <message>
        <source>%1 was uploaded to %2; its link is on the clipboard: %3</source>
        <translation>%1 wurde nach %2 hochgeladen; der Link ist in der Zwischenablage: %3</translation>
    </message>
    <message>
        <source>The upload of %1 was cancelled; the server keeps what it had.</source>
        <translation>Das Hochladen von %1 wurde abgebrochen; der Server behält, was er hatte.</translation>
    </message>
    <message>
        <source>The upload of %1 failed. %2</source>
        <translation>Das Hochladen von %1 ist fehlgeschlagen. %2</translation>
    </message>
    <message>
        <source>Kelvo Project Manager Options</source>
        <translation>Optionen der Kelvo-Projektverwaltung</translation>
    </message>
    <message>
        <source>The settings could not be read, so nothing was done: %1</source>
        <translation>Die Einstellungen konnten nicht gelesen werden, daher wurde nichts getan: %1</translation>
    </message>
    <message>
        <source>The upload settings have no FTP server, so nothing was uploaded. Enter it in Tools &gt; Kelvo Project Manager Options.</source>
        <translation>Die Einstellungen zum Hochladen nennen keinen FTP-Server, daher wurde nichts hochgeladen. Tragen Sie ihn unter Tools &gt; Optionen der Kelvo-Projektverwaltung ein.</translation>
    </message>
    <message>
        <source>Waiting for another run on %1 to finish...</source>
        <translation>Warten, bis ein anderer Lauf auf %1 fertig ist...</translation>
    </message>
    <message>
        <source>%1 of %2 could not be listed (%3), so nothing was uploaded.</source>
        <translation>%1 konnte auf dem Server nicht aufgelistet werden (%3), daher wurde nichts hochgeladen (%2).</translation>
    </message>
    <message>
        <source>The upload was cancelled; the server keeps what it had.</source>
        <translation>Das Hochladen wurde abgebrochen; der Server behält, was er hatte.</translation>
    </message>
    <message>
        <source>%1 of %2 could not be listed to check %3%4.</source>
        <translation>%1 konnte auf dem Server nicht aufgelistet werden, um %3 zu prüfen%4 (%2).</translation>
    </message>
    <message>
        <source> (another client took %1 meanwhile)</source>
        <translation> (ein anderer Client hat %1 inzwischen belegt)</translation>
    </message>
    <message>
        <source>Other clients took %1 on %2 while this archive was uploaded, so no link was made.</source>
        <translation>Andere Clients haben %1 belegt, während dieses Archiv hochgeladen wurde (%2), daher wurde kein Link erstellt.</translation>
    </message>
    <message>
        <source>the %1 server %2 (port %3)</source>
        <translation>der %1-Server %2 (Port %3)</translation>
    </message>
    <message>
        <source>The key %1 is protected by a passphrase, which a scripted run cannot ask for: load it into the ssh-agent (ssh-add) and leave the key file empty (cargobay-settings --ssh-key &quot;&quot;). Nothing was uploaded.</source>
        <translation>Der Schlüssel %1 ist durch eine Passphrase geschützt, nach der ein Lauf ohne Benutzer nicht fragen kann: Laden Sie ihn in den ssh-agent (ssh-add) und lassen Sie die Schlüsseldatei leer (cargobay-settings --ssh-key &quot;&quot;). Nichts wurde hochgeladen.</translation>
    </message>
</context>
<context>
    <name>RezovodIzizuduMail</name>
    <message>
        <source>the mail server %1 (port %2)</source>
        <translation>der Mailserver %1 (Port %2)</translation>
    </message>
    <message>
        <source>The mail server %1 (port %2)</source>
        <translation>Der Mailserver %1 (Port %2)</translation>
    </message>
    <message>
        <source>The mail server name %1 was not found.</source>
        <translation>Der Mailserver-Name %1 wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Nothing answers at %1: check the server and port.</source>
        <translation>Unter %1 antwortet nichts: Prüfen Sie Server und Port.</translation>
    </message>
    <message>
        <source>%1 stopped answering.</source>
        <translation>%1 antwortet nicht mehr.</translation>
    </message>
    <message>
        <source>%1 refused the user name or password.</source>
        <translation>%1 hat Benutzername oder Passwort abgelehnt.</translation>
    </message>
    <message>
        <source>%1 does not offer a protected connection (STARTTLS): choose another security setting.</source>
        <translation>%1 bietet keine geschützte Verbindung an (STARTTLS): Wählen Sie eine andere Sicherheitseinstellung.</translation>
    </message>
    <message>
        <source>No protected connection could be made to %1 (its certificate was not accepted, or it does not speak the chosen security).</source>
        <translation>Zu %1 konnte keine geschützte Verbindung aufgebaut werden (sein Zertifikat wurde nicht akzeptiert, oder er beherrscht die gewählte Sicherheit nicht).</translation>
    </message>
    <message>
        <source>The connection to %1 broke off, or it does not speak SMTP.</source>
        <translation>Die Verbindung zu %1 ist abgebrochen, oder er spricht kein SMTP.</translation>
    </message>
    <message>
        <source>The archive could not be read while it was being sent.</source>
        <translation>Das Archiv konnte beim Senden nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Sending the e-mail was cancelled.</source>
        <translation>Das Senden der E-Mail wurde abgebrochen.</translation>
    </message>
    <message>
        <source>%1 refused the message (reply %2).</source>
        <translation>%1 hat die Nachricht abgelehnt (Antwort %2).</translation>
    </message>
    <message>
        <source>The e-mail could not be sent through %1.</source>
        <translation>Die E-Mail konnte nicht über %1 gesendet werden.</translation>
    </message>
    <message>
        <source>The e-mail has no recipients.</source>
        <translation>Die E-Mail hat keine Empfänger.</translation>
    </message>
    <message>
        <source>No sender address is configured for sending e-mail.</source>
        <translation>Für das Senden von E-Mails ist keine Absenderadresse eingestellt.</translation>
    </message>
    <message>
        <source>The mail library could not be initialised.</source>
        <translation>Die Mail-Bibliothek konnte nicht initialisiert werden.</translation>
    </message>
    <message>
        <source>The archive %1 cannot be attached.</source>
        <translation>Das Archiv %1 kann nicht angehängt werden.</translation>
    </message>
    <message>
        <source>No mail program could be started (xdg-email is missing).</source>
        <translation>Es konnte kein Mailprogramm gestartet werden (xdg-email fehlt).</translation>
    </message>
    <message>
        <source>The mail program was not given the archive: it was not found.</source>
        <translation>Das Mailprogramm hat das Archiv nicht erhalten: Es wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>No e-mail program is set up on this desktop to compose the message.</source>
        <translation>Auf diesem Desktop ist kein E-Mail-Programm eingerichtet, das die Nachricht verfassen könnte.</translation>
    </message>
    <message>
        <source>The desktop&apos;s e-mail program did not open the message.</source>
        <translation>Das E-Mail-Programm des Desktops hat die Nachricht nicht geöffnet.</translation>
    </message>
    <message>
        <source>The e-mail program may not read the archive.</source>
        <translation>Das E-Mail-Programm darf das Archiv nicht lesen.</translation>
    </message>
    <message>
        <source>The desktop&apos;s e-mail program could not compose the message.</source>
        <translation>Das E-Mail-Programm des Desktops konnte die Nachricht nicht verfassen.</translation>
    </message>
    <message>
        <source>The e-mail with %1 was sent to %2 through %3.</source>
        <translation>Die E-Mail mit %1 wurde über %3 an %2 gesendet.</translation>
    </message>
    <message>
        <source>The e-mail with %1 is open in your mail program.</source>
        <translation>Die E-Mail mit %1 ist in Ihrem Mailprogramm geöffnet.</translation>
    </message>
</context>
<context>
    <name>RezovodIzizuduProjectLock</name>
    <message>
        <source>The lock file %1 could not be opened: %2.</source>
        <translation>Die Sperrdatei %1 konnte nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>The lock file %1 could not be locked: %2.</source>
        <translation>Die Sperrdatei %1 konnte nicht gesperrt werden: %2.</translation>
    </message>
    <message>
        <source>The command was cancelled while it waited for another run on %1.</source>
        <translation>Der Befehl wurde abgebrochen, während er auf einen anderen Lauf auf %1 wartete.</translation>
    </message>
    <message>
        <source>Another run is busy with the project %1, so nothing was done. Try again when it has finished.</source>
        <translation>Ein anderer Lauf arbeitet gerade am Projekt %1, daher wurde nichts getan. Versuchen Sie es erneut, wenn er beendet ist.</translation>
    </message>
</context>
<context>
    <name>RezovodIzizuduSettings</name>
    <message>
        <source>Cannot open registry store: %1</source>
        <translation>Der Einstellungsspeicher kann nicht geöffnet werden: %1</translation>
    </message>
</context>
<context>
    <name>RezovodIzizuduZip</name>
    <message>
        <source>The archive %1 could not be written: %2.</source>
        <translation>Das Archiv %1 konnte nicht geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>it is a link to a file outside the project folder</source>
        <translation>es ist ein Link auf eine Datei außerhalb des Projektordners</translation>
    </message>
    <message>
        <source>it is a link to a file that does not exist</source>
        <translation>es ist ein Link auf eine Datei, die es nicht gibt</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>es ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>%1 was left out: %2.</source>
        <translation>%1 wurde ausgelassen: %2.</translation>
    </message>
    <message>
        <source>The file %1 could not be read: %2.</source>
        <translation>Die Datei %1 konnte nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>The file %1 could not be staged: %2.</source>
        <translation>Die Datei %1 konnte nicht bereitgestellt werden: %2.</translation>
    </message>
    <message>
        <source>The file %1 changed while it was zipped.</source>
        <translation>Die Datei %1 hat sich beim Zippen geändert.</translation>
    </message>
    <message>
        <source>Zipping was cancelled; the archive %1 was left as it was.</source>
        <translation>Das Zippen wurde abgebrochen; das Archiv %1 blieb, wie es war.</translation>
    </message>
    <message>
        <source>No staging folder could be made in %1: %2.</source>
        <translation>In %1 konnte kein Bereitstellungsordner angelegt werden: %2.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be used for staging: %2.</source>
        <translation>Der Ordner %1 kann nicht zum Bereitstellen verwendet werden: %2.</translation>
    </message>
    <message>
        <source>The staging folder %1 changed while the project was zipped.</source>
        <translation>Der Bereitstellungsordner %1 hat sich beim Zippen des Projekts geändert.</translation>
    </message>
    <message>
        <source>The staged file %1 is gone or is no longer a regular file.</source>
        <translation>Die bereitgestellte Datei %1 ist verschwunden oder keine reguläre Datei mehr.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be staged: %2.</source>
        <translation>Der Ordner %1 kann nicht bereitgestellt werden: %2.</translation>
    </message>
</context>
<context>
    <name>RezovodIzizuduZipWriter</name>
    <message>
        <source>The file %1 could not be read: %2.</source>
        <translation>Die Datei %1 konnte nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>The file %1 is not a regular file.</source>
        <translation>Die Datei %1 ist keine reguläre Datei.</translation>
    </message>
    <message>
        <source>The file %1 changed while it was zipped.</source>
        <translation>Die Datei %1 hat sich beim Zippen geändert.</translation>
    </message>
    <message>
        <source>The compressor could not be started.</source>
        <translation>Der Komprimierer konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>The file %1 could not be compressed.</source>
        <translation>Die Datei %1 konnte nicht komprimiert werden.</translation>
    </message>
    <message>
        <source>The file %1 is too large to be packed.</source>
        <translation>Die Datei %1 ist zu groß zum Packen.</translation>
    </message>
    <message>
        <source>The archive %1 could not be written: %2.</source>
        <translation>Das Archiv %1 konnte nicht geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>Zipping was cancelled.</source>
        <translation>Das Zippen wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The archive %1 holds %2 of %3 files, so it was not kept.</source>
        <translation>Das Archiv %1 enthält %2 von %3 Dateien und wurde daher nicht behalten.</translation>
    </message>
</context>
<context>
    <name>TFTPUploaderConfigurationFrm</name>
    <message>
        <source>Project Manager Options</source>
        <translation>Optionen der Projektverwaltung</translation>
    </message>
    <message>
        <source>FTP Options</source>
        <translation>FTP-Optionen</translation>
    </message>
    <message>
        <source>Host :</source>
        <translation>Host :</translation>
    </message>
    <message>
        <source>The FTP/HTTP Host address to use when building project</source>
        <translation>Die FTP/HTTP-Hostadresse, die beim Erstellen des Projekts verwendet wird</translation>
    </message>
    <message>
        <source>Port :</source>
        <translation>Port :</translation>
    </message>
    <message>
        <source>The FTP/HTTP Port to use when building project</source>
        <translation>Der FTP/HTTP-Port, der beim Erstellen des Projekts verwendet wird</translation>
    </message>
    <message>
        <source>Username :</source>
        <translation>Benutzer :</translation>
    </message>
    <message>
        <source>The FTP/HTTP Username to login when building project</source>
        <translation>Der FTP/HTTP-Benutzername für die Anmeldung beim Erstellen des Projekts</translation>
    </message>
    <message>
        <source>Password :</source>
        <translation>Passwort :</translation>
    </message>
    <message>
        <source>The FTP/HTTP Password to login when building project</source>
        <translation>Das FTP/HTTP-Passwort für die Anmeldung beim Erstellen des Projekts</translation>
    </message>
    <message>
        <source>Directory :</source>
        <translation>Ordner :</translation>
    </message>
    <message>
        <source>The FTP/HTTP Sub directory  to use when building project</source>
        <translation>Der FTP/HTTP-Unterordner, der beim Erstellen des Projekts verwendet wird</translation>
    </message>
    <message>
        <source>FTP Passive</source>
        <translation>Passives FTP</translation>
    </message>
    <message>
        <source>HTTP base URL :</source>
        <translation>HTTP-Basis-URL :</translation>
    </message>
    <message>
        <source>The HTTP base URL necessary to tell Upwell where to download the new files</source>
        <translation>Die HTTP-Basis-URL, die Upwell sagt, wo die neuen Dateien herunterzuladen sind</translation>
    </message>
    <message>
        <source>Test Connection</source>
        <translation>Verbindung testen</translation>
    </message>
    <message>
        <source>ZIP File Options</source>
        <translation>ZIP-Datei-Optionen</translation>
    </message>
    <message>
        <source>File Filter:</source>
        <translation>Dateifilter:</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Eingeben</translation>
    </message>
    <message>
        <source>Default Email Options</source>
        <translation>Standard-E-Mail-Optionen</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>An:</translation>
    </message>
    <message>
        <source>CC:</source>
        <translation>CC:</translation>
    </message>
    <message>
        <source>BCC:</source>
        <translation>BCC:</translation>
    </message>
    <message>
        <source>Subject:</source>
        <translation>Betreff:</translation>
    </message>
    <message>
        <source>Body:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>Auto Send Email</source>
        <translation>E-Mail sofort senden</translation>
    </message>
    <message>
        <source>Auto Send Email Server (SMTP)</source>
        <translation>Server für sofortigen E-Mail-Versand (SMTP)</translation>
    </message>
    <message>
        <source>Server :</source>
        <translation>Server :</translation>
    </message>
    <message>
        <source>The mail server that sends the e-mail when Auto Send Email is checked</source>
        <translation>Der Mailserver, der die E-Mail sendet, wenn „E-Mail sofort senden“ angekreuzt ist</translation>
    </message>
    <message>
        <source>Sender :</source>
        <translation>Absender :</translation>
    </message>
    <message>
        <source>The address the e-mail is sent from</source>
        <translation>Die Adresse, von der die E-Mail gesendet wird</translation>
    </message>
    <message>
        <source>The Username to login to the mail server (empty: no login)</source>
        <translation>Der Benutzername für die Anmeldung am Mailserver (leer: keine Anmeldung)</translation>
    </message>
    <message>
        <source>The Password to login to the mail server</source>
        <translation>Das Passwort für die Anmeldung am Mailserver</translation>
    </message>
    <message>
        <source>The Port of the mail server</source>
        <translation>Der Port des Mailservers</translation>
    </message>
    <message>
        <source>Security :</source>
        <translation>Sicherheit :</translation>
    </message>
    <message>
        <source>How the connection to the mail server is protected</source>
        <translation>Wie die Verbindung zum Mailserver geschützt ist</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Enter only the FTP server&apos;s host name or address (such as ftp.example.com), without blanks, &quot;ftp://&quot; or a folder.</source>
        <translation>Geben Sie nur den Hostnamen oder die Adresse des FTP-Servers ein (etwa ftp.example.com), ohne Leerzeichen, „ftp://“ oder Ordner.</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP-Servers</translation>
    </message>
    <message>
        <source>mail server (SMTP)</source>
        <translation>Mailservers (SMTP)</translation>
    </message>
    <message>
        <source>The %1 port must be a number from 1 to 65535; %2 is not.</source>
        <translation>Der Port des %1 muss eine Zahl von 1 bis 65535 sein; %2 ist es nicht.</translation>
    </message>
    <message>
        <source>New Filter</source>
        <translation>Neuer Filter</translation>
    </message>
    <message>
        <source>Please insert a new filter</source>
        <translation>Bitte geben Sie einen neuen Filter ein</translation>
    </message>
    <message>
        <source>Connection succeeded</source>
        <translation>Verbindung erfolgreich</translation>
    </message>
    <message>
        <source>Connection failed, please verify FTP settings</source>
        <translation>Verbindung fehlgeschlagen, bitte prüfen Sie die FTP-Einstellungen</translation>
    </message>
    <message>
        <source>Cannot open registry store: %1</source>
        <translation>Der Einstellungsspeicher kann nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <source>Subfolders</source>
        <translation>Unterordner</translation>
    </message>
    <message>
        <source>Include subfolders: pack the matching files of every subfolder too, under their relative paths (not .git, build folders or what .gitignore lists)</source>
        <translation>Unterordner einbeziehen: die passenden Dateien jedes Unterordners mit ihren relativen Pfaden mitpacken (nicht .git, Build-Ordner oder was .gitignore aufführt)</translation>
    </message>
    <message>
        <source>FTP Security</source>
        <translation>FTP-Sicherheit</translation>
    </message>
    <message>
        <source>Protocol :</source>
        <translation>Protokoll :</translation>
    </message>
    <message>
        <source>FTP, or SFTP for servers reached over SSH</source>
        <translation>FTP, oder SFTP für Server, die über SSH erreicht werden</translation>
    </message>
    <message>
        <source>Use TLS :</source>
        <translation>TLS verwenden :</translation>
    </message>
    <message>
        <source>Whether the connection to the FTP server is encrypted</source>
        <translation>Ob die Verbindung zum FTP-Server verschlüsselt wird</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Nie</translation>
    </message>
    <message>
        <source>When the server offers it</source>
        <translation>Wenn der Server es anbietet</translation>
    </message>
    <message>
        <source>Always</source>
        <translation>Immer</translation>
    </message>
    <message>
        <source>CA file :</source>
        <translation>CA-Datei :</translation>
    </message>
    <message>
        <source>A file of the authorities that vouch for the server&apos;s certificate (empty: the system&apos;s)</source>
        <translation>Eine Datei der Zertifizierungsstellen, die für das Zertifikat des Servers bürgen (leer: die des Systems)</translation>
    </message>
    <message>
        <source>Key file :</source>
        <translation>Schlüsseldatei :</translation>
    </message>
    <message>
        <source>SFTP: the private key to log in with (empty: the password or the ssh-agent)</source>
        <translation>SFTP: der private Schlüssel für die Anmeldung (leer: das Passwort oder der ssh-agent)</translation>
    </message>
    <message>
        <source>Trusted :</source>
        <translation>Vertraut :</translation>
    </message>
    <message>
        <source>The SHA-256 fingerprint of the certificate or host key trusted for this host and port</source>
        <translation>Der SHA-256-Fingerabdruck des Zertifikats oder Host-Schlüssels, dem für diesen Host und Port vertraut wird</translation>
    </message>
    <message>
        <source>The trusted certificate is its SHA-256 fingerprint: 32 bytes in hex, such as AB:CD:EF:... (a host key&apos;s: SHA256:...); leave it empty to trust none.</source>
        <translation>Das vertraute Zertifikat ist sein SHA-256-Fingerabdruck: 32 Bytes hexadezimal, etwa AB:CD:EF:... (bei einem Host-Schlüssel: SHA256:...); leer lassen, um keinem zu vertrauen.</translation>
    </message>
    <message>
        <source>Enter the FTP server&apos;s host name or address to test the connection.</source>
        <translation>Geben Sie den Hostnamen oder die Adresse des FTP-Servers ein, um die Verbindung zu testen.</translation>
    </message>
</context>
<context>
    <name>TRezovodIzizuduWebCopy</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <source>completed</source>
        <translation>abgeschlossen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>File :</source>
        <translation>Datei :</translation>
    </message>
    <message>
        <source>of</source>
        <translation>von</translation>
    </message>
    <message>
        <source>from</source>
        <translation>von</translation>
    </message>
    <message>
        <source>to</source>
        <translation>nach</translation>
    </message>
    <message>
        <source>Progress :</source>
        <translation>Fortschritt :</translation>
    </message>
    <message>
        <source>Transfer rate :</source>
        <translation>Übertragungsrate :</translation>
    </message>
    <message>
        <source>Estimated time left :</source>
        <translation>Geschätzte Restzeit :</translation>
    </message>
    <message>
        <source>Elapsed time :</source>
        <translation>Verstrichene Zeit :</translation>
    </message>
    <message>
        <source>Copying</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Uploading</source>
        <translation>Hochladen</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source> bytes</source>
        <translation> Bytes</translation>
    </message>
    <message>
        <source> Kb</source>
        <translation> KB</translation>
    </message>
    <message>
        <source> Mb</source>
        <translation> MB</translation>
    </message>
    <message>
        <source> bytes/sec</source>
        <translation> Bytes/s</translation>
    </message>
    <message>
        <source> Kb/sec</source>
        <translation> KB/s</translation>
    </message>
    <message>
        <source> Mb/sec</source>
        <translation> MB/s</translation>
    </message>
    <message>
        <source> sec.</source>
        <translation> s</translation>
    </message>
    <message>
        <source>%1h %2</source>
        <translation>%1 h %2</translation>
    </message>
    <message>
        <source> minutes</source>
        <translation> Minuten</translation>
    </message>
    <message>
        <source>Connect to </source>
        <translation>Verbinden mit </translation>
    </message>
    <message>
        <source>the server stopped answering</source>
        <translation>der Server antwortet nicht mehr</translation>
    </message>
    <message>
        <source>login refused</source>
        <translation>Anmeldung abgelehnt</translation>
    </message>
    <message>
        <source>connection lost</source>
        <translation>Verbindung verloren</translation>
    </message>
    <message>
        <source>the certificate of %1 is not trusted</source>
        <translation>dem Zertifikat von %1 wird nicht vertraut</translation>
    </message>
    <message>
        <source>redirect refused</source>
        <translation>Weiterleitung abgelehnt</translation>
    </message>
    <message>
        <source>the server name %1 is not known</source>
        <translation>der Servername %1 ist nicht bekannt</translation>
    </message>
    <message>
        <source>the server refused the connection</source>
        <translation>der Server hat die Verbindung abgelehnt</translation>
    </message>
    <message>
        <source>the server does not offer TLS</source>
        <translation>der Server bietet kein TLS an</translation>
    </message>
    <message>
        <source>the secure connection to %1 failed</source>
        <translation>die geschützte Verbindung zu %1 ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>the folder listing of %1 is larger than the limit for listings</source>
        <translation>die Ordnerliste von %1 ist größer als die Grenze für Ordnerlisten</translation>
    </message>
    <message>
        <source>%1 took longer than the time limit for one step</source>
        <translation>%1 hat länger gebraucht als die Zeitgrenze für einen Schritt</translation>
    </message>
    <message>
        <source>the server takes logins only over TLS, which &quot;Use TLS&quot; set to never turns off</source>
        <translation>der Server nimmt Anmeldungen nur über TLS an, das „TLS verwenden“ auf never (nie) abschaltet</translation>
    </message>
    <message>
        <source>the host key changed</source>
        <translation>der Host-Schlüssel hat sich geändert</translation>
    </message>
    <message>
        <source>unknown host key</source>
        <translation>unbekannter Host-Schlüssel</translation>
    </message>
    <message>
        <source> (the host key of %1 changed since it was trusted)</source>
        <translation> (der Host-Schlüssel von %1 hat sich geändert, seit ihm vertraut wurde)</translation>
    </message>
    <message>
        <source> (the certificate of %1 changed since it was trusted)</source>
        <translation> (das Zertifikat von %1 hat sich geändert, seit ihm vertraut wurde)</translation>
    </message>
    <message>
        <source> (the host key of %1 is not known)</source>
        <translation> (der Host-Schlüssel von %1 ist nicht bekannt)</translation>
    </message>
    <message>
        <source> (the certificate of %1 is not trusted)</source>
        <translation> (dem Zertifikat von %1 wird nicht vertraut)</translation>
    </message>
    <message>
        <source> (the server refused to rename the uploaded data into place; they were removed)</source>
        <translation> (der Server hat abgelehnt, die hochgeladenen Daten an ihren Platz umzubenennen; sie wurden entfernt)</translation>
    </message>
    <message>
        <source> (the server refused to rename %1 into place and to remove it; it was left there)</source>
        <translation> (der Server hat abgelehnt, %1 an seinen Platz umzubenennen und es zu entfernen; es wurde dort gelassen)</translation>
    </message>
    <message>
        <source> (the folder listing of %1 is larger than %2 MiB or %3 names)</source>
        <translation> (die Ordnerliste von %1 ist größer als %2 MiB oder %3 Namen)</translation>
    </message>
    <message>
        <source> (the folder listing of %1 took longer than %2 s)</source>
        <translation> (die Ordnerliste von %1 hat länger als %2 s gedauert)</translation>
    </message>
    <message>
        <source> (more than %1 arrived without an announced size)</source>
        <translation> (mehr als %1 kamen ohne angekündigte Größe an)</translation>
    </message>
    <message>
        <source>Cannot copy identical files </source>
        <translation>Identische Dateien können nicht kopiert werden: </translation>
    </message>
    <message>
        <source>Cannot open source file </source>
        <translation>Quelldatei kann nicht geöffnet werden: </translation>
    </message>
    <message>
        <source>Zero length source file </source>
        <translation>Quelldatei ist leer: </translation>
    </message>
    <message>
        <source>Cannot create target file </source>
        <translation>Zieldatei kann nicht erstellt werden: </translation>
    </message>
    <message>
        <source>Cannot create file </source>
        <translation>Datei kann nicht erstellt werden: </translation>
    </message>
    <message>
        <source>Error reading source file </source>
        <translation>Fehler beim Lesen der Quelldatei </translation>
    </message>
    <message>
        <source>Error writing to destination file </source>
        <translation>Fehler beim Schreiben der Zieldatei </translation>
    </message>
    <message>
        <source>Cannot connect to FTP server </source>
        <translation>Keine Verbindung zum FTP-Server </translation>
    </message>
    <message>
        <source>Cannot connect to server </source>
        <translation>Keine Verbindung zum Server </translation>
    </message>
    <message>
        <source>Returned http error code </source>
        <translation>HTTP-Fehlercode erhalten: </translation>
    </message>
    <message>
        <source>Not enough space on the server for </source>
        <translation>Nicht genug Platz auf dem Server für </translation>
    </message>
    <message>
        <source>Not enough space on the local disk for </source>
        <translation>Nicht genug Platz auf dem lokalen Datenträger für </translation>
    </message>
</context>
<context>
    <name>TTrustQuestion</name>
    <message>
        <source>%1 (port %2)</source>
        <translation>%1 (Port %2)</translation>
    </message>
    <message>
        <source>The host key of the SFTP server %1 is not known (SHA-256 fingerprint %2). If it is the server&apos;s, add it to ~/.ssh/known_hosts or trust it with cargobay-settings --trust-fingerprint %2.</source>
        <translation>Der Host-Schlüssel des SFTP-Servers %1 ist nicht bekannt (SHA-256-Fingerabdruck %2). Wenn er zum Server gehört, tragen Sie ihn in ~/.ssh/known_hosts ein oder vertrauen Sie ihm mit cargobay-settings --trust-fingerprint %2.</translation>
    </message>
    <message>
        <source>The certificate of the FTP server %1 changed since it was trusted</source>
        <translation>Das Zertifikat des FTP-Servers %1 hat sich geändert, seit ihm vertraut wurde</translation>
    </message>
    <message>
        <source>The certificate of the FTP server %1 is not trusted (%2)</source>
        <translation>Dem Zertifikat des FTP-Servers %1 wird nicht vertraut (%2)</translation>
    </message>
    <message>
        <source>: subject %1, issued by %2, valid from %3 until %4, SHA-256 fingerprint %5. If it is the server&apos;s, trust it in Tools &gt; Kelvo Project Manager Options (&quot;Use TLS&quot;, &quot;Trusted certificate&quot;) or with cargobay-settings --trust-fingerprint %5; or name the authority that signed it with --ca-file FILE, or turn TLS off with --tls never.</source>
        <translation>: Inhaber %1, ausgestellt von %2, gültig von %3 bis %4, SHA-256-Fingerabdruck %5. Wenn es zum Server gehört, vertrauen Sie ihm unter Tools &gt; Optionen der Kelvo-Projektverwaltung („TLS verwenden“, „Vertraut“) oder mit cargobay-settings --trust-fingerprint %5; oder nennen Sie die Zertifizierungsstelle, die es signiert hat, mit --ca-file FILE, oder schalten Sie TLS mit --tls never ab.</translation>
    </message>
    <message>
        <source>Unknown Host Key</source>
        <translation>Unbekannter Host-Schlüssel</translation>
    </message>
    <message>
        <source>Untrusted Certificate</source>
        <translation>Nicht vertrauenswürdiges Zertifikat</translation>
    </message>
    <message>
        <source>The SFTP server %1 showed a host key that is not in ~/.ssh/known_hosts.</source>
        <translation>Der SFTP-Server %1 hat einen Host-Schlüssel vorgelegt, der nicht in ~/.ssh/known_hosts steht.</translation>
    </message>
    <message>
        <source>The certificate of the FTP server %1 changed since you trusted it. Trust the new one only if you know why it changed.</source>
        <translation>Das Zertifikat des FTP-Servers %1 hat sich geändert, seit Sie ihm vertraut haben. Vertrauen Sie dem neuen nur, wenn Sie wissen, warum es sich geändert hat.</translation>
    </message>
    <message>
        <source>The certificate of the FTP server %1 is not trusted: %2.</source>
        <translation>Dem Zertifikat des FTP-Servers %1 wird nicht vertraut: %2.</translation>
    </message>
    <message>
        <source>Key type:</source>
        <translation>Schlüsseltyp:</translation>
    </message>
    <message>
        <source>Subject:</source>
        <translation>Inhaber:</translation>
    </message>
    <message>
        <source>Issuer:</source>
        <translation>Aussteller:</translation>
    </message>
    <message>
        <source>Valid from:</source>
        <translation>Gültig ab:</translation>
    </message>
    <message>
        <source>Valid until:</source>
        <translation>Gültig bis:</translation>
    </message>
    <message>
        <source>SHA-256 fingerprint:</source>
        <translation>SHA-256-Fingerabdruck:</translation>
    </message>
    <message>
        <source>Compare the fingerprint with the one the server&apos;s administrator gives you. Trust it for %1 from now on?</source>
        <translation>Vergleichen Sie den Fingerabdruck mit dem, den Ihnen der Administrator des Servers nennt. Ihm für %1 ab jetzt vertrauen?</translation>
    </message>
    <message>
        <source>Trust for This Host</source>
        <translation>Diesem Host vertrauen</translation>
    </message>
    <message>
        <source>Do Not Trust</source>
        <translation>Nicht vertrauen</translation>
    </message>
    <message>
        <source>Key Passphrase</source>
        <translation>Passphrase des Schlüssels</translation>
    </message>
    <message>
        <source>The passphrase of the key %1:</source>
        <translation>Die Passphrase des Schlüssels %1:</translation>
    </message>
</context>
<context>
    <name>TWcLoginForm</name>
    <message>
        <source>Login</source>
        <translation>Anmeldung</translation>
    </message>
    <message>
        <source>&amp;User name: </source>
        <translation>&amp;Benutzername: </translation>
    </message>
    <message>
        <source>&amp;Password:</source>
        <translation>&amp;Passwort:</translation>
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
    <name>TZipProgressForm</name>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Bytes</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>Zipping %1</source>
        <translation>%1 wird gezippt</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Wird abgebrochen...</translation>
    </message>
    <message>
        <source>Collecting the project&apos;s files...</source>
        <translation>Die Dateien des Projekts werden gesammelt...</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n files</source>
        <translation>
            <numerusform>%1 von %n Datei</numerusform>
            <numerusform>%1 von %n Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
</context>
</TS>
