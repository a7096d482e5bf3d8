// The HTTP handlers of the copy run.

#include "RezovodIzizuduWcBase64.h"
#include "RezovodIzizuduWcCurl.h"
#include "RezovodIzizuduWcLocalFile.h"
#include "RezovodIzizuduWcLogin.h"
#include "RezovodIzizuduWebCopy.h"
#include "RezovodIzizuduWebCopyInternal.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <QCoreApplication>
#include <atomic>

using enum TRezovodIzizuduWebCopyAuthentication;

namespace {

// Downloads one file over HTTP to a local target, and uploads one local file with PUT or POST,
// both through a TWcCurlSession. A download is held at its first body bytes: the write callback
// pauses, the step function passed to Perform runs the decision code, and only a positive decision
// opens the target and releases the transfer. Callback and handler share one HttpGet, whose
// decided and writing flags settle whether bytes reach the disk. An upload needs no such pause, as
// its read callback just feeds the open file to libcurl. Transfer errors of both directions pass
// through httpFailure, which turns a curl code into a reason for the message.
size_t pausingWrite(char* data, size_t size, size_t n, void* p);

// State of one download request shared with libcurl's write callback. The
// callback only writes to the file; every decision is made by the handler
// while the transfer is held on its first body bytes.
struct HttpGet {
    TWcCurlSession* session = nullptr;
    TWcLocalTarget target;
    // Set by the handler while the transfer is held; read by the callback.
    std::atomic<bool> decided { false };
    std::atomic<bool> writing { false };
    // Counts only bytes the target has accepted, so a chunk turned down by the limit or by a
    // failed write is not included.
    std::atomic<uint64_t> bytes { 0 };
    // 0: no limit; else the most bytes accepted (no size was announced).
    uint64_t limit = 0;
    // Tells a stop at the limit apart from a failed disk write; both make the callback return 0
    // and look the same to libcurl.
    std::atomic<bool> tooLarge { false };
};

size_t pausingWrite(char* data, size_t size, size_t n, void* p)
{
    auto* g = static_cast<HttpGet*>(p);
    const size_t len = size * n;
    // libcurl delivers a paused chunk again once the transfer resumes, so nothing is stored or
    // counted here and no byte is lost.
    if (!g->decided) {
        g->session->Hold();
        return CURL_WRITEFUNC_PAUSE;
    }
    // Decided but not writing means the handler turned the response down; taking 0 bytes makes
    // libcurl end the transfer.
    if (!g->writing)
        return 0;
    // The chunk is refused whole. With a limit of 100 and 90 bytes stored, 10 more are accepted,
    // while 11 are refused and the count stays at 90.
    if (g->limit > 0 && g->bytes + len > g->limit) {
        g->tooLarge = true;
        return 0;
    }
    if (!g->target.Write(data, qint64(len)))
        return 0;
    g->bytes += len;
    return len;
}

struct HttpPut {
    TWcCurlSession* session = nullptr;
    QFile* file = nullptr;
    // Counts bytes handed to libcurl, which can be ahead of what the server has received.
    std::atomic<uint64_t> bytes { 0 };
    bool readFailed = false;
};

// Feeds the upload body from the file. A return of 0 at the end of the file tells libcurl that the
// body is complete.
size_t putRead(char* buf, size_t size, size_t n, void* p)
{
    auto* u = static_cast<HttpPut*>(p);
    const qint64 got = u->file->read(buf, qint64(size * n));
    // A negative result has to be caught before the cast to size_t, which would turn -1 into a
    // huge length.
    if (got < 0) {
        u->readFailed = true;
        return CURL_READFUNC_ABORT;
    }
    u->bytes += uint64_t(got);
    return size_t(got);
}

// Picks the failures that usually mean no answer came from the server. A timeout can also strike
// mid-transfer, so the upload code additionally requires that no byte was sent.
bool noResponse(CURLcode c)
{
    return c == CURLE_COULDNT_CONNECT || c == CURLE_COULDNT_RESOLVE_HOST || c == CURLE_COULDNT_RESOLVE_PROXY
        || c == CURLE_URL_MALFORMAT || c == CURLE_UNSUPPORTED_PROTOCOL || c == CURLE_OPERATION_TIMEDOUT
        || c == CURLE_SSL_CONNECT_ERROR || c == CURLE_PEER_FAILED_VERIFICATION || c == CURLE_GOT_NOTHING;
}

QString hostOf(const QString& url)
{
    const QString host = QUrl(url).host();
    // QUrl yields an empty host for text it can't parse or that has no scheme; UrlHost then
    // supplies the name for the message.
    return host.isEmpty() ? UrlHost(url) : host;
}

// Why a request failed. A redirect to a scheme that is not allowed (or from
// https down to http) ends as an unsupported protocol after a redirect.
TWcFailure httpFailure(CURL* e, CURLcode c)
{
    // The same code also arises when the first address has a bad scheme, so redirect count and
    // status are needed to tell the cases apart. An https address answered with 302 to http gives
    // status 302 and counts as a refused redirect.
    if (c == CURLE_UNSUPPORTED_PROTOCOL) {
        long redirects = 0;
        curl_easy_getinfo(e, CURLINFO_REDIRECT_COUNT, &redirects);
        long status = 0;
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
        if (redirects > 0 || (status >= 300 && status < 400))
            return TWcFailure::wfRedirectRefused;
    }
    return FailureOf(c);
}

} // namespace

