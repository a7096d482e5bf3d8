<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>TFrmVorevAvuMain</name>
    <message>
        <source>Kelvo What&apos;s New</source>
        <translation>Kelvo – Neuigkeiten</translation>
    </message>
    <message>
        <source>Newest Kelvo Product Releases</source>
        <translation>Neueste Kelvo-Produktversionen</translation>
    </message>
    <message>
        <source>Newest Kelvo Blog Posts</source>
        <translation>Neueste Kelvo-Blogbeiträge</translation>
    </message>
    <message>
        <source>Newest Kelvo Tweets</source>
        <translation>Neueste Kelvo-Tweets</translation>
    </message>
    <message>
        <source>An unknown error occurred while the news was read.</source>
        <translation>Beim Lesen der Neuigkeiten ist ein unbekannter Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>New Kelvo Product releases</source>
        <translation>Neue Kelvo-Produktversionen</translation>
    </message>
    <message>
        <source>New Kelvo Blog Posts</source>
        <translation>Neue Kelvo-Blogbeiträge</translation>
    </message>
    <message>
        <source>New Kelvo Tweets</source>
        <translation>Neue Kelvo-Tweets</translation>
    </message>
    <message>
        <source>Products</source>
        <translation>Produkte</translation>
    </message>
    <message>
        <source>Blog Posts</source>
        <translation>Blogbeiträge</translation>
    </message>
    <message>
        <source>View in browser</source>
        <translation>Im Browser ansehen</translation>
    </message>
    <message>
        <source>Tweets</source>
        <translation>Tweets</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>&lt;i&gt;Not refreshed: entries as read on %1&lt;/i&gt;</source>
        <translation>&lt;i&gt;Nicht aktualisiert: Einträge wie am %1 gelesen&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Product Info</source>
        <translation>Produktinfo</translation>
    </message>
    <message>
        <source>What&apos;s New</source>
        <translation>Neuigkeiten</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>Link:</source>
        <translation>Link:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Beschreibung:</translation>
    </message>
    <message>
        <source>Supported versions:</source>
        <translation>Unterstützte Versionen:</translation>
    </message>
    <message>
        <source>

Details: %1 (%2)</source>
        <translation>

Einzelheiten: %1 (%2)</translation>
    </message>
    <message>
        <source>Refresh the news</source>
        <translation>Neuigkeiten aktualisieren</translation>
    </message>
    <message>
        <source>&lt;i&gt;Refreshing... these are the entries as read on %1&lt;/i&gt;</source>
        <translation>&lt;i&gt;Wird aktualisiert … dies sind die Einträge vom %1&lt;/i&gt;</translation>
    </message>
    <message>
        <source>&lt;i&gt;Refreshing...&lt;/i&gt;</source>
        <translation>&lt;i&gt;Wird aktualisiert …&lt;/i&gt;</translation>
    </message>
    <message>
        <source>&lt;i&gt;Only part of this feed could be read.&lt;/i&gt;</source>
        <translation>&lt;i&gt;Dieser Feed konnte nur zum Teil gelesen werden.&lt;/i&gt;</translation>
    </message>
    <message>
        <source>&lt;i&gt;No internet connection: nothing to show yet.&lt;/i&gt;</source>
        <translation>&lt;i&gt;Keine Internetverbindung: noch nichts anzuzeigen.&lt;/i&gt;</translation>
    </message>
    <message>
        <source>new</source>
        <translation>neu</translation>
    </message>
    <message>
        <source>Not shown: there is no internet connection.</source>
        <translation>Nicht angezeigt: Es besteht keine Internetverbindung.</translation>
    </message>
</context>
<context>
    <name>TVorevAvuBaseDockableForm</name>
    <message>
        <source>What&apos;s New Base Dock Form</source>
        <translation>Neuigkeiten – Basis-Andockformular</translation>
    </message>
</context>
<context>
    <name>VorevAvuFeedCache</name>
    <message>
        <source>There is no settings folder.</source>
        <translation>Es gibt keinen Einstellungsordner.</translation>
    </message>
    <message>
        <source>No feeds were saved yet.</source>
        <translation>Es wurden noch keine Feeds gespeichert.</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 holds no saved feeds: %2</source>
        <translation>%1 enthält keine gespeicherten Feeds: %2</translation>
    </message>
    <message>
        <source>The folder of %1 cannot be created.</source>
        <translation>Der Ordner von %1 kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>%1 is too large to be saved feeds.</source>
        <translation>%1 ist zu groß für gespeicherte Feeds.</translation>
    </message>
    <message>
        <source>%1 was written in another format.</source>
        <translation>%1 wurde in einem anderen Format geschrieben.</translation>
    </message>
