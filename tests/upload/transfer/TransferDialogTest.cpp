// The progress dialog's layout and lines, its animation and the login dialog.

#include "RezovodIzizuduWcAnimation.h"
#include "RezovodIzizuduWcLogin.h"
#include "TransferTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tt;
using enum TRezovodIzizuduWebCopyProtocol;

namespace {

// One dialog layout: which optional parts are switched on, and the resulting form height, top of
// the button row and top of the size line in pixels.
struct GeometryCase {
    bool showTime, showElapsed, showCancel, showFileName;
    int height, buttonTop, sizeTop;
};

class DialogGeometryTest : public ::testing::TestWithParam<GeometryCase> { };

TEST_P(DialogGeometryTest, FollowsTheLayoutRules)
{
    const GeometryCase& g = GetParam();
    TRezovodIzizuduWebCopy c;
    c.SetShowTime(g.showTime);
    c.SetShowElapsedTime(g.showElapsed);
    c.SetDlgShowCancel(g.showCancel);
    c.SetShowFileName(g.showFileName);
    c.SetShowOpenFile(true);
    c.SetShowOpenFolder(true);
    // Creates the dialog without a run, so the geometry is seen in its initial state and no copy
    // can change it.
    c.CreateForm();
    ASSERT_NE(c.ProgressForm(), nullptr);
    EXPECT_EQ(c.ProgressForm()->width(), 300);
    EXPECT_EQ(c.ProgressForm()->height(), g.height);
    // The buttons are placed from the right edge: 215 plus 75 leaves a margin of 10 in a form 300
    // wide, and each further button starts 85 to the left, its width plus a gap of 10. A hidden
    // cancel button keeps its place, so the other two do not move.
    EXPECT_EQ(c.CancelButton()->geometry(), QRect(215, g.buttonTop, 75, 25));
    EXPECT_EQ(c.OpenFolderButton()->geometry(), QRect(130, g.buttonTop, 75, 25));
    EXPECT_EQ(c.OpenFileButton()->geometry(), QRect(45, g.buttonTop, 75, 25));
    // Nothing has been copied yet, so there is nothing to open.
    EXPECT_FALSE(c.OpenFileButton()->isEnabled());
    EXPECT_EQ(c.CancelButton()->isVisible(), g.showCancel);
    EXPECT_EQ(c.ProgressBar()->geometry(), QRect(10, 60, 280, 12));
    EXPECT_EQ(c.ProgressFileLabel()->isVisible(), g.showFileName);
    // The size line moves up when the file line is hidden, and the lines after it follow at steps
    // of 20.
    EXPECT_EQ(c.ProgressSizeLabel()->y(), g.sizeTop);
    EXPECT_EQ(c.ProgressRateLabel()->y(), g.sizeTop + 20);
    // The time lines keep their places when the other one is hidden.
    EXPECT_EQ(c.ProgressTimeLabel()->y(), g.sizeTop + 40);
    EXPECT_EQ(c.ProgressElapsedTimeLabel()->y(), g.sizeTop + 60);
    EXPECT_EQ(c.ProgressTimeLabel()->isVisible(), g.showTime);
    EXPECT_EQ(c.ProgressElapsedTimeLabel()->isVisible(), g.showElapsed);
    EXPECT_EQ(c.Animation()->geometry(), QRect(10, 0, 272, 60));
    EXPECT_EQ(c.ProgressForm()->windowTitle(), QStringLiteral("Downloading ..."));
    c.DestroyForm();
    EXPECT_EQ(c.ProgressForm(), nullptr);
}

// With the file line and cancel button but no time lines, the height is 188 and the buttons are at
// 140. Each time line adds 20 to both: two give 228 and 180. Hiding the file line moves the size
// line from 100 to 80 and the buttons up by 20, but leaves the height alone, so the fourth row has
// 208 with buttons at 140. Hiding the cancel button takes 20 off the height only: 188 becomes 168.
INSTANTIATE_TEST_SUITE_P(Layouts, DialogGeometryTest,
    ::testing::Values(GeometryCase { false, false, true, true, 188, 140, 100 },
        GeometryCase { true, true, true, true, 228, 180, 100 },
        GeometryCase { true, false, true, true, 208, 160, 100 },
        GeometryCase { false, true, true, false, 208, 140, 80 },
        GeometryCase { false, false, false, true, 168, 140, 100 }));

TEST(DialogTest, ClosingIsRefusedDuringARunUnlessTheCloseButtonIsAllowed)
{
    for (bool closeBtn : { false, true }) {
        TRezovodIzizuduWebCopy c;
        c.SetDlgShowCloseBtn(closeBtn);
        c.CreateForm();
        // Without the close button the form must ignore a close request and stay visible. With it,
        // the request hides the form, and the window flag has to match the setting.
        c.ProgressForm()->close();
        EXPECT_EQ(c.ProgressForm()->isVisible(), !closeBtn);
        EXPECT_EQ(bool(c.ProgressForm()->windowFlags() & Qt::WindowCloseButtonHint), closeBtn);
        c.DestroyForm();
    }
}

TEST(DialogTest, EscapeCancelsWhenTheDialogShowsItsCancelButton)
{
    QTemporaryDir dir;
    // The file must be large enough to give at least two progress events, since the key is pressed
    // on the second.
    WriteFile(dir.filePath(QStringLiteral("src.bin")), Pattern(600000));
    for (bool showCancel : { true, false }) {
        TRezovodIzizuduWebCopy c;
        c.SetDlgShowCancel(showCancel);
        auto* item = c.Items()->Add();
        item->SetProtocol(wpFile);
        item->SetURL(dir.filePath(QStringLiteral("src.bin")));
        item->SetTargetDir(dir.filePath(QStringLiteral("out")));
        Recorder r(c);
        int blocks = 0;
        c.OnCopyProgress = [&](TObject*, int, uint64_t, uint64_t) {
            // The key goes in during the copy, from inside a progress event. Comparing with
            // exactly 2 sends it once even though more events follow.
            if (++blocks == 2)
                QTest::keyClick(c.ProgressForm(), Qt::Key_Escape);
        };
        c.Execute();
        // Escape acts as a shortcut for the cancel button. If that button is hidden, the key must
        // not stop the run, and the file is copied completely.
        EXPECT_EQ(item->Cancelled(), showCancel);
        EXPECT_EQ(item->Success(), !showCancel);
        EXPECT_EQ(r.has(QStringLiteral("CopyCancel")), showCancel);
    }
}

TEST(DialogTest, BelongsToTheMainWindowWithoutBlockingItAndSurvivesItsClosing)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("src.bin")), Pattern(600000));
    // On the heap, because the window is deleted in the middle of the run below.
    auto* main = new QMainWindow;
    main->show();
    TRezovodIzizuduWebCopy c;
    auto* item = c.Items()->Add();
    item->SetProtocol(wpFile);
    item->SetURL(dir.filePath(QStringLiteral("src.bin")));
    item->SetTargetDir(dir.filePath(QStringLiteral("out")));
    int blocks = 0;
    // Both flags start with the wrong answer, so a run without progress events fails the test.
    bool owned = false, modal = true;
    c.OnCopyProgress = [&](TObject*, int, uint64_t, uint64_t) {
        if (++blocks == 1) {
            owned = c.ProgressForm()->parentWidget() == main;
            modal = c.ProgressForm()->isModal() || QApplication::activeModalWidget() != nullptr;
        }
        // The user closes the main window during the run.
        if (blocks == 2)
            delete main;
    };
    c.Execute();
    EXPECT_TRUE(owned);
    EXPECT_FALSE(modal);
    EXPECT_TRUE(item->Success());
    EXPECT_EQ(c.ProgressForm(), nullptr);
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("out/src.bin"))), Pattern(600000));
}

