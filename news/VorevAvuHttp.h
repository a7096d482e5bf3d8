#pragma once
// A plain HTTP GET of a whole document, for the news feeds.

#include "VorevAvuNewsDocument.h"

#include <QByteArray>
#include <QString>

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
};

// The body of URL (http or https only; redirects are followed within the
// same schemes). Raises ENewsFeedError naming What, the URL and the cause
// when the server cannot be reached, answers with an HTTP error, or sends a
// body larger than Limits.MaxBodyBytes.
QByteArray NewsHttpGet(const QString& URL, const QString& What, const TNewsFetchLimits& Limits = {});
