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
</context>
</TS>
