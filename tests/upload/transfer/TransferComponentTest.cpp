// The copy component: defaults, items, the run's events and results,
// refusing a second run, cancelling, the open buttons and the worker thread.

#include "RezovodIzizuduWcAnimation.h"
#include "TransferTestSupport.h"

#include "classlib/Controls.h"

#include "classlib/Shell.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

using namespace tt;
using enum TRezovodIzizuduWebCopyProtocol;

namespace {

// The version is fixed: setting it to 9.9 is accepted without an error but leaves the old value in
// place. An item added without further settings is active and uses wpHttp.
TEST(WebCopyDefaultsTest, PublishedDefaultsAndVersion)
{
    TRezovodIzizuduWebCopy c;
    EXPECT_EQ(c.Agent(), QStringLiteral("RezovodIzizuduWebCopy"));
    EXPECT_EQ(c.DlgCaption(), QStringLiteral("Downloading"));
    EXPECT_EQ(c.DlgTimeLabel(), QStringLiteral("Estimated time left :"));
    EXPECT_TRUE(c.ShowDialog());
    EXPECT_TRUE(c.DlgShowCancel());
    EXPECT_FALSE(c.FTPPassive());
    EXPECT_EQ(c.Version(), QStringLiteral("2.2.3.1"));
    c.SetVersion(QStringLiteral("9.9"));
    EXPECT_EQ(c.Version(), QStringLiteral("2.2.3.1"));

    TRezovodIzizuduWebCopyItem* item = c.Items()->Add();
    EXPECT_TRUE(item->Active());
    EXPECT_EQ(item->FTPPort(), 21);
    EXPECT_EQ(item->Protocol(), wpHttp);
    EXPECT_EQ(item->HTTPCommand(), TRezovodIzizuduWebCopyHTTPCommand::hcPost);
    EXPECT_EQ(item->FileList(), nullptr);
    EXPECT_EQ(item->FileDetails(), nullptr);
    EXPECT_EQ(c.Items()->Owner(), &c);
}

// Inserting b at index 0 moves a to index 1, which is checked through the pointer. FileDate
// travels with Assign, whereas NewFileDate and FileSize stay at zero in b although a had 77 and
// 99.
TEST(WebCopyItemsTest, AssignCopiesThePublishedPropertiesOnly)
{
    TRezovodIzizuduWebCopy c;
    TRezovodIzizuduWebCopyItem* a = c.Items()->Add();
    a->SetProtocol(wpFtpUpload);
    a->SetURL(QStringLiteral("/tmp/x.zip"));
    a->SetFTPPassword(QStringLiteral("pw"));
    a->SetFTPPort(2121);
    a->SetActive(false);
    a->SetFileDate(123.5);
    a->SetNewFileDate(77);
    a->SetFileSize(99);
    TRezovodIzizuduWebCopyItem* b = c.Items()->Insert(0);
    b->Assign(a);
    EXPECT_EQ(c.Items()->Items(1), a);
    EXPECT_EQ(b->Protocol(), wpFtpUpload);
    EXPECT_EQ(b->URL(), a->URL());
    EXPECT_EQ(b->FTPPassword(), QStringLiteral("pw"));
    EXPECT_EQ(b->FTPPort(), 2121);
    EXPECT_FALSE(b->Active());
    EXPECT_DOUBLE_EQ(b->FileDate(), 123.5);
    EXPECT_DOUBLE_EQ(b->NewFileDate(), 0);
    EXPECT_EQ(b->FileSize(), 0u);
}

// Gives each test three source files of 100000, 100001 and 100002 bytes and an empty target
// folder. Googletest builds a new fixture object for each test, so both folders start afresh.
class WebCopyRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
            WriteFile(src.filePath(QStringLiteral("f%1.bin").arg(i)), Pattern(100000 + i));
    }
    // Adds an item that copies file i into the target folder. No target name is set, so the copy
    // keeps the source's name. Callers change the returned item where they need an inactive or a
    // failing one.
    TRezovodIzizuduWebCopyItem* addCopy(TRezovodIzizuduWebCopy& c, int i)
    {
        auto* item = c.Items()->Add();
        item->SetProtocol(wpFile);
        item->SetURL(src.filePath(QStringLiteral("f%1.bin").arg(i)));
        item->SetTargetDir(dst.path());
        return item;
    }
    QTemporaryDir src, dst;
};

