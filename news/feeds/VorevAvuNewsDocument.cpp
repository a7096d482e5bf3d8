// Parsing the news documents and walking their entries.

#include "VorevAvuNewsDocument.h"

#include "VorevAvuFeeds.h"
#include "VorevAvuFeedsPrivate.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

// All three values go in through one arg call, which fills the markers in a single pass. A percent
// escape in the URL, such as %20, is therefore not taken for a marker by a later replacement.
ENewsFeedError::ENewsFeedError(
    const QString& What, const QString& URL, const QString& Cause, TFeedFault Fault)
    : Exception(QCoreApplication::translate("VorevAvuNewsDocument", "Could not read %1 from %2: %3")
                    .arg(What, URL, Cause))
    , What(What)
    , URL(URL)
    , Cause(Cause)
    , Fault(Fault)
{
}

// Builds the message from What and Fault alone. URL and Cause stay out of it and remain available
// in the fields and in the full message.
QString ENewsFeedError::PlainWords() const
{
    // With no What there is nothing to put into the sentence, so the full message stands in.
    if (What.isEmpty())
        return Message();
    const QString Head = QCoreApplication::translate("VorevAvuNewsDocument", "Could not read %1: ").arg(What);
    switch (Fault) {
    case TFeedFault::ffConnect:
        return Head
            + QCoreApplication::translate("VorevAvuNewsDocument",
                "the news server could not be reached. Check the internet connection, "
                "then click Refresh to try again.");
    case TFeedFault::ffTimeout:
        return Head
            + QCoreApplication::translate("VorevAvuNewsDocument",
                "the news server did not answer in time. Click Refresh to try again "
                "later.");
    case TFeedFault::ffServer:
        return Head
            + QCoreApplication::translate("VorevAvuNewsDocument",
                "the news server could not give it just now. Click Refresh to try again "
                "later.");
    case TFeedFault::ffDocument:
        return Head
            + QCoreApplication::translate("VorevAvuNewsDocument",
                "the server sent something that is not a news feed this window can "
                "show. Click Refresh to try again later.");
    // Leaves the switch for the general ending below, so every path returns a text.
    case TFeedFault::ffOther:
        break;
    }
    return Head
        + QCoreApplication::translate(
            "VorevAvuNewsDocument", "an error occurred. Click Refresh to try again.");
}

// Throwing is the only way out, so callers such as CheckShape need no return after the call.
void RaiseFeedError(const QString& What, const QString& URL, const QString& Cause, TFeedFault Fault)
{
    throw ENewsFeedError(What, URL, Cause, Fault);
}

QString TooLargeCause(qsizetype Limit)
{
    constexpr qsizetype MiB = 1024 * 1024;
    // Whole mebibytes are given as such: 4194304 becomes "4 MiB", while 1500000 stays in bytes. A
    // limit of 0 divides evenly too, so the first test sends it to the bytes wording.
    if (Limit > 0 && Limit % MiB == 0)
        return QCoreApplication::translate("VorevAvuNewsDocument", "the document is larger than %1 MiB.")
            .arg(Limit / MiB);
    return QCoreApplication::translate("VorevAvuNewsDocument", "the document is larger than %1 bytes.")
        .arg(Limit);
}

namespace {

// One streaming pass that only counts: it stops at the first element past
// the limits, long before a DOM of such a document would be built. Errors
// of form are left to the DOM parser, which reports them with a position.
void CheckShape(const QByteArray& Data, const QString& What, const QString& URL)
{
    // The size is known without reading anything, so this comes before the reader starts.
    if (Data.size() > MaxNewsDocumentBytes)
        RaiseFeedError(What, URL, TooLargeCause(MaxNewsDocumentBytes));
    QXmlStreamReader Reader(Data);
    int Depth = 0;
    qsizetype Elements = 0;
    // atEnd also turns true after a parse error, so malformed text simply ends the loop here and
    // ParseNewsDocument reports it from setContent.
    while (!Reader.atEnd()) {
        switch (Reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // The document element counts as level 1, so 256 levels pass and the 257th raises. An
            // empty element such as <a/> yields a start and an end, which keeps the count
            // balanced.
            if (++Depth > MaxNewsDocumentDepth)
                RaiseFeedError(What, URL,
                    QCoreApplication::translate(
                        "VorevAvuNewsDocument", "the document is nested more than %1 levels deep (line %2).")
                        .arg(MaxNewsDocumentDepth)
                        .arg(Reader.lineNumber()));
            // Unlike Depth this never goes down: it is the total for the document, not the number
            // of open elements.
            if (++Elements > MaxNewsDocumentElements)
                RaiseFeedError(What, URL,
                    QCoreApplication::translate(
                        "VorevAvuNewsDocument", "the document has more than %1 elements.")
                        .arg(MaxNewsDocumentElements));
            break;
        case QXmlStreamReader::EndElement:
            --Depth;
            break;
        default:
            break;
        }
    }
}

} // namespace

void ParseNewsDocument(QDomDocument& Doc, const QByteArray& Data, const QString& What, const QString& URL)
{
    // Cleared before the checks, so a document refused by CheckShape leaves Doc empty instead of
    // holding its earlier content.
    Doc.clear();
    CheckShape(Data, What, URL);
    QString Error;
    int Line = 0;
    int Column = 0;
    // The false turns namespace processing off: element names stay as written, prefix included,
    // and NewsEntryText must be given them in that form.
    if (!Doc.setContent(Data, false, &Error, &Line, &Column)) {
        Doc.clear();
        RaiseFeedError(What, URL,
            QCoreApplication::translate(
                "VorevAvuNewsDocument", "the document is not well-formed XML (line %1, column %2: %3).")
                .arg(Line)
                .arg(Column)
                .arg(Error));
    }
}

QDomNode FirstNewsEntry(const QDomDocument& Doc)
{
    const QDomElement Root = Doc.documentElement();
    // Doc has no document element after a failed parse or before the first one.
    if (Root.isNull())
        return {};
    // For <rss><channel><title/><item/></channel></rss> this steps to channel, then past title to
    // the item. A root without children gives a null node, on which the second call is null again.
    return Root.firstChild().firstChildElement(QStringLiteral("item"));
}

// A null Entry or an absent element gives a null element, whose text is empty, so callers need no
// check of their own.
QString NewsEntryText(const QDomNode& Entry, const QString& Name)
{
    // text() gathers text and CDATA of the element and everything nested in it.
    return Entry.firstChildElement(Name).text();
}