QString TRezovodIzizuduWebCopy::MakeProxyUrl(const QString& URL) const
{
    if (URL.toUpper().startsWith(QLatin1String("HTTP://")) && !FProxyUserID.isEmpty()
        && !FProxyPassword.isEmpty())
        return QStringLiteral("http://") + FProxyUserID + QLatin1Char(':') + FProxyPassword + QLatin1Char('@')
            + URL.mid(7);
    return URL;
}

namespace {
// Settings every request of a run shares: agent and proxy. The proxy login
// goes to the proxy only, never into the address sent to the server.
// (libcurl copies the strings it is given.)
void applyRunSettings(CURL* e, const QString& agent, const QString& proxy, const QString& proxyUser,
    const QString& proxyPassword, const QString& url, const QString& caFile)
{
    if (!caFile.isEmpty())
        curl_easy_setopt(e, CURLOPT_CAINFO, QFile::encodeName(caFile).constData());
    curl_easy_setopt(e, CURLOPT_URL, url.toUtf8().constData());
    curl_easy_setopt(e, CURLOPT_USERAGENT, agent.toUtf8().constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    if (!proxy.isEmpty()) {
        curl_easy_setopt(e, CURLOPT_PROXY, proxy.toUtf8().constData());
        if (!proxyUser.isEmpty() && !proxyPassword.isEmpty()) {
            curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, proxyUser.toUtf8().constData());
            curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, proxyPassword.toUtf8().constData());
        }
    }
    // curl_easy_setopt is variadic and reads a long here, hence the L suffix; a plain int could be
    // misread.
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 1024L * 1024);
    curl_easy_setopt(e, CURLOPT_UPLOAD_BUFFERSIZE, 1024L * 1024);
}
} // namespace

