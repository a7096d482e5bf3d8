<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>TKelvoDesignerCollection</name>
    <message>
        <source>Smooth list box</source>
        <translation>Gleitende Listbox</translation>
    </message>
    <message>
        <source>An animated list that scrolls by dragging and flicking, with notes in markup, sections and a detail view that slides in.</source>
        <translation>Eine animierte Liste, die sich durch Ziehen und Wischen bewegt, mit Notizen in Markup, Abschnitten und einer hereingleitenden Detailansicht.</translation>
    </message>
    <message>
        <source>Smooth button</source>
        <translation>Gleitende Schaltfläche</translation>
    </message>
    <message>
        <source>A glass push button with an optional count badge.</source>
        <translation>Eine gläserne Schaltfläche mit wahlweise einem Zählerabzeichen.</translation>
    </message>
    <message>
        <source>Tab pager</source>
        <translation>Register-Seitenwechsler</translation>
    </message>
    <message>
        <source>Pages with a strip of glass tabs along one side.</source>
        <translation>Seiten mit einer Leiste gläserner Register an einer Seite.</translation>
    </message>
    <message>
        <source>Tab page</source>
        <translation>Registerseite</translation>
    </message>
    <message>
        <source>A page of a tab pager: made from the pager&apos;s context menu.</source>
        <translation>Eine Seite eines Register-Seitenwechslers: wird über dessen Kontextmenü angelegt.</translation>
    </message>
    <message>
        <source>Picture container</source>
        <translation>Bildercontainer</translation>
    </message>
    <message>
        <source>Named pictures for the markup of a list box on the same form, which names the container in its PictureContainer property. Seen only while the form is designed.</source>
        <translation>Benannte Bilder für das Markup eines Listenfelds im selben Formular, das den Container in seiner Eigenschaft PictureContainer nennt. Nur beim Entwerfen des Formulars sichtbar.</translation>
    </message>
</context>
<context>
    <name>TPagerTaskMenu</name>
    <message>
        <source>Add Page</source>
        <translation>Seite hinzufügen</translation>
    </message>
    <message>
        <source>Remove Page</source>
        <translation>Seite entfernen</translation>
    </message>
    <message>
        <source>Move Page</source>
        <translation>Seite verschieben</translation>
    </message>
    <message>
        <source>Move Page Left</source>
        <translation>Seite nach links verschieben</translation>
    </message>
    <message>
        <source>Move Page Right</source>
        <translation>Seite nach rechts verschieben</translation>
    </message>
</context>
<context>
    <name>TPictureContainerEditor</name>
    <message>
        <source>Pictures of %1</source>
        <translation>Bilder von %1</translation>
    </message>
    <message>
        <source>&amp;Add Pictures...</source>
        <translation>Bilder &amp;hinzufügen...</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>Move &amp;Up</source>
        <translation>Nach &amp;oben</translation>
    </message>
    <message>
        <source>Move &amp;Down</source>
        <translation>Nach &amp;unten</translation>
    </message>
    <message>
        <source>&amp;Tag:</source>
        <translation>&amp;Kennung:</translation>
    </message>
    <message>
        <source>A list box names a picture in its markup as &lt;IMG src=&quot;name&quot;&gt;; names are matched without regard to case. Double-click a name to change it.</source>
        <translation>Ein Listenfeld nennt ein Bild in seinem Markup als &lt;IMG src=&quot;Name&quot;&gt;; Groß- und Kleinschreibung der Namen zählt nicht. Ein Doppelklick auf einen Namen ändert ihn.</translation>
    </message>
    <message>
        <source>Add Pictures</source>
        <translation>Bilder hinzufügen</translation>
    </message>
    <message>
        <source>Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff);;All files (*)</source>
        <translation>Bilder (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>%1 is larger than %2 MB.</source>
        <translation>%1 ist größer als %2 MB.</translation>
    </message>
    <message>
        <source>%1 could not be read: %2</source>
        <translation>%1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 is not a picture this program can read.</source>
        <translation>%1 ist kein Bild, das dieses Programm lesen kann.</translation>
    </message>
    <message>
        <source>No picture</source>
        <translation>Kein Bild</translation>
    </message>
</context>
<context>
    <name>TPictureContainerTaskMenu</name>
    <message>
        <source>Edit Pictures...</source>
        <translation>Bilder bearbeiten...</translation>
    </message>
</context>
</TS>
