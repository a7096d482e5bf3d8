/*
 * Mails an archive: first directly over SMTP with libcurl and, if that does not send it, by
 * opening a message in the desktop's mail program through xdg-email. SendArchiveMail tries the two
 * in that order and turns the results into one text for the user. Both ways read their recipients
 * through the same quote-aware splitter, which also serves filter masks. A TMailCancel is shared
 * along the whole path: its flag is polled during the SMTP transfer, and its loop pointer lets a
 * cancel end the wait for the composer. Failures come back as translated sentences rather than
 * library codes.
 */
#include "RezovodIzizuduMail.h"

#include "RezovodIzizuduBackground.h"

#include "classlib/Classes.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>

#include <curl/curl.h>

#include <QCoreApplication>
#include <algorithm>
#include <memory>
#include <vector>

// Replaces whatever List held. Entries are trimmed in place and not removed, so one made of blanks
// stays in the list as an empty string and the later positions do not shift.
void SplitToList(QChar Separator, const QString& Text, TStrings* List)
{
    List->Clear();
    List->SetDelimiter(Separator);
    List->SetStrictDelimiter(true);
    List->SetDelimitedText(Text);
    for (int i = 0; i < List->Count(); ++i)
        List->SetStrings(i, List->Strings(i).trimmed());
}

namespace {
// The entries of a ";" list. An entry with blanks whose every word
// looksLikeOne is read the old way, one entry per word.
QStringList SplitEntries(const QString& text, bool (*looksLikeOne)(const QString&))
{
    // A ";" inside double quotes (a display name) does not split.
    QStringList parts { QString() };
    // Flips at each double quote, and the quote itself is kept in the part for the check further
    // down. For example, "a;b";c gives the two parts "a;b" and c. A quote that is never closed
    // keeps the rest of the text in one part.
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == QLatin1Char(';') && !quoted)
            parts << QString();
        else
            parts.back() += c;
    }
    QStringList out;
    for (const QString& part : parts) {
        // The count of exactly two quotes makes sure the first and the last belong together: "*.o"
        // loses its quotes, while "a" b "c" also starts and ends with one but holds four and stays
        // as it is.
        QString entry = part.trimmed();
        // Quoted as a whole, the way the class library writes such entries.
        if (entry.size() >= 2 && entry.startsWith(QLatin1Char('"')) && entry.endsWith(QLatin1Char('"'))
            && entry.count(QLatin1Char('"')) == 2)
            entry = entry.mid(1, entry.size() - 2).trimmed();
        // Doubled or trailing separators leave empty parts, which are dropped here, so an empty
        // text gives an empty list.
        if (entry.isEmpty())
            continue;
        // Every word has to pass before the entry is broken up: with IsMask, *.a *.b becomes two
        // entries, while my file*.txt stays one because "my" is no mask.
        const QStringList words = entry.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() > 1 && std::all_of(words.begin(), words.end(), looksLikeOne))
            out << words;
        else
            out << entry;
    }
    return out;
}

// A word with an angle bracket or a quote belongs to an entry with a display name. Rejecting it
// keeps SplitEntries from tearing such an entry apart at its blanks.
bool IsBareAddress(const QString& word)
{
    return word.contains(QLatin1Char('@')) && !word.contains(QLatin1Char('<')) && !word.contains(QLatin1Char('"'));
}

bool IsMask(const QString& word)
{
    return word.contains(QLatin1Char('*')) || word.contains(QLatin1Char('?'));
}
} // namespace

QStringList SplitRecipients(const QString& text)
{
    return SplitEntries(text, IsBareAddress);
}

// Plain names without a wildcard are accepted too, but they need the ";" between them: blanks
// separate entries only where every word is a mask.
QStringList SplitFilters(const QString& text)
{
    return SplitEntries(text, IsMask);
}