// With nothing to copy, the run still reports its end once, so a caller waiting for CopyDone is
// not left hanging. ShowDialog is off here, and no progress form may exist afterwards.
TEST_F(WebCopyRunTest, EmptyAndInactiveRunsRaiseOnlyCopyDone)
{
    for (bool withInactive : { false, true }) {
        TRezovodIzizuduWebCopy c;
        c.SetShowDialog(false);
        if (withInactive)
            addCopy(c, 0)->SetActive(false);
        Recorder r(c);
        c.Execute();
        EXPECT_EQ(r.events, QStringList { QStringLiteral("CopyDone") });
        EXPECT_EQ(c.ProgressForm(), nullptr);
        EXPECT_FALSE(QFileInfo::exists(dst.filePath(QStringLiteral("f0.bin"))));
    }
}

// The numbers in FileStart and FileDone are positions in the item list, inactive items included:
// the skipped item 1 leaves a gap, and the third item reports 2. A missing source is not the end
// of the run, and its FileDone still follows the error, so FileDone alone does not mean success.
TEST_F(WebCopyRunTest, ItemsRunInOrderWithResultsAndCounts)
{
    TRezovodIzizuduWebCopy c;
    addCopy(c, 0);
    addCopy(c, 1)->SetActive(false);
    TRezovodIzizuduWebCopyItem* missing = addCopy(c, 2);
    missing->SetURL(src.filePath(QStringLiteral("nothere.bin")));
    Recorder r(c);
    c.Execute();
    EXPECT_EQ(r.events,
        (QStringList { QStringLiteral("BeforeDialogShow"), QStringLiteral("FileStart 0"),
            QStringLiteral("FileDone 0"), QStringLiteral("FileStart 2"), QStringLiteral("Error 1"),
            QStringLiteral("ErrorInfo 1 Cannot open source file ") + missing->URL(),
            QStringLiteral("FileDone 2"), QStringLiteral("CopyDone") }));
    EXPECT_TRUE(c.Items()->Items(0)->Success());
    EXPECT_FALSE(c.Items()->Items(2)->Success());
    EXPECT_EQ(c.Items()->ActiveItems(), 2);
    EXPECT_EQ(c.Items()->SuccessCount(), 1);
    EXPECT_EQ(ReadFile(dst.filePath(QStringLiteral("f0.bin"))), Pattern(100000));
}

// The file line counts with two or more items in the component, active or
// not: the number of the active item started, "of", the number of active
// items. A lone item gets no counter.
TEST_F(WebCopyRunTest, FileLineCountsTheActiveItems)
{
    struct Case {
        const char* Name;
        std::vector<bool> Active;
        QStringList Lines; // the start of the file line for each file copied
    } const cases[] = {
        { "one item", { true }, { "File : f0.bin from " } },
        { "all active", { true, true, true },
            { "File : 1 of 3 : f0.bin from ", "File : 2 of 3 : f1.bin from ",
                "File : 3 of 3 : f2.bin from " } },
        { "one active of two", { false, true }, { "File : 1 of 1 : f1.bin from " } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TRezovodIzizuduWebCopy copy;
        for (int i = 0; i < int(c.Active.size()); ++i)
            addCopy(copy, i)->SetActive(c.Active[i]);
        QStringList lines;
        int last = 0;
        // Unlike the index in FileStart, fileidx counts from 1 here, so starting last at 0 lets
        // the first file register too. The label is read once for each file, at its first progress
        // event.
        copy.OnCopyProgress = [&](TObject*, int fileidx, uint32_t, uint32_t) {
            if (fileidx != last)
                lines << copy.ProgressFileLabel()->text();
            last = fileidx;
        };
        copy.Execute();
        ASSERT_EQ(lines.size(), c.Lines.size()) << qPrintable(lines.join('\n'));
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].startsWith(c.Lines[i])) << qPrintable(lines[i]);
    }
}

