#pragma once
// The two e-mail routes for a project archive: sending straight to a mail
// server (when the user asked for it and configured one) and composing the
// message in the desktop's mail program.

#include "RezovodIzizuduSettings.h"

#include <QString>
#include <QStringList>

class TStrings;

// Clears list and fills it with text split at separator by the class
// library's delimited-text rules (blanks separate too, unless quoted).
void SplitToList(QChar Separator, const QString& Text, TStrings* List);
// The same split for the mail code, empty entries dropped.
QStringList SplitRecipients(const QString& text);

// Why the last route failed, in words for the user (empty after a success).
struct TMailOutcome {
    bool Sent = false;
    QString Error;
};

// Sends through the configured mail server without showing anything. Used
// only when EmailAuto is set and a server is configured; otherwise returns
// false with an empty error.
TMailOutcome SendByOutlook(const TRezovodIzizuduSettings& s, const QString& archive);

// Opens the desktop's mail composer with every recipient, the subject, the
// body and the archive attached. Returns 0 on success, -1 when there is no
// composer, otherwise the composer's failure code.
int SendByMapi(const TRezovodIzizuduSettings& s, const QString& archive);

// Tries the send-without-asking route, then the composer. Returns false
// when neither took the message. *error gets what the user should be told:
// why neither worked, or why the direct send failed before the composer
// took over (empty when there is nothing to tell).
bool SendArchiveMail(const TRezovodIzizuduSettings& s, const QString& archive, QString* error = nullptr);

// A header text as it goes into the message: one line, and an encoded word
// when it is not plain ASCII.
QString EncodeHeaderWord(const QString& text);
