/*
 * Decides whether a TLS certificate or an SSH host key is accepted, and keeps a description of the
 * one refused. Setup stores the host and the trusted fingerprint in normal form, and Install then
 * clears the last refusal and hooks a callback into the libcurl handle. During the handshake the
 * callback accepts a peer that passes the regular check or whose fingerprint equals the trusted
 * one; otherwise it fills FRefused under FLock. Refused hands out a copy under the same lock. The
 * check object must outlive the requests of the handle, because libcurl holds a plain pointer to
 * it.
 */
#include "RezovodIzizuduWcTrust.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTimeZone>

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <dlfcn.h>

#include <ctime>

namespace {

// OpenSSL's functions, taken from the copy libcurl brought in: the engine
// does not load a TLS library of its own before a transfer needs one, and
// checks certificates with the same library that made the handshake.
struct TOpenSsl {
    decltype(&SSL_CTX_set_cert_verify_callback) SetVerify = nullptr;
    decltype(&X509_STORE_CTX_get0_cert) Leaf = nullptr;
    decltype(&X509_verify_cert) VerifyChain = nullptr;
    decltype(&X509_STORE_CTX_get_error) GetError = nullptr;
    decltype(&X509_STORE_CTX_set_error) SetError = nullptr;
    decltype(&X509_STORE_CTX_get0_param) Param = nullptr;
    decltype(&X509_VERIFY_PARAM_set1_host) SetHost = nullptr;
    decltype(&X509_VERIFY_PARAM_set1_ip_asc) SetIp = nullptr;
    decltype(&X509_verify_cert_error_string) ErrorText = nullptr;
    decltype(&X509_digest) Digest = nullptr;
    decltype(&EVP_sha256) Sha256 = nullptr;
    decltype(&X509_get_subject_name) Subject = nullptr;
    decltype(&X509_get_issuer_name) Issuer = nullptr;
    decltype(&X509_NAME_oneline) NameLine = nullptr;
    decltype(&X509_get0_notBefore) NotBefore = nullptr;
    decltype(&X509_get0_notAfter) NotAfter = nullptr;
    decltype(&ASN1_TIME_to_tm) TimeToTm = nullptr;
    bool Complete = false;
};

// One missing function clears `complete` for good, as later successes cannot set it again. A null
// library counts as a missing function, so callers need not test the handles.
template <typename F> void take(void* library, const char* name, F& into, bool& complete)
{
    into = library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
    complete = complete && into;
}

// The lookup runs once, and its result, even a failed one, stays for the whole process. Callers
// get either the full set of functions or null, never a partly filled table.
const TOpenSsl* OpenSsl()
{
    static const TOpenSsl api = [] {
        TOpenSsl a;
        // Only when already loaded (by libcurl): never a second copy.
        void* ssl = dlopen("libssl.so.3", RTLD_NOW | RTLD_NOLOAD);
        // With RTLD_NOLOAD this gives null when the library is not in the process yet. The handles
        // are not closed, which keeps the function pointers valid.
        void* crypto = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_NOLOAD);
        bool ok = true;
        take(ssl, "SSL_CTX_set_cert_verify_callback", a.SetVerify, ok);
        take(crypto, "X509_STORE_CTX_get0_cert", a.Leaf, ok);
        take(crypto, "X509_verify_cert", a.VerifyChain, ok);
        take(crypto, "X509_STORE_CTX_get_error", a.GetError, ok);
        take(crypto, "X509_STORE_CTX_set_error", a.SetError, ok);
        take(crypto, "X509_STORE_CTX_get0_param", a.Param, ok);
        take(crypto, "X509_VERIFY_PARAM_set1_host", a.SetHost, ok);
        take(crypto, "X509_VERIFY_PARAM_set1_ip_asc", a.SetIp, ok);
        take(crypto, "X509_verify_cert_error_string", a.ErrorText, ok);
        take(crypto, "X509_digest", a.Digest, ok);
        take(crypto, "EVP_sha256", a.Sha256, ok);
        take(crypto, "X509_get_subject_name", a.Subject, ok);
        take(crypto, "X509_get_issuer_name", a.Issuer, ok);
        take(crypto, "X509_NAME_oneline", a.NameLine, ok);
        take(crypto, "X509_get0_notBefore", a.NotBefore, ok);
        take(crypto, "X509_get0_notAfter", a.NotAfter, ok);
        take(crypto, "ASN1_TIME_to_tm", a.TimeToTm, ok);
        a.Complete = ok;
        return a;
    }();
    return api.Complete ? &api : nullptr;
}

