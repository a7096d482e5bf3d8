#pragma once
// A plain HTTP GET of a whole document, for the news feeds.

#include <QByteArray>
#include <QString>

struct TNewsFetchLimits {
    long ConnectTimeoutMs = 10000;
    long TotalTimeoutMs = 30000;
    long MaxRedirects = 5;
};

// The body of URL (http or https only; redirects are followed within the
// same schemes). Raises ENewsFeedError naming What, the URL and the cause
// when the server cannot be reached or answers with an HTTP error.
QByteArray NewsHttpGet(const QString& URL, const QString& What, const TNewsFetchLimits& Limits = {});