// Both ways to start a run are tried from inside a running one. DoCopy answers false, while
// Execute has no answer and just returns, so the single start is what shows that it did nothing.
// The flag nested begins as true so that an unreached handler would fail the check.
TEST_F(WebCopyRunTest, ASecondRunWhileOneIsRunningIsRefused)
{
    TRezovodIzizuduWebCopy c;
    addCopy(c, 0);
    int starts = 0;
    bool nested = true;
    c.OnFileStart = [&](TObject*, int) {
        ++starts;
        EXPECT_TRUE(c.IsRunning());
        nested = c.DoCopy();
        c.Execute();
    };
    c.Execute();
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(nested);
    EXPECT_FALSE(c.IsRunning());
}

// After raising CopyDone the run must not touch the component again, because the handler may have
// deleted it. The second round matters since the open buttons are enabled after this event, which
// needs a component that still exists. Processing events at the end lets queued work that still
// points at the freed object show itself.
TEST_F(WebCopyRunTest, CopyDoneHandlerMayFreeTheComponent)
{
    for (bool openButtons : { false, true }) {
        auto* c = new TRezovodIzizuduWebCopy;
        addCopy(*c, 0);
        c->SetShowOpenFolder(openButtons);
        bool freed = false;
        c->OnCopyDone = [&](TObject* sender) {
            EXPECT_EQ(sender, c);
            delete c;
            freed = true;
        };
        c->Execute();
        EXPECT_TRUE(freed);
        QCoreApplication::processEvents();
    }
}

