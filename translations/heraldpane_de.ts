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
        <source>Move Page Left</source>
        <translation>Seite nach links verschieben</translation>
    </message>
    <message>
        <source>Move Page Right</source>
        <translation>Seite nach rechts verschieben</translation>
    </message>
</context>
</TS>
