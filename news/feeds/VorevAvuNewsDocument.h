#pragma once
// Reading the RSS-shaped news documents: parse the bytes, find the entries,
// read an entry's values.

#include <QByteArray>
#include <QDomDocument>
#include <QString>

// What a news document may be: a few items of a few elements each need far
// less, and a document past these is refused before any DOM is built, so a
// hostile feed cannot freeze the window or exhaust memory.
inline constexpr qsizetype MaxNewsDocumentBytes = 4 * 1024 * 1024;
inline constexpr int MaxNewsDocumentDepth = 256;
inline constexpr qsizetype MaxNewsDocumentElements = 200000;

// Parses Data into Doc; raises ENewsFeedError naming What and URL with the
// parser's message and position when the text is not well-formed XML, and
// when it is larger, deeper or has more elements than the limits above.
void ParseNewsDocument(QDomDocument& Doc, const QByteArray& Data, const QString& What, const QString& URL);

// The first entry: the first child element "item" of the first child node
// of the document element; a null node when there is none. The entries are
// this node and every sibling after it, whatever their names.
QDomNode FirstNewsEntry(const QDomDocument& Doc);

// The character data (text and CDATA, of nested elements too) of the first
// child element Name of Entry; empty when there is no such element.
QString NewsEntryText(const QDomNode& Entry, const QString& Name);
