#pragma once
// The transfer engine: a list of transfer items (FTP, HTTP, file copy) run in
// order with a progress dialog, results per item and events.
//
// Everything runs on the GUI thread. Handlers process window events between
// blocks (never from inside a libcurl callback), which is how the dialog's
// cancel button is seen. A component runs one copy at a time: Execute,
// ThreadExecute, ThreadExecAndWait and DoCopy called while a run is in
// progress do nothing and report it (DoCopy returns false, IsRunning() is
// true).

#include "RezovodIzizuduWcCurl.h"
#include "RezovodIzizuduWcTrust.h"
#include "RezovodIzizuduWebCopyUtils.h"

#include "classlib/Classes.h"
#include "classlib/SysUtils.h"

#include <QString>

#include <QCoreApplication>
#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class TForm;
class TWcAnimation;
class TWcFtpConnection;
class TWcCurlSession;
class TWcSmbShare;
class TRezovodIzizuduWebCopy;

enum class TRezovodIzizuduWebCopyProtocol : uint8_t {
    wpHttp,
    wpFtp,
    wpFile,
    wpFtpUpload,
    wpHttpUpload,
    wpMultiFtp,
    wpMultiFtpUpload,
    wpFtpDelete,
    wpFtpList,
    wpFtpTest
};

enum class TRezovodIzizuduWebCopyHTTPCommand : uint8_t { hcPost, hcPut };

enum class TRezovodIzizuduWebCopyAuthentication : uint8_t { waNever, waAlways, waAuto };

// Explicit TLS on FTP connections (AUTH TLS): never, when the server offers
// it, or required (a server without it is refused).
enum class TRezovodIzizuduWebCopyFtpTls : uint8_t { ftNone, ftWhenOffered, ftRequired };

// Error codes of OnError / OnErrorInfo. 0 to 6 as listed; 7 and 8 tell a full
// server disk and a full local disk apart from other write failures.
enum TWcErrorCode : int {
    wcErrIdenticalFiles = 0,
    wcErrOpenSource = 1,
    wcErrZeroLength = 2,
    wcErrCreateTarget = 3,
    wcErrReadSource = 4,
    wcErrWriteTarget = 5,
    wcErrConnect = 6,
    wcErrRemoteFull = 7,
    wcErrLocalFull = 8
};

