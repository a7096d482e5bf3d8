// HTTP GET of a news document with libcurl.

#include "VorevAvuHttp.h"

#include "VorevAvuFeeds.h"
#include "VorevAvuFeedsPrivate.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

// What the write callback collects. The callback lets no exception out into
// libcurl: a failure is kept here and the transfer is ended by returning a
// count other than the one given.
struct TBody {
    QByteArray Data;
    // Counts bytes already decoded by libcurl, and must not be negative, because AppendBody casts
    // the room left to an unsigned type.
    qsizetype Limit = 0;
    bool TooLarge = false;
    bool OutOfMemory = false;
};

size_t AppendBody(char* Data, size_t Size, size_t Count, void* User) noexcept
{
    auto* Body = static_cast<TBody*>(User);
    const size_t Bytes = Size * Count;
    // Comparing with the room left keeps Data from ever growing past Limit: with a limit of 100
    // and 90 bytes held, a chunk of 10 fits and one of 11 ends the transfer.
    if (Bytes > size_t(Body->Limit - Body->Data.size())) {
        Body->TooLarge = true;
        return 0;
    }
    try {
        Body->Data.append(Data, static_cast<qsizetype>(Bytes));
    } catch (...) {
        Body->OutOfMemory = true;
        return 0;
    }
    return Bytes;
}

// Lets unique_ptr free the handle on every way out, including the exceptions raised after a failed
// transfer.
struct TCurlCleanup {
    void operator()(CURL* Handle) const { curl_easy_cleanup(Handle); }
};

} // namespace

QByteArray NewsHttpGet(const QString& URL, const QString& What, const TNewsFetchLimits& Limits)
{
    // Global setup must run once before any handle is made; call_once also holds back threads that
    // arrive while it runs.
    static std::once_flag Init;
    std::call_once(Init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    std::unique_ptr<CURL, TCurlCleanup> Handle(curl_easy_init());
    if (!Handle)
        RaiseFeedError(What, URL, QStringLiteral("the HTTP client could not be started."));
    CURL* H = Handle.get();

    const QByteArray Address = URL.toUtf8();
    TBody Body;
    // A negative limit becomes 0, which refuses any body that is not empty.
    Body.Limit = std::max<qsizetype>(0, Limits.MaxBodyBytes);
    char ErrorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(H, CURLOPT_URL, Address.constData());
    // Feeds and their redirects stay on the web; no file:// or other schemes.
    curl_easy_setopt(H, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(H, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(H, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(H, CURLOPT_MAXREDIRS, Limits.MaxRedirects);
    curl_easy_setopt(H, CURLOPT_CONNECTTIMEOUT_MS, Limits.ConnectTimeoutMs);
    curl_easy_setopt(H, CURLOPT_TIMEOUT_MS, Limits.TotalTimeoutMs);
    curl_easy_setopt(H, CURLOPT_LOW_SPEED_LIMIT, Limits.LowSpeedBytes);
    curl_easy_setopt(H, CURLOPT_LOW_SPEED_TIME, Limits.LowSpeedTimeS);
    // Keeps libcurl from using signals for its timeouts, which matters when transfers run outside
    // the main thread.
    curl_easy_setopt(H, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(H, CURLOPT_ACCEPT_ENCODING, ""); // whatever this libcurl can decode
    curl_easy_setopt(H, CURLOPT_USERAGENT, "KelvoNews/1.0");
    curl_easy_setopt(H, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(H, CURLOPT_WRITEDATA, &Body);
    curl_easy_setopt(H, CURLOPT_ERRORBUFFER, ErrorText);

    const CURLcode Code = curl_easy_perform(H);
    // The callback's own flags come before Code: a refused chunk also makes the transfer fail with
    // a general write error, which would hide the real cause.
    if (Body.TooLarge)
        RaiseFeedError(What, URL, TooLargeCause(Body.Limit));
    if (Body.OutOfMemory)
        RaiseFeedError(What, URL, QStringLiteral("there is not enough memory for the document."));
    if (Code != CURLE_OK) {
        QString Cause = QString::fromUtf8(ErrorText).trimmed();
        // libcurl does not fill the buffer for every failure, so the general text for the code
        // stands in.
        if (Cause.isEmpty())
            Cause = QString::fromUtf8(curl_easy_strerror(Code));
        RaiseFeedError(What, URL, Cause + QLatin1Char('.'));
    }

    long Status = 0;
    curl_easy_getinfo(H, CURLINFO_RESPONSE_CODE, &Status);
    // An HTTP error still counts as a completed transfer, so 404 gets here with CURLE_OK. Followed
    // redirects report their final status; a 3xx left over, such as 304, is refused too.
    if (Status >= 300)
        RaiseFeedError(What, URL, QStringLiteral("the server answered with HTTP status %1.").arg(Status));
    return std::move(Body.Data);
}
