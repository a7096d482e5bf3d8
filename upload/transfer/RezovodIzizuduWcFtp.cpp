/*
 * Runs FTP and SFTP work over one kept libcurl session: logging in, changing folder, listing,
 * creating, deleting, renaming and moving file data. Connect comes first, since it learns the
 * start folder and whether the server offers MLSD; later calls build on that state. An operation
 * sets the handle up afresh through prepare, adds its URL and callbacks, and hands control to the
 * session's Perform, which returns when the transfer has ended. The current folder is kept here as
 * an absolute path, and names are resolved against it before they go into a URL or command.
 */
#include "RezovodIzizuduWcFtp.h"

#include "RezovodIzizuduWebCopyUtils.h"

#include <QDate>
#include <QFile>
#include <QUrl>

#include <algorithm>

namespace {

// Links libcurl's C callback to the caller's sink. It only borrows: the objects behind the
// pointers are locals of Download, its caller's arguments or the connection's own, and must
// outlast Perform.
struct SinkCtx {
    const TWcFtpConnection::SinkFn* sink;
    TWcFtpConnection::Result* result;
    CURL* easy;
    // Atomic because the write callback stores it on the helper thread while the GUI thread may
    // read it.
    std::atomic<int64_t>* announced;
};

size_t sinkCallback(char* data, size_t size, size_t n, void* p)
{
    auto* ctx = static_cast<SinkCtx*>(p);
    const size_t len = size * n;
    // The size is asked for once, at the first block, when the server's replies are already in.
    // libcurl gives -1 when the server named no size.
    if (!ctx->result->Started) {
        curl_off_t announced = -1;
        curl_easy_getinfo(ctx->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        *ctx->announced = int64_t(announced);
    }
    // Set before the sink is called, so it is true even when the sink refuses the first block.
    // Bytes grows only after a block was accepted.
    ctx->result->Started = true;
    if (!(*ctx->sink)(data, len))
        return 0; // makes libcurl stop with CURLE_WRITE_ERROR
    ctx->result->Bytes += len;
    return len;
}

// A listing as it arrives, stopped at its bounds before it can grow
// without end.
struct ListingCtx {
    QByteArray Body;
    int64_t MaxBytes = 0;
    int64_t MaxNames = 0;
    // Line feeds seen so far, standing in for the number of names; a last line without one is not
    // counted.
    int64_t Lines = 0;
    // Tells a listing stopped at its bounds from other write errors, as libcurl reports the same
    // code for both.
    bool TooLarge = false;
};

size_t collectCallback(char* data, size_t size, size_t n, void* p)
{
    auto* ctx = static_cast<ListingCtx*>(p);
    const size_t len = size * n;
    ctx->Lines += std::count(data, data + len, '\n');
    if (int64_t(ctx->Body.size()) + int64_t(len) > ctx->MaxBytes || ctx->Lines > ctx->MaxNames) {
        ctx->TooLarge = true;
        return 0; // makes libcurl stop with CURLE_WRITE_ERROR
    }
    ctx->Body.append(data, qsizetype(len));
    return len;
}

struct SourceCtx {
    const TWcFtpConnection::SourceFn* source;
    TWcFtpConnection::Result* result;
};

size_t sourceCallback(char* buf, size_t size, size_t n, void* p)
{
    auto* ctx = static_cast<SourceCtx*>(p);
    // Set as soon as libcurl asks for data, even if the source then fails or is empty.
    ctx->result->Started = true;
    // A negative count aborts the transfer, 0 tells libcurl that the data has ended, and a
    // positive count is the number of bytes put into buf.
    const qint64 got = (*ctx->source)(buf, size * n);
    if (got < 0)
        return CURL_READFUNC_ABORT;
    ctx->result->Bytes += uint64_t(got);
    return size_t(got);
}

// Gives an absolute path without empty, "." or ".." parts. "/a/./b/../c" becomes "/a/c"; a ".." at
// the root is dropped, so "/../x" becomes "/x", and an empty path becomes "/".
QString normalize(const QString& path)
{
    QStringList out;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!out.isEmpty())
                out.removeLast();
            continue;
        }
        out.append(part);
    }
    return QLatin1Char('/') + out.join(QLatin1Char('/'));
}

