// Any bytes as the HTML of a blog post (UTF-8), shown in the post view and
// laid out and painted at the window's size. Every post, whatever its
// shape, is shown within a time budget, and asks for pictures only over
// http or https, within the post's limit.

#include "FuzzApplication.h"
#include "VorevAvuPostBrowser.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QImage>
#include <QNetworkProxy>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A post laid out and painted in more than this is a finding. The budget of
// the window is far smaller; this one leaves room for the sanitizers.
constexpr qint64 kBudgetMs = 1000;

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
