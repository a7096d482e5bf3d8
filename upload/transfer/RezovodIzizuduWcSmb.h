#pragma once
// Files on a network share (SMB) for the file-copy handler, over
// libsmbclient when the build has it. A share is named as "\\server\share"
// (or "//server/share", with an optional ":port" after the server).

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>

class TWcSmbShare {
public:
    TWcSmbShare();
    ~TWcSmbShare();
    TWcSmbShare(const TWcSmbShare&) = delete;
    TWcSmbShare& operator=(const TWcSmbShare&) = delete;

    // True when shares can be reached at all (loads the share library on
    // the first call).
    static bool Available();
    // Whether the share library has been loaded in this process yet.
    static bool Loaded();
    // "smb://server/share/path" for a share and a path inside it ("\" or "/").
    static QString SmbUrl(const QString& Share, const QString& Path = {});

    // Logs in to the share; false when it cannot be reached or refuses the login.
    bool Connect(const QString& Share, const QString& UserID, const QString& Password);
    // Ends the session; false when there was none.
    bool Disconnect();

    // One open file at a time.
    bool Open(const QString& Path);
    // Bytes read, 0 at the end, -1 on an error.
    int64_t Read(char* Buffer, int64_t Size);
    int64_t FileSize() const { return FSize; }
    QDateTime LastModified() const { return FModified; }
    void Close();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString FShare;
    int64_t FSize = -1;
    QDateTime FModified;
};
