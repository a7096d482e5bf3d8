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

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <curl/curl.h>

#include <atomic>
#include <functional>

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
    // Clears every option but keeps the open connection.
    void Reset();
    // The server's replies (FTP) or header lines (HTTP) of the last Perform.
    const QStringList& HeaderLines() const { return FHeaderLines; }
    // Runs the transfer set up on Easy(). A second call while one runs on this
    // session is refused with CURLE_RECURSIVE_API_CALL.
    CURLcode Perform(const StepFn& step);
    long ResponseCode() const;

    // From a data callback: stop the transfer after this libcurl step until
    // Release (the callback returns CURL_WRITEFUNC_PAUSE / CURL_READFUNC_PAUSE).
    void Hold() { FHoldWanted = true; }
    // From the step function: the transfer is held and Easy() may be used.
    bool Held() const { return FHeld; }
    void Release();

private:
    static size_t headerCallback(char* data, size_t size, size_t n, void* self);
    CURL* FEasy = nullptr;
    CURLM* FMulti = nullptr;
    bool FBusy = false;
    std::atomic<bool> FHoldWanted{false};
    std::atomic<bool> FHeld{false};
    std::atomic<bool> FReleased{false};
    QStringList FHeaderLines;
    char FErrorBuf[CURL_ERROR_SIZE] = {};
};
