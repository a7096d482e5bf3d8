// News documents of any bytes: parsed and walked the way the feed reads do,
// with every value passed through what the reads make of it.
#include "VorevAvuFeeds.h"
#include "VorevAvuNewsDocument.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static const char* const Names[]
        = { "title", "link", "description", "api", "version", "pubDate", "id", "author", "updateType" };
    QDomDocument Doc;
    try {
        ParseNewsDocument(Doc, QByteArray(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size)),
            QStringLiteral("the fuzz input"), QStringLiteral("memory:"));
    } catch (const ENewsFeedError&) {
        return 0;
    }
    for (QDomNode Node = FirstNewsEntry(Doc); !Node.isNull(); Node = Node.nextSibling()) {
        for (const char* Name : Names) {
            const QString Text = NewsEntryText(Node, QString::fromLatin1(Name));
            try {
                RSSDateToDateTime(Text);
            } catch (const EConvertError&) {
            }
            ConvertURLTweetDescription(Text);
            IsWebLink(Text);
            TranslateSupported(Text);
            VersionRowCaption(Text);
            VersionRowPicture(Text);
        }
    }
    return 0;
}