// A property with a getter Name() and a setter SetName(v).
#define WC_PROPERTY(Type, Name, Default)                                                                     \
public:                                                                                                      \
    Type Name() const                                                                                        \
    {                                                                                                        \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(const Type& Value)                                                                        \
    {                                                                                                        \
        F##Name = Value;                                                                                     \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    Type F##Name = Default;                                                                                  \
                                                                                                             \
public:

// ---------------------------------------------------------------- listing details

class TFileDetailItem : public TCollectionItem {
public:
    explicit TFileDetailItem(TCollection* Collection = nullptr)
        : TCollectionItem(Collection)
    {
    }
    WC_PROPERTY(uint32_t, FileAttributes, 0)
    WC_PROPERTY(QString, Filename, {})
    WC_PROPERTY(uint32_t, FileSizeLow, 0)
    WC_PROPERTY(uint32_t, FileSizeHigh, 0)
    WC_PROPERTY(FILETIME, FileDate, {})
};

class TFileDetailItems : public TCollection {
public:
    TFileDetailItems()
        : TCollection(FactoryOf<TFileDetailItem>())
    {
    }
    TFileDetailItem* Add() { return static_cast<TFileDetailItem*>(TCollection::Add()); }
    TFileDetailItem* Insert(int Index) { return static_cast<TFileDetailItem*>(TCollection::Insert(Index)); }
    TFileDetailItem* Items(int Index) const { return ItemAs<TFileDetailItem>(Index); }
};

// ---------------------------------------------------------------- transfer items

class TRezovodIzizuduWebCopyItem : public TCollectionItem {
public:
    explicit TRezovodIzizuduWebCopyItem(TCollection* Collection = nullptr);
    ~TRezovodIzizuduWebCopyItem() override;

    // Copies the sixteen published properties and nothing else.
    void Assign(const TPersistent* Source) override;

    WC_PROPERTY(bool, Active, true)
    WC_PROPERTY(
        TRezovodIzizuduWebCopyAuthentication, Authenticate, TRezovodIzizuduWebCopyAuthentication::waNever)
    WC_PROPERTY(bool, CopyNewerOnly, false)
    WC_PROPERTY(QString, DisplayURL, {})
    WC_PROPERTY(TDateTime, FileDate, 0)
    WC_PROPERTY(QString, FTPHost, {})
    WC_PROPERTY(QString, FTPUserID, {})
    WC_PROPERTY(QString, FTPPassword, {})
    WC_PROPERTY(int32_t, FTPPort, 21)
    WC_PROPERTY(TRezovodIzizuduWebCopyHTTPCommand, HTTPCommand, TRezovodIzizuduWebCopyHTTPCommand::hcPost)
    WC_PROPERTY(TRezovodIzizuduWebCopyProtocol, Protocol, TRezovodIzizuduWebCopyProtocol::wpHttp)
    WC_PROPERTY(QString, TargetDir, {})
    WC_PROPERTY(QString, TargetFilename, {})
    WC_PROPERTY(QString, URL, {})
    WC_PROPERTY(QString, HTTPUserID, {})
    WC_PROPERTY(QString, HTTPPassword, {})

    // Results of the last run that reached the item.
    bool Success() const { return FSuccess; }
    bool Cancelled() const { return FCancelled; }
    bool NoNewVersion() const { return FNoNewVersion; }
    WC_PROPERTY(TDateTime, NewFileDate, 0)
    WC_PROPERTY(uint64_t, FileSize, 0)
    // Filled by a listing; nullptr until one ran.
    TStringList* FileList() const { return FFileList.get(); }
    TFileDetailItems* FileDetails() const { return FFileDetails.get(); }

private:
    friend class TRezovodIzizuduWebCopy;
    bool FSuccess = false;
    bool FCancelled = false;
    bool FNoNewVersion = false;
    std::unique_ptr<TStringList> FFileList;
    std::unique_ptr<TFileDetailItems> FFileDetails;
};

class TRezovodIzizuduWebCopyItems : public TCollection {
public:
    explicit TRezovodIzizuduWebCopyItems(TRezovodIzizuduWebCopy* Owner);
    TRezovodIzizuduWebCopyItem* Add() { return static_cast<TRezovodIzizuduWebCopyItem*>(TCollection::Add()); }
    TRezovodIzizuduWebCopyItem* Insert(int Index)
    {
        return static_cast<TRezovodIzizuduWebCopyItem*>(TCollection::Insert(Index));
    }
    TRezovodIzizuduWebCopyItem* Items(int Index) const { return ItemAs<TRezovodIzizuduWebCopyItem>(Index); }
    TRezovodIzizuduWebCopy* Component() const { return FComponent; }
    int ActiveItems() const;
    int SuccessCount() const;

private:
    TRezovodIzizuduWebCopy* FComponent;
};

// ---------------------------------------------------------------- events

using TRezovodIzizuduWebCopyBeforeDialogShow = std::function<void(TObject* Sender, TForm* ADialog)>;
using TRezovodIzizuduWebCopyFileStart = std::function<void(TObject* Sender, int idx)>;
using TRezovodIzizuduWebCopyFileDone = std::function<void(TObject* Sender, int idx)>;
using TRezovodIzizuduWebCopyThreadDone = std::function<void(TObject* Sender)>;
using TRezovodIzizuduWebCopyCancel = std::function<void(TObject* Sender)>;
// Sizes are 64-bit: a file of 5 GiB reports 5 GiB.
using TRezovodIzizuduWebCopyProgress
    = std::function<void(TObject* Sender, int fileidx, uint64_t size, uint64_t totsize)>;
using TRezovodIzizuduWebCopyOverwrite
    = std::function<void(TObject* Sender, const QString& tgtfile, bool& allow)>;
using TRezovodIzizuduWebCopyError = std::function<void(TObject* Sender, int ErrorCode)>;
using TRezovodIzizuduWebCopyErrorInfo
    = std::function<void(TObject* Sender, int ErrorCode, const QString& ErrorInfo)>;
using TRezovodIzizuduWebCopyConnectError = std::function<void(TObject* Sender)>;
using TRezovodIzizuduWebCopyURLNotFound = std::function<void(TObject* Sender, const QString& url)>;
using TRezovodIzizuduWebCopyFileDateCheck
    = std::function<void(TObject* Sender, int idx, TDateTime newdate, bool& allow)>;
using TRezovodIzizuduWebCopyNoNewFile
    = std::function<void(TObject* Sender, const QString& tgtfile, TDateTime curdate, TDateTime newdate)>;
using TRezovodIzizuduWebCopyMultiFTPFileDone = std::function<void(TObject* Sender, const QString& Filename)>;
using TWebRemoveFileDone = std::function<void(TObject* Sender, int idx)>;
using TWebRemoveFileFailed = std::function<void(TObject* Sender, int idx)>;

// ---------------------------------------------------------------- the component

// Which animation the dialog plays.
enum class TWcClip : uint8_t { wcDownload, wcUpload, wcCopy };

class TRezovodIzizuduWebCopy : public TPersistent {
public:
    explicit TRezovodIzizuduWebCopy(TObject* AOwner = nullptr);
    ~TRezovodIzizuduWebCopy() override;
    TRezovodIzizuduWebCopy(const TRezovodIzizuduWebCopy&) = delete;
    TRezovodIzizuduWebCopy& operator=(const TRezovodIzizuduWebCopy&) = delete;

    TObject* Owner() const { return FOwner; }

    WC_PROPERTY(QString, Agent, QStringLiteral("RezovodIzizuduWebCopy"))
    WC_PROPERTY(bool, AlwaysOnTop, false)
    WC_PROPERTY(bool, CreateUniqueFilenames, false)
    WC_PROPERTY(QString, DlgCancel, QCoreApplication::translate("TRezovodIzizuduWebCopy", "Cancel"))
    WC_PROPERTY(QString, DlgCaption, QCoreApplication::translate("TRezovodIzizuduWebCopy", "Downloading"))
    WC_PROPERTY(QString, DlgCompleted, QCoreApplication::translate("TRezovodIzizuduWebCopy", "completed"))
    WC_PROPERTY(QString, DlgClose, QCoreApplication::translate("TRezovodIzizuduWebCopy", "Close"))
    WC_PROPERTY(QString, DlgFileLabel, QCoreApplication::translate("TRezovodIzizuduWebCopy", "File :"))
    WC_PROPERTY(QString, DlgFileOfLabel, QCoreApplication::translate("TRezovodIzizuduWebCopy", "of"))
    WC_PROPERTY(QString, DlgFromServerLabel, QCoreApplication::translate("TRezovodIzizuduWebCopy", "from"))
    WC_PROPERTY(QString, DlgToServerLabel, QCoreApplication::translate("TRezovodIzizuduWebCopy", "to"))
    WC_PROPERTY(
        QString, DlgProgressLabel, QCoreApplication::translate("TRezovodIzizuduWebCopy", "Progress :"))
    WC_PROPERTY(
        QString, DlgRateLabel, QCoreApplication::translate("TRezovodIzizuduWebCopy", "Transfer rate :"))
    WC_PROPERTY(
        QString, DlgTimeLabel, QCoreApplication::translate("TRezovodIzizuduWebCopy", "Estimated time left :"))
    WC_PROPERTY(
        QString, DlgElapsedTimeLabel, QCoreApplication::translate("TRezovodIzizuduWebCopy", "Elapsed time :"))
    WC_PROPERTY(QString, DlgCopying, QCoreApplication::translate("TRezovodIzizuduWebCopy", "Copying"))
    WC_PROPERTY(QString, DlgDwnload, QCoreApplication::translate("TRezovodIzizuduWebCopy", "Downloading"))
    WC_PROPERTY(QString, DlgUpload, QCoreApplication::translate("TRezovodIzizuduWebCopy", "Uploading"))
    WC_PROPERTY(QString, DlgOpenFile, QCoreApplication::translate("TRezovodIzizuduWebCopy", "Open file"))
    WC_PROPERTY(QString, DlgOpenFolder, QCoreApplication::translate("TRezovodIzizuduWebCopy", "Open folder"))
    WC_PROPERTY(bool, FTPPassive, false)
    WC_PROPERTY(bool, HTTPKeepAliveAuthentication, false)
    WC_PROPERTY(QString, Proxy, {})
    WC_PROPERTY(QString, ProxyUserID, {})
    WC_PROPERTY(QString, ProxyPassword, {})
    WC_PROPERTY(bool, DlgShowCancel, true)
    WC_PROPERTY(bool, DlgShowCloseBtn, false)
    WC_PROPERTY(bool, ShowDialog, true)
    WC_PROPERTY(bool, ShowDialogOnTop, true)
    WC_PROPERTY(bool, ShowOpenFile, false)
    WC_PROPERTY(bool, ShowOpenFolder, false)
    WC_PROPERTY(bool, ShowCompletion, false)
    WC_PROPERTY(bool, ShowElapsedTime, false)
    WC_PROPERTY(bool, ShowFileName, true)
    WC_PROPERTY(bool, ShowServer, true)
    WC_PROPERTY(bool, ShowTime, false)
    // Every network step (connect, login, listing, folder changes, data)
    // ends when nothing moved for this long, or when less than
    // LowSpeedLimit bytes per second moved over that time.
    WC_PROPERTY(int, TransferTimeoutMs, 30000)
    WC_PROPERTY(int64_t, LowSpeedLimit, 1024)
    // A folder listing ends with an error beyond this size, this many names
    // or this time in all, however steadily it comes.
    WC_PROPERTY(int64_t, ListingMaxBytes, int64_t(64) << 20)
    WC_PROPERTY(int64_t, ListingMaxNames, 1000000)
    WC_PROPERTY(int, ListingTimeLimitMs, 120000)
    // FTP uploads store straight under the target name instead of a
    // temporary one renamed into place: for a name the caller has just
    // checked to be free. A store that fails after its data began moving
    // is removed.
    WC_PROPERTY(bool, FTPStoreDirect, false)
    // A download whose size nobody announced (no length from the server,
    // FileSize 0) stops with an error beyond this many bytes.
    WC_PROPERTY(uint64_t, MaxUnsizedDownload, uint64_t(8) << 30)
    WC_PROPERTY(TRezovodIzizuduWebCopyFtpTls, FTPTls, TRezovodIzizuduWebCopyFtpTls::ftWhenOffered)
    // Certificates are checked against the system's store, or against the
    // authorities in this file when it is set (a server with its own).
    WC_PROPERTY(QString, CAFile, {})
    // A certificate the user trusted for the FTP server ("AB:CD:.." of its
    // SHA-256), accepted although no authority vouches for it.
    WC_PROPERTY(QString, FTPTrustedFingerprint, {})
    // The FTP items over SFTP: login by password, by a key file (with its
    // passphrase) or through the user's ssh-agent; the server's host key
    // must be in KnownHostsFile (empty: ~/.ssh/known_hosts) or be the one
    // FTPTrustedFingerprint names ("SHA256:...").
    WC_PROPERTY(bool, SFTP, false)
    WC_PROPERTY(QString, SSHKeyFile, {})
    WC_PROPERTY(QString, SSHKeyPassphrase, {})
    WC_PROPERTY(QString, KnownHostsFile, {})
    // The certificate the last FTP connection refused (empty when none was):
    // what a user is shown to decide whether to trust it.
    const TWcPeerIdentity& UntrustedPeer() const { return FUntrustedPeer; }

    TRezovodIzizuduWebCopyItems* Items() const { return FItems.get(); }
    // Copies the items of Value (Assign), never shares them.
    void SetItems(const TRezovodIzizuduWebCopyItems* Value);
    // "2.2.3.1"; writing it changes nothing.
    QString Version() const;
    void SetVersion(const QString&) { }

    // Dialog objects while a dialog exists (nullptr otherwise).
    TForm* ProgressForm() const { return FForm; }
    QProgressBar* ProgressBar() const { return FProgress; }
    QLabel* ProgressFileLabel() const { return FFileLbl; }
    QLabel* ProgressSizeLabel() const { return FSizeLbl; }
    QLabel* ProgressRateLabel() const { return FRateLbl; }
    QLabel* ProgressTimeLabel() const { return FTimeLbl; }
    QLabel* ProgressElapsedTimeLabel() const { return FElapsedTimeLbl; }
    QPushButton* CancelButton() const { return FCancelBtn; }
    QPushButton* OpenFileButton() const { return FBtnShowFile; }
    QPushButton* OpenFolderButton() const { return FBtnShowFolder; }
    TWcAnimation* Animation() const { return FAnim; }
    QString RateStr() const { return FRateStr; }
    QString TimeLeftStr() const { return FTimeLeftStr; }
    QString ElapsedTimeStr() const { return FElapsedTimeStr; }
    bool FormClosed() const { return FFormClosed; }
    void SetFormClosed(bool Value) { FFormClosed = Value; }
    bool IsRunning() const { return FRunning; }
    // A run started through the worker thread is over and its thread freed.
    bool CopyCompleted() const { return FCopyCompleted; }

    // Runs the copy at once and returns when it is over.
    void Execute();
    // Queues the copy run on the GUI thread through a worker thread and
    // returns at once.
    void ThreadExecute();
    // As ThreadExecute, then processes events until the run is over.
    void ThreadExecAndWait();
    // The copy run. False when refused because a run is in progress.
    bool DoCopy();
    // The running handler stops after its current block.
    void CancelCopy();

    TRezovodIzizuduWebCopyBeforeDialogShow OnBeforeDialogShow;
    TRezovodIzizuduWebCopyFileStart OnFileStart;
    TRezovodIzizuduWebCopyFileDone OnFileDone;
    TRezovodIzizuduWebCopyThreadDone OnCopyDone;
    TRezovodIzizuduWebCopyCancel OnCopyCancel;
    TRezovodIzizuduWebCopyProgress OnCopyProgress;
    TRezovodIzizuduWebCopyOverwrite OnCopyOverWrite;
    TRezovodIzizuduWebCopyError OnError;
    TRezovodIzizuduWebCopyErrorInfo OnErrorInfo;
    TRezovodIzizuduWebCopyConnectError OnConnectError;
    TRezovodIzizuduWebCopyURLNotFound OnURLNotFound;
    TRezovodIzizuduWebCopyFileDateCheck OnFileDateCheck;
    TRezovodIzizuduWebCopyNoNewFile OnNoNewFileFound;
    TRezovodIzizuduWebCopyMultiFTPFileDone OnMultiFTPFileDone;
    TWebRemoveFileDone OnRemovedFile;
    TWebRemoveFileFailed OnRemovedFileFailed;

    // Dialog (RezovodIzizuduWebCopyDialog.cpp).
    void CreateForm();
    void DestroyForm();
    void CancelClick();
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void OpenFile();
    void OpenFolder();
    int NumInetItems() const;

    // Protocol handlers; each returns its success.
    bool HttpGetFile(int idx, const QString& URL, const QString& DisplayURL, const QString& TargetDir,
        const QString& TargetFilename, bool CopyNewerOnly, TDateTime& FileDate, bool& NoNew,
        TRezovodIzizuduWebCopyAuthentication Authenticate, const QString& UserID, const QString& Password,
        uint64_t FileSize = 0);
    bool HttpPutFile(const QString& URL, const QString& TargetDir, const QString& TargetFilename,
        TRezovodIzizuduWebCopyHTTPCommand HTTPCommand);
    bool FileGetFile(int idx, const QString& UserID, const QString& Password, const QString& Host,
        int32_t Port, const QString& URL, const QString& TargetDir, const QString& TargetFilename,
        bool CopyNewerOnly, TDateTime& FileDate, bool& NoNew);
    bool FtpGetFile(int idx, const QString& UserID, const QString& Password, const QString& Host,
        int32_t Port, const QString& URL, const QString& TargetDir, const QString& TargetFilename,
        bool CopyNewerOnly, TDateTime& FileDate, bool& NoNew, bool KeepConnection, bool UpdateLabels);
    bool FtpPutFile(int idx, const QString& UserID, const QString& Password, const QString& Host,
        int32_t Port, const QString& URL, const QString& TargetDir, const QString& TargetFilename,
        bool CopyNewerOnly, TDateTime& FileDate, bool& NoNew, bool KeepConnection);
    bool MultiFtpGetFile(int idx, const QString& UserID, const QString& Password, const QString& Host,
        int32_t Port, const QString& URL, const QString& TargetDir, const QString& TargetFilename,
        bool CopyNewerOnly, TDateTime& FileDate, bool& NoNew, bool KeepConnection);
    bool MultiFtpPutFile(int idx, const QString& UserID, const QString& Password, const QString& Host,
        int32_t Port, const QString& URL, const QString& TargetDir, const QString& TargetFilename,
        bool CopyNewerOnly, TDateTime& FileDate, bool& NoNew, bool KeepConnection);
    bool MultiFtpGetList(int idx, const QString& UserID, const QString& Password, const QString& Host,
        int32_t Port, const QString& URL, const QString& TargetDir, const QString& TargetFilename,
        bool CopyNewerOnly, TDateTime& FileDate, bool& NoNew, bool KeepConnection);
    bool FtpRemoveFile(int idx, const QString& UserID, const QString& Password, const QString& Host,
        int32_t Port, const QString& URL, const QString& TargetDir, const QString& TargetFilename,
        bool KeepConnection);
    bool FtpTest(int idx, const QString& UserID, const QString& Password, const QString& Host, int32_t Port);

    // The URL with the proxy login in front of the host (HTTP only).
    QString MakeProxyUrl(const QString& URL) const;

protected:
    // Errors raised after a cancel are its consequences, not the user's
    // concern: they are dropped.
    void DoError(int Code, const QString& Info);
    void DoURLNotFound(const QString& Url);
    // A local file could not be written: a full disk or another failure.
    void DoLocalWriteError(bool DiskFull, const QString& Path);
    bool DoCopyOverWrite(const QString& Target);
    bool DoFileDateCheck(int idx, TDateTime Date);
    void DoNoNewFileFound(const QString& Target, TDateTime CurDate, TDateTime NewDate);

private:
    friend class TWCopyThread;
    struct TWcInternet;
    enum class TWcWord : uint8_t { wwDownload, wwUpload, wwCopy };

    // Dialog helpers.
    void SetCaptionWord(const QString& Word);
    void SetClip(TWcClip Clip);
    QString FileCounter() const;
    void SetFileLine(const QString& Name, const QString& ServerWord, const QString& Server);
    void SetMarquee(bool On);
    void FinishOpenButtons();
    void CloseAndFreeForm();
    // Drops the pointers to the dialog and its controls.
    void ForgetForm();
    void UpdateProgress(TWcWord Word, uint64_t Done, uint64_t Size, qint64 StartMs, bool AlwaysOf);
    // One block moved: the dialog's lines, then OnCopyProgress.
    void ReportBlock(TWcWord Word, uint64_t Done, uint64_t Size, qint64 StartMs, bool AlwaysOf);
    void ProcessMessages();
    qint64 TickMs() const;

    // FTP helpers (RezovodIzizuduWebCopyFtp.cpp).
    TWcFtpConnection* OpenFtp(const QString& UserID, const QString& Password, const QString& Host,
        int32_t Port, bool Reuse, bool KeepConnection, std::unique_ptr<TWcFtpConnection>& Owned);
    void ReleaseFtp(TWcFtpConnection* Conn, std::unique_ptr<TWcFtpConnection>& Owned, bool KeepConnection,
        bool Changed, const QString& RememberedDir);
    void CloseFtp(std::unique_ptr<TWcFtpConnection>& Owned, bool KeepConnection);
    bool SetUploadFolder(TWcFtpConnection* Conn, const QString& TargetDir, bool KeepConnection);
    bool SetDownloadFolder(TWcFtpConnection* Conn, QString Url, bool Slashes, QString& Remembered);
    // Between libcurl steps: keeps the window alive; false once cancelled.
    std::function<bool()> StepFn();
    // For tidying up after a failure or a cancel: ignores the cancel (the
    // step is still bounded by the time-out).
    std::function<bool()> CleanupStepFn();
    TWcLimits Limits() const;
    // After an FTP command: true when the run was cancelled or the server
    // failed at the network level (then error 6 with the reason is raised).
    bool FtpStepFailed(const TWcFtpConnection* Conn, const QString& Host);
    void FtpUploadFailed(TWcFailure Failure, const QString& Host, const QString& RemotePath);
    // Runs a blocking call (a network share's) on a helper thread and keeps
    // processing events until it returns.
    void RunKeepingEvents(const std::function<void()>& Work);
    // File copy (RezovodIzizuduWebCopyFile.cpp): everything between
    // connecting a share and ending it.
    bool CopyOneFile(int idx, TWcSmbShare& Share, const QString& Host, const QString& URL,
        const QString& TargetDir, const QString& TargetFilename, bool CopyNewerOnly, TDateTime& FileDate,
        bool& NoNew);

    TObject* FOwner = nullptr;
    std::unique_ptr<TRezovodIzizuduWebCopyItems> FItems;
    std::shared_ptr<bool> FAlive;

    // Shared run state.
    int32_t FFileNum = 0;
    bool FCancelled = false;
    bool FRunning = false;
    bool FCopyCompleted = false;
    bool FCancelIsClose = false;
    bool FFormClosed = false;
    QString FLastFile;
    QString FLastDir;
    TWcPeerIdentity FUntrustedPeer;
    std::unique_ptr<TWcInternet> FHinternet;
    std::unique_ptr<TWcFtpConnection> FFTPconnect;
    QString FPrevConnect;
    QString FPrevTarget;
    qint64 FLastPumpMs = 0;
    TWcRateMeter FRateMeter;
    qint64 FRateStartMs = -1;

    // Dialog.
    TForm* FForm = nullptr;
    QProgressBar* FProgress = nullptr;
    QLabel* FFileLbl = nullptr;
    QLabel* FSizeLbl = nullptr;
    QLabel* FRateLbl = nullptr;
    QLabel* FTimeLbl = nullptr;
    QLabel* FElapsedTimeLbl = nullptr;
    QPushButton* FCancelBtn = nullptr;
    QPushButton* FBtnShowFile = nullptr;
    QPushButton* FBtnShowFolder = nullptr;
    TWcAnimation* FAnim = nullptr;
    QString FRateStr;
    QString FTimeLeftStr;
    QString FElapsedTimeStr;
};

// The size, rate and time texts of the dialog live in RezovodIzizuduWebCopyUtils.h
// (FileSizeFmt, FileSizeFmtSpeed, TimeFmt).
