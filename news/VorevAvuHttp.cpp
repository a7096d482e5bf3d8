// HTTP GET of a news document with libcurl.

#include "VorevAvuHttp.h"

#include "VorevAvuFeeds.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

size_t AppendBody(char* Data, size_t Size, size_t Count, void* User)
{
    static_cast<QByteArray*>(User)->append(Data, static_cast<qsizetype>(Size * Count));
    return Size * Count;
}

struct TCurlCleanup {
    void operator()(CURL* Handle) const { curl_easy_cleanup(Handle); }
};

[[noreturn]] void Fail(const QString& What, const QString& URL, const QString& Cause)
{
    throw ENewsFeedError(QStringLiteral("Could not read %1 from %2: %3").arg(What, URL, Cause));
}

} // namespace

QByteArray NewsHttpGet(const QString& URL, const QString& What, const TNewsFetchLimits& Limits)
{
    static std::once_flag Init;
    std::call_once(Init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    std::unique_ptr<CURL, TCurlCleanup> Handle(curl_easy_init());
    if (!Handle)
        Fail(What, URL, QStringLiteral("the HTTP client could not be started."));
    CURL* H = Handle.get();

    const QByteArray Address = URL.toUtf8();
    QByteArray Body;
    char ErrorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(H, CURLOPT_URL, Address.constData());
    // Feeds and their redirects stay on the web; no file:// or other schemes.
    curl_easy_setopt(H, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(H, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(H, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(H, CURLOPT_MAXREDIRS, Limits.MaxRedirects);
    curl_easy_setopt(H, CURLOPT_CONNECTTIMEOUT_MS, Limits.ConnectTimeoutMs);
    curl_easy_setopt(H, CURLOPT_TIMEOUT_MS, Limits.TotalTimeoutMs);
    curl_easy_setopt(H, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(H, CURLOPT_ACCEPT_ENCODING, ""); // whatever this libcurl can decode
    curl_easy_setopt(H, CURLOPT_USERAGENT, "KelvoNews/1.0");
    curl_easy_setopt(H, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(H, CURLOPT_WRITEDATA, &Body);
    curl_easy_setopt(H, CURLOPT_ERRORBUFFER, ErrorText);

    const CURLcode Code = curl_easy_perform(H);
    if (Code != CURLE_OK) {
        QString Cause = QString::fromUtf8(ErrorText).trimmed();
        if (Cause.isEmpty())
            Cause = QString::fromUtf8(curl_easy_strerror(Code));
        Fail(What, URL, Cause + QLatin1Char('.'));
    }

    long Status = 0;
    curl_easy_getinfo(H, CURLINFO_RESPONSE_CODE, &Status);
    if (Status >= 300)
        Fail(What, URL, QStringLiteral("the server answered with HTTP status %1.").arg(Status));
    return Body;
}