// The bytes 0A FF become "0A:FF". The cast to uchar keeps bytes from 0x80 up from being taken as
// negative numbers.
QString hexWithColons(const QByteArray& bytes)
{
    QStringList parts;
    for (const char b : bytes)
        parts << QStringLiteral("%1").arg(uchar(b), 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(':'));
}

// "/CN=a/O=b" as "CN=a, O=b".
QString nameText(const TOpenSsl& api, X509_NAME* name)
{
    char buf[1024] = {};
    // Passing a buffer makes OpenSSL cut a long name to fit and end it with a zero; with a null
    // buffer it would allocate memory that has to be freed.
    api.NameLine(name, buf, sizeof buf);
    return QString::fromUtf8(buf).split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QStringLiteral(", "));
}

QString timeText(const TOpenSsl& api, const ASN1_TIME* t)
{
    std::tm tm {};
    if (!t || api.TimeToTm(t, &tm) != 1)
        return {};
    // A tm counts years from 1900 and months from 0, so tm_year 126 and tm_mon 0 mean January
    // 2026.
    const QDateTime at(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
        QTime(tm.tm_hour, tm.tm_min, tm.tm_sec), Qt::UTC);
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"));
}

} // namespace

// Tries the base64 form first, then hex. A hex fingerprint behind the "SHA256:" prefix has at
// least 64 more characters, so the exact length in the first test keeps the two apart. Text that
// fits neither form gives an empty string, which the checks treat as no trusted fingerprint.
QString NormalFingerprint(const QString& text)
{
    const QString given = text.trimmed();
    // 7 is the length of "SHA256:", and 32 bytes take 43 base64 characters without padding: 256
    // bits at 6 bits each, rounded up.
    if (given.startsWith(QLatin1String("SHA256:"), Qt::CaseInsensitive) && given.size() == 7 + 43) {
        const QByteArray b64 = given.mid(7).toLatin1();
        const QByteArray key = QByteArray::fromBase64(b64 + '=', QByteArray::OmitTrailingEquals);
        // fromBase64 skips characters it does not know, so the result is encoded again and
        // compared; a string with a stray character fails here. The comparison is exact because
        // case carries meaning in base64.
        if (key.size() == 32 && key.toBase64(QByteArray::OmitTrailingEquals) == b64)
            return QStringLiteral("SHA256:") + QString::fromLatin1(b64);
    }
    QString hex = given;
    if (hex.startsWith(QLatin1String("SHA256:"), Qt::CaseInsensitive)
        || hex.startsWith(QLatin1String("SHA-256:"), Qt::CaseInsensitive))
        hex = hex.mid(hex.indexOf(QLatin1Char(':')) + 1);
    hex.remove(QLatin1Char(':'));
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    // fromHex also skips what is not a hex digit. Comparing the bytes written back as hex with the
    // input refuses text that merely contains 64 digits among other characters.
    if (bytes.size() != 32 || bytes.toHex().compare(hex.toLatin1(), Qt::CaseInsensitive) != 0)
        return {};
    return hexWithColons(bytes);
}

// Takes no lock although verify reads these fields on libcurl's thread, so it must be called while
// no request is running. The fingerprint is normalised here so that verify can compare plain
// strings.
void TWcCertificateCheck::Setup(const QString& host, int port, const QString& trustedFingerprint)
{
    FHost = host;
    FPort = port;
    FTrusted = NormalFingerprint(trustedFingerprint);
}

