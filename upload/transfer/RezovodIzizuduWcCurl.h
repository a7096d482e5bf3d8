#pragma once
// One libcurl easy handle driven through its own multi handle, so the caller
// gets control back between libcurl steps (to update the dialog and process
// window events) and never from inside a libcurl callback. The multi handle
// holds the connection cache: a session that is kept keeps its connection.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <curl/curl.h>

#include <functional>

class TWcCurlSession {
public:
    // Called between libcurl steps, at least every `kMaxStepMs`; returning
    // false aborts the transfer (CURLE_ABORTED_BY_CALLBACK).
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
    QString ErrorText() const { return QString::fromUtf8(FErrorBuf); }

private:
    static size_t headerCallback(char* data, size_t size, size_t n, void* self);
    CURL* FEasy = nullptr;
    CURLM* FMulti = nullptr;
    bool FBusy = false;
    QStringList FHeaderLines;
    char FErrorBuf[CURL_ERROR_SIZE] = {};
};
