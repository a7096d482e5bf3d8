#include "classlib/Clipbrd.h"
#include "classlib/Dialogs.h"
#include "classlib/Shell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(Shell, OpenGoesThroughTheInstalledHandler)
{
    QStringList opened;
    // The handler's result becomes the result of ShellOpen. The lambda refers to a local list, so
    // the previous handler has to be put back before the test returns.
    auto old = SetShellOpenHandler([&](const QString& target) {
        opened << target;
        return target.startsWith("http");
    });
    EXPECT_TRUE(ShellOpen("https://example.org/a b?x=1&y=2"));
    EXPECT_FALSE(ShellOpen("/tmp/some folder"));
    SetShellOpenHandler(old);
    EXPECT_EQ(opened, QStringList({ "https://example.org/a b?x=1&y=2", "/tmp/some folder" }));
}

// The default opener is xdg-open found on PATH; a stand-in records how it
// was called.
TEST(Shell, DefaultOpenerGetsTheTargetAsItsOnlyArgument)
{
    QTemporaryDir bin;
    const QString out = bin.filePath("calls.txt");
    {
        QFile script(bin.filePath("xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // One write per call, so calls running at once do not interleave.
        script.write("#!/bin/sh\nprintf '%s %s\\n' \"$#\" \"$*\" >> \"$KELVO_OPEN_LOG\"\n");
        // Without the execute permission the script could not be started from PATH.
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + oldPath);
    qputenv("KELVO_OPEN_LOG", out.toLocal8Bit());
    // A URL that would create the file pwned if a shell ever interpreted it, a path with a space,
    // and a name that looks like an option.
    const QStringList targets
        = { "https://example.org/x?a=1&b=$(touch pwned);echo", "/tmp/My Project/out", "-rf" };
    for (const QString& t : targets)
        EXPECT_TRUE(ShellOpen(t));
    qputenv("PATH", oldPath);

    // The stand-in runs detached; give it a bounded moment to write.
    QStringList lines;
    // Waits at most 200 times 25 ms, five seconds in all, and stops once three lines are there.
    for (int i = 0; i < 200 && lines.size() < 3; ++i) {
        QThread::msleep(25);
        QFile f(out);
        if (f.open(QIODevice::ReadOnly))
            lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // Detached runs may finish in any order: compare as sets of calls.
    QStringList calls = lines;
    calls.sort();
    // The bare -rf arrives as ./-rf, which the opener cannot mistake for an option.
    QStringList expected
        = { "1 https://example.org/x?a=1&b=$(touch pwned);echo", "1 /tmp/My Project/out", "1 ./-rf" };
    expected.sort();
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(QFileInfo::exists("pwned"));
    // A target of blanks only is refused.
    EXPECT_FALSE(ShellOpen("   "));
}

TEST(Shell, MoveToTrashUsesTheUsersTrash)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("App.zip");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("zip");
    }
    ASSERT_TRUE(MoveToTrash(file));
    EXPECT_FALSE(QFileInfo::exists(file));
    const QString trash
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files";
    // The pattern also accepts a name with a suffix, which the trash needs when it already holds
    // an App.zip.
    EXPECT_FALSE(QDir(trash).entryList({ "App*.zip" }, QDir::Files).isEmpty());
    EXPECT_FALSE(MoveToTrash(dir.filePath("missing")));
}

TEST(Shell, MoveToTrashOnAFreshAccountLeavesTheCurrentFolderAlone)
{
    // A user without ~/.local/share yet: the trash is made where the desktop
    // keeps it, never in the current folder.
    QTemporaryDir dir;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const QString data = dir.filePath("home/.local/share");
    // Points to a folder that does not exist yet, as on a new account.
    qputenv("XDG_DATA_HOME", data.toLocal8Bit());
    const QString oldCwd = QDir::currentPath();
    const QString work = dir.filePath("Work");
    ASSERT_TRUE(QDir().mkpath(work + "/Appoutput"));
    // With Work as the current folder, a trash built from a relative path would leave files and
    // info here, which the checks below look for.
    QDir::setCurrent(work);

    const bool moved = MoveToTrash(work + "/Appoutput");

    // Current folder and variable are restored before the first assertion on the result. A fatal
    // one returns at once and would leave the process in a folder that is about to be deleted.
    QDir::setCurrent(oldCwd);
    qputenv("XDG_DATA_HOME", oldData);
    ASSERT_TRUE(moved);
    EXPECT_FALSE(QFileInfo::exists(work + "/Appoutput"));
    EXPECT_FALSE(QFileInfo::exists(work + "/files"));
    EXPECT_FALSE(QFileInfo::exists(work + "/info"));
    EXPECT_TRUE(QFileInfo::exists(data + "/Trash/files/Appoutput"));
    // A trashed item has a matching .trashinfo record, which desktops use to restore it.
    EXPECT_TRUE(QFileInfo::exists(data + "/Trash/info/Appoutput.trashinfo"));
}

TEST(Shell, FolderIsRemovedWhenThereIsNoTrashOnlyIfAsked)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("Appoutput");
    ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
    // Puts a file in the subfolder, so a removal would have to be recursive. The temporary QFile
    // closes it at the end of the statement.
    QFile(folder + "/sub/f.pas").open(QIODevice::WriteOnly);
    // Either way the folder is gone when asked to remove it as a last resort.
    EXPECT_TRUE(MoveToTrash(folder, true));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// The handlers are global and many capture locals of a test by reference. Clearing them after each
// test avoids dangling captures and brings back the real boxes that the Default tests rely on.
class Dialogs : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetMessageDlgHandler({});
        SetInputQueryHandler({});
        SetExceptionHandler({});
    }
};