bool TRezovodIzizuduWebCopy::HttpGetFile(int idx, const QString& URL, const QString& DisplayURL,
    const QString& TargetDir, const QString& TargetFilename, bool CopyNewerOnly, TDateTime& FileDate,
    bool& NoNew, TRezovodIzizuduWebCopyAuthentication Authenticate, const QString& UserID,
    const QString& Password, uint64_t FileSize)
{
    NoNew = false;
    const QString fileName = UrlFileName(URL);
    SetFileLine(DisplayURL.isEmpty() ? fileName : DisplayURL, FShowServer ? FDlgFromServerLabel : QString(),
        ExtractServer(URL));
    ProcessMessages();

    QString user = UserID;
    QString password = Password;
    const QString loginCaption
        = QCoreApplication::translate("TRezovodIzizuduWebCopy", "Connect to ") + UrlHost(URL);
    if (Authenticate == waAlways && (user.isEmpty() || password.isEmpty())) {
        if (!GetLogin(loginCaption, user, password))
            return false;
    }

    TWcCurlSession session;
    session.SetLimits(Limits());
    for (;;) {
        session.Reset();
        CURL* e = session.Easy();
        applyRunSettings(e, FHinternet ? FHinternet->Agent : FAgent, FHinternet ? FHinternet->Proxy : FProxy,
            FProxyUserID, FProxyPassword, URL, FCAFile);
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 20L);
        curl_easy_setopt(e, CURLOPT_FILETIME, 1L);
        curl_easy_setopt(e, CURLOPT_FORBID_REUSE, FHTTPKeepAliveAuthentication ? 0L : 1L);
        // A secure address is never followed down to plain http.
        const bool secure = URL.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
        curl_slist* headers = nullptr;
        QByteArray auth;
        if (!user.isEmpty() || !password.isEmpty()) {
            const QByteArray pair = (user + QLatin1Char(':') + password).toUtf8();
            auth = "Authorization: Basic " + Base64Encode(QString::fromLatin1(pair)).toLatin1();
            headers = curl_slist_append(headers, auth.constData());
        }
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);

        HttpGet get;
        get.session = &session;
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &pausingWrite);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &get);

        enum class Outcome { Go, Login, Status, Refused, Skipped, CreateFailed } outcome = Outcome::Go;
        long status = 0;
        QString path;
        uint64_t expected = 0;
        qint64 start = 0;
        uint64_t reported = UINT64_MAX;
        TDateTime serverDate = 0;

        // Everything the handler decides once the response head is in: the
        // status, the date test, the overwrite question and the local file.
        auto decide = [&]() -> bool {
            get.decided = true;
            status = session.ResponseCode();
            if (status == 401 && (Authenticate == waAlways || Authenticate == waAuto)) {
                outcome = Outcome::Login;
                return false;
            }
            if (status >= 300) {
                outcome = Outcome::Status;
                return false;
            }
            if (CopyNewerOnly || OnFileDateCheck) {
                curl_off_t t = -1;
                curl_easy_getinfo(e, CURLINFO_FILETIME_T, &t);
                SYSTEMTIME st;
                if (t >= 0) {
                    const QDateTime dt = QDateTime::fromSecsSinceEpoch(qint64(t), Qt::UTC);
                    st.wYear = uint16_t(dt.date().year());
                    st.wMonth = uint16_t(dt.date().month());
                    st.wDay = uint16_t(dt.date().day());
                    st.wHour = uint16_t(dt.time().hour());
                    st.wMinute = uint16_t(dt.time().minute());
                    st.wSecond = uint16_t(dt.time().second());
                }
                serverDate = SystemTimeToDateTimeOrNow(st);
                if (OnFileDateCheck) {
                    FileDate = serverDate;
                    if (!DoFileDateCheck(idx, serverDate)) {
                        outcome = Outcome::Refused;
                        return false;
                    }
                } else if (serverDate > FileDate) {
                    FileDate = serverDate;
                } else {
                    NoNew = true;
                    FileDate = serverDate;
                    outcome = Outcome::Skipped;
                    return false;
                }
            }
            const QString localName = TargetFilename.isEmpty() ? fileName : TargetFilename;
            path = JoinPath(TargetDir, localName);
            FLastFile = path;
            FLastDir = TargetDir;
            if (QFileInfo::exists(path)) {
                if (!DoCopyOverWrite(path)) {
                    outcome = Outcome::Refused;
                    return false;
                }
                if (FCreateUniqueFilenames)
                    path = UniqueFileName(path);
            }
            CreateFolderPath(QFileInfo(path).path());
            if (!IsSafeLocalName(UrlFileName(localName)) || !get.target.Open(path)) {
                outcome = Outcome::CreateFailed;
                return false;
            }
            curl_off_t length = -1;
            curl_easy_getinfo(e, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            expected = length > 0 ? uint64_t(length) : FileSize;
            get.limit = expected > 0 ? 0 : FMaxUnsizedDownload;
            SetMarquee(expected == 0);
            get.writing = true;
            start = TickMs();
            return true;
        };

        auto step = [&]() -> bool {
            if (session.Held() && !get.decided) {
                if (!decide())
                    return false;
                session.Release();
            }
            const uint64_t moved = get.bytes;
            if (get.writing && moved != reported) {
                reported = moved;
                ReportBlock(TWcWord::wwDownload, moved, expected, start, false);
            }
            ProcessMessages();
            return !FCancelled;
        };

        CURLcode rc = session.Perform(step);
        curl_slist_free_all(headers);
        // A response without a body never reached the write callback.
        if (rc == CURLE_OK && !get.decided)
            decide();
        ProcessMessages();

        if (!get.decided) {
            if (FCancelled)
                return false;
            DoURLNotFound(URL);
            // Not finding the address and not reaching it are told apart:
            // the reason comes with the connection error.
            const QString server = ExtractServer(URL);
            const QString reason = FailureSuffix(httpFailure(e, rc), hostOf(URL));
            if (!reason.isEmpty())
                DoError(wcErrConnect, wcmsg::ConnectServer() + server + reason);
            return false;
        }
        switch (outcome) {
        case Outcome::Login:
            if (!GetLogin(loginCaption, user, password))
                return false;
            continue;
        case Outcome::Status:
            DoError(int(status), wcmsg::HttpStatus() + QString::number(status));
            return false;
        case Outcome::Refused:
            return false;
        case Outcome::Skipped:
            DoNoNewFileFound(fileName, FileDate, serverDate);
            return false;
        case Outcome::CreateFailed:
            DoError(wcErrCreateTarget, wcmsg::CreateFile() + path);
            return false;
        case Outcome::Go:
            break;
        }

        if (get.writing && get.bytes != reported)
            ReportBlock(TWcWord::wwDownload, get.bytes, expected, start, false);
        SetMarquee(false);
        const bool gotData = get.bytes > 0;
        if (FCancelled) {
            get.target.Discard();
            return gotData;
        }
        if (rc != CURLE_OK) {
            get.target.Discard();
            if (get.target.Failed())
                DoLocalWriteError(get.target.DiskFull(), path);
            else if (get.tooLarge)
                DoError(wcErrReadSource, wcmsg::ReadSource() + URL + UnsizedTooLargeSuffix(get.limit));
            else
                DoError(wcErrReadSource,
                    wcmsg::ReadSource() + URL + FailureSuffix(httpFailure(e, rc), hostOf(URL)));
            return false;
        }
        if (!get.target.Commit()) {
            DoLocalWriteError(get.target.DiskFull(), path);
            return false;
        }
        // An empty body leaves the (empty) file but counts as no download.
        return gotData;
    }
}