// An IPv6 address goes into a URL in brackets.
QString urlHostPart(const QString& host)
{
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        return QLatin1Char('[') + host + QLatin1Char(']');
    return host;
}

// Refuses characters that would change how a URL is split: a "/" would start the path early and an
// "@" would turn what precedes it into a login. Refusing "%" also keeps the host from carrying a
// place marker into the second QString::arg. Colons pass, as IPv6 addresses need them.
bool hostIsPlain(const QString& host)
{
    if (host.isEmpty())
        return false;
    for (const QChar c : host)
        if (c.isSpace() || QStringView(u"/\\@?#%").contains(c))
            return false;
    return true;
}

// The kept handle outlives the command list: it lets go of the list before
// the list is freed, so nothing later (another step, closing the connection)
// can reach it.
void dropQuote(CURL* e, curl_slist* cmds)
{
    curl_easy_setopt(e, CURLOPT_QUOTE, static_cast<curl_slist*>(nullptr));
    curl_slist_free_all(cmds);
}

} // namespace

// Walks the replies while remembering which multi-line reply is open. "211-Features:" sets open to
// "211 ", a following " MLST type*;" returns true, and "211 End" would close the reply. For a
// banner opened by "220-", the inner lines are skipped until one starts with "220 ".
bool FtpFeaturesOfferMlst(const QStringList& ReplyLines)
{
    // The features are the inner lines of the multi-line 211 reply; the
    // banner or another reply may say anything in its own inner lines.
    QString open; // "211 " while inside a multi-line 211 reply
    for (const QString& line : ReplyLines) {
        if (open.isEmpty()) {
            const bool replyStart = line.size() >= 4 && line[0].isDigit() && line[1].isDigit()
                && line[2].isDigit() && line[3] == QLatin1Char('-');
            if (replyStart)
                open = line.left(3) + QLatin1Char(' ');
        } else if (line.startsWith(open)) {
            open.clear();
        } else if (open.startsWith(QLatin1String("211"))
            && line.trimmed().startsWith(QLatin1String("MLST"), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

QString FtpStartFolder(const QString& EntryPath)
{
    // The folder goes into every later command: one that cannot is not used.
    if (EntryPath.isEmpty() || !IsSafeFtpArgument(EntryPath))
        return QStringLiteral("/");
    return normalize(EntryPath);
}

// Both checks are set up once here; prepare installs the one that fits the protocol each time,
// because a reset handle has lost its options.
TWcFtpConnection::TWcFtpConnection(const TWcFtpLogin& login)
    : FLogin(login)
{
    FCertificateCheck.Setup(login.Host, login.Port, login.TrustedFingerprint);
    FHostKeyCheck.Setup(login.Host, login.Port, login.TrustedFingerprint, login.KnownHostsFile);
}

// With the current folder "/pub", "a/../b" gives "/pub/b", while "/x" ignores the current folder.
QString TWcFtpConnection::Resolve(const QString& path) const
{
    if (path.startsWith(QLatin1Char('/')))
        return normalize(path);
    return normalize(FCwd + QLatin1Char('/') + path);
}

QString TWcFtpConnection::urlFor(const QString& absPath, bool isDir) const
{
    const QString host = urlHostPart(FLogin.Host);
    // "%2F" makes the path absolute (and must not meet QString::arg).
    QString url = FLogin.Sftp
        ? QStringLiteral("sftp://%1:%2").arg(host).arg(FLogin.Port)
        : QStringLiteral("ftp://%1:%2/").arg(host).arg(FLogin.Port) + QLatin1String("%2F");
    if (FLogin.Sftp)
        url += QLatin1Char('/');
    QStringList parts;
    // Encoded part by part, so the slashes between parts stay separators while a "#" or "?" in a
    // name cannot cut the URL short.
    for (const QString& part : absPath.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        parts.append(QString::fromLatin1(QUrl::toPercentEncoding(part)));
    url += parts.join(QLatin1Char('/'));
    if (isDir && !url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return url;
}

// Must run before an operation sets its own options, since Reset would wipe them. It also clears
// callback pointers left from the previous operation, which refer to locals that are gone.
// Temporaries may be passed as strings because libcurl copies string options.
void TWcFtpConnection::prepare()
{
    FOwnFailure = TWcFailure::wfNone;
    // Puts the login's limits back, undoing the overall time limit that FindFiles sets for a
    // listing; done before Reset, which applies them.
    FSession.SetLimits(FLogin.Limits);
    FSession.Reset();
    CURL* e = FSession.Easy();
    if (!FLogin.UserID.isEmpty() && !FLogin.Password.isEmpty()) {
        curl_easy_setopt(e, CURLOPT_USERNAME, FLogin.UserID.toUtf8().constData());
        curl_easy_setopt(e, CURLOPT_PASSWORD, FLogin.Password.toUtf8().constData());
    }
    if (FLogin.Sftp) {
        // Agent and key logins are always offered; the password methods join them only when there
        // is a password to send.
        long auth = CURLSSH_AUTH_AGENT | CURLSSH_AUTH_PUBLICKEY;
        if (!FLogin.Password.isEmpty())
            auth |= CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD;
        curl_easy_setopt(e, CURLOPT_SSH_AUTH_TYPES, auth);
        if (!FLogin.PrivateKeyFile.isEmpty()) {
            curl_easy_setopt(
                e, CURLOPT_SSH_PRIVATE_KEYFILE, QFile::encodeName(FLogin.PrivateKeyFile).constData());
            curl_easy_setopt(e, CURLOPT_KEYPASSWD, FLogin.KeyPassphrase.toUtf8().constData());
        }
        if (FLogin.UserID.isEmpty() == false && FLogin.Password.isEmpty())
            curl_easy_setopt(e, CURLOPT_USERNAME, FLogin.UserID.toUtf8().constData());
        FHostKeyCheck.Install(e);
        curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 1024L * 1024);
        curl_easy_setopt(e, CURLOPT_UPLOAD_BUFFERSIZE, 1024L * 1024);
        return;
    }
    // "-" selects active mode and lets libcurl choose the local address to announce.
    if (!FLogin.Passive)
        curl_easy_setopt(e, CURLOPT_FTPPORT, "-");
    if (!FLogin.Proxy.isEmpty()) {
        curl_easy_setopt(e, CURLOPT_PROXY, FLogin.Proxy.toUtf8().constData());
        // Tunnels through the proxy with CONNECT. Otherwise libcurl would send an HTTP proxy plain
        // HTTP requests for the ftp URL, and FTP commands could not be used.
        curl_easy_setopt(e, CURLOPT_HTTPPROXYTUNNEL, 1L);
        if (!FLogin.ProxyUserID.isEmpty() && !FLogin.ProxyPassword.isEmpty()) {
            curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, FLogin.ProxyUserID.toUtf8().constData());
            curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, FLogin.ProxyPassword.toUtf8().constData());
        }
    }
    // Changes to the target folder with one CWD carrying the whole path, instead of one CWD per
    // level.
    curl_easy_setopt(e, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    // A missing folder must be an error: SetCurrentDirectory relies on that to find out whether
    // the folder exists.
    curl_easy_setopt(e, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_NONE));
    curl_easy_setopt(e, CURLOPT_USE_SSL, FLogin.UseTls);
    if (!FLogin.CAFile.isEmpty())
        curl_easy_setopt(e, CURLOPT_CAINFO, QFile::encodeName(FLogin.CAFile).constData());
    if (FLogin.UseTls != CURLUSESSL_NONE) {
        // Without the system's bundle libcurl would stop before the
        // handshake, and a trusted certificate could never be shown.
        char* bundle = nullptr;
        if (FLogin.CAFile.isEmpty() && curl_easy_getinfo(e, CURLINFO_CAINFO, &bundle) == CURLE_OK && bundle
            && !QFile::exists(QFile::decodeName(bundle)))
            curl_easy_setopt(e, CURLOPT_CAINFO, nullptr);
        FCertificateCheck.Install(e);
    }
    // Large hand-overs: fewer callbacks and fewer, larger writes.
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 1024L * 1024);
    curl_easy_setopt(e, CURLOPT_UPLOAD_BUFFERSIZE, 1024L * 1024);
}

bool TWcFtpConnection::Connect(const StepFn& step)
{
    // Checked before anything is sent, as these values go into the URL and into the login
    // commands.
    if (!hostIsPlain(FLogin.Host) || !IsSafeFtpArgument(FLogin.UserID) || !IsSafeFtpArgument(FLogin.Password))
        return false;
    prepare();
    CURL* e = FSession.Easy();
    if (FLogin.Sftp)
        return connectSftp(step);
    // Log in and stay in the start folder: a request for the server root
    // with no body, asking for the feature list on the way.
    const QString host = urlHostPart(FLogin.Host);
    // Unlike urlFor there is no "%2F" here: an empty path makes libcurl send no CWD, so the
    // session stays in the folder the login led to.
    const QByteArray rootUrl = QStringLiteral("ftp://%1:%2/").arg(host).arg(FLogin.Port).toUtf8();
    curl_easy_setopt(e, CURLOPT_URL, rootUrl.constData());
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    curl_slist* cmds = curl_slist_append(nullptr, "FEAT");
    curl_easy_setopt(e, CURLOPT_QUOTE, cmds);
    CURLcode rc = FSession.Perform(step);
    dropQuote(e, cmds);
    // Any refused quote command gives this code. The second try leaves no 211 reply in the header
    // lines, so FMlsd ends up false and listings use LIST.
    if (rc == CURLE_QUOTE_ERROR) {
        // A server without FEAT: log in again without asking.
        prepare();
        curl_easy_setopt(e, CURLOPT_URL, rootUrl.constData());
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        rc = FSession.Perform(step);
    }
    if (rc == CURLE_LOGIN_DENIED && FLogin.UseTls == CURLUSESSL_NONE) {
        // "530 Anonymous sessions must use encryption", "... TLS required":
        // a refusal that no password mends.
        for (const QString& line : FSession.HeaderLines())
            if (line.startsWith(QLatin1Char('5'))
                && (line.contains(QLatin1String("TLS"), Qt::CaseInsensitive)
                    || line.contains(QLatin1String("SSL"), Qt::CaseInsensitive)
                    || line.contains(QLatin1String("encryption"), Qt::CaseInsensitive)))
                FOwnFailure = TWcFailure::wfTlsRequired;
    }
    if (rc != CURLE_OK)
        return false;
    // Read from the replies of the last Perform, so it has to happen before another request
    // replaces them.
    FMlsd = FtpFeaturesOfferMlst(FSession.HeaderLines());
    char* entry = nullptr;
    // The text belongs to the handle and may be null, so it is copied into a QString right away;
    // null ends up as "/".
    curl_easy_getinfo(e, CURLINFO_FTP_ENTRY_PATH, &entry);
    FCwd = FtpStartFolder(entry ? QString::fromUtf8(entry) : QString());
    FConnected = true;
    return true;
}

bool TWcFtpConnection::connectSftp(const StepFn& step)
{
    // The login folder, as the server names it: every later path is
    // absolute, as for FTP.
    CURL* e = FSession.Easy();
    const QByteArray url
        = QStringLiteral("sftp://%1:%2/~/").arg(urlHostPart(FLogin.Host)).arg(FLogin.Port).toUtf8();
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    // libcurl answers "pwd" itself, in the form of an FTP 257 reply, which arrives among the
    // header lines.
    curl_slist* cmds = curl_slist_append(nullptr, "pwd");
    curl_easy_setopt(e, CURLOPT_QUOTE, cmds);
    const CURLcode rc = FSession.Perform(step);
    curl_slist_free_all(cmds);
    if (rc != CURLE_OK)
        return false;
    // Stays "/" if no line below holds a quoted path.
    FCwd = QStringLiteral("/");
    for (const QString& line : FSession.HeaderLines()) {
        // 257 "/home/user" is current directory.
        const qsizetype open = line.indexOf(QLatin1Char('"'));
        const qsizetype close = line.lastIndexOf(QLatin1Char('"'));
        if (line.startsWith(QLatin1String("257")) && open >= 0 && close > open)
            FCwd = normalize(line.mid(open + 1, close - open - 1));
    }
    // MLSD is an FTP command; SFTP listings are parsed in the other format.
    FMlsd = false;
    FConnected = true;
    return true;
}

// For "/a b", FTP gives MKD /a b, where the rest of the line is the path, and SFTP gives mkdir "/a
// b".
QString TWcFtpConnection::command(const char* ftp, const char* sftp, const QString& path) const
{
    // libcurl reads SFTP arguments as quoted words: a path may hold blanks.
    if (FLogin.Sftp)
        return QLatin1String(sftp) + QLatin1String(" \"") + path + QLatin1Char('"');
    return QLatin1String(ftp) + QLatin1Char(' ') + path;
}

bool TWcFtpConnection::SetCurrentDirectory(const QString& dir, const StepFn& step)
{
    if (!IsSafeFtpArgument(dir) || (FLogin.Sftp && dir.contains(QLatin1Char('"'))))
        return false;
    const QString target = Resolve(dir);
    prepare();
    CURL* e = FSession.Easy();
    const QByteArray url = urlFor(target, true).toUtf8();
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    // SFTP has no folder to change to: a listing shows that it is there.
    if (FLogin.Sftp) {
        // Names alone are enough here, and the callback throws them away. It reports each block as
        // fully taken, or libcurl would stop with a write error. The unary plus turns the lambda
        // into a plain function pointer, which the variadic curl_easy_setopt needs.
        curl_easy_setopt(e, CURLOPT_DIRLISTONLY, 1L);
        curl_easy_setopt(
            e, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t n, void*) { return size * n; });
    } else {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    }
    if (FSession.Perform(step) != CURLE_OK)
        return false;
    // Changed only once the server has accepted the folder, so a failed call leaves the old one in
    // force.
    FCwd = target;
    return true;
}

// Sends the commands in order, ahead of a bodiless request for the current folder. They therefore
// need absolute paths, since they run before libcurl changes folder. CURLE_OK means that the
// commands and the request itself all succeeded.
CURLcode TWcFtpConnection::quote(const QStringList& commands, const StepFn& step)
{
    // A quote inside a quoted SFTP argument would end it early.
    if (FLogin.Sftp)
        for (const QString& c : commands)
            if (c.count(QLatin1Char('"')) != 2 * c.count(QLatin1String(" \"")))
                return CURLE_QUOTE_ERROR;
    prepare();
    CURL* e = FSession.Easy();
    const QByteArray url = urlFor(FCwd, true).toUtf8();
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    curl_slist* cmds = nullptr;
    for (const QString& command : commands)
        cmds = curl_slist_append(cmds, command.toUtf8().constData());
    curl_easy_setopt(e, CURLOPT_QUOTE, cmds);
    const CURLcode rc = FSession.Perform(step);
    dropQuote(e, cmds);
    return rc;
}

bool TWcFtpConnection::CreateDirectory(const QString& name, const StepFn& step)
{
    // An empty name would resolve to the current folder itself.
    if (!IsSafeFtpArgument(name) || name.isEmpty())
        return false;
    return quote({ command("MKD", "mkdir", Resolve(name)) }, step) == CURLE_OK;
}

bool TWcFtpConnection::DeleteFile(const QString& name, const StepFn& step)
{
    if (!IsSafeFtpArgument(name) || name.isEmpty())
        return false;
    return quote({ command("DELE", "rm", Resolve(name)) }, step) == CURLE_OK;
}

bool TWcFtpConnection::Rename(const QString& from, const QString& to, const StepFn& step)
{
    if (!IsSafeFtpArgument(from) || !IsSafeFtpArgument(to) || from.isEmpty() || to.isEmpty())
        return false;
    // The first path comes from command and the second is added by hand: rename "/a" "/b".
    if (FLogin.Sftp)
        return quote({ command("", "rename", Resolve(from)) + QStringLiteral(" \"") + Resolve(to)
                         + QLatin1Char('"') },
                   step)
            == CURLE_OK;
    // RNTO must directly follow RNFR on the same connection, so both go into one list. libcurl
    // stops at the first refusal, and RNTO is not sent if the source is missing.
    return quote({ QStringLiteral("RNFR ") + Resolve(from), QStringLiteral("RNTO ") + Resolve(to) }, step)
        == CURLE_OK;
}

bool TWcFtpConnection::FindFiles(
    const QString& mask, QList<TFtpListEntry>& out, const StepFn& step, bool hidden)
{
    // Cleared first and filled only after a complete transfer, so a failed listing leaves out
    // empty rather than partial.
    out.clear();
    prepare();
    CURL* e = FSession.Easy();
    const QByteArray url = urlFor(FCwd, true).toUtf8();
    TWcLimits limits = FLogin.Limits;
    limits.StepLimitMs = limits.ListingLimitMs;
    // Has to follow prepare, which would set the ordinary limits again.
    FSession.SetLimits(limits);
    ListingCtx listing;
    listing.MaxBytes = limits.ListingMaxBytes;
    listing.MaxNames = limits.ListingMaxNames;
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &collectCallback);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &listing);
    // MLSD takes precedence, and hidden then has no effect; it matters only for FTP servers listed
    // with LIST.
    if (FMlsd)
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "MLSD");
    else if (hidden && !FLogin.Sftp)
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "LIST -a");
    const CURLcode rc = FSession.Perform(step);
    // libcurl only knows that the callback refused data, so the real reason is recorded here.
    if (listing.TooLarge)
        FOwnFailure = TWcFailure::wfTooLarge;
    if (rc != CURLE_OK)
        return false;
    // The server sends the whole folder; the mask is applied on this side.
    for (const TFtpListEntry& entry : ParseFtpListing(listing.Body, FMlsd, QDate::currentDate()))
        if (MatchesMask(entry.Name, mask))
            out.append(entry);
    return true;
}

