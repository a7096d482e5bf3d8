#pragma once
// One libcurl easy handle with its own multi handle (which holds the
// connection cache: a session that is kept keeps its connection).
//
// Perform drives libcurl on a helper thread and keeps the calling (GUI)
// thread free: it calls the caller's step function at least every
// kMaxStepMs, where the caller updates its dialog and processes window
// events. libcurl is never entered from the GUI thread while a transfer
// runs, and its callbacks never see a window event. Data callbacks only
// move bytes; a callback that needs the caller to decide something holds
// the transfer (Hold), and the caller looks at the handle and releases it
// from its step function.
//
// Every Perform is bounded: it ends when nothing moved on any of its
// connections for the time-out, or when less than the low-speed limit moved
// over a whole time-out window (a server that trickles). Either ends it with
// CURLE_OPERATION_TIMEDOUT.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct TWcLimits {
    // No progress for this long ends a step.
    int TimeoutMs = 30000;
    // Less than this many bytes per second over a whole time-out ends a step.
    int64_t LowSpeedBytesPerSec = 1024;
    // A step that runs this long in all ends (0: no such limit), however
    // steadily data comes: a slow but endless sender cannot stretch it.
    int StepLimitMs = 0;
    // Bounds of one folder listing: its size, the names it holds, and the
    // time it may take (its StepLimitMs).
    int64_t ListingMaxBytes = int64_t(64) << 20;
    int64_t ListingMaxNames = 1000000;
    int ListingLimitMs = 120000;
};

// Why a network step failed, in the words the error texts use.
enum class TWcFailure : uint8_t {
    wfNone,
    wfCancelled,
    wfTimedOut,
    wfLoginRefused,
    wfConnectionLost,
    wfNotTrusted,
    wfRedirectRefused,
    wfUnknownHost,
    wfRefused,
    wfTlsUnavailable,
    wfTlsFailed,
    // The server takes logins only over TLS, and the settings turn it off.
    wfTlsRequired,
    wfOther,
    wfTooLarge, // a listing beyond its size bounds
    wfTooLong // a step beyond its overall time limit
};

TWcFailure FailureOf(CURLcode code);
// The reason as shown to the user ("the server stopped answering"); empty
// for wfNone, wfCancelled and wfOther.
QString FailureText(TWcFailure failure, const QString& host);
// " (reason)" to follow an error text, or nothing when there is no reason.
QString FailureSuffix(TWcFailure failure, const QString& host);

class TWcCurlSession {
public:
    // Called on the calling thread between libcurl steps; returning false
    // aborts the transfer (CURLE_ABORTED_BY_CALLBACK).
    using StepFn = std::function<bool()>;
    static constexpr int kMaxStepMs = 10;

    TWcCurlSession();
    ~TWcCurlSession();
    TWcCurlSession(const TWcCurlSession&) = delete;
    TWcCurlSession& operator=(const TWcCurlSession&) = delete;

    CURL* Easy() const { return FEasy; }
    void SetLimits(const TWcLimits& limits) { FLimits = limits; }
    const TWcLimits& Limits() const { return FLimits; }
    // Clears every option but keeps the open connection; sets the limits.
    void Reset();
    // The server's replies (FTP) or header lines (HTTP) of the last Perform.
    const QStringList& HeaderLines() const { return FHeaderLines; }
    // Runs the transfer set up on Easy(). A second call while one runs on this
    // session is refused with CURLE_RECURSIVE_API_CALL.
    CURLcode Perform(const StepFn& step);
    long ResponseCode() const;
    // What ended the last Perform.
    TWcFailure LastFailure() const { return FLastFailure; }

    // From a data callback: stop the transfer after this libcurl step until
    // Release (the callback returns CURL_WRITEFUNC_PAUSE / CURL_READFUNC_PAUSE).
    void Hold() { FHoldWanted = true; }
    // From the step function: the transfer is held and Easy() may be used.
    bool Held() const { return FHeld; }
    void Release();
    // Bytes of the upload under way that the server has acknowledged: those
    // handed to the sockets less those still queued in them.
    int64_t UploadAcknowledged() const;

private:
    static size_t headerCallback(char* data, size_t size, size_t n, void* self);
    static int progressCallback(
        void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow);
    // The session's sockets. Shared: the last of them may be closed after
    // the session is gone (see the destructor).
    struct TSockets {
        std::mutex Lock;
        std::vector<curl_socket_t> Fds;
        // Closed by libcurl but still sending what it left in the send
        // buffer (an FTP upload's data connection): watched until empty.
        std::vector<curl_socket_t> Lingering;
        bool CloseAtOnce = false;
        // Closes the lingering sockets whose send queue is empty (all of
        // them with `all`).
        void CloseDrained(bool all);
    };
    static int socketOpened(void* sockets, curl_socket_t fd, curlsocktype purpose);
    static int socketClosed(void* sockets, curl_socket_t fd);
    // Bytes that really moved: what came in, and what went out less what
    // still waits in the sockets' send queues (a full send buffer is not
    // progress: the server may have stopped reading).
    int64_t moved() const;
    // What waits in the sockets' send queues, sent or not but not yet
    // acknowledged by the other end.
    int64_t queued() const;
    void abortNow();

    CURL* FEasy = nullptr;
    CURLM* FMulti = nullptr;
    TWcLimits FLimits;
    bool FBusy = false;
    TWcFailure FLastFailure = TWcFailure::wfNone;
    std::atomic<bool> FHoldWanted { false };
    std::atomic<bool> FHeld { false };
    std::atomic<bool> FReleased { false };
    std::atomic<bool> FAbort { false };
    std::atomic<int64_t> FHeaderBytes { 0 };
    std::atomic<int64_t> FDownloaded { 0 };
    std::atomic<int64_t> FUploaded { 0 };
    std::shared_ptr<TSockets> FSockets = std::make_shared<TSockets>();
    QStringList FHeaderLines;
    char FErrorBuf[CURL_ERROR_SIZE] = {};
};