TEST_F(WebCopyRunTest, CancelDuringTheSecondOfThreeItemsStopsTheRun)
{
    TRezovodIzizuduWebCopy c;
    for (int i = 0; i < 3; ++i)
        addCopy(c, i);
    // A first run leaves results on the third item that the cancelled run must not touch.
    c.Execute();
    ASSERT_TRUE(c.Items()->Items(2)->Success());
    // Removing the copy left by the first run makes the later check meaningful: if f1.bin exists
    // at the end, the cancelled run must have put it there.
    QFile::remove(dst.filePath(QStringLiteral("f1.bin")));

    Recorder r(c);
    c.OnCopyProgress = [&](TObject*, int fileidx, uint32_t size, uint32_t) {
        // The user presses the dialog's cancel button during the second file.
        if (fileidx == 2 && size > 0 && c.CancelButton())
            QTest::mouseClick(c.CancelButton(), Qt::LeftButton);
    };
    c.Execute();
    EXPECT_TRUE(r.has(QStringLiteral("CopyCancel")));
    EXPECT_TRUE(r.has(QStringLiteral("FileDone 0")));
    EXPECT_FALSE(r.has(QStringLiteral("FileDone 1")));
    EXPECT_FALSE(r.has(QStringLiteral("FileStart 2")));
    EXPECT_TRUE(c.Items()->Items(0)->Success());
    EXPECT_FALSE(c.Items()->Items(1)->Success());
    EXPECT_TRUE(c.Items()->Items(1)->Cancelled());
    EXPECT_TRUE(c.Items()->Items(2)->Success());
    EXPECT_FALSE(c.Items()->Items(2)->Cancelled());
    // The cut-short copy never reached the target name.
    EXPECT_FALSE(QFileInfo::exists(dst.filePath(QStringLiteral("f1.bin"))));
    // The two files are f0.bin, copied again before the cancel, and f2.bin, which is still the
    // first run's copy.
    EXPECT_EQ(QDir(dst.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(WebCopyRunTest, OpenButtonsAreEnabledAfterCopyDoneAndOpenTheLastFile)
{
    QStringList opened;
    // The replaced handler notes what would be opened instead of launching a program. It refers to
    // the local list, so the old handler has to be put back before that list goes away.
    const TShellOpenHandler old = SetShellOpenHandler([&](const QString& t) {
        opened << t;
        return true;
    });
    TRezovodIzizuduWebCopy c;
    c.SetShowOpenFile(true);
    c.SetShowOpenFolder(true);
    addCopy(c, 0);
    // Starts as true so that the false expected below can come from nowhere but the handler, which
    // sees the button while CopyDone is being raised.
    bool enabledAtDone = true;
    c.OnCopyDone = [&](TObject*) { enabledAtDone = c.OpenFileButton()->isEnabled(); };
    c.Execute();
    EXPECT_FALSE(enabledAtDone);
    ASSERT_NE(c.ProgressForm(), nullptr);
    EXPECT_TRUE(c.ProgressForm()->isVisible());
    EXPECT_TRUE(c.OpenFileButton()->isEnabled());
    EXPECT_TRUE(c.OpenFolderButton()->isEnabled());
    EXPECT_EQ(c.CancelButton()->text(), QStringLiteral("Close"));
    EXPECT_FALSE(c.Animation()->Playing());

    // Clicking does two things: it hands the copied file's full path to the shell and closes the
    // dialog, after which ProgressForm is null and its buttons must no longer be used.
    QTest::mouseClick(c.OpenFileButton(), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList { dst.filePath(QStringLiteral("f0.bin")) });
    EXPECT_TRUE(c.FormClosed());
    EXPECT_EQ(c.ProgressForm(), nullptr);
    SetShellOpenHandler(old);
}

// With an open button shown, the dialog outlives the run even when it was cancelled. The same
// button that cancels during a run then closes the dialog.
TEST_F(WebCopyRunTest, OpenButtonsStayDisabledAfterACancelledRunAndCloseFreesTheDialog)
{
    TRezovodIzizuduWebCopy c;
    c.SetShowOpenFolder(true);
    addCopy(c, 0);
    c.OnFileStart = [&](TObject*, int) { c.CancelCopy(); };
    c.OnCopyProgress = [&](TObject*, int, uint32_t, uint32_t) { c.CancelCopy(); };
    c.Execute();
    ASSERT_NE(c.ProgressForm(), nullptr);
    EXPECT_FALSE(c.OpenFolderButton()->isEnabled());
    QTest::mouseClick(c.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(c.ProgressForm(), nullptr);
}

// In spite of its name, ThreadExecAndWait raises its events on the application's main thread, so
// handlers may touch widgets. When it returns, CopyDone has already been raised.
TEST_F(WebCopyRunTest, ThreadExecAndWaitRunsOnTheGuiThread)
{
    TRezovodIzizuduWebCopy c;
    addCopy(c, 0);
    QThread* runThread = nullptr;
    c.OnFileStart = [&](TObject*, int) { runThread = QThread::currentThread(); };
    bool done = false;
    c.OnCopyDone = [&](TObject*) { done = true; };
    c.ThreadExecAndWait();
    EXPECT_TRUE(done);
    EXPECT_EQ(runThread, QCoreApplication::instance()->thread());
    EXPECT_TRUE(c.Items()->Items(0)->Success());
}

// The run needs the caller's event loop, so nothing has finished when ThreadExecute returns. The
// loop below pumps events up to 2000 times with a 1 ms pause, which bounds the wait if the run
// never completes.
TEST_F(WebCopyRunTest, ThreadExecuteReturnsAtOnceAndTheRunFollows)
{
    TRezovodIzizuduWebCopy c;
    addCopy(c, 0);
    bool done = false;
    c.OnCopyDone = [&](TObject*) { done = true; };
    c.ThreadExecute();
    EXPECT_FALSE(done);
    // Until the worker is gone too (it frees itself once it has ended).
    for (int i = 0; i < 2000 && !c.CopyCompleted(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    EXPECT_TRUE(done);
}

} // namespace
