// HTTP GET of a news document with libcurl.

#include "VorevAvuHttp.h"

#include "VorevAvuFeeds.h"
#include "VorevAvuFeedsPrivate.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <dlfcn.h>

#include <QCoreApplication>
#include <algorithm>
#include <memory>
#include <mutex>

// Ties one transfer to its cancel object while it runs, so Cancel can wake
// the transfer's wait.
class TNewsCancelWatch {
public:
    TNewsCancelWatch(TNewsCancel* Cancel, CURLM* Multi)
        : FCancel(Cancel)
        , FMulti(Multi)
    {
        if (!FCancel)
            return;
        std::lock_guard Lock(FCancel->FLock);
        FCancel->FWaiting.push_back(FMulti);
    }
    ~TNewsCancelWatch()
    {
        if (!FCancel)
            return;
        std::lock_guard Lock(FCancel->FLock);
        std::erase(FCancel->FWaiting, static_cast<void*>(FMulti));
    }
    TNewsCancelWatch(const TNewsCancelWatch&) = delete;
    TNewsCancelWatch& operator=(const TNewsCancelWatch&) = delete;

private:
    TNewsCancel* FCancel;
    CURLM* FMulti;
};

void TNewsCancel::Cancel() noexcept
{
    FCancelled.store(true, std::memory_order_release);
    std::lock_guard Lock(FLock);
    for (void* Multi : FWaiting)
        curl_multi_wakeup(static_cast<CURLM*>(Multi));
}