TEST(DialogTest, HiddenDialogStillGetsItsLinesAndSkipsBeforeDialogShow)
{
    QTemporaryDir dir;
    // A file of zero bytes, which leaves no total to divide by when the percentage is worked out.
    WriteFile(dir.filePath(QStringLiteral("empty.txt")), {});
    TRezovodIzizuduWebCopy c;
    c.SetShowDialog(false);
    c.SetShowCompletion(true);
    auto* item = c.Items()->Add();
    item->SetProtocol(wpFile);
    item->SetURL(dir.filePath(QStringLiteral("empty.txt")));
    item->SetTargetDir(dir.filePath(QStringLiteral("out")));
    bool shown = false;
    c.OnBeforeDialogShow = [&](TObject*, TForm*) { shown = true; };
    QString sizeLine, fileLine, caption;
    // A value outside the bar's range, so that an unset result cannot be mistaken for a real one.
    int bar = -1;
    bool visible = true;
    c.OnCopyProgress = [&](TObject*, int, uint32_t, uint32_t) {
        // The widgets exist and are updated even though the dialog is not shown. They are read
        // inside the event because the form belongs to the run.
        sizeLine = c.ProgressSizeLabel()->text();
        fileLine = c.ProgressFileLabel()->text();
        caption = c.ProgressForm()->windowTitle();
        bar = c.ProgressBar()->value();
        visible = c.ProgressForm()->isVisible();
    };
    c.Execute();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(visible);
    // An empty file is copied and shows a full bar and both sizes.
    EXPECT_EQ(sizeLine, QStringLiteral("Progress : 0 bytes of 0 bytes"));
    // Zero of zero bytes counts as complete, so the bar shows 100 rather than 0, and the title
    // gives the same percentage.
    EXPECT_EQ(bar, 100);
    EXPECT_EQ(fileLine, QStringLiteral("File : empty.txt from ") + dir.path());
    EXPECT_EQ(caption, QStringLiteral("Copying : 100% completed"));
    EXPECT_TRUE(item->Success());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("out/empty.txt"))));
    // A rate text is available even after a run that moved no bytes.
    EXPECT_FALSE(c.RateStr().isEmpty());
}

