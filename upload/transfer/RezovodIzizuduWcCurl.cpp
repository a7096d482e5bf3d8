#include "RezovodIzizuduWcCurl.h"

#include <QCoreApplication>

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace {
void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
} // namespace

TWcFailure FailureOf(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return TWcFailure::wfNone;
    case CURLE_ABORTED_BY_CALLBACK:
        return TWcFailure::wfCancelled;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        return TWcFailure::wfTimedOut;
    case CURLE_LOGIN_DENIED:
        return TWcFailure::wfLoginRefused;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_HTTP2:
        return TWcFailure::wfConnectionLost;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return TWcFailure::wfNotTrusted;
    case CURLE_TOO_MANY_REDIRECTS:
        return TWcFailure::wfRedirectRefused;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return TWcFailure::wfUnknownHost;
    case CURLE_COULDNT_CONNECT:
        return TWcFailure::wfRefused;
    case CURLE_USE_SSL_FAILED:
        return TWcFailure::wfTlsUnavailable;
    case CURLE_SSL_CONNECT_ERROR:
        return TWcFailure::wfTlsFailed;
    default:
        return TWcFailure::wfOther;
    }
}

QString FailureText(TWcFailure failure, const QString& host)
{
    switch (failure) {
    case TWcFailure::wfTimedOut:
        return QCoreApplication::translate("TRezovodIzizuduWebCopy", "the server stopped answering");
    case TWcFailure::wfLoginRefused:
        return QCoreApplication::translate("TRezovodIzizuduWebCopy", "login refused");
    case TWcFailure::wfConnectionLost:
        return QCoreApplication::translate("TRezovodIzizuduWebCopy", "connection lost");
    case TWcFailure::wfNotTrusted:
        return QCoreApplication::translate("TRezovodIzizuduWebCopy", "the certificate of %1 is not trusted")
            .arg(host);
    case TWcFailure::wfRedirectRefused:
        return QCoreApplication::translate("TRezovodIzizuduWebCopy", "redirect refused");
    case TWcFailure::wfUnknownHost:
        return QCoreApplication::translate("TRezovodIzizuduWebCopy", "the server name %1 is not known")
            .arg(host);
    case TWcFailure::wfRefused:
        return QCoreApplication::translate("TRezovodIzizuduWebCopy", "the server refused the connection");
    case TWcFailure::wfTlsUnavailable:
        return QCoreApplication::translate("TRezovodIzizuduWebCopy", "the server does not offer TLS");
    case TWcFailure::wfTlsFailed:
        return QCoreApplication::translate("TRezovodIzizuduWebCopy", "the secure connection to %1 failed")
            .arg(host);
    case TWcFailure::wfTooLarge:
        return QCoreApplication::translate(
            "TRezovodIzizuduWebCopy", "the folder listing of %1 is larger than the limit for listings")
            .arg(host);
    case TWcFailure::wfTooLong:
        return QCoreApplication::translate(
            "TRezovodIzizuduWebCopy", "%1 took longer than the time limit for one step")
            .arg(host);
    case TWcFailure::wfTlsRequired:
        return QCoreApplication::translate("TRezovodIzizuduWebCopy",
            "the server takes logins only over TLS, which \"Use TLS\" set to never turns off");
    case TWcFailure::wfNone:
    case TWcFailure::wfCancelled:
    case TWcFailure::wfOther:
        break;
    }
    return {};
}

QString FailureSuffix(TWcFailure failure, const QString& host)
{
    const QString text = FailureText(failure, host);
    return text.isEmpty() ? QString() : QStringLiteral(" (") + text + QLatin1Char(')');
}

