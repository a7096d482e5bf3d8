#pragma once
// A plain HTTP GET of a whole document, for the news feeds.

#include "VorevAvuFeeds.h"
#include "VorevAvuNewsDocument.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <mutex>
#include <vector>

struct TNewsFetchLimits {
    long ConnectTimeoutMs = 10000;
    long TotalTimeoutMs = 30000;
    // A transfer slower than this many bytes per second for LowSpeedTimeS
    // seconds has stalled.
    long LowSpeedBytes = 1;
    long LowSpeedTimeS = 15;
    long MaxRedirects = 5;
    // The body after decompression; more than a news document may hold is
    // not read.
    qsizetype MaxBodyBytes = MaxNewsDocumentBytes;
    // Authorities that certify the servers, in this file; empty: the
    // system's store.
    QString CAFile;
};

// Stops the reads that watch it, from any thread: a read under way ends at
// once (whether it is connecting, waiting for the answer or receiving the
// body), and a read started later does not begin. It stays cancelled.
class TNewsCancel {
public:
    TNewsCancel() = default;
    TNewsCancel(const TNewsCancel&) = delete;
    TNewsCancel& operator=(const TNewsCancel&) = delete;

    void Cancel() noexcept;
    bool Cancelled() const noexcept { return FCancelled.load(std::memory_order_acquire); }

private:
    friend class TNewsCancelWatch;
    std::atomic<bool> FCancelled { false };
    // The transfers waiting for network events (libcurl multi handles),
    // woken by Cancel so they see it without waiting out their poll.
    std::mutex FLock;
    std::vector<void*> FWaiting;
};

// A read that was stopped through its TNewsCancel. It is no failure to
// show: whoever cancelled has gone or no longer wants the document.
class ENewsReadCancelled : public ENewsFeedError {
public:
    using ENewsFeedError::ENewsFeedError;
};

// The body of URL (http or https only; redirects are followed within the
// same schemes, and never from https to plain http). Raises ENewsFeedError naming What, the URL and the cause
// when the server cannot be reached, answers with an HTTP error, or sends a
// body larger than Limits.MaxBodyBytes; ENewsReadCancelled when Cancel (may
// be null) was cancelled before or during the read.
QByteArray NewsHttpGet(const QString& URL, const QString& What, const TNewsFetchLimits& Limits = {},
    TNewsCancel* Cancel = nullptr);