</context>
<context>
    <name>VorevAvuFeeds</name>
    <message>
        <source>No new information found.</source>
        <translation>Keine neuen Informationen gefunden.</translation>
    </message>
    <message>
        <source>the product releases</source>
        <translation>die Produktversionen</translation>
    </message>
    <message>
        <source>the blog posts</source>
        <translation>die Blogbeiträge</translation>
    </message>
    <message>
        <source> Author : </source>
        <translation> Autor : </translation>
    </message>
    <message>
        <source>the tweets</source>
        <translation>die Tweets</translation>
    </message>
    <message>
        <source>Tweet %1</source>
        <translation>Tweet %1</translation>
    </message>
    <message>
        <source>the version query</source>
        <translation>die Versionsabfrage</translation>
    </message>
    <message>
        <source>The refresh was cancelled.</source>
        <translation>Das Aktualisieren wurde abgebrochen.</translation>
    </message>
    <message>
        <source>the date &quot;%1&quot; is no valid date or time (%2).</source>
        <translation>das Datum „%1“ ist kein gültiges Datum und keine gültige Uhrzeit (%2).</translation>
    </message>
</context>
<context>
    <name>VorevAvuHttp</name>
    <message>
        <source>Could not read %1 from %2: the read was cancelled.</source>
        <translation>Konnte %1 nicht von %2 lesen: Das Lesen wurde abgebrochen.</translation>
    </message>
    <message>
        <source>the HTTP client could not be started.</source>
        <translation>der HTTP-Client konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>there is not enough memory for the document.</source>
        <translation>es ist nicht genug Speicher für das Dokument da.</translation>
    </message>
    <message>
        <source>the server answered with HTTP status %1.</source>
        <translation>der Server hat mit HTTP-Status %1 geantwortet.</translation>
    </message>
    <message>
        <source>another address</source>
        <translation>eine andere Adresse</translation>
    </message>
    <message>
        <source>the server sent the request on to %1, which is not encrypted; an https address is never followed to plain http.</source>
        <translation>der Server hat die Anfrage an %1 weitergeleitet, das nicht verschlüsselt ist; einer https-Adresse wird nie zu einfachem http gefolgt.</translation>
    </message>
</context>
<context>
    <name>VorevAvuNewsDocument</name>
    <message>
        <source>Could not read %1 from %2: %3</source>
        <translation>Konnte %1 nicht von %2 lesen: %3</translation>
    </message>
    <message>
        <source>the document is larger than %1 MiB.</source>
        <translation>das Dokument ist größer als %1 MiB.</translation>
    </message>
    <message>
        <source>the document is larger than %1 bytes.</source>
        <translation>das Dokument ist größer als %1 Bytes.</translation>
    </message>
    <message>
        <source>the document is nested more than %1 levels deep (line %2).</source>
        <translation>das Dokument ist tiefer als %1 Ebenen verschachtelt (Zeile %2).</translation>
    </message>
    <message>
        <source>the document has more than %1 elements.</source>
        <translation>das Dokument hat mehr als %1 Elemente.</translation>
    </message>
    <message>
        <source>the document is not well-formed XML (line %1, column %2: %3).</source>
        <translation>das Dokument ist kein wohlgeformtes XML (Zeile %1, Spalte %2: %3).</translation>
    </message>
    <message>
        <source>Could not read %1: </source>
        <translation>Konnte %1 nicht lesen: </translation>
    </message>
    <message>
        <source>the news server could not be reached. Check the internet connection, then click Refresh to try again.</source>
        <translation>der Nachrichtenserver war nicht erreichbar. Prüfen Sie die Internetverbindung und klicken Sie dann auf Aktualisieren, um es erneut zu versuchen.</translation>
    </message>
    <message>
        <source>the news server did not answer in time. Click Refresh to try again later.</source>
        <translation>der Nachrichtenserver hat nicht rechtzeitig geantwortet. Klicken Sie später auf Aktualisieren, um es erneut zu versuchen.</translation>
    </message>
    <message>
        <source>the news server could not give it just now. Click Refresh to try again later.</source>
        <translation>der Nachrichtenserver konnte sie gerade nicht liefern. Klicken Sie später auf Aktualisieren, um es erneut zu versuchen.</translation>
    </message>
    <message>
        <source>the server sent something that is not a news feed this window can show. Click Refresh to try again later.</source>
        <translation>der Server hat etwas gesendet, das kein Nachrichten-Feed ist, den dieses Fenster anzeigen kann. Klicken Sie später auf Aktualisieren, um es erneut zu versuchen.</translation>
    </message>
    <message>
        <source>an error occurred. Click Refresh to try again.</source>
        <translation>ein Fehler ist aufgetreten. Klicken Sie auf Aktualisieren, um es erneut zu versuchen.</translation>
    </message>
</context>
<context>
    <name>VorevAvuSettings</name>
    <message>
        <source>Unable to create the folder %1</source>
        <translation>Der Ordner %1 kann nicht angelegt werden</translation>
    </message>
</context>
</TS>
