// Parsing the news documents and walking their entries.

#include "VorevAvuNewsDocument.h"

#include "VorevAvuFeeds.h"

void ParseNewsDocument(QDomDocument& Doc, const QByteArray& Data, const QString& What, const QString& URL)
{
    QString Error;
    int Line = 0;
    int Column = 0;
    if (!Doc.setContent(Data, false, &Error, &Line, &Column)) {
        Doc.clear();
        throw ENewsFeedError(QStringLiteral("Could not read %1 from %2: the document is not "
                                            "well-formed XML (line %3, column %4: %5).")
                                 .arg(What, URL)
                                 .arg(Line)
                                 .arg(Column)
                                 .arg(Error));
    }
}

QDomNode FirstNewsEntry(const QDomDocument& Doc)
{
    const QDomElement Root = Doc.documentElement();
    if (Root.isNull())
        return {};
    return Root.firstChild().firstChildElement(QStringLiteral("item"));
}

QString NewsEntryText(const QDomNode& Entry, const QString& Name)
{
    // text() gathers text and CDATA of the element and everything nested in it.
    return Entry.firstChildElement(Name).text();
}
