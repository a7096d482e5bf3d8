/*
 * Shows one blog post and fetches its pictures on demand. LoadDocument resets the state kept per
 * post and sets the sanitized HTML; laying that out asks PostResource for the pictures, which
 * answers from FImages or starts a fetch and gives nothing for now. ImageArrived then checks the
 * reply and either stores the picture and has the text laid out again, or puts its address in
 * FRefused. FPending holds the fetches under way, and FGeneration tells replies of the current
 * post from older ones.
 */
#include "VorevAvuPostBrowser.h"

#include "VorevAvuFeeds.h"

#include "classlib/Shell.h"

#include <QBuffer>
#include <QEvent>
#include <QGuiApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScrollBar>
#include <QTextDocument>

namespace {

// The post's document: every resource it needs goes through the browser's
// rules, with no fall-back to local files or data addresses.
class TPostDocument : public QTextDocument {
public:
    TPostDocument(TVorevAvuPostBrowser* Browser)
        : QTextDocument(Browser)
        , FBrowser(Browser)
    {
    }

protected:
    QVariant loadResource(int Type, const QUrl& Name) override { return FBrowser->PostResource(Type, Name); }

private:
    TVorevAvuPostBrowser* FBrowser;
};

} // namespace

bool OpenWebLink(const QString& Link)
{
    if (!IsWebLink(Link))
        return false;
    return ShellOpen(Link.trimmed());
}

TVorevAvuPostBrowser::TVorevAvuPostBrowser(QWidget* Parent)
    : QTextBrowser(Parent)
    , FNetwork(new QNetworkAccessManager(this))
{
    // Links never navigate inside the view: they go to the user's browser.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // The document comes before the two calls below, as both act on the document the view holds at
    // that moment.
    setDocument(new TPostDocument(this));
    UseDesktopFont();
    setUndoRedoEnabled(false);
    FNetwork->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    FNetwork->setTransferTimeout(ImageTimeoutMs);
    connect(this, &QTextBrowser::anchorClicked, this,
        [](const QUrl& Url) { OpenWebLink(Url.toString(QUrl::FullyEncoded)); });
}

TVorevAvuPostBrowser::~TVorevAvuPostBrowser()
{
    StopImages();
}

void TVorevAvuPostBrowser::UseDesktopFont()
{
    document()->setDefaultFont(QGuiApplication::font());
}

void TVorevAvuPostBrowser::changeEvent(QEvent* Event)
{
    // The text browser gives its document the view's font on these.
    QTextBrowser::changeEvent(Event);
    if (Event->type() == QEvent::FontChange || Event->type() == QEvent::ApplicationFontChange)
        UseDesktopFont();
}

void TVorevAvuPostBrowser::StopImages()
{
    // Replies that were already asked for belong to the previous post.
    ++FGeneration;
    // Disconnected first, because abort() raises finished at once, which would run ImageArrived
    // and change FPending in the middle of this loop.
    for (QNetworkReply* Reply : std::as_const(FPending)) {
        Reply->disconnect(this);
        Reply->abort();
        Reply->deleteLater();
    }
    FPending.clear();
}

void TVorevAvuPostBrowser::LoadDocument(const QString& Html)
{
    StopImages();
    FImages.clear();
    FRefused.clear();
    // The state must be reset before setHtml, which may already ask for pictures: a fetch counted
    // or refused for the old post would otherwise weigh on the new one.
    FRequested = 0;
    clear();
    setHtml(SanitizePostHtml(Html));
    verticalScrollBar()->setValue(0);
}

// Replaces the text browser's own lookup, which searches local files, so a request made through
// the view meets the same rules as one made by the document.
QVariant TVorevAvuPostBrowser::loadResource(int Type, const QUrl& Name)
{
    return PostResource(Type, Name);
}

QVariant TVorevAvuPostBrowser::PostResource(int Type, const QUrl& Name)
{
    if (Type != QTextDocument::ImageResource)
        return {}; // no style sheets or other documents from the post
    if (auto It = FImages.find(Name); It != FImages.end())
        return FitToWidth(*It);
    const QString Scheme = Name.scheme().toLower();
    if ((Scheme != QLatin1String("http") && Scheme != QLatin1String("https")) || Name.host().isEmpty()
        || FRefused.contains(Name))
        return {};
    FetchImage(Name);
    return {};
}