namespace {

// The longest a transfer waits for network events before it looks at its
// cancel object again (Cancel also wakes it at once).
constexpr int PollSliceMs = 50;

// What the write callback collects. The callback lets no exception out into
// libcurl: a failure is kept here and the transfer is ended by returning a
// count other than the one given.
struct TBody {
    QByteArray Data;
    qsizetype Limit = 0;
    bool TooLarge = false;
    bool OutOfMemory = false;
};

size_t AppendBody(char* Data, size_t Size, size_t Count, void* User) noexcept
{
    auto* Body = static_cast<TBody*>(User);
    const size_t Bytes = Size * Count;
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

// Keeps the target of the last redirect the server answered with, so a
// refused one can be named.
size_t KeepLocation(char* Data, size_t Size, size_t Count, void* User) noexcept
{
    const size_t Bytes = Size * Count;
    try {
        const QByteArray Line = QByteArray(Data, qsizetype(Bytes)).trimmed();
        if (Line.size() > 9 && Line.left(9).compare("location:", Qt::CaseInsensitive) == 0)
            *static_cast<QByteArray*>(User) = Line.mid(9).trimmed();
    } catch (...) {
        // Only the message loses the address.
    }
    return Bytes;
}

// Non-zero ends the transfer (CURLE_ABORTED_BY_CALLBACK).
int WatchCancel(void* User, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept
{
    const auto* Cancel = static_cast<const TNewsCancel*>(User);
    return Cancel && Cancel->Cancelled() ? 1 : 0;
}

// The easy handle inside its multi handle, taken apart in the order
// libcurl needs.
class TTransfer {
public:
    TTransfer()
        : Easy(curl_easy_init())
        , Multi(curl_multi_init())
    {
    }
    ~TTransfer()
    {
        if (Multi && Added)
            curl_multi_remove_handle(Multi, Easy);
        if (Multi)
            curl_multi_cleanup(Multi);
        if (Easy)
            curl_easy_cleanup(Easy);
    }
    TTransfer(const TTransfer&) = delete;
    TTransfer& operator=(const TTransfer&) = delete;

    CURL* Easy;
    CURLM* Multi;
    bool Added = false;
};

void InitCurl()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // A cancelled read leaves a name lookup to finish on its own thread
    // instead of waiting for it (CURLOPT_QUICK_EXIT below). That thread runs
    // libcurl's code, so libcurl stays mapped even when the module that
    // loaded it is unloaded.
    Dl_info Info {};
    if (dladdr(reinterpret_cast<void*>(&curl_easy_init), &Info) && Info.dli_fname)
        dlopen(Info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

[[noreturn]] void RaiseCancelled(const QString& What, const QString& URL)
{
    throw ENewsReadCancelled(
        QCoreApplication::translate("VorevAvuHttp", "Could not read %1 from %2: the read was cancelled.")
            .arg(What, URL));
}

// Runs the transfer until it ends or Cancel is cancelled; true when it ran
// to its end, Code then being its result.
bool Perform(TTransfer& T, TNewsCancel* Cancel, CURLcode& Code)
{
    TNewsCancelWatch Watch(Cancel, T.Multi);
    for (;;) {
        if (Cancel && Cancel->Cancelled())
            return false;
        int Running = 0;
        CURLMcode M = curl_multi_perform(T.Multi, &Running);
        if (M != CURLM_OK) {
            Code = CURLE_OUT_OF_MEMORY;
            return true;
        }
        if (!Running) {
            int Left = 0;
            while (CURLMsg* Msg = curl_multi_info_read(T.Multi, &Left))
                if (Msg->msg == CURLMSG_DONE && Msg->easy_handle == T.Easy)
                    Code = Msg->data.result;
            return true;
        }
        M = curl_multi_poll(T.Multi, nullptr, 0, PollSliceMs, nullptr);
        if (M != CURLM_OK) {
            Code = CURLE_OUT_OF_MEMORY;
            return true;
        }
    }
}

} // namespace

QByteArray NewsHttpGet(
    const QString& URL, const QString& What, const TNewsFetchLimits& Limits, TNewsCancel* Cancel)
{
    static std::once_flag Init;
    std::call_once(Init, InitCurl);
    if (Cancel && Cancel->Cancelled())
        RaiseCancelled(What, URL);

    // What the handle points at is made before it, so it is still there
    // while the handle is taken apart.
    const QByteArray Address = URL.toUtf8();
    TBody Body;
    Body.Limit = std::max<qsizetype>(0, Limits.MaxBodyBytes);
    char ErrorText[CURL_ERROR_SIZE] = {};

    TTransfer T;
    if (!T.Easy || !T.Multi)
        RaiseFeedError(What, URL,
            QCoreApplication::translate("VorevAvuHttp", "the HTTP client could not be started."),
            TFeedFault::ffOther);
    CURL* H = T.Easy;

    curl_easy_setopt(H, CURLOPT_URL, Address.constData());
    // Feeds and their redirects stay on the web; no file:// or other schemes.
    curl_easy_setopt(H, CURLOPT_PROTOCOLS_STR, "http,https");
    // What was asked for privately stays private: from https only https.
    const bool Private = URL.trimmed().startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
    curl_easy_setopt(H, CURLOPT_REDIR_PROTOCOLS_STR, Private ? "https" : "http,https");
    QByteArray Location;
    curl_easy_setopt(H, CURLOPT_HEADERFUNCTION, KeepLocation);
    curl_easy_setopt(H, CURLOPT_HEADERDATA, &Location);
    const QByteArray CAFile = QFile::encodeName(Limits.CAFile);
    if (!CAFile.isEmpty())
        curl_easy_setopt(H, CURLOPT_CAINFO, CAFile.constData());
    curl_easy_setopt(H, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(H, CURLOPT_MAXREDIRS, Limits.MaxRedirects);
    curl_easy_setopt(H, CURLOPT_CONNECTTIMEOUT_MS, Limits.ConnectTimeoutMs);
    curl_easy_setopt(H, CURLOPT_TIMEOUT_MS, Limits.TotalTimeoutMs);
    curl_easy_setopt(H, CURLOPT_LOW_SPEED_LIMIT, Limits.LowSpeedBytes);
    curl_easy_setopt(H, CURLOPT_LOW_SPEED_TIME, Limits.LowSpeedTimeS);
    curl_easy_setopt(H, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
    // Taking the transfer apart never waits for a name lookup under way.
    curl_easy_setopt(H, CURLOPT_QUICK_EXIT, 1L);
#endif
    curl_easy_setopt(H, CURLOPT_ACCEPT_ENCODING, ""); // whatever this libcurl can decode
    curl_easy_setopt(H, CURLOPT_USERAGENT, "KelvoNews/1.0");
    curl_easy_setopt(H, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(H, CURLOPT_WRITEDATA, &Body);
    curl_easy_setopt(H, CURLOPT_ERRORBUFFER, ErrorText);
    // The callback ends a transfer that is busy receiving; the poll below
    // ends one that waits.
    curl_easy_setopt(H, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(H, CURLOPT_XFERINFOFUNCTION, WatchCancel);
    curl_easy_setopt(H, CURLOPT_XFERINFODATA, Cancel);

    if (curl_multi_add_handle(T.Multi, H) != CURLM_OK)
        RaiseFeedError(What, URL,
            QCoreApplication::translate("VorevAvuHttp", "the HTTP client could not be started."),
            TFeedFault::ffOther);
    T.Added = true;

    CURLcode Code = CURLE_OK;
    if (!Perform(T, Cancel, Code) || (Code == CURLE_ABORTED_BY_CALLBACK && Cancel && Cancel->Cancelled()))
        RaiseCancelled(What, URL);
    if (Body.TooLarge)
        RaiseFeedError(What, URL, TooLargeCause(Body.Limit));
    if (Body.OutOfMemory)
        RaiseFeedError(What, URL,
            QCoreApplication::translate("VorevAvuHttp", "there is not enough memory for the document."),
            TFeedFault::ffOther);
    if (Code == CURLE_UNSUPPORTED_PROTOCOL && Private) {
        char* Last = nullptr;
        curl_easy_getinfo(H, CURLINFO_EFFECTIVE_URL, &Last);
        const QUrl Next = QUrl(QString::fromUtf8(Last ? Last : Address.constData()))
                              .resolved(QUrl(QString::fromUtf8(Location)));
        const QString Target = Location.isEmpty()
            ? QCoreApplication::translate("VorevAvuHttp", "another address")
            : Next.toString();
        RaiseFeedError(What, URL,
            QCoreApplication::translate("VorevAvuHttp",
                "the server sent the request on to %1, which is not encrypted; an https address is "
                "never followed to plain http.")
                .arg(Target),
            TFeedFault::ffOther);
    }
    if (Code != CURLE_OK) {
        QString Cause = QString::fromUtf8(ErrorText).trimmed();
        if (Cause.isEmpty())
            Cause = QString::fromUtf8(curl_easy_strerror(Code));
        RaiseFeedError(What, URL, Cause + QLatin1Char('.'),
            Code == CURLE_OPERATION_TIMEDOUT ? TFeedFault::ffTimeout : TFeedFault::ffConnect);
    }

    long Status = 0;
    curl_easy_getinfo(H, CURLINFO_RESPONSE_CODE, &Status);
    if (Status >= 300)
        RaiseFeedError(What, URL,
            QCoreApplication::translate("VorevAvuHttp", "the server answered with HTTP status %1.")
                .arg(Status),
            TFeedFault::ffServer);
    return std::move(Body.Data);
}
