/*
 * Runs a list of transfer items one after the other, hands each to the function for its protocol
 * and reports progress and results through events. DoCopy is the core: Execute calls it directly,
 * ThreadExecute has a helper thread queue it to the GUI thread, and ThreadExecAndWait also pumps
 * events until that has ended. Events are handled in the middle of a run, so FRunning keeps a
 * second run out and FCancelled can be set at any time. Handlers may free the component, so code
 * that goes on afterwards holds its own copy of the shared FAlive flag.
 */
#include "RezovodIzizuduWebCopy.h"

#include "RezovodIzizuduWcFtp.h"
#include "RezovodIzizuduWebCopyInternal.h"

#include "classlib/Controls.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using enum TRezovodIzizuduWebCopyProtocol;

// ---------------------------------------------------------------- items

TRezovodIzizuduWebCopyItem::TRezovodIzizuduWebCopyItem(TCollection* Collection)
    : TCollectionItem(Collection)
{
}

TRezovodIzizuduWebCopyItem::~TRezovodIzizuduWebCopyItem() = default;

// Copies the settings of another item. The results of a run (FSuccess, FCancelled, FNoNewVersion)
// are not taken over, and a source of another type is left to the base class.
void TRezovodIzizuduWebCopyItem::Assign(const TPersistent* Source)
{
    const auto* s = dynamic_cast<const TRezovodIzizuduWebCopyItem*>(Source);
    if (!s) {
        TCollectionItem::Assign(Source);
        return;
    }
    FActive = s->FActive;
    FAuthenticate = s->FAuthenticate;
    FCopyNewerOnly = s->FCopyNewerOnly;
    FDisplayURL = s->FDisplayURL;
    FFileDate = s->FFileDate;
    FFTPHost = s->FFTPHost;
    FFTPUserID = s->FFTPUserID;
    FFTPPassword = s->FFTPPassword;
    FFTPPort = s->FFTPPort;
    FHTTPCommand = s->FHTTPCommand;
    FProtocol = s->FProtocol;
    FTargetDir = s->FTargetDir;
    FTargetFilename = s->FTargetFilename;
    FURL = s->FURL;
    FHTTPUserID = s->FHTTPUserID;
    FHTTPPassword = s->FHTTPPassword;
}

TRezovodIzizuduWebCopyItems::TRezovodIzizuduWebCopyItems(TRezovodIzizuduWebCopy* Owner)
    : TCollection(FactoryOf<TRezovodIzizuduWebCopyItem>(), Owner)
    , FComponent(Owner)
{
}

int TRezovodIzizuduWebCopyItems::ActiveItems() const
{
    int n = 0;
    for (int i = 0; i < Count(); ++i)
        n += Items(i)->Active() ? 1 : 0;
    return n;
}

