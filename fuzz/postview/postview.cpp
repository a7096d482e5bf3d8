// Any bytes as the HTML of a blog post (UTF-8): taken within the post
// view's limits, then shown in the post view and laid out and painted at the
// window's size. Every post, whatever its shape, is shown within a time
// budget, and asks for pictures only over http or https, within the post's
// limit.

#include "FuzzApplication.h"
#include "VorevAvuPostBrowser.h"
#include "VorevAvuPostHtml.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QImage>
#include <QNetworkProxy>
#include <QSet>
#include <QStringList>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A post laid out and painted in more than this is a finding. The budget of
// the window is far smaller; this one leaves room for the sanitizers.
constexpr qint64 kBudgetMs = 1000;

void fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "%s: %.400s\n", what, detail.toUtf8().constData());
    std::abort();
}

// The sanitised HTML as an HTML parser reads it: every element it keeps is
// closed, and elements nest no deeper than the limits, counted the way the
// layout pays for them (tables in tables, indented blocks in indented
// blocks). Nothing dropped is left in.
void CheckSanitized(const QString& Clean)
{
    static const QSet<QString> Void = { "area", "basefont", "br", "col", "hr", "img", "input", "keygen",
        "param", "source", "track", "wbr" };
    static const QSet<QString> Indenting = { "ul", "ol", "menu", "dir", "dl", "dd", "blockquote" };
    static const QSet<QString> Dropped = { "script", "style", "iframe", "object", "embed", "applet", "frame",
        "frameset", "svg", "math", "template", "link", "meta", "base" };
    QStringList Open;
    int Tables = 0, Indents = 0;
    const qsizetype N = Clean.size();
    for (qsizetype I = Clean.indexOf(u'<'); I >= 0 && I < N; I = Clean.indexOf(u'<', I + 1)) {
        const bool Closing = I + 1 < N && Clean[I + 1] == u'/';
        qsizetype J = I + (Closing ? 2 : 1);
        const qsizetype Start = J;
        while (J < N
            && (Clean[J].isLetterOrNumber() || Clean[J] == u'-' || Clean[J] == u':' || Clean[J] == u'_'
                || Clean[J] == u'.'))
            ++J;
        const QString Name = Clean.mid(Start, J - Start).toLower();
        if (Name.isEmpty())
            fail("a < that starts no tag", Clean);
        // The tag's end, past quoted values.
        QChar Quote;
        for (; J < N && (Quote.isNull() ? Clean[J] != u'>' : true); ++J) {
            if (Quote.isNull() && (Clean[J] == u'"' || Clean[J] == u'\''))
                Quote = Clean[J];
            else if (!Quote.isNull() && Clean[J] == Quote)
                Quote = QChar();
        }
        if (J >= N)
            fail("a tag without its end", Clean);
        I = J;
        if (Dropped.contains(Name))
            fail("an element that is left out", Name);
        if (Void.contains(Name))
            continue;
        if (Closing) {
            if (Open.isEmpty() || Open.last() != Name)
                fail("an end tag that closes no open element", Name);
            Open.removeLast();
            Tables -= Name == QLatin1String("table");
            Indents -= Indenting.contains(Name);
            continue;
        }
        Open.append(Name);
        Tables += Name == QLatin1String("table");
        Indents += Indenting.contains(Name);
        if (Open.size() > PostHtmlLimits::MaxDepth || Tables > PostHtmlLimits::MaxTableDepth
            || Indents > PostHtmlLimits::MaxIndentDepth)
            fail("elements nested deeper than the limits", Open.join(u'>'));
    }
    if (!Open.isEmpty())
        fail("elements left open", Open.join(u'>'));
}

class TWatchedBrowser : public TVorevAvuPostBrowser {
public:
    int Asked = 0;

protected:
    QVariant loadResource(int Type, const QUrl& Name) override
    {
        if (Type == QTextDocument::ImageResource) {
            ++Asked;
            const QString scheme = Name.scheme().toLower();
            const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
            const int before = PendingImages();
            const QVariant got = TVorevAvuPostBrowser::loadResource(Type, Name);
            if (!web && PendingImages() != before) {
                std::fprintf(stderr, "a picture fetched from %s\n", Name.toString().toUtf8().constData());
                std::abort();
            }
            return got;
        }
        return TVorevAvuPostBrowser::loadResource(Type, Name);
    }
};

// Made once, like the application: see FuzzApplication.
TWatchedBrowser& Browser()
{
    static TWatchedBrowser* browser = [] {
        FuzzApplication();
        // Picture requests go nowhere: the events that would send them are
        // never run, and a proxy on a closed loopback port stands behind.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", 9));
        auto* b = new TWatchedBrowser();
        b->resize(400, 300);
        return b;
    }();
    return *browser;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TWatchedBrowser& B = Browser();
    static QImage Canvas(400, 300, QImage::Format_ARGB32_Premultiplied);
    const QString Html = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));

    CheckSanitized(SanitizePostHtml(Html));

    QElapsedTimer Clock;
    Clock.start();
    B.LoadDocument(Html);
    const QSizeF Laid = B.document()->documentLayout()->documentSize();
    B.viewport()->render(&Canvas);
    const qint64 Took = Clock.elapsed();
    if (Took > kBudgetMs) {
        std::fprintf(
            stderr, "a post of %zu bytes took %lld ms to show\n", Size, static_cast<long long>(Took));
        std::abort();
    }
    if (!(Laid.width() >= 0 && Laid.height() >= 0))
        std::abort();
    if (B.PendingImages() > TVorevAvuPostBrowser::MaxImagesPerPost) {
        std::fprintf(stderr, "%d pictures asked for at once\n", B.PendingImages());
        std::abort();
    }
    return 0;
}