bool TRezovodIzizuduWebCopy::HttpPutFile(const QString& URL, const QString& TargetDir,
    const QString& TargetFilename, TRezovodIzizuduWebCopyHTTPCommand HTTPCommand)
{
    SetClip(TWcClip::wcUpload);
    const QString server = ExtractServer(URL);
    SetFileLine(UrlFileName(URL), FShowServer ? FDlgFromServerLabel : QString(), server);
    const QString path = JoinPath(TargetDir, TargetFilename.isEmpty() ? UrlFileName(URL) : TargetFilename);
    if (!QFileInfo(path).isFile())
        return false;
    ProcessMessages();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        DoError(wcErrOpenSource, wcmsg::OpenSource() + path);
        return false;
    }
    const qint64 size = file.size();
    const uint64_t expected = uint64_t(size);

    TWcCurlSession session;
    session.SetLimits(Limits());
    session.Reset();
    CURL* e = session.Easy();
    applyRunSettings(e, FHinternet ? FHinternet->Agent : FAgent, FHinternet ? FHinternet->Proxy : FProxy,
        FProxyUserID, FProxyPassword, URL, FCAFile);
    HttpPut put;
    put.session = &session;
    put.file = &file;
    curl_easy_setopt(e, CURLOPT_READFUNCTION, &putRead);
    curl_easy_setopt(e, CURLOPT_READDATA, &put);
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    if (HTTPCommand == TRezovodIzizuduWebCopyHTTPCommand::hcPut) {
        curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
    } else {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(size));
        headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
    // The server's answer body is not wanted.
    curl_easy_setopt(
        e, CURLOPT_WRITEFUNCTION, +[](char*, size_t s, size_t n, void*) { return s * n; });

    const qint64 start = TickMs();
    uint64_t reported = UINT64_MAX;
    auto step = [&] {
        const uint64_t moved = put.bytes;
        if (moved != reported) {
            reported = moved;
            ReportBlock(TWcWord::wwUpload, moved, expected, start, false);
        }
        ProcessMessages();
        return !FCancelled;
    };
    const CURLcode rc = session.Perform(step);
    curl_slist_free_all(headers);
    if (put.bytes != reported || put.bytes == 0)
        ReportBlock(TWcWord::wwUpload, put.bytes, expected, start, false);
    ProcessMessages();

    if (FCancelled)
        return false;
    if (rc != CURLE_OK) {
        const QString reason = FailureSuffix(httpFailure(e, rc), hostOf(URL));
        if (noResponse(rc) && put.bytes == 0)
            DoError(wcErrConnect, wcmsg::ConnectServer() + server + reason);
        else
            DoError(int(rc), WinInetErrorText(int(rc)) + reason);
        return false;
    }
    // A server that refused the upload did not store it.
    const long status = session.ResponseCode();
    if (status >= 300) {
        DoError(int(status), wcmsg::HttpStatus() + QString::number(status));
        return false;
    }
    return put.bytes == uint64_t(size);
}
