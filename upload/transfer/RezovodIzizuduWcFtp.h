#pragma once
// One FTP connection over libcurl with the operations the FTP handlers need:
// login, current remote folder, change and create folders, find entries,
// read and write a file, delete. The remote current folder is tracked here
// and every request names absolute paths, so libcurl's own idea of the
// folder can never drift from ours.

#include "RezovodIzizuduFtpList.h"
#include "RezovodIzizuduWcCurl.h"
#include "RezovodIzizuduWcTrust.h"

#include <QList>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

// Whether the server's replies to a login with FEAT list MLST among the
// features of the FEAT reply, so folders are read with MLSD. ReplyLines are
// the reply lines as received.
bool FtpFeaturesOfferMlst(const QStringList& ReplyLines);
// The folder a session starts in, from the path of the server's PWD reply:
// absolute, without "." or ".." parts; "/" when the reply gives none or one
// that cannot go into a command (a line break or a zero).
QString FtpStartFolder(const QString& EntryPath);

struct TWcFtpLogin {
    QString Host;
    uint16_t Port = 21;
    // Empty user or password: anonymous login.
    QString UserID;
    QString Password;
    bool Passive = false;
    QString Proxy;
    QString ProxyUserID;
    QString ProxyPassword;
    TWcLimits Limits;
    // CURLUSESSL_NONE, _TRY or _ALL.
    long UseTls = CURLUSESSL_NONE;
    QString CAFile;
    // The certificate fingerprint the user trusted for this host ("AB:CD:..",
    // or "SHA256:base64" of an SFTP server's host key).
    QString TrustedFingerprint;
    // SFTP instead of FTP: the same operations over SSH. The login is the
    // password, the key file (with its passphrase) or the user's ssh-agent;
    // the host key is checked against KnownHostsFile.
    bool Sftp = false;
    QString PrivateKeyFile;
    QString KeyPassphrase;
    QString KnownHostsFile;
};

class TWcFtpConnection {
public:
    using StepFn = TWcCurlSession::StepFn;
    // Receives each chunk of a download; false stops the transfer.
    using SinkFn = std::function<bool(const char* data, size_t size)>;
    // Fills `buf` with up to `size` bytes of an upload; -1 on a read error.
    using SourceFn = std::function<qint64(char* buf, size_t size)>;

    struct Result {
        CURLcode Code = CURLE_OK;
        long Response = 0;
        // The server accepted the transfer command (data started to move).
        bool Started = false;
        uint64_t Bytes = 0;
        bool ok() const { return Code == CURLE_OK; }
        bool remoteFull() const { return Response == 552 || Response == 452; }
    };

    explicit TWcFtpConnection(const TWcFtpLogin& login);

    const TWcFtpLogin& Login() const { return FLogin; }
    // Bounds of the steps that follow.
    void SetLimits(const TWcLimits& limits) { FLogin.Limits = limits; }
    // Logs in; false when the server cannot be reached or refuses the login.
    bool Connect(const StepFn& step);
    bool Connected() const { return FConnected; }

    QString CurrentDirectory() const { return FCwd; }
    bool SetCurrentDirectory(const QString& dir, const StepFn& step);
    bool CreateDirectory(const QString& name, const StepFn& step);
    // Entries of the current folder that match `mask`. False when the
    // listing failed (an empty folder is true with no entries). With
    // `hidden`, names starting with a dot are asked for too (a plain LIST
    // leaves them out on many servers).
    bool FindFiles(const QString& mask, QList<TFtpListEntry>& out, const StepFn& step, bool hidden = false);
    bool DeleteFile(const QString& name, const StepFn& step);
    // Renames `from` to `to` (RNFR/RNTO), replacing `to`.
    bool Rename(const QString& from, const QString& to, const StepFn& step);
    Result Download(const QString& name, const SinkFn& sink, const StepFn& step);
    // The size the server gave for the running download (-1 while unknown);
    // the step function may read it.
    int64_t AnnouncedSize() const { return FAnnouncedSize; }
    Result Upload(const QString& name, int64_t size, const SourceFn& source, const StepFn& step);
    // Absolute remote path of a name relative to the current folder.
    QString Resolve(const QString& path) const;
    // Why the last operation failed (wfNone when it worked).
    TWcFailure LastFailure() const
    {
        return FOwnFailure != TWcFailure::wfNone ? FOwnFailure : FSession.LastFailure();
    }
    // During Upload (from its step): the bytes the server has acknowledged.
    int64_t UploadAcknowledged() const { return FSession.UploadAcknowledged(); }
    // The certificate the last step refused (empty when none was).
    TWcPeerIdentity UntrustedPeer() const
    {
        return FLogin.Sftp ? FHostKeyCheck.Refused() : FCertificateCheck.Refused();
    }

private:
    void prepare();
    bool connectSftp(const StepFn& step);
    // The FTP command or its SFTP counterpart, with its path.
    QString command(const char* ftp, const char* sftp, const QString& path) const;
    QString urlFor(const QString& absPath, bool isDir) const;
    CURLcode quote(const QStringList& commands, const StepFn& step);

    TWcFtpLogin FLogin;
    TWcCurlSession FSession;
    TWcCertificateCheck FCertificateCheck;
    TWcHostKeyCheck FHostKeyCheck;
    QString FCwd = QStringLiteral("/");
    bool FConnected = false;
    bool FMlsd = false;
    std::atomic<int64_t> FAnnouncedSize { -1 };
    // A failure found here rather than by libcurl (a listing beyond its
    // bounds); cleared by each operation.
    TWcFailure FOwnFailure = TWcFailure::wfNone;
};
