#pragma once
// Reading the RSS-shaped news documents: parse the bytes, find the entries,
// read an entry's values.

#include <QByteArray>
#include <QDomDocument>
#include <QString>

// Parses Data into Doc; raises ENewsFeedError naming What and URL with the
// parser's message and position when the text is not well-formed XML.
void ParseNewsDocument(QDomDocument& Doc, const QByteArray& Data, const QString& What, const QString& URL);

// The first entry: the first child element "item" of the first child node
// of the document element; a null node when there is none. The entries are
// this node and every sibling after it, whatever their names.
QDomNode FirstNewsEntry(const QDomDocument& Doc);

// The character data (text and CDATA, of nested elements too) of the first
// child element Name of Entry; empty when there is no such element.
QString NewsEntryText(const QDomNode& Entry, const QString& Name);