namespace {
// Closings of kept connections still under way aside (see the session's
// destructor). As the process ends it gives them a moment more, so that a
// server that answers gets its goodbye and libcurl frees what it holds
// before the process is gone; a server that does not answer costs at most
// that moment. Never destroyed: a closing may end after the wait.
struct TPendingClosings {
    std::mutex Lock;
    std::condition_variable Done;
    int Count = 0;
};
TPendingClosings& PendingClosings()
{
    static auto* pending = new TPendingClosings;
    return *pending;
}
struct TClosingsWaitAtExit {
    ~TClosingsWaitAtExit()
    {
        TPendingClosings& p = PendingClosings();
        std::unique_lock<std::mutex> lock(p.Lock);
        p.Done.wait_for(lock, std::chrono::seconds(2), [&p] { return p.Count == 0; });
    }
};
} // namespace

TWcCurlSession::TWcCurlSession()
{
    // Made before the first closing can start, so it is undone after it.
    static TClosingsWaitAtExit waitAtExit;

    globalInit();
    FEasy = curl_easy_init();
    FMulti = curl_multi_init();
    Reset();
}

TWcCurlSession::~TWcCurlSession()
{
    curl_easy_cleanup(FEasy);
    {
        std::lock_guard<std::mutex> lock(FSockets->Lock);
        FSockets->CloseAtOnce = true;
    }
    FSockets->CloseDrained(true);
    // Closing the kept connection says goodbye to the server (FTP QUIT) and
    // waits for its answer, up to libcurl's own two minutes. A server that
    // answers gets its goodbye before this returns; one that does not
    // costs the window no more than a moment: the rest happens aside.
    auto finished = std::make_shared<std::promise<void>>();
    std::future<void> done = finished->get_future();
    TPendingClosings& pending = PendingClosings();
    {
        std::lock_guard<std::mutex> lock(pending.Lock);
        ++pending.Count;
    }
    std::thread([multi = FMulti, sockets = FSockets, finished, &pending] {
        curl_multi_cleanup(multi);
        finished->set_value();
        std::lock_guard<std::mutex> lock(pending.Lock);
        --pending.Count;
        pending.Done.notify_all();
    }).detach();
    done.wait_for(std::chrono::milliseconds(500));
}