TWcFtpConnection::Result TWcFtpConnection::Download(
    const QString& name, const SinkFn& sink, const StepFn& step)
{
    Result r;
    if (!IsSafeFtpArgument(name) || name.isEmpty()) {
        // A refused name is reported like a missing file, without contacting the server; Started
        // stays unset.
        r.Code = CURLE_REMOTE_FILE_NOT_FOUND;
        return r;
    }
    prepare();
    CURL* e = FSession.Easy();
    const QByteArray url = urlFor(Resolve(name), false).toUtf8();
    // Forgets the size of the previous download until the first block of this one arrives.
    FAnnouncedSize = -1;
    // The callback fills r through this pointer during Perform, so Started and Bytes also tell how
    // far a failed download came.
    SinkCtx ctx { &sink, &r, e, &FAnnouncedSize };
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &sinkCallback);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &ctx);
    r.Code = FSession.Perform(step);
    r.Response = FSession.ResponseCode();
    return r;
}

TWcFtpConnection::Result TWcFtpConnection::Upload(
    const QString& name, int64_t size, const SourceFn& source, const StepFn& step)
{
    Result r;
    if (!IsSafeFtpArgument(name) || name.isEmpty()) {
        r.Code = CURLE_UPLOAD_FAILED;
        return r;
    }
    prepare();
    CURL* e = FSession.Easy();
    const QByteArray url = urlFor(Resolve(name), false).toUtf8();
    SourceCtx ctx { &source, &r };
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    // Tells libcurl how much to expect from the source; -1 stands for an unknown size.
    curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
    curl_easy_setopt(e, CURLOPT_READFUNCTION, &sourceCallback);
    curl_easy_setopt(e, CURLOPT_READDATA, &ctx);
    // Bytes in r counts what the source handed to libcurl, which may be more than the server has
    // received when the transfer fails.
    r.Code = FSession.Perform(step);
    r.Response = FSession.ResponseCode();
    return r;
}