TEST(DialogTest, FileLineCountsActiveItemsWhenThereAreSeveral)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("a.txt")), "abc");
    TRezovodIzizuduWebCopy c;
    c.SetDlgFileOfLabel(QStringLiteral("von"));
    for (int i = 0; i < 3; ++i) {
        auto* item = c.Items()->Add();
        item->SetProtocol(wpFile);
        item->SetURL(dir.filePath(QStringLiteral("a.txt")));
        item->SetTargetDir(dir.filePath(QStringLiteral("out%1").arg(i)));
        // The middle item is inactive. The last one is third in the list but second among the
        // active items, so the file line has to say 2 of 2, with "von" taking the place of "of".
        item->SetActive(i != 1);
    }
    QStringList lines;
    // The text is collected on each progress event. The first line then belongs to the first
    // active item and the last line to the second.
    c.OnCopyProgress = [&](TObject*, int, uint32_t, uint32_t) { lines << c.ProgressFileLabel()->text(); };
    c.Execute();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("File : 1 von 2 : a.txt")))
        << qPrintable(lines.first());
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("File : 2 von 2 : a.txt")))
        << qPrintable(lines.last());
}

TEST(AnimationTest, ClipsHaveTheirFrameCountsAndTheSheetMoves)
{
    EXPECT_EQ(TWcAnimation::FrameCount(TWcClip::wcDownload), 31);
    // Frame times are in microseconds: 66667 is about 15 frames a second, so 31 frames take some
    // two seconds. The upload clip's 26 frames at 100000 take 2.6 seconds.
    EXPECT_EQ(TWcAnimation::FrameTimeUs(TWcClip::wcDownload), 66667);
    EXPECT_EQ(TWcAnimation::FrameCount(TWcClip::wcUpload), 26);
    EXPECT_EQ(TWcAnimation::FrameTimeUs(TWcClip::wcUpload), 100000);
    for (TWcClip clip : { TWcClip::wcDownload, TWcClip::wcUpload, TWcClip::wcCopy }) {
        const QImage first = TWcAnimation::RenderFrame(clip, 0);
        const QImage last = TWcAnimation::RenderFrame(clip, TWcAnimation::FrameCount(clip) - 1);
        EXPECT_EQ(first.size(), QSize(272, 60));
        // The sheet starts near the source (left) and ends near the target (right).
        EXPECT_NE(first.pixelColor(64, 30).alpha(), 0);
        EXPECT_EQ(first.pixelColor(202, 30).alpha(), 0);
        EXPECT_EQ(last.pixelColor(64, 30).alpha(), 0);
        EXPECT_NE(last.pixelColor(202, 30).alpha(), 0);
        // Both end pictures are drawn.
        EXPECT_NE(first.pixelColor(38, 36).alpha(), 0);
        EXPECT_NE(first.pixelColor(272 - 40, 36).alpha(), 0);
    }
    kelvotest::saveScreenshot(
        TWcAnimation::RenderFrame(TWcClip::wcDownload, 15), QStringLiteral("transfer_anim_download"));
    kelvotest::saveScreenshot(
        TWcAnimation::RenderFrame(TWcClip::wcUpload, 12), QStringLiteral("transfer_anim_upload"));

    TWcAnimation anim;
    anim.SetClip(TWcClip::wcUpload);
    // Ticking as many times as the upload clip has frames makes one full round, so the frame
    // number wraps from 25 back to 0.
    for (int i = 0; i < 26; ++i)
        anim.Tick();
    EXPECT_EQ(anim.Frame(), 0);
}