void TVorevAvuPostBrowser::FetchImage(const QUrl& Url)
{
    // Layout may ask for the same picture again while it is on its way; one fetch serves them all.
    if (FPending.contains(Url))
        return;
    // Counts fetches started, not pictures that arrived, so failures use up the budget too: with
    // 24 started, the next new address is refused until another post is loaded.
    if (FRequested >= MaxImagesPerPost) {
        FRefused.insert(Url);
        return;
    }
    ++FRequested;
    QNetworkRequest Request(Url);
    Request.setMaximumRedirectsAllowed(5);
    QNetworkReply* Reply = FNetwork->get(Request);
    FPending.insert(Url, Reply);
    const quint64 Generation = FGeneration;
    // A picture larger than the limit is dropped as soon as that shows.
    connect(Reply, &QNetworkReply::downloadProgress, this, [Reply](qint64 Received, qint64 Total) {
        // Total is -1 while the server gives no length, so the bytes received are checked as well.
        // The abort raises finished with an error, and ImageArrived refuses the address.
        if (Received > MaxImageBytes || Total > MaxImageBytes)
            Reply->abort();
    });
    connect(Reply, &QNetworkReply::finished, this,
        [this, Reply, Url, Generation] { ImageArrived(Reply, Url, Generation); });
}

void TVorevAvuPostBrowser::ImageArrived(QNetworkReply* Reply, const QUrl& Url, quint64 Generation)
{
    Reply->deleteLater();
    if (Generation != FGeneration)
        return;
    FPending.remove(Url);
    TPicture Picture;
    const QString FinalScheme = Reply->url().scheme().toLower();
    // A picture asked for over https never arrives over plain http (the
    // redirect policy refuses that too).
    const bool Downgraded = Url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && FinalScheme != QLatin1String("https");
    if (Reply->error() == QNetworkReply::NoError && !Downgraded
        && (FinalScheme == QLatin1String("http") || FinalScheme == QLatin1String("https"))) {
        // One byte past the limit is enough to tell a picture that is too large from one of
        // exactly the limit.
        const QByteArray Data = Reply->read(MaxImageBytes + 1);
        if (Data.size() <= MaxImageBytes) {
            QBuffer Buffer;
            Buffer.setData(Data);
            Buffer.open(QIODevice::ReadOnly);
            QImageReader Reader(&Buffer);
            // The size is asked for before any pixels are decoded, so a small file that declares
            // huge dimensions costs no memory. A format that cannot tell its size is refused.
            const QSize Size = Reader.size();
            if (Size.isValid() && Size.width() <= MaxImageSide && Size.height() <= MaxImageSide) {
                Picture.Natural = Size;
                Picture.Data = Data;
            }
        }
    }
    const QImage Shown = FitToWidth(Picture);
    const bool Loaded = !Shown.isNull();
    if (Loaded) {
        // Lay the post out again so the picture takes its place.
        document()->addResource(QTextDocument::ImageResource, Url, Shown);
        FImages.insert(Url, std::move(Picture));
        document()->markContentsDirty(0, document()->characterCount());
    } else {
        // Remembered so that the next layout does not fetch it again.
        FRefused.insert(Url);
    }
    if (OnImageDone)
        OnImageDone(Url, Loaded);
}

int TVorevAvuPostBrowser::Room() const
{
    return qMax(32, viewport()->width() - 24);
}

// Rounds Width up to a multiple of 256, but not past the picture's own width: 600 gives 768 for a
// picture 2000 wide, and 700 for one 700 wide.
int TVorevAvuPostBrowser::Step(int Width, int Natural)
{
    constexpr int Steps = 256;
    return qMin(Natural, (Width + Steps - 1) / Steps * Steps);
}

QImage TVorevAvuPostBrowser::FitToWidth(TPicture& Picture)
{
    const int Room = this->Room();
    const int Want = Step(Room, Picture.Natural.width());
    // With room for 600, a picture of 2000 x 1000 is decoded at 768 x 384 and scaled down below.
    // It is decoded again only when the room passes 768, and a narrower view reuses the larger
    // image.
    if (!Picture.Data.isEmpty() && (Picture.Image.isNull() || Picture.Image.width() < Want)) {
        // Decoded at the width it is shown at (formats that can decode
        // small do), not at its own.
        QBuffer Buffer;
        Buffer.setData(Picture.Data);
        Buffer.open(QIODevice::ReadOnly);
        QImageReader Reader(&Buffer);
        if (Want < Picture.Natural.width())
            Reader.setScaledSize(
                QSize(Want, qMax(1, int(qint64(Picture.Natural.height()) * Want / Picture.Natural.width()))));
        Picture.Image = Reader.read();
        if (Picture.Image.isNull() || Want >= Picture.Natural.width())
            Picture.Data.clear(); // whole, or not to be had
    }
    if (Picture.Image.width() <= Room)
        return Picture.Image;
    return Picture.Image.scaledToWidth(Room, Qt::SmoothTransformation);
}

void TVorevAvuPostBrowser::resizeEvent(QResizeEvent* Event)
{
    QTextBrowser::resizeEvent(Event);
    if (FImages.isEmpty())
        return;
    // The document answers from the pictures added to it before it asks for them, so each one is
    // replaced at the new width.
    for (auto It = FImages.begin(); It != FImages.end(); ++It)
        document()->addResource(QTextDocument::ImageResource, It.key(), FitToWidth(It.value()));
    document()->markContentsDirty(0, document()->characterCount());
}