int TRezovodIzizuduWebCopyItems::SuccessCount() const
{
    int n = 0;
    for (int i = 0; i < Count(); ++i)
        n += Items(i)->Success() ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------- component

TRezovodIzizuduWebCopy::TRezovodIzizuduWebCopy(TObject* AOwner)
    : FOwner(AOwner)
    , FItems(std::make_unique<TRezovodIzizuduWebCopyItems>(this))
    , FAlive(std::make_shared<bool>(true))
{
}

// The flag goes down first, so calls still queued for this component find it false and leave the
// object alone.
TRezovodIzizuduWebCopy::~TRezovodIzizuduWebCopy()
{
    *FAlive = false;
    DestroyForm();
}

void TRezovodIzizuduWebCopy::SetItems(const TRezovodIzizuduWebCopyItems* Value)
{
    FItems->Assign(Value);
}

QString TRezovodIzizuduWebCopy::Version() const
{
    constexpr uint32_t kVersion = (2u << 24) | (2u << 16) | (3u << 8) | 1u;
    return QStringLiteral("%1.%2.%3.%4")
        .arg((kVersion >> 24) & 0xFF)
        .arg((kVersion >> 16) & 0xFF)
        .arg((kVersion >> 8) & 0xFF)
        .arg(kVersion & 0xFF);
}

// Counts the active items that are not plain file copies. DoCopy creates the internet session only
// when there is at least one.
int TRezovodIzizuduWebCopy::NumInetItems() const
{
    int n = 0;
    for (int i = 0; i < FItems->Count(); ++i) {
        const auto* it = FItems->Items(i);
        if (it->Active() && it->Protocol() != wpFile)
            ++n;
    }
    return n;
}

// Only raises a flag. The functions from StepFn return false from then on, and DoCopy leaves its
// loop once the current item's function has returned.
void TRezovodIzizuduWebCopy::CancelCopy()
{
    FCancelled = true;
}

void TRezovodIzizuduWebCopy::Execute()
{
    DoCopy();
}

namespace {
// Only single downloads and uploads share a connection, in either direction. For the other FTP
// protocols DoCopy works out `keep` as false.
bool isKeepable(TRezovodIzizuduWebCopyProtocol p)
{
    return p == wpFtp || p == wpFtpUpload;
}
} // namespace

// Returns false only when a run is already going on. True means that the run ended, not that the
// files arrived: failures are found in each item's FSuccess.
bool TRezovodIzizuduWebCopy::DoCopy()
{
    // Events are handled during a transfer, so a click or a timer could call this again before the
    // first run is over.
    if (FRunning)
        return false;
    FRunning = true;
    CreateForm();

    FHinternet.reset();
    if (NumInetItems() > 0) {
        FHinternet = std::make_unique<TWcInternet>();
        FHinternet->Agent = FAgent;
        FHinternet->Proxy = FProxy;
    }
    FFileNum = 0;
    FPrevTarget.clear();
    FUntrustedPeer = {};

    for (int i = 0; i < FItems->Count(); ++i) {
        TRezovodIzizuduWebCopyItem* item = FItems->Items(i);
        if (!item->Active())
            continue;
        // Counts active items from 1, while the events get the index in the list. If item 0 is
        // inactive, item 1 runs with FFileNum 1 and i = 1.
        ++FFileNum;
        if (OnFileStart)
            OnFileStart(this, i);
        // The multi-file, delete, list and test protocols leave the caption word as it was.
        switch (item->Protocol()) {
        case wpHttp:
        case wpFtp:
            SetCaptionWord(FDlgDwnload);
            break;
        case wpFile:
            SetCaptionWord(FDlgCopying);
            break;
        case wpFtpUpload:
        case wpHttpUpload:
            SetCaptionWord(FDlgUpload);
            break;
        default:
            break;
        }
        // Starts as the item's own date and is stored as its new file date after the call, so a
        // function that leaves it alone passes the old date on.
        TDateTime date = item->FileDate();
        bool noNew = false;
        bool ok = false;

        // True when the next item in the list can use the same login, so the connection need not
        // be closed in between. With two downloads from one host, port and user, the first gets
        // true and the last false. Only the direct neighbour is looked at, whether active or not.
        bool keep = false;
        if (i + 1 < FItems->Count()) {
            const auto* next = FItems->Items(i + 1);
            keep = isKeepable(item->Protocol()) && isKeepable(next->Protocol())
                && FtpLoginKey(item->FTPHost(), item->FTPPort(), item->FTPUserID(), item->FTPPassword())
                    == FtpLoginKey(next->FTPHost(), next->FTPPort(), next->FTPUserID(), next->FTPPassword());
        }

        const QString& user = item->FTPUserID();
        const QString& pass = item->FTPPassword();
        const QString& host = item->FTPHost();
        const int32_t port = item->FTPPort();
        switch (item->Protocol()) {
        case wpHttp:
            ok = HttpGetFile(i, item->URL(), item->DisplayURL(), item->TargetDir(), item->TargetFilename(),
                item->CopyNewerOnly(), date, noNew, item->Authenticate(), item->HTTPUserID(),
                item->HTTPPassword(), item->FileSize());
            break;
        case wpFtp:
            ok = FtpGetFile(i, user, pass, host, port, item->URL(), item->TargetDir(), item->TargetFilename(),
                item->CopyNewerOnly(), date, noNew, keep, true);
            break;
        case wpFile:
            ok = FileGetFile(i, user, pass, host, port, item->URL(), item->TargetDir(),
                item->TargetFilename(), item->CopyNewerOnly(), date, noNew);
            break;
        case wpFtpUpload:
            ok = FtpPutFile(i, user, pass, host, port, item->URL(), item->TargetDir(), item->TargetFilename(),
                item->CopyNewerOnly(), date, noNew, keep);
            break;
        case wpHttpUpload:
            ok = HttpPutFile(item->URL(), item->TargetDir(), item->TargetFilename(), item->HTTPCommand());
            break;
        case wpMultiFtp:
            ok = MultiFtpGetFile(i, user, pass, host, port, item->URL(), item->TargetDir(),
                item->TargetFilename(), item->CopyNewerOnly(), date, noNew, keep);
            break;
        case wpMultiFtpUpload:
            ok = MultiFtpPutFile(i, user, pass, host, port, item->URL(), item->TargetDir(),
                item->TargetFilename(), item->CopyNewerOnly(), date, noNew, keep);
            break;
        case wpFtpDelete:
            ok = FtpRemoveFile(
                i, user, pass, host, port, item->URL(), item->TargetDir(), item->TargetFilename(), keep);
            break;
        case wpFtpList:
            ok = MultiFtpGetList(i, user, pass, host, port, item->URL(), item->TargetDir(),
                item->TargetFilename(), item->CopyNewerOnly(), date, noNew, keep);
            break;
        case wpFtpTest:
            ok = FtpTest(i, user, pass, host, port);
            break;
        }

        item->SetNewFileDate(date);
        // A cancelled item never counts as a success, even if its function still returned true.
        item->FSuccess = ok && !FCancelled;
        item->FCancelled = FCancelled;
        item->FNoNewVersion = noNew;
        // Leaves before OnFileDone, so that event is not raised for the cancelled item, and the
        // items after it keep their earlier results.
        if (FCancelled)
            break;
        if (OnFileDone)
            OnFileDone(this, i);
    }

    // Closing the root handle ends a connection still kept for an item that
    // did not run (an inactive one after it).
    FFTPconnect.reset();
    FPrevConnect.clear();
    FHinternet.reset();

    // With the open buttons wanted, the form has to outlive the run and is finished after
    // OnCopyDone instead of destroyed before it. FRunning is cleared before the handler runs,
    // because afterwards the component may no longer exist.
    if (FShowOpenFile || FShowOpenFolder) {
        FRunning = false;
        const std::shared_ptr<bool> alive = FAlive;
        // Called from a copy: the handler may free the component, and with
        // it the handler itself.
        if (OnCopyDone) {
            const TRezovodIzizuduWebCopyThreadDone done = OnCopyDone;
            done(this);
        }
        if (!*alive)
            return true;
        FinishOpenButtons();
        return true;
    }
    DestroyForm();
    FRunning = false;
    // Nothing of the component is touched after this: the handler may free it.
    if (OnCopyDone) {
        const TRezovodIzizuduWebCopyThreadDone done = OnCopyDone;
        done(this);
    }
    return true;
}

// ---------------------------------------------------------------- worker thread

TWCopyThread::TWCopyThread(TRezovodIzizuduWebCopy* Copy)
    : RezovodIzizuduWebCopy(Copy)
    , FAlive(Copy->FAlive)
{
}

// The blocking call returns once DoCopy has ended, so the thread finishes just after the run. It
// needs a GUI thread that handles events, and calling run on the GUI thread itself would deadlock.
void TWCopyThread::run()
{
    // The run itself happens on the GUI thread; this thread only waits for
    // it, so the caller can keep its event loop going meanwhile.
    TRezovodIzizuduWebCopy* copy = RezovodIzizuduWebCopy;
    std::shared_ptr<bool> alive = FAlive;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [copy, alive] {
            // Tested on the GUI thread just before the call, since the component may have been
            // freed while the request was queued.
            if (*alive)
                copy->DoCopy();
        },
        Qt::BlockingQueuedConnection);
}