// Header text may not break the header block.
static QString OneLine(QString text)
{
    // Each character is replaced by itself, so a CR LF pair turns into two blanks.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Printable ASCII passes unchanged; anything else, a tab included, turns the whole text into one
// Base64 encoded word in UTF-8. For example, "é" is the bytes C3 A9 and becomes =?UTF-8?B?w6k=?=.
// Line breaks are already blanks when the test runs, so they alone do not cause encoding.
QString EncodeHeaderWord(const QString& text)
{
    const QString line = OneLine(text);
    bool plain = true;
    for (const QChar c : line)
        plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (plain)
        return line;
    return QLatin1String("=?UTF-8?B?") + QString::fromLatin1(line.toUtf8().toBase64()) + QLatin1String("?=");
}

// An address as it goes into the SMTP envelope.
static QByteArray EnvelopeAddress(const QString& address)
{
    QString a = OneLine(address).trimmed();
    // Text that already starts with a bracket is left alone, so it does not get a second pair.
    if (!a.startsWith(QLatin1Char('<')))
        a = QLatin1Char('<') + a + QLatin1Char('>');
    return a.toUtf8();
}

namespace {
// Owns the libcurl objects of one send. The handle goes first: it points
// at the lists and the body until it is cleaned up (closing the
// connection runs inside that).
struct CurlSend {
    CURL* curl = curl_easy_init();
    curl_mime* mime = nullptr;
    curl_slist* recipients = nullptr;
    curl_slist* headers = nullptr;
    // Runs on every return from SendByOutlook, also the early ones where some members are still
    // null. Freeing a null list does nothing in libcurl.
    ~CurlSend()
    {
        if (curl)
            curl_easy_cleanup(curl);
        curl_slist_free_all(recipients);
        curl_slist_free_all(headers);
        if (mime)
            curl_mime_free(mime);
    }
};
} // namespace

// The flag is set before the loop is woken, so code running after the wait already sees the
// request. Without a waiting loop the flag alone does the work: the SMTP transfer polls it, and
// SendArchiveMail tests it before turning to the composer.
void TMailCancel::Cancel()
{
    Requested = true;
    if (Waiting)
        Waiting->quit();
}

namespace {
// What went wrong with the mail server, in words (the library's own texts
// mean little to a user).
QString MailServerFailure(CURLcode rc, long reply, const QString& host, int port)
{
    // The same phrase in two forms, for the middle and for the start of a sentence, each
    // translated on its own.
    const QString server = QCoreApplication::translate("RezovodIzizuduMail", "the mail server %1 (port %2)")
                               .arg(host)
                               .arg(port);
    const QString Server = QCoreApplication::translate("RezovodIzizuduMail", "The mail server %1 (port %2)")
                               .arg(host)
                               .arg(port);
    // The libcurl code is judged first; the server's reply number counts only where the code alone
    // does not explain the failure.
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QCoreApplication::translate("RezovodIzizuduMail", "The mail server name %1 was not found.")
            .arg(host);
    case CURLE_COULDNT_CONNECT:
        return QCoreApplication::translate(
            "RezovodIzizuduMail", "Nothing answers at %1: check the server and port.")
            .arg(server);
    case CURLE_OPERATION_TIMEDOUT:
        return QCoreApplication::translate("RezovodIzizuduMail", "%1 stopped answering.").arg(Server);
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
        return QCoreApplication::translate("RezovodIzizuduMail", "%1 refused the user name or password.")
            .arg(Server);
    case CURLE_USE_SSL_FAILED:
        return QCoreApplication::translate("RezovodIzizuduMail",
            "%1 does not offer a protected connection (STARTTLS): choose another security setting.")
            .arg(Server);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return QCoreApplication::translate("RezovodIzizuduMail",
            "No protected connection could be made to %1 (its certificate was not accepted, or "
            "it does not speak the chosen security).")
            .arg(server);
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
        // A reply of 400 or more proves that the server speaks SMTP and turned something down, so
        // the case leaves for the refusal text below. CURLE_SEND_ERROR with reply 550 reads
        // "refused the message (reply 550)"; with reply 0 it reads as a broken connection.
        if (reply >= 400)
            break;
        return QCoreApplication::translate(
            "RezovodIzizuduMail", "The connection to %1 broke off, or it does not speak SMTP.")
            .arg(server);
    case CURLE_READ_ERROR:
        return QCoreApplication::translate(
            "RezovodIzizuduMail", "The archive could not be read while it was being sent.");
    // This is the code libcurl returns when the progress callback in SendByOutlook answers with 1.
    case CURLE_ABORTED_BY_CALLBACK:
        return QCoreApplication::translate("RezovodIzizuduMail", "Sending the e-mail was cancelled.");
    default:
        break;
    }
    if (reply >= 400)
        return QCoreApplication::translate("RezovodIzizuduMail", "%1 refused the message (reply %2).")
            .arg(Server)
            .arg(reply);
    return QCoreApplication::translate("RezovodIzizuduMail", "The e-mail could not be sent through %1.")
        .arg(server);
}
} // namespace

