#pragma once
// Trust in a server's identity: a TLS certificate that verifies against the
// authorities (the system's, or the CA file given) for the host connected
// to, or one whose SHA-256 fingerprint the user trusted for that host. What
// did not verify is kept in words, so the user can be shown it and decide.

#include <QString>

#include <curl/curl.h>

#include <mutex>

// The identity a server showed that was not trusted.
struct TWcPeerIdentity {
    QString Host;
    int Port = 0;
    // "certificate" or "host key".
    QString Kind;
    QString Subject;
    QString Issuer;
    QString ValidFrom;
    QString ValidUntil;
    // "AB:CD:..." for a certificate, "SHA256:base64" for a host key.
    QString Fingerprint;
    // Why it did not verify ("self-signed certificate").
    QString Problem;
    // A different fingerprint had been trusted for this host.
    bool Changed = false;

    bool IsEmpty() const { return Fingerprint.isEmpty(); }
};

// The form fingerprints are shown and stored in: a certificate's as
// colon-separated upper-case hex ("AB:CD:..."; input in any case, with or
// without colons and a "SHA256:" prefix), a host key's as "SHA256:" and
// unpadded base64, as OpenSSH shows it. Empty when it is not 32 bytes.
QString NormalFingerprint(const QString& text);

// The certificate check of one connection's TLS handshakes, installed on a
// libcurl handle before each request. The handshake runs on libcurl's
// thread; the result is read on the caller's once the request is over.
class TWcCertificateCheck {
public:
    void Setup(const QString& host, int port, const QString& trustedFingerprint);
    // Sets the options of a request that may use TLS.
    void Install(CURL* easy);
    // The certificate refused by the last handshake (empty when none was).
    TWcPeerIdentity Refused() const;

private:
    static CURLcode sslContext(CURL* easy, void* sslCtx, void* self);
    static int verify(void* storeCtx, void* self);

    QString FHost;
    int FPort = 0;
    QString FTrusted;
    mutable std::mutex FLock;
    TWcPeerIdentity FRefused;
};

// The host key check of an SFTP connection: known to ~/.ssh/known_hosts (or
// the file given), or trusted by its fingerprint for this host.
class TWcHostKeyCheck {
public:
    void Setup(const QString& host, int port, const QString& trustedFingerprint, const QString& knownHosts);
    void Install(CURL* easy);
    TWcPeerIdentity Refused() const;

private:
    static int keyCallback(
        CURL* easy, const curl_khkey* known, const curl_khkey* found, curl_khmatch match, void* self);

    QString FHost;
    int FPort = 0;
    QString FTrusted;
    QByteArray FKnownHosts;
    mutable std::mutex FLock;
    TWcPeerIdentity FRefused;
};