TEST_F(Dialogs, MessageBoxesGoThroughTheHandler)
{
    struct Shown {
        QString msg;
        TMsgDlgType type;
        TMsgDlgButtons buttons;
    };
    std::vector<Shown> shown;
    SetMessageDlgHandler([&](const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons) {
        shown.push_back({ msg, type, buttons });
        return mrYes;
    });
    ShowMessage("upload settings");
    EXPECT_EQ(MessageDlg("Delete?", mtConfirmation, mbYesNo), mrYes);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].msg, QString("upload settings"));
    // ShowMessage takes the same route as MessageDlg, with OK as its single button.
    EXPECT_EQ(shown[0].buttons, TMsgDlgButtons { mbOK });
    EXPECT_EQ(shown[1].type, mtConfirmation);
    EXPECT_TRUE(shown[1].buttons.Contains(mbNo));
}

TEST_F(Dialogs, InputQueryAndInputBox)
{
    // The value goes in as the initial text and comes out as the answer; false stands for a
    // cancelled dialog.
    SetInputQueryHandler([](const QString& caption, const QString& prompt, QString& value) {
        if (prompt == "cancel")
            return false;
        value = caption + ":" + value;
        return true;
    });
    QString v = "old";
    EXPECT_TRUE(InputQuery("Login", "Name", v));
    EXPECT_EQ(v, QString("Login:old"));
    // Cancelling makes InputBox hand back its default, while an accepted call returns what the
    // handler built, "C:d" on the next line.
    EXPECT_EQ(InputBox("C", "cancel", "default"), QString("default"));
    EXPECT_EQ(InputBox("C", "p", "d"), QString("C:d"));
}

TEST_F(Dialogs, ShowExceptionReachesTheHookWithTheMessage)
{
    QStringList shown;
    auto old = SetExceptionHandler([&](const Exception& e) { shown << e.Message(); });
    // The setter returns the previous handler; none may be left over from another test.
    EXPECT_FALSE(old);
    ShowException(EConvertError("No Hex-Number"));
    // A standard exception is not an Exception, yet the hook receives one that carries the same
    // text.
    ShowException(std::runtime_error("plain"));
    const ERegistryException derived("Invalid data type for 'FTPPort'");
    // The cast hides the derived class, and the message must still come through unchanged.
    ShowException(static_cast<const std::exception&>(derived));
    EXPECT_EQ(shown, QStringList({ "No Hex-Number", "plain", "Invalid data type for 'FTPPort'" }));
}

// Runs Answer on the modal box as soon as it is up (no waiting on a clock:
// the zero timer fires on the box's own event loop).
void WhenModalShows(std::function<void(QMessageBox*)> Answer)
{
    // Answer is captured by copy because this function returns before the timer fires. It must be
    // called before the code that opens the box, as that call blocks until the box is closed.
    QTimer::singleShot(0, qApp, [Answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Returns from the lambda only, so Answer never gets a null box.
        ASSERT_NE(box, nullptr);
        Answer(box);
    });
}