void TWcCurlSession::Reset()
{
    curl_easy_reset(FEasy);
    FErrorBuf[0] = 0;
    curl_easy_setopt(FEasy, CURLOPT_ERRORBUFFER, FErrorBuf);
    curl_easy_setopt(FEasy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(FEasy, CURLOPT_HEADERFUNCTION, &TWcCurlSession::headerCallback);
    curl_easy_setopt(FEasy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(FEasy, CURLOPT_SOCKOPTFUNCTION, &TWcCurlSession::socketOpened);
    curl_easy_setopt(FEasy, CURLOPT_SOCKOPTDATA, FSockets.get());
    curl_easy_setopt(FEasy, CURLOPT_CLOSESOCKETFUNCTION, &TWcCurlSession::socketClosed);
    curl_easy_setopt(FEasy, CURLOPT_CLOSESOCKETDATA, FSockets.get());
    curl_easy_setopt(FEasy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(FEasy, CURLOPT_XFERINFOFUNCTION, &TWcCurlSession::progressCallback);
    curl_easy_setopt(FEasy, CURLOPT_XFERINFODATA, this);
    // libcurl's own bounds on connecting; the watch in Perform covers the
    // rest. (libcurl's server-response time-out is not used: it counts from
    // the command, so it would end a long transfer that is going well.)
    const long timeoutMs = std::max(1, FLimits.TimeoutMs);
    curl_easy_setopt(FEasy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(FEasy, CURLOPT_ACCEPTTIMEOUT_MS, timeoutMs);
}

size_t TWcCurlSession::headerCallback(char* data, size_t size, size_t n, void* self)
{
    auto* s = static_cast<TWcCurlSession*>(self);
    QByteArray line(data, qsizetype(size * n));
    s->FHeaderBytes += int64_t(size * n);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    s->FHeaderLines.append(QString::fromUtf8(line));
    return size * n;
}

int TWcCurlSession::progressCallback(void* self, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow)
{
    auto* s = static_cast<TWcCurlSession*>(self);
    s->FDownloaded = int64_t(dlnow);
    s->FUploaded = int64_t(ulnow);
    // libcurl calls this also from inside the waits it does not return
    // from (an FTP server's final reply), so an abort lands there too.
    return s->FAbort ? 1 : 0;
}

int TWcCurlSession::socketOpened(void* sockets, curl_socket_t fd, curlsocktype)
{
    auto* s = static_cast<TSockets*>(sockets);
    std::lock_guard<std::mutex> lock(s->Lock);
    s->Fds.push_back(fd);
    return CURL_SOCKOPT_OK;
}

namespace {
int sendQueue(curl_socket_t fd)
{
    int queued = 0;
    return ::ioctl(fd, SIOCOUTQ, &queued) == 0 ? std::max(0, queued) : 0;
}
} // namespace

int TWcCurlSession::socketClosed(void* sockets, curl_socket_t fd)
{
    auto* s = static_cast<TSockets*>(sockets);
    std::lock_guard<std::mutex> lock(s->Lock);
    s->Fds.erase(std::remove(s->Fds.begin(), s->Fds.end(), fd), s->Fds.end());
    // A socket closed with data still queued (the end of an upload) goes on
    // sending in the background while libcurl waits for the server's reply;
    // that is progress the watch must see. Its end of data is signalled at
    // once, the descriptor kept until the queue is empty.
    if (!s->CloseAtOnce && sendQueue(fd) > 0 && ::shutdown(fd, SHUT_WR) == 0) {
        s->Lingering.push_back(fd);
        return 0;
    }
    return ::close(fd);
}

void TWcCurlSession::TSockets::CloseDrained(bool all)
{
    std::lock_guard<std::mutex> lock(Lock);
    auto drained = [all](curl_socket_t fd) {
        if (!all && sendQueue(fd) > 0)
            return false;
        ::close(fd);
        return true;
    };
    Lingering.erase(std::remove_if(Lingering.begin(), Lingering.end(), drained), Lingering.end());
}

void TWcCurlSession::abortNow()
{
    FAbort = true;
    // libcurl may sit in a wait of its own (an FTP server's final reply)
    // that looks at the abort only once a second; a connection that is
    // being given up anyway is cut at once, which ends that wait.
    {
        std::lock_guard<std::mutex> lock(FSockets->Lock);
        for (const curl_socket_t fd : FSockets->Fds)
            ::shutdown(fd, SHUT_RDWR);
        for (const curl_socket_t fd : FSockets->Lingering)
            ::shutdown(fd, SHUT_RDWR);
    }
    curl_multi_wakeup(FMulti);
}

int64_t TWcCurlSession::queued() const
{
    int64_t waiting = 0;
    std::lock_guard<std::mutex> lock(FSockets->Lock);
    for (const curl_socket_t fd : FSockets->Fds)
        waiting += sendQueue(fd);
    for (const curl_socket_t fd : FSockets->Lingering)
        waiting += sendQueue(fd);
    return waiting;
}

int64_t TWcCurlSession::moved() const
{
    return FHeaderBytes + FDownloaded + FUploaded - queued();
}

int64_t TWcCurlSession::UploadAcknowledged() const
{
    return std::max<int64_t>(0, FUploaded - queued());
}

void TWcCurlSession::Release()
{
    FReleased = true;
}

CURLcode TWcCurlSession::Perform(const StepFn& step)
{
    if (FBusy)
        return CURLE_RECURSIVE_API_CALL;
    FBusy = true;
    FHeaderLines.clear();
    FErrorBuf[0] = 0;
    FHoldWanted = false;
    FHeld = false;
    FReleased = false;
    FAbort = false;
    FHeaderBytes = 0;
    FDownloaded = 0;
    FUploaded = 0;
    FLastFailure = TWcFailure::wfNone;
    if (curl_multi_add_handle(FMulti, FEasy) != CURLM_OK) {
        FBusy = false;
        FLastFailure = TWcFailure::wfOther;
        return CURLE_FAILED_INIT;
    }

    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    CURLcode result = CURLE_OK;

    // libcurl's own loop. Some of its steps block (an FTP server's final
    // reply, for one); here they cost no window responsiveness.
    std::thread worker([&] {
        for (;;) {
            int running = 0;
            if (curl_multi_perform(FMulti, &running) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            if (running == 0 || FAbort)
                break;
            if (FHoldWanted) {
                {
                    // The caller decides at once, not at its next tick.
                    std::lock_guard<std::mutex> lock(mutex);
                    FHeld = true;
                    wake.notify_all();
                }
                while (!FReleased && !FAbort)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                FHeld = false;
                FHoldWanted = false;
                FReleased = false;
                if (FAbort)
                    break;
                curl_easy_pause(FEasy, CURLPAUSE_CONT);
                continue;
            }
            curl_multi_poll(FMulti, nullptr, 0, kMaxStepMs, nullptr);
        }
        if (FAbort) {
            result = CURLE_ABORTED_BY_CALLBACK;
        } else if (result == CURLE_OK) {
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(FMulti, &queued))
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == FEasy)
                    result = msg->data.result;
        }
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        wake.notify_all();
    });

    using Clock = std::chrono::steady_clock;
    const auto timeout = std::chrono::milliseconds(std::max(1, FLimits.TimeoutMs));
    const int64_t windowMinimum = FLimits.LowSpeedBytesPerSec * std::max(1, FLimits.TimeoutMs) / 1000;
    auto lastActivity = Clock::now();
    const auto started = lastActivity;
    const auto stepLimit = std::chrono::milliseconds(FLimits.StepLimitMs);
    bool tooLong = false;
    auto windowStart = lastActivity;
    int64_t lastMoved = 0;
    int64_t windowMoved = 0;
    bool timedOut = false;
    bool cancelled = false;
    // The hold the step function has already been called for.
    bool holdSeen = false;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait_for(
                lock, std::chrono::milliseconds(kMaxStepMs), [&] { return done || (FHeld && !holdSeen); });
            if (done)
                break;
            holdSeen = FHeld;
        }
        const auto before = Clock::now();
        const bool goOn = !step || step();
        const auto now = Clock::now();
        if (FAbort)
            continue; // waiting for libcurl to let go; events keep flowing
        if (!goOn) {
            cancelled = true;
            abortNow();
            continue;
        }
        // Time the caller spent deciding (a question to the user) is not
        // the server's silence.
        if (now - before > std::chrono::milliseconds(100)) {
            lastActivity = windowStart = now;
            windowMoved = lastMoved = moved();
            continue;
        }
        const int64_t total = moved();
        if (total != lastMoved) {
            lastMoved = total;
            lastActivity = now;
        }
        bool slow = false;
        if (now - windowStart >= timeout) {
            slow = total - windowMoved < windowMinimum;
            windowStart = now;
            windowMoved = total;
        }
        if (now - lastActivity >= timeout || slow) {
            timedOut = true;
            abortNow();
        } else if (FLimits.StepLimitMs > 0 && now - started >= stepLimit) {
            tooLong = true;
            abortNow();
        }
    }
    worker.join();
    curl_multi_remove_handle(FMulti, FEasy);
    FSockets->CloseDrained(FAbort);
    FBusy = false;
    if (timedOut || tooLong)
        result = CURLE_OPERATION_TIMEDOUT;
    else if (cancelled)
        result = CURLE_ABORTED_BY_CALLBACK;
    FLastFailure = tooLong ? TWcFailure::wfTooLong : FailureOf(result);
    return result;
}
long TWcCurlSession::ResponseCode() const
{
    long code = 0;
    curl_easy_getinfo(FEasy, CURLINFO_RESPONSE_CODE, &code);
    return code;
}