void TWcCertificateCheck::Install(CURL* easy)
{
    {
        const std::lock_guard<std::mutex> lock(FLock);
        // Cleared for each request, so a refusal from an earlier one is not reported as the reason
        // for a later failure.
        FRefused = {};
    }
    if (!OpenSsl())
        return; // libcurl's own check stays, without trusted fingerprints
    // The host is checked in verify, so a trusted self-signed certificate
    // need not name it; libcurl still requires a verified peer.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &TWcCertificateCheck::sslContext);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, this);
    // Fresh handshakes: a cached session would skip the check.
    curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
}

TWcPeerIdentity TWcCertificateCheck::Refused() const
{
    const std::lock_guard<std::mutex> lock(FLock);
    return FRefused;
}

CURLcode TWcCertificateCheck::sslContext(CURL*, void* sslCtx, void* self)
{
    const TOpenSsl* api = OpenSsl();
    // An error from this callback makes libcurl give up the connection, so no handshake goes ahead
    // without the check in place.
    if (!api)
        return CURLE_ABORTED_BY_CALLBACK;
    // The lambda only adapts the types: verify takes void pointers, so the header needs no OpenSSL
    // headers. The callback replaces OpenSSL's whole chain check, which is why verify has to call
    // VerifyChain itself.
    api->SetVerify(
        static_cast<SSL_CTX*>(sslCtx), [](X509_STORE_CTX* ctx, void* arg) { return verify(ctx, arg); }, self);
    return CURLE_OK;
}

// Returns 1 to accept the peer and 0 to refuse it. The host goes into the parameters before the
// chain is checked, so a wrong name shows up as an ordinary verification error and the trusted
// fingerprint can overrule it like the others.
int TWcCertificateCheck::verify(void* storeCtx, void* self)
{
    // Runs inside OpenSSL on libcurl's thread: nothing may throw out of it.
    try {
        auto* check = static_cast<TWcCertificateCheck*>(self);
        const TOpenSsl& api = *OpenSsl();
        auto* ctx = static_cast<X509_STORE_CTX*>(storeCtx);
        X509_VERIFY_PARAM* param = api.Param(ctx);
        const QByteArray host = check->FHost.toUtf8();
        unsigned char address[sizeof(in6_addr)];
        if (inet_pton(AF_INET, host.constData(), address) != 1
            && inet_pton(AF_INET6, host.constData(), address) != 1)
            api.SetHost(param, host.constData(), size_t(host.size()));
        else
            api.SetIp(param, host.constData());
        if (api.VerifyChain(ctx) == 1)
            return 1;
        // Read right after the failed check and kept in a local, since it is needed below for the
        // text in Problem.
        const int error = api.GetError(ctx);
        X509* leaf = api.Leaf(ctx);
        if (!leaf)
            return 0;
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        if (api.Digest(leaf, api.Sha256(), md, &n) != 1)
            return 0;
        const QString fingerprint = hexWithColons(QByteArray(reinterpret_cast<const char*>(md), int(n)));
        // The test for an empty FTrusted keeps "nothing trusted" apart from a real comparison;
        // both sides are upper-case hex with colons.
        if (!check->FTrusted.isEmpty() && fingerprint == check->FTrusted) {
            // libcurl asks for the verify result again after the handshake. Without this reset it
            // would still find the old error and drop the connection.
            api.SetError(ctx, X509_V_OK);
            return 1;
        }
        TWcPeerIdentity seen;
        seen.Host = check->FHost;
        seen.Port = check->FPort;
        seen.Kind = QStringLiteral("certificate");
        seen.Subject = nameText(api, api.Subject(leaf));
        seen.Issuer = nameText(api, api.Issuer(leaf));
        seen.ValidFrom = timeText(api, api.NotBefore(leaf));
        seen.ValidUntil = timeText(api, api.NotAfter(leaf));
        seen.Fingerprint = fingerprint;
        seen.Problem = QString::fromUtf8(api.ErrorText(error));
        // Reaching this line with a trusted fingerprint set means that the certificate has a
        // different one.
        seen.Changed = !check->FTrusted.isEmpty();
        // The description is built before the lock is taken, so the lock covers just the
        // assignment.
        const std::lock_guard<std::mutex> lock(check->FLock);
        check->FRefused = seen;
        return 0;
    } catch (...) {
        return 0;
    }
}

