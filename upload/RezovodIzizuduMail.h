#pragma once
// The two e-mail routes for a project archive: sending straight to a mail
// server (when the user asked for it and configured one) and composing the
// message in the desktop's mail program.

#include "RezovodIzizuduSettings.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>

class QEventLoop;
class TStrings;

// Lets a send in progress be stopped from the window thread: the mail
// server's connection ends at its next step, a wait for the mail program
// ends at once.
struct TMailCancel {
    std::atomic<bool> Requested { false };
    QPointer<QEventLoop> Waiting;
    void Cancel();
};

// Clears list and fills it with text split at separator only: blanks belong
// to the entries ("My Unit.pas", "Jo Smith <js@x.test>"); blanks around an
// entry are dropped, and an entry in double quotes may hold the separator.
void SplitToList(QChar Separator, const QString& Text, TStrings* List);
// The recipients of a ";"-separated text, empty entries dropped. Values
// stored when blanks separated entries too ("a@x.test b@y.test") still
// give one recipient per address.
QStringList SplitRecipients(const QString& text);
// The file masks of a ";"-separated filter text, likewise: "*.pas *.dfm"
// stored that way still gives two masks, "My Unit.pas" stays one.
QStringList SplitFilters(const QString& text);

// Why the last route failed, in words for the user (empty after a success).
struct TMailOutcome {
    bool Sent = false;
    QString Error;
};

// Sends through the configured mail server without showing anything. Used
// only when EmailAuto is set and a server is configured; otherwise returns
// false with an empty error.
TMailOutcome SendByOutlook(
    const TRezovodIzizuduSettings& s, const QString& archive, TMailCancel* cancel = nullptr);

// Opens the desktop's mail composer with every recipient, the subject, the
// body and the archive attached. Returns 0 on success, -1 when there is no
// composer, otherwise the composer's failure code (see ComposerFailure).
int SendByMapi(const TRezovodIzizuduSettings& s, const QString& archive, TMailCancel* cancel = nullptr);
// What a failure code of SendByMapi means, in words for the user.
QString ComposerFailure(int code);

// Tries the send-without-asking route, then the composer. Returns false
// when neither took the message. *error gets what the user should be told:
// why neither worked, or why the direct send failed before the composer
// took over (empty when there is nothing to tell). *done gets what was
// done after a success. A cancel ends the send; the composer is not tried.
bool SendArchiveMail(const TRezovodIzizuduSettings& s, const QString& archive, QString* error = nullptr,
    QString* done = nullptr, TMailCancel* cancel = nullptr);

// A header text as it goes into the message: one line, and an encoded word
// when it is not plain ASCII.
QString EncodeHeaderWord(const QString& text);