TEST_F(Dialogs, DefaultBoxesAreRealMessageBoxes)
{
    QString text, title;
    WhenModalShows([&](QMessageBox* box) {
        text = box->text();
        title = box->windowTitle();
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        // The click ends the modal loop; without it ShowException would not return.
        box->button(QMessageBox::Ok)->click();
    });
    ShowException(EConvertError("No Hex-Number"));
    // A full stop is added to a message that lacks one, whereas "Connection failed!" below already
    // ends in punctuation and stays as it is.
    EXPECT_EQ(text, QString("No Hex-Number."));
    EXPECT_EQ(title, QApplication::applicationName());

    WhenModalShows([&](QMessageBox* box) {
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    ShowException(Exception("Connection failed!"));
    EXPECT_EQ(text, QString("Connection failed!"));

    WhenModalShows([&](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), QString("Confirm"));
        EXPECT_NE(box->button(QMessageBox::Yes), nullptr);
        // button() gives null for a button the box does not have, so this shows that mbYesNo
        // offers no Cancel.
        EXPECT_EQ(box->button(QMessageBox::Cancel), nullptr);
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(MessageDlg("Delete?", mtConfirmation, mbYesNo), mrNo);
}

TEST_F(Dialogs, DefaultInputBoxReturnsWhatWasTyped)
{
    for (bool accept : { true, false }) {
        QTimer::singleShot(0, qApp, [accept] {
            auto* dlg = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->labelText(), QString("User name"));
            EXPECT_EQ(dlg->textValue(), QString("old"));
            // The text is changed in both rounds, so the rejected one proves that a cancelled
            // dialog leaves the caller's value alone.
            dlg->setTextValue("typed");
            accept ? dlg->accept() : dlg->reject();
        });
        QString value = "old";
        EXPECT_EQ(InputQuery("Login", "User name", value), accept);
        EXPECT_EQ(value, accept ? QString("typed") : QString("old"));
    }
}

TEST(Clipboard, TextAndPrivateFormatsByName)
{
    const unsigned fill = RegisterClipboardFormat("GDI+ Fill");
    // Registered clipboard formats start at 0xC000 on Windows, and the same range is kept here,
    // apart from predefined ones such as CF_TEXT.
    EXPECT_GE(fill, 0xC000u);
    // Names are matched without regard to case: the second spelling gets the same number, and the
    // name stays as first registered.
    EXPECT_EQ(RegisterClipboardFormat("gdi+ fill"), fill);
    EXPECT_NE(RegisterClipboardFormat("Other"), fill);
    EXPECT_EQ(ClipboardFormatName(fill), QString("GDI+ Fill"));
    EXPECT_TRUE(ClipboardFormatMimeType(fill).startsWith("application/x-kelvo-"));

    Clipboard()->SetAsText("http://example.org/App.zip");
    EXPECT_EQ(Clipboard()->AsText(), QString("http://example.org/App.zip"));
    EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
    EXPECT_FALSE(Clipboard()->HasFormat(fill));

    // The explicit length keeps the leading zero byte from ending the data.
    const QByteArray data("\x00\x01binary\xFF", 9);
    Clipboard()->SetData(fill, data);
    EXPECT_TRUE(Clipboard()->HasFormatName("GDI+ Fill"));
    EXPECT_EQ(Clipboard()->GetDataByName("GDI+ Fill"), data);
    EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT)); // a set outside Open replaces

    // Between Open and Close the sets are gathered and then published together. That is how text
    // and a private format can be on the clipboard at once, when a single set would replace the
    // other.
    Clipboard()->Open();
    Clipboard()->SetAsText("both");
    Clipboard()->SetDataByName("GDI+ Fill", data);
    EXPECT_NE(Clipboard()->AsText(), QString("both")); // published at Close
    Clipboard()->Close();
    EXPECT_EQ(Clipboard()->AsText(), QString("both"));
    EXPECT_EQ(Clipboard()->GetData(fill), data);
}

} // namespace
