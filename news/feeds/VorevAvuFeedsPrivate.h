#pragma once
// Helpers shared by the feed units, not for the window.

#include "VorevAvuFeeds.h"

#include <QString>

// A whole decimal number: leading blanks, an optional sign, digits only.
bool ParseWholeNumber(const QString& Text, int& Value);

// Raises ENewsFeedError "Could not read <What> from <URL>: <Cause>".
[[noreturn]] void RaiseFeedError(
    const QString& What, const QString& URL, const QString& Cause, TFeedFault Fault = TFeedFault::ffDocument);
// The cause given for a document of more than Limit bytes.
QString TooLargeCause(qsizetype Limit);
