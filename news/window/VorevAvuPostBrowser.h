#pragma once
// The view of a blog post: the post's HTML in a text browser, which runs no
// scripts. Links open in the user's browser, and only http and https ones;
// pictures come only over http or https, fetched in the background with a
// size limit, and are left out otherwise.

#include "VorevAvuPostHtml.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QTextBrowser>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Opens a link from a feed in the user's browser when it is an http or
// https address; anything else is refused without a word. True when it was
// handed on.
bool OpenWebLink(const QString& Link);

class TVorevAvuPostBrowser : public QTextBrowser {
    Q_OBJECT
public:
    // Limits of the pictures of one post.
    static constexpr qint64 MaxImageBytes = 2 * 1024 * 1024;
    static constexpr int MaxImageSide = 4096;
    static constexpr int MaxImagesPerPost = 24;
    static constexpr int ImageTimeoutMs = 15000;

    explicit TVorevAvuPostBrowser(QWidget* Parent = nullptr);
    ~TVorevAvuPostBrowser() override;

    // Shows Html as a new document (the previous one and its pending
    // pictures are dropped).
    void LoadDocument(const QString& Html);
    // Ends the fetches of the post's pictures under way, at once; the
    // pictures not yet here stay left out. Run when the post goes away.
    void StopImages();
    // Pictures still being fetched.
    int PendingImages() const { return int(FPending.size()); }
    // Raised when a picture of the post arrived (or failed).
    std::function<void(const QUrl& Url, bool Loaded)> OnImageDone;
    // A resource the post asks for: fetched pictures only.
    QVariant PostResource(int Type, const QUrl& Name);

protected:
    QVariant loadResource(int Type, const QUrl& Name) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    // A post reads in the desktop's own font, as in a web browser, not in
    // the window's small one, whatever font the view inherits.
    void UseDesktopFont();
    void FetchImage(const QUrl& Url);
    void ImageArrived(QNetworkReply* Reply, const QUrl& Url, quint64 Generation);
    // A fetched picture: decoded no wider than the view needs (in steps,
    // so a growing view decodes again only now and then); its bytes are kept
    // while it is decoded smaller than it is.
    struct TPicture {
        QByteArray Data;
        QSize Natural;
        QImage Image;
    };
    static int Step(int Width, int Natural);
    int Room() const;
    QImage FitToWidth(TPicture& Picture);

    QNetworkAccessManager* FNetwork = nullptr;
    QHash<QUrl, TPicture> FImages; // fetched pictures of the current post
    QSet<QUrl> FRefused;
    QHash<QUrl, QNetworkReply*> FPending;
    quint64 FGeneration = 0;
    int FRequested = 0;
};