// Returns at once; the run begins when the GUI thread next handles its events.
void TRezovodIzizuduWebCopy::ThreadExecute()
{
    if (FRunning)
        return;
    auto* thread = new TWCopyThread(this);
    const std::shared_ptr<bool> alive = FAlive;
    // Freed here, on the GUI thread, once it has ended: a deferred delete
    // would wait for an event loop that a caller pumping processEvents()
    // never gives it.
    QObject::connect(
        thread, &QThread::finished, QCoreApplication::instance(),
        [this, alive, thread] {
            // The finished signal is sent while the thread is still winding down. Waiting for its
            // real end is needed because deleting a running QThread aborts the program.
            thread->wait();
            delete thread;
            // The thread is freed in any case, but the member may be written only while the
            // component exists.
            if (*alive)
                FCopyCompleted = true;
        },
        Qt::QueuedConnection);
    thread->start();
}

void TRezovodIzizuduWebCopy::ThreadExecAndWait()
{
    if (FRunning)
        return;
    // Reset before the start, or the mark left by an earlier run would end the loop below at once.
    FCopyCompleted = false;
    const std::shared_ptr<bool> alive = FAlive;
    ThreadExecute();
    // The handler of OnCopyDone may free the component: watch the flag that
    // outlives it.
    while (*alive && !FCopyCompleted) {
        // DoCopy itself runs inside this call, as it was queued to this thread. The time limit and
        // the short sleep keep the loop responsive without using a whole processor core.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
}

// ---------------------------------------------------------------- shared event helpers

void TRezovodIzizuduWebCopy::DoError(int Code, const QString& Info)
{
    // After a cancel, a failing transfer is just the expected result, so neither event is raised.
    if (FCancelled)
        return;
    if (OnError)
        OnError(this, Code);
    if (OnErrorInfo)
        OnErrorInfo(this, Code, Info);
}

// A full disk has its own code and text, so a handler can tell it from other write errors. The
// path is appended to the message.
void TRezovodIzizuduWebCopy::DoLocalWriteError(bool DiskFull, const QString& Path)
{
    if (DiskFull)
        DoError(wcErrLocalFull, wcmsg::LocalFull() + Path);
    else
        DoError(wcErrWriteTarget, wcmsg::WriteTarget() + Path);
}

void TRezovodIzizuduWebCopy::DoURLNotFound(const QString& Url)
{
    if (FCancelled)
        return;
    if (OnURLNotFound)
        OnURLNotFound(this, Url);
}

// Without a handler the answer is yes, so existing targets are overwritten unless the program
// objects.
bool TRezovodIzizuduWebCopy::DoCopyOverWrite(const QString& Target)
{
    bool allow = true;
    if (OnCopyOverWrite)
        OnCopyOverWrite(this, Target, allow);
    return allow;
}

// As with overwriting, a missing handler lets the file through; a handler can refuse it by its
// index and date.
bool TRezovodIzizuduWebCopy::DoFileDateCheck(int idx, TDateTime Date)
{
    bool allow = true;
    if (OnFileDateCheck)
        OnFileDateCheck(this, idx, Date, allow);
    return allow;
}

void TRezovodIzizuduWebCopy::DoNoNewFileFound(const QString& Target, TDateTime CurDate, TDateTime NewDate)
{
    if (OnNoNewFileFound)
        OnNoNewFileFound(this, Target, CurDate, NewDate);
}

// Milliseconds since the first call in the process, shared by all components. The clock does not
// follow changes of the system time, so differences between two readings can be relied on.
qint64 TRezovodIzizuduWebCopy::TickMs() const
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

void TRezovodIzizuduWebCopy::ProcessMessages()
{
    // Noted before the events run, so time spent in their handlers counts as time since the last
    // pump.
    FLastPumpMs = TickMs();
    QCoreApplication::processEvents();
}

// Runs blocking work on a second thread while the calling thread goes on handling events, and
// returns only when the work is done. Work must not touch widgets, and an exception leaving it
// would end the program, as nothing catches it in the thread.
void TRezovodIzizuduWebCopy::RunKeepingEvents(const std::function<void()>& Work)
{
    std::atomic<bool> done { false };
    std::thread worker([&] {
        Work();
        done = true;
    });
    while (!done) {
        ProcessMessages();
        // The second look at the flag saves the pause when the work ended while events were being
        // handled.
        if (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The thread uses `done` and Work by reference, so it must have ended before they go out of
    // scope.
    worker.join();
}

// Gives a transfer its periodic callback: events are handled first, so a cancel clicked just now
// already makes this same step return false. It holds a bare `this` and must not be called after
// the component is gone.
std::function<bool()> TRezovodIzizuduWebCopy::StepFn()
{
    return [this] {
        ProcessMessages();
        return !FCancelled;
    };
}

// Handles events too but ignores FCancelled, so work that has to be finished after a cancel is not
// stopped by it.
std::function<bool()> TRezovodIzizuduWebCopy::CleanupStepFn()
{
    return [this] {
        ProcessMessages();
        return true;
    };
}

// Brings the settings into range before a transfer sees them: times are at least 1 ms, the other
// limits at least 0. A timeout of 0 becomes 1, and a speed limit of -5 becomes 0.
TWcLimits TRezovodIzizuduWebCopy::Limits() const
{
    TWcLimits limits;
    limits.TimeoutMs = std::max(1, FTransferTimeoutMs);
    limits.LowSpeedBytesPerSec = std::max<int64_t>(0, FLowSpeedLimit);
    limits.ListingMaxBytes = std::max<int64_t>(0, FListingMaxBytes);
    limits.ListingMaxNames = std::max<int64_t>(0, FListingMaxNames);
    limits.ListingLimitMs = std::max(1, FListingTimeLimitMs);
    return limits;
}