// Makes a picture for viewing; it compares nothing itself.
TEST(DialogTest, Screenshot)
{
    TRezovodIzizuduWebCopy c;
    c.SetShowTime(true);
    c.CreateForm();
    kelvotest::saveScreenshot(kelvotest::renderWidget(c.ProgressForm()), QStringLiteral("transfer_dialog"));
    c.DestroyForm();
}

TEST(LoginDialogTest, LayoutAndAnswers)
{
    TWcLoginForm form;
    EXPECT_EQ(form.size(), QSize(312, 185));
    EXPECT_EQ(form.Edit1->geometry(), QRect(104, 80, 193, 21));
    EXPECT_EQ(form.Edit2->geometry(), QRect(104, 112, 193, 21));
    EXPECT_EQ(form.Edit2->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.Button1->geometry(), QRect(144, 152, 75, 25));
    EXPECT_EQ(form.Button2->geometry(), QRect(224, 152, 75, 25));
    // The buddy link lets the label's shortcut move the focus to the user name field.
    EXPECT_EQ(form.Label1->buddy(), form.Edit1);
    // The picture is 320 wide in a form of 312, so its last 8 pixels lie outside.
    EXPECT_EQ(form.Image1->geometry(), QRect(0, 0, 320, 60));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    kelvotest::saveScreenshot(kelvotest::renderWidget(&form), QStringLiteral("transfer_login"));

    // OK: the typed values come back.
    QString user = QStringLiteral("old"), password = QStringLiteral("oldpw"), caption;
    // GetLogin does not return until the dialog is answered, so the answer must be queued before
    // the call. The zero timer then fires within the dialog's own event loop, where the form is
    // the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* f = dynamic_cast<TWcLoginForm*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        caption = f->windowTitle();
        // The user name passed in is not shown: the field starts empty although user holds "old".
        EXPECT_TRUE(f->Edit1->text().isEmpty());
        QTest::keyClicks(f->Edit1, QStringLiteral("alice"));
        QTest::keyClicks(f->Edit2, QStringLiteral("s3cret"));
        QTest::mouseClick(f->Button1, Qt::LeftButton);
    });
    EXPECT_TRUE(GetLogin(QStringLiteral("Connect to host"), user, password));
    EXPECT_EQ(caption, QStringLiteral("Connect to host"));
    EXPECT_EQ(user, QStringLiteral("alice"));
    EXPECT_EQ(password, QStringLiteral("s3cret"));

    // Cancel: nothing changes.
    QTimer::singleShot(0, [&] {
        auto* f = dynamic_cast<TWcLoginForm*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        // Text is typed before cancelling, to show that it is dropped: GetLogin returns false and
        // user keeps the value from the first dialog.
        QTest::keyClicks(f->Edit1, QStringLiteral("mallory"));
        QTest::mouseClick(f->Button2, Qt::LeftButton);
    });
    EXPECT_FALSE(GetLogin(QStringLiteral("Connect to host"), user, password));
    EXPECT_EQ(user, QStringLiteral("alice"));
}

} // namespace