// Sends over SMTP with libcurl, whatever the name suggests. With automatic sending off or no host
// set, it returns without an error text, so SendArchiveMail goes on to the composer with nothing
// to explain. The settings are checked before a connection is tried, and cancel may be null.
TMailOutcome SendByOutlook(const TRezovodIzizuduSettings& s, const QString& archive, TMailCancel* cancel)
{
    TMailOutcome outcome;
    if (!s.EmailAuto || s.SMTPHost.trimmed().isEmpty())
        return outcome;

    const QStringList to = SplitRecipients(s.EmailTo);
    const QStringList cc = SplitRecipients(s.EmailCC);
    const QStringList bcc = SplitRecipients(s.EmailBCC);
    // The login name stands in for a missing sender, which works where it is an address itself;
    // the test for "@" below catches the other cases.
    const QString sender
        = !s.SMTPSender.trimmed().isEmpty() ? s.SMTPSender.trimmed() : s.SMTPUserName.trimmed();
    if (to.isEmpty() && cc.isEmpty() && bcc.isEmpty()) {
        outcome.Error = QCoreApplication::translate("RezovodIzizuduMail", "The e-mail has no recipients.");
        return outcome;
    }
    if (!sender.contains(QLatin1Char('@'))) {
        outcome.Error = QCoreApplication::translate(
            "RezovodIzizuduMail", "No sender address is configured for sending e-mail.");
        return outcome;
    }

    CurlSend send;
    if (!send.curl) {
        outcome.Error
            = QCoreApplication::translate("RezovodIzizuduMail", "The mail library could not be initialised.");
        return outcome;
    }
    CURL* curl = send.curl;
    const bool implicitTls = s.SMTPSecurity == TSmtpSecurity::ssTls;
    // A configured port wins. With 0, implicit TLS gets 465 and the other modes get
    // DefaultSMTPPort.
    const int port = s.SMTPPort > 0 ? s.SMTPPort : (implicitTls ? 465 : DefaultSMTPPort);
    const QByteArray url
        = QStringLiteral("%1://%2:%3")
              .arg(implicitTls ? QLatin1String("smtps") : QLatin1String("smtp"), s.SMTPHost.trimmed())
              .arg(port)
              .toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // CURLUSESSL_ALL makes the upgrade mandatory: a server without STARTTLS ends the send with an
    // error before the login, instead of going on unencrypted.
    if (s.SMTPSecurity == TSmtpSecurity::ssStartTls)
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    const QByteArray user = s.SMTPUserName.toUtf8();
    const QByteArray pwd = s.SMTPPwd.toUtf8();
    // Without a user name no credentials are set, for servers that accept mail without a login.
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, pwd.constData());
    }
    const QByteArray from = EnvelopeAddress(sender);
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    // All three kinds of recipient are equal in the envelope. The temporary byte array may go at
    // once, because curl_slist_append copies the string.
    for (const QStringList* list : { &to, &cc, &bcc })
        for (const QString& r : *list)
            send.recipients = curl_slist_append(send.recipients, EnvelopeAddress(r).constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, send.recipients);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A stalled server must not hold the command forever.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Together with the limit above: less than 1 byte per second for 60 seconds ends the send as a
    // timeout. There is no limit on the total time, so a large archive on a slow line can still
    // get through.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    // Keeps libcurl from using signals for its timeouts, since the transfer runs on a worker
    // thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);

    // Blind copies go only into the envelope, never into a header.
    std::vector<QByteArray> headerLines;
    headerLines.push_back("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toUtf8());
    headerLines.push_back("From: " + OneLine(sender).toUtf8());
    if (!to.isEmpty())
        headerLines.push_back("To: " + OneLine(to.join(QLatin1String(", "))).toUtf8());
    if (!cc.isEmpty())
        headerLines.push_back("Cc: " + OneLine(cc.join(QLatin1String(", "))).toUtf8());
    headerLines.push_back("Subject: " + EncodeHeaderWord(s.EmailSubject).toUtf8());
    const QString domain = sender.section(QLatin1Char('@'), 1);
    headerLines.push_back("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8() + "@"
        + OneLine(domain).toUtf8() + ">");
    for (const QByteArray& line : headerLines)
        send.headers = curl_slist_append(send.headers, line.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, send.headers);

    send.mime = curl_mime_init(curl);
    curl_mimepart* text = curl_mime_addpart(send.mime);
    const QByteArray body = s.EmailBody.toUtf8();
    curl_mime_data(text, body.constData(), static_cast<size_t>(body.size()));
    curl_mime_type(text, "text/plain; charset=utf-8");
    curl_mime_encoder(text, "quoted-printable");
    curl_mimepart* attachment = curl_mime_addpart(send.mime);
    const QByteArray archiveName = QFile::encodeName(archive);
    // An archive that cannot be read is noticed here, before any connection is made.
    if (curl_mime_filedata(attachment, archiveName.constData()) != CURLE_OK) {
        outcome.Error
            = QCoreApplication::translate("RezovodIzizuduMail", "The archive %1 cannot be attached.")
                  .arg(archive);
        return outcome;
    }
    curl_mime_filename(attachment, QFileInfo(archive).fileName().toUtf8().constData());
    curl_mime_type(attachment, "application/zip");
    curl_mime_encoder(attachment, "base64");
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, send.mime);

    // Called by the library on the worker thread, often: a cancel ends the
    // send at its next step.
    static const curl_xferinfo_callback stopWhenCancelled
        = [](void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
        return flag && static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0;
    };
    if (cancel) {
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, stopWhenCancelled);
        // The callback casts this pointer back to std::atomic<bool>*, so Requested has to keep
        // that type, and cancel has to outlive the transfer.
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, static_cast<void*>(&cancel->Requested));
        // Progress reporting is off by default in libcurl, and the callback would not be called
        // without this.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }
    CURLcode rc = CURLE_OK;
    RunKeepingUiAlive([&] { rc = curl_easy_perform(curl); });
    if (rc != CURLE_OK) {
        long reply = 0;
        // The last reply number the server sent; it stays 0 if none arrived.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
        outcome.Error = MailServerFailure(rc, reply, s.SMTPHost.trimmed(), port);
        return outcome;
    }
    outcome.Sent = true;
    return outcome;
}