void TWcHostKeyCheck::Setup(
    const QString& host, int port, const QString& trustedFingerprint, const QString& knownHosts)
{
    FHost = host;
    FPort = port;
    FTrusted = NormalFingerprint(trustedFingerprint);
    // libcurl takes a C string, so the path is kept encoded in a member and its pointer stays
    // valid for Install.
    FKnownHosts = QFile::encodeName(knownHosts);
}

void TWcHostKeyCheck::Install(CURL* easy)
{
    {
        const std::lock_guard<std::mutex> lock(FLock);
        FRefused = {};
    }
    // libcurl reads the file; a host it does not know comes to keyCallback.
    curl_easy_setopt(easy, CURLOPT_SSH_KNOWNHOSTS, FKnownHosts.constData());
    curl_easy_setopt(easy, CURLOPT_SSH_KEYFUNCTION, &TWcHostKeyCheck::keyCallback);
    curl_easy_setopt(easy, CURLOPT_SSH_KEYDATA, this);
}

TWcPeerIdentity TWcHostKeyCheck::Refused() const
{
    const std::lock_guard<std::mutex> lock(FLock);
    return FRefused;
}

// Accepts a key that matches the known hosts file or the trusted fingerprint and rejects the rest.
// CURLKHSTAT_FINE lets this connection go on without adding the key to the file.
int TWcHostKeyCheck::keyCallback(
    CURL*, const curl_khkey*, const curl_khkey* found, curl_khmatch match, void* self)
{
    // On libcurl's thread, inside libssh2: nothing may throw out of it.
    try {
        auto* check = static_cast<TWcHostKeyCheck*>(self);
        if (match == CURLKHMATCH_OK)
            return CURLKHSTAT_FINE;
        if (!found || !found->key)
            return CURLKHSTAT_REJECT;
        // libcurl gives the raw key with its length, or base64 text with a length of 0. Both end
        // as the raw blob, because the fingerprint is the hash of those bytes.
        const QByteArray raw = found->len ? QByteArray(found->key, int(found->len))
                                          : QByteArray::fromBase64(QByteArray(found->key));
        const QString fingerprint = QStringLiteral("SHA256:")
            + QString::fromLatin1(QCryptographicHash::hash(raw, QCryptographicHash::Sha256)
                                      .toBase64(QByteArray::OmitTrailingEquals));
        // Tested before the kind of mismatch is looked at, so a fingerprint the user trusted also
        // wins over a different key in the known hosts file.
        if (!check->FTrusted.isEmpty() && fingerprint == check->FTrusted)
            return CURLKHSTAT_FINE;
        TWcPeerIdentity seen;
        seen.Host = check->FHost;
        seen.Port = check->FPort;
        seen.Kind = QStringLiteral("host key");
        // The key's type is the first string of its blob ("ssh-ed25519").
        if (raw.size() > 4) {
            // The length is four bytes, highest first: 00 00 00 0B gives 11, the length of
            // "ssh-ed25519".
            const int n
                = (uchar(raw[0]) << 24) | (uchar(raw[1]) << 16) | (uchar(raw[2]) << 8) | uchar(raw[3]);
            // A length with its top bit set comes out negative and one beyond the blob is too
            // large; both leave Subject empty instead of reading past the data.
            if (n > 0 && n <= raw.size() - 4)
                seen.Subject = QString::fromLatin1(raw.mid(4, n));
        }
        seen.Fingerprint = fingerprint;
        // Two sources can show a change: the known hosts file holds another key for the host, or
        // the user had trusted another fingerprint. With neither, the host is simply unknown.
        seen.Changed = match == CURLKHMATCH_MISMATCH || !check->FTrusted.isEmpty();
        seen.Problem = seen.Changed
            ? QCoreApplication::translate("TRezovodIzizuduWebCopy", "the host key changed")
            : QCoreApplication::translate("TRezovodIzizuduWebCopy", "unknown host key");
        const std::lock_guard<std::mutex> lock(check->FLock);
        check->FRefused = seen;
        return CURLKHSTAT_REJECT;
    } catch (...) {
        return CURLKHSTAT_REJECT;
    }
}