// Code -1 is not from xdg-email: SendByMapi uses it when the program is missing or does not start.
// The default also takes the 1 that SendByMapi returns after a crash.
QString ComposerFailure(int code)
{
    // The codes xdg-email ends with.
    switch (code) {
    case -1:
        return QCoreApplication::translate(
            "RezovodIzizuduMail", "No mail program could be started (xdg-email is missing).");
    case 2:
        return QCoreApplication::translate(
            "RezovodIzizuduMail", "The mail program was not given the archive: it was not found.");
    case 3:
        return QCoreApplication::translate(
            "RezovodIzizuduMail", "No e-mail program is set up on this desktop to compose the message.");
    case 4:
        return QCoreApplication::translate(
            "RezovodIzizuduMail", "The desktop's e-mail program did not open the message.");
    case 5:
        return QCoreApplication::translate(
            "RezovodIzizuduMail", "The e-mail program may not read the archive.");
    default:
        return QCoreApplication::translate(
            "RezovodIzizuduMail", "The desktop's e-mail program could not compose the message.");
    }
}

// Runs xdg-email, whatever the name suggests. Returns 0 when the composer ended well or is still
// running, -1 when it could not be started, and otherwise a code for ComposerFailure. A 0 means
// the message was handed over, not that it was sent.
int SendByMapi(const TRezovodIzizuduSettings& s, const QString& archive, TMailCancel* cancel)
{
    const QString composer = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (composer.isEmpty())
        return -1;
    QStringList args { QStringLiteral("--utf8") };
    // An entry that looks like an option would change what the composer does.
    auto recipients = [](const QString& text) {
        QStringList out;
        for (const QString& r : SplitRecipients(text))
            if (!r.startsWith(QLatin1Char('-')))
                out << r;
        return out;
    };
    for (const QString& r : recipients(s.EmailCC))
        args << QStringLiteral("--cc") << r;
    for (const QString& r : recipients(s.EmailBCC))
        args << QStringLiteral("--bcc") << r;
    if (!s.EmailSubject.isEmpty())
        args << QStringLiteral("--subject") << s.EmailSubject;
    if (!s.EmailBody.isEmpty()) {
        // The composer writes every line break as CR LF itself.
        QString body = s.EmailBody;
        body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        args << QStringLiteral("--body") << body;
    }
    if (!archive.isEmpty())
        args << QStringLiteral("--attach") << archive;
    // The main recipients go last and without an option name, which is how xdg-email takes them.
    args << recipients(s.EmailTo);

    // The composer usually hands over to the mail program and ends; one that
    // keeps running past the wait is left to run on its own.
    auto process = std::make_unique<QProcess>();
    // What it prints is for its own developers; the result code says enough.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QEventLoop loop;
    if (cancel)
        cancel->Waiting = &loop;
    // Connected before the start, so that an early failure is not missed.
    QObject::connect(process.get(), &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(process.get(), &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    process->start(composer, args);
    // A start that has already failed must not enter the loop: its quit came before exec and would
    // have no effect, leaving the user to wait the full 30 seconds.
    if (process->state() != QProcess::NotRunning && !(cancel && cancel->Requested))
        loop.exec();
    if (process->state() != QProcess::NotRunning) {
        // Destroying a QProcess kills its program, so ownership is taken from the pointer here.
        // The object is cut off from the local loop and deletes itself once the program finishes.
        QProcess* running = process.release();
        QObject::disconnect(running, nullptr, &loop, nullptr);
        QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
        return 0;
    }
    if (process->error() == QProcess::FailedToStart)
        return -1;
    // After a crash the exit code means nothing, so 1 stands for it.
    return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : 1;
}

// Go by the return value, not by the error text: when the direct send fails and the composer then
// opens, the result is true and error still holds the reason for the first failure. Both text
// pointers may be null.
bool SendArchiveMail(
    const TRezovodIzizuduSettings& s, const QString& archive, QString* error, QString* done, TMailCancel* cancel)
{
    const QString name = QFileInfo(archive).fileName();
    const TMailOutcome direct = SendByOutlook(s, archive, cancel);
    if (direct.Sent) {
        if (done)
            *done = QCoreApplication::translate(
                "RezovodIzizuduMail", "The e-mail with %1 was sent to %2 through %3.")
                        .arg(name,
                            (SplitRecipients(s.EmailTo) + SplitRecipients(s.EmailCC))
                                .join(QStringLiteral(", ")),
                            s.SMTPHost.trimmed());
        return true;
    }
    // Tested after Sent, so a cancel that came too late still reports the mail as sent, and before
    // the composer, so a cancelled send does not open a mail window.
    if (cancel && cancel->Requested) {
        if (error)
            *error = QCoreApplication::translate("RezovodIzizuduMail", "Sending the e-mail was cancelled.");
        return false;
    }
    // A failed direct send still falls back to the composer, but the user
    // learns why the message was not sent on its own.
    if (error)
        *error = direct.Error;
    const int composed = SendByMapi(s, archive, cancel);
    if (composed == 0) {
        if (done)
            *done = QCoreApplication::translate(
                "RezovodIzizuduMail", "The e-mail with %1 is open in your mail program.")
                        .arg(name);
        return true;
    }
    const QString reason = ComposerFailure(composed);
    // With both ways failed, the user gets both reasons on separate lines; if the direct send was
    // not set up, just the composer's.
    if (error)
        *error = direct.Error.isEmpty() ? reason : direct.Error + QLatin1Char('\n') + reason;
    return false;
}
