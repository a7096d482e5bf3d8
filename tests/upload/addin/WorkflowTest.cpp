// The project context menu and the zip / upload / e-mail commands, run in
// process through the menu entries the creator hands out.

#include "AddinTestSupport.h"
#include "RezovodIzizuduFreeName.h"
#include "RezovodIzizuduIDE.h"
#include "RezovodIzizuduProjectLock.h"
#include "RezovodIzizuduTrust.h"
#include "RezovodIzizuduZip.h"
#include "TestSupport.h"
#include "UFTPUploaderConfiguration.h"

#include "classlib/Clipbrd.h"
#include "classlib/Dialogs.h"
#include "classlib/Registry.h"
#include "classlib/Shell.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace addintest;

namespace {

// A project as the IDE hands it to the commands.
class TTestProject : public TInterfacedObject, public IOTAProject {
public:
    explicit TTestProject(QString FileName)
        : FFileName(std::move(FileName))
    {
    }
    // A project can be asked for as IOTAProject or as plain IInterface; these are the two
    // interfaces it offers.
    bool QueryInterface(const TGUID& iid, void** obj) override
    {
        return QueryInterfaces<IOTAProject, IInterface>(this, iid, obj);
    }
    QString GetFileName() override { return FFileName; }
    bool Save(bool ChangeName, bool ForceSave) override
    {
        // One entry for each call, the two flags as digits: Save(false, true) is logged as "0,1".
        SaveCalls << QStringLiteral("%1,%2").arg(ChangeName).arg(ForceSave);
        return SaveResult;
    }
    QStringList SaveCalls;
    // What Save answers. A test sets it to false to play a project that may not be saved.
    bool SaveResult = true;

private:
    QString FFileName;
};

// The clicked node as the menu entries see it. The project may be null, which plays a node without
// one; otherwise the reference held here keeps the project alive as long as the context.
class TTestContext : public TInterfacedObject, public IOTAProjectMenuContext {
public:
    explicit TTestContext(ComPtr<IOTAProject> Project)
        : FProject(std::move(Project))
    {
    }
    bool QueryInterface(const TGUID& iid, void** obj) override
    {
        return QueryInterfaces<IOTAProjectMenuContext, IInterface>(this, iid, obj);
    }
    ComPtr<IOTAProject> GetProject() override { return FProject; }
    QString GetIdent() override { return QStringLiteral("ProjectContainer"); }

private:
    ComPtr<IOTAProject> FProject;
};

// Records how each command ended, as the host's command runner would.
class TResultRecorder : public ICommandResultSink {
public:
    // The recorder is the sink for as long as it lives. The destructor takes it out again, so a
    // command that ends later cannot call an object that is gone. As it sets null and not an
    // earlier sink, two recorders must not overlap.
    TResultRecorder() { SetCommandResultSink(this); }
    ~TResultRecorder() { SetCommandResultSink(nullptr); }
    // Set once and not reset here: it tells that some command was put off to the event loop, not
    // that one is still running.
    void CommandPending() override { Pending = true; }
    void CommandResult(bool Ok, const QString& Message) override { Results << qMakePair(Ok, Message); }
    // One pair for each command that ended, oldest first. Click waits for this list to grow, and
    // tests that click several times clear it in between.
    QList<QPair<bool, QString>> Results;
    bool Pending = false;
};

// Gives each test a project folder of its own, an empty store and a new menu object. Store and
// StoreInt set what the add-in reads, Click runs a command to its end, and results and opened tell
// what came of it.
class ProjectCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The stored values and the settings object in memory are both emptied, so no test sees
        // what the one before it left.
        TRegistry().DeleteKey(RegistryKeyPath);
        UploadSettings().Clear();
        work = dir.path() + "/Work";
        projectFile = work + "/App.dproj";
        ASSERT_TRUE(WriteFile(projectFile, "<Project/>"));
        // The files try the filter: UNIT2.PAS differs in case, readme.txt matches none of the
        // *.pas or *.dfm filters, and output/keep.pas lies in a subfolder, which must be neither
        // packed nor changed.
        ASSERT_TRUE(WriteFile(work + "/Unit1.pas", "unit Unit1;"));
        ASSERT_TRUE(WriteFile(work + "/UNIT2.PAS", "unit Unit2;"));
        ASSERT_TRUE(WriteFile(work + "/Unit1.dfm", "object Form1"));
        ASSERT_TRUE(WriteFile(work + "/readme.txt", "read me"));
        ASSERT_TRUE(WriteFile(work + "/output/keep.pas", "keep"));
        // Folders the commands open are noted instead of shown, and the answer true tells the
        // command that it worked. The handler holds this fixture, so TearDown has to put the
        // previous one back.
        previousShell = SetShellOpenHandler([this](const QString& target) {
            opened << target;
            return true;
        });
        project = ComPtr<TTestProject>(new TTestProject(projectFile));
        // A new menu object for each test, so LastLink starts out empty.
        menu = ComPtr<TProjectContextMenu>(new TProjectContextMenu);
    }
    void TearDown() override
    {
        SetShellOpenHandler(previousShell);
        TRegistry().DeleteKey(RegistryKeyPath);
    }

    // Writes a text value. The true creates the key, which SetUp has deleted, at the first write.
    static void Store(const QString& name, const QString& value)
    {
        TRegistry reg;
        reg.OpenKey(RegistryKeyPath, true);
        reg.WriteString(name, value);
    }
    // For the values the add-in reads as numbers. The type counts: a text stored under such a name
    // makes a command fail, as FailuresAreReportedClearly shows.
    static void StoreInt(const QString& name, int value)
    {
        TRegistry reg;
        reg.OpenKey(RegistryKeyPath, true);
        reg.WriteInteger(name, value);
    }

    // The entries the creator adds for a right click on the project node.
    QList<ComPtr<IOTARezovodIzizuduMenu>> Entries(IOTAProject* p, const QStringList& idents, bool multi)
    {
        // The list starts empty, so what comes back is just what this one AddMenu call added, in
        // its order; no entries give an empty result.
        ComPtr<TInterfaceList> list(new TInterfaceList);
        menu->AddMenu(p, idents, list.get(), multi);
        QList<ComPtr<IOTARezovodIzizuduMenu>> out;
        for (int i = 0; i < list->Count(); ++i)
            out << list->GetAs<IOTARezovodIzizuduMenu>(i);
        return out;
    }
    // Clicks the entry at index as the IDE does.
    void Click(int index)
    {
        // The entries are asked for anew at each click. Index 0 is zip, 1 is upload and 2 is
        // e-mail.
        const auto entries = Entries(project.get(), { "ProjectContainer" }, false);
        // Checked before entries[index] is used, so a missing entry fails the test instead of
        // reading past the end.
        ASSERT_EQ(entries.size(), 3);
        ComPtr<TInterfaceList> context(new TInterfaceList);
        ComPtr<TTestContext> node(new TTestContext(project));
        // The list is given the context interface, not the object's class, as the entries look for
        // an IOTAProjectMenuContext in it.
        context->Add(static_cast<IOTAProjectMenuContext*>(node.get()));
        // Taken before Execute, so the loop at the end waits for a result of this click even if
        // older ones are in the list. The loop also gives up after 100000 rounds, so the caller
        // checks the count of results itself.
        const qsizetype before = results.Results.size();
        ASSERT_TRUE(entries[index]->PreExecute(context.get()));
        entries[index]->Execute(context.get());
        EXPECT_TRUE(entries[index]->PostExecute(context.get()));
        EXPECT_TRUE(results.Pending) << "the command goes on after the click has been handled";
        // The command starts from the event loop; run it until it reports.
        for (int i = 0; i < 100000 && results.Results.size() == before; ++i)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    QTemporaryDir dir;
    QString work;
    QString projectFile;
    QStringList opened;
    TShellOpenHandler previousShell;
    ComPtr<TTestProject> project;
    ComPtr<TProjectContextMenu> menu;
    // Declared last and so destroyed first: the sink is taken out before the menu and the project
    // are released.
    TResultRecorder results;
};

TEST_F(ProjectCommandTest, ProjectNodeGetsTheThreeEntries)
{
    // "ProjectContainer" is second in the list here; it is enough that it is among the
    // identifiers.
    const auto entries = Entries(project.get(), { "FileContainer", "ProjectContainer" }, false);
    ASSERT_EQ(entries.size(), 3);
    // Each with its access key; the text shown is otherwise the same.
    const QString captions[] = { "Zip &Project", "Zip && &Upload Project", "Zip && &Email Project" };
    // Upload and e-mail share a position, so the position alone does not tell which of the two
    // comes first.
    const int32_t positions[] = { 1500000, 1500001, 1500001 };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i]->GetCaption(), captions[i]);
        EXPECT_EQ(entries[i]->GetPosition(), positions[i]);
        EXPECT_TRUE(entries[i]->GetEnabled());
        EXPECT_FALSE(entries[i]->GetIsMultiSelectable());
        EXPECT_FALSE(entries[i]->GetChecked());
        EXPECT_EQ(entries[i]->GetHelpContext(), 0);
        EXPECT_TRUE(entries[i]->GetName().isEmpty() && entries[i]->GetParent().isEmpty());
        // The verb is the caption untranslated, whatever the language.
        EXPECT_EQ(entries[i]->GetVerb(), captions[i]);
    }
    // The caption is also found under its resource number, with the access key in it.
    EXPECT_EQ(LoadResString(65521), captions[1]);
}

TEST_F(ProjectCommandTest, OtherNodesAndSelectionsGetNoEntries)
{
    // The same identifier gives three entries when the last argument is false, so it is the
    // multiple selection alone that takes them away.
    EXPECT_TRUE(Entries(project.get(), { "ProjectContainer" }, true).isEmpty()) << "several nodes selected";
    EXPECT_TRUE(Entries(project.get(), { "FileContainer" }, false).isEmpty());
    EXPECT_TRUE(Entries(project.get(), { "projectcontainer" }, false).isEmpty()) << "exact text";
    EXPECT_TRUE(Entries(nullptr, { "ProjectContainer" }, false).isEmpty());
    menu->AddMenu(project.get(), { "ProjectContainer" }, nullptr, false); // no list: nothing to do
    EXPECT_TRUE(menu->CanHandle("ProjectContainer"));
    EXPECT_FALSE(menu->CanHandle("FileContainer"));
}

TEST_F(ProjectCommandTest, ClickWithoutAProjectDoesNothing)
{
    Store("ZIPFilter", "*.pas");
    const auto entries = Entries(project.get(), { "ProjectContainer" }, false);
    ASSERT_EQ(entries.size(), 3);
    // Two ways to have no project: a list without any context, and a context whose GetProject
    // gives null. Each of the entries has to cope with both.
    ComPtr<TInterfaceList> empty(new TInterfaceList);
    ComPtr<TInterfaceList> noProject(new TInterfaceList);
    ComPtr<TTestContext> node(new TTestContext(nullptr));
    noProject->Add(static_cast<IOTAProjectMenuContext*>(node.get()));
    for (IInterfaceList* list :
        { static_cast<IInterfaceList*>(empty.get()), static_cast<IInterfaceList*>(noProject.get()) })
        for (const auto& entry : entries)
            entry->Execute(list);
    // Commands start from the event loop, so it is run once before looking; without this a command
    // wrongly put off would go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(results.Results.isEmpty());
    EXPECT_FALSE(results.Pending);
    EXPECT_TRUE(project->SaveCalls.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(work + "/App.zip"));
    // The direct way in refuses a null project too; it answers false instead of ending in a
    // result.
    EXPECT_FALSE(menu->ProcessProject(nullptr, 0));
}

TEST(OptionsWizardTest, AnswersTheHost)
{
    ComPtr<TProjectFTPUploaderOptions> wizard(new TProjectFTPUploaderOptions);
    EXPECT_EQ(wizard->GetIDString(), QStringLiteral("Kelvo.RezovodIzizuduOptions"));
    EXPECT_EQ(wizard->GetName(), QStringLiteral("Kelvo Project Manager Options"));
    EXPECT_EQ(wizard->GetMenuText(), QStringLiteral("Kelvo Project Manager Options"));
    // The state is a set, so this asks for enabled and nothing else, no check mark for instance.
    EXPECT_EQ(wizard->GetState(), TWizardState(wsEnabled));
    // The host holds the wizard as an IOTAWizard and gets at the menu text only if that pointer
    // can be asked for IOTAMenuWizard.
    EXPECT_TRUE(Supports<IOTAMenuWizard>(static_cast<IOTAWizard*>(wizard.get())));
}

// Both openers of the options dialog make it afresh each time: what a user
// typed or removed and then cancelled is gone at the next opening, which
// shows the store's values or, where none is stored, the dialog's own.
TEST_F(ProjectCommandTest, OptionsDialogIsMadeAfreshForEachOpening)
{
    // An upload without a server first shows a message. It is answered here, so the test does not
    // stop at a box nobody closes.
    const TMessageDlgHandler previous
        = SetMessageDlgHandler([](const QString&, TMsgDlgType, TMsgDlgButtons) { return mrOk; });
    ComPtr<TProjectFTPUploaderOptions> wizard(new TProjectFTPUploaderOptions);
    // The second opener works because no FTP host is stored: the upload command then opens the
    // options itself.
    const std::pair<const char*, std::function<void()>> openers[] = {
        { "the options wizard", [&] { wizard->Execute(); } },
        { "an upload without a server", [&] { Click(1); } },
    };
    // Runs Open, which shows the dialog modally, and hands the dialog to Use.
    auto withDialog = [](const std::function<void()>& Open,
                          const std::function<void(TFTPUploaderConfigurationFrm*)>& Use) {
        // Open does not return while the dialog is up, so the dialog can only be reached from a
        // timer that runs inside its modal loop. An interval of 0 fires whenever that loop has
        // nothing else to do.
        bool used = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* dlg = qobject_cast<TFTPUploaderConfigurationFrm*>(QApplication::activeModalWidget())) {
                // Stopped first, so the timer cannot come in again while Use works on the dialog.
                poll.stop();
                used = true;
                Use(dlg);
                QTest::mouseClick(dlg->Button2, Qt::LeftButton); // Cancel
            }
        });
        poll.start(0);
        Open();
        // Without this a dialog that did not show would pass, as the checks inside Use would
        // simply not run.
        EXPECT_TRUE(used);
    };
    auto filters = [](const TFTPUploaderConfigurationFrm* dlg) {
        QStringList out;
        for (int i = 0; i < dlg->ListBox1->count(); ++i)
            out << dlg->ListBox1->item(i)->text();
        return out;
    };
    for (const auto& [name, open] : openers) {
        SCOPED_TRACE(name);
        // The round of the opener before has left a folder stored; the first opening has to find
        // nothing.
        TRegistry().DeleteKey(RegistryKeyPath);
        // The filters the dialog shows while none are stored. The second opening is compared with
        // them, so the test does not need to know the list itself.
        QStringList designed;
        withDialog(open, [&](TFTPUploaderConfigurationFrm* dlg) {
            designed = filters(dlg);
            QTest::keyClicks(dlg->host, "typed.example");
            QTest::keyClicks(dlg->userid, "someone");
            dlg->ListBox1->item(0)->setSelected(true);
            QTest::mouseClick(dlg->Button4, Qt::LeftButton); // Remove
            // Shows that the removal did take effect in this dialog; only then does a full list at
            // the next opening prove that the dialog is a new one.
            ASSERT_EQ(filters(dlg).size(), designed.size() - 1);
        });
        ASSERT_FALSE(designed.isEmpty());
        // Only the folder is stored between the openings. It must come from the store, while host,
        // user and filters go back to the dialog's own.
        Store("FTPDirectory", "stored/elsewhere");
        withDialog(open, [&](TFTPUploaderConfigurationFrm* dlg) {
            EXPECT_EQ(dlg->host->text(), QString());
            EXPECT_EQ(dlg->userid->text(), QString());
            EXPECT_EQ(filters(dlg), designed);
            EXPECT_EQ(dlg->ftpdir->text(), QStringLiteral("stored/elsewhere"));
        });
    }
    SetMessageDlgHandler(previous);
}

TEST_F(ProjectCommandTest, ZipProjectPacksTheMatchedFilesAndOpensTheFolder)
{
    // Case does not matter to the filter: *.DFM takes Unit1.dfm. Files of a type not named, such
    // as readme.txt, stay out.
    Store("ZIPFilter", "*.PAS;*.DFM;*.pas");
    // Not a readable archive, so ReadArchive below succeeds only if the command has replaced it.
    ASSERT_TRUE(WriteFile(work + "/App.zip", "previous archive"));
    Click(0);
    ASSERT_EQ(results.Results.size(), 1);
    EXPECT_TRUE(results.Results[0].first) << qPrintable(results.Results[0].second);
    // The project is saved once before zipping, by force and without asking for a new name.
    EXPECT_EQ(project->SaveCalls, (QStringList { "0,1" }));
    bool ok = false;
    const auto entries = ReadArchive(work + "/App.zip", &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(entries.keys(), (QStringList { "UNIT2.PAS", "Unit1.dfm", "Unit1.pas" }));
    EXPECT_EQ(entries.value("Unit1.pas"), QByteArray("unit Unit1;"));
    // The staging folder is named after the project, App and "output", and is gone after the run.
    // The folder "output" next to it is the user's and keeps its file.
    EXPECT_FALSE(QFileInfo::exists(work + "/Appoutput"));
    EXPECT_EQ(ReadFile(work + "/output/keep.pas"), QByteArray("keep"));
    EXPECT_EQ(opened, (QStringList { work + "/" }));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass is gone";
}

// Another run holding the project: the command waits with the wait cursor
// and says so in the status bar, then fails saying the project is busy.
TEST_F(ProjectCommandTest, CommandWaitsForAnotherRunOnTheProjectAndSaysSo)
{
    Store("ZIPFilter", "*.pas");
    ASSERT_TRUE(WriteFile(work + "/App.zip", "the other run's archive"));
    // The test takes the lock the way another process would. A flock lock belongs to the open file
    // it was taken through, so the command, which opens the path for itself, is kept out although
    // both are in one process.
    const int fd = ::open(QFile::encodeName(TProjectLock::LockPath(work, "App.zip")).constData(),
        O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    QMainWindow window;
    window.show();
    QWidget* const parentBefore = DialogParent();
    // The command shows its waiting text in the status bar of this window, where the timer below
    // reads it.
    SetDialogParent(&window);
    // The wait is shared by the whole process. It is cut to 1.5 seconds for this test and put back
    // right after the click.
    const int waitBefore = TProjectLock::WaitMs;
    TProjectLock::WaitMs = 1500;
    QString statusWhileWaiting;
    Qt::CursorShape cursorWhileWaiting = Qt::ArrowCursor;
    // Fires 0.7 seconds in, within the 1.5 seconds of waiting. It can fire only if the command
    // keeps the event loop going while it waits; otherwise the text stays empty and the cursor an
    // arrow.
    QTimer::singleShot(700, [&] {
        statusWhileWaiting = window.statusBar()->currentMessage();
        if (const QCursor* c = QApplication::overrideCursor())
            cursorWhileWaiting = c->shape();
    });
    Click(0);
    TProjectLock::WaitMs = waitBefore;
    // The window is a local of this test, so it must not stay the parent of dialogs once the test
    // ends.
    SetDialogParent(parentBefore);
    ::close(fd);
    EXPECT_EQ(statusWhileWaiting, "Waiting for another run on App.dproj to finish...");
    EXPECT_EQ(cursorWhileWaiting, Qt::WaitCursor);
    ASSERT_EQ(results.Results.size(), 1);
    EXPECT_FALSE(results.Results[0].first);
    EXPECT_EQ(results.Results[0].second,
        "Another run is busy with the project App.dproj, so nothing was done. Try again when it has "
        "finished.");
    // The archive of the other run is untouched, so the command gave up before writing anything.
    EXPECT_EQ(ReadFile(work + "/App.zip"), QByteArray("the other run's archive"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A folder of the staging folder's name is the user's: it is not packed,
// not emptied and not trashed.
TEST_F(ProjectCommandTest, StagingFolderThatWasThereIsLeftAsItWas)
{
    // The random part makes the text unique to this run, so a copy found in the trash can only
    // come from this test.
    const QByteArray mine = "the user's own " + QUuid::createUuid().toByteArray();
    ASSERT_TRUE(WriteFile(work + "/Appoutput/mine.pas", mine));
    Store("ZIPFilter", "*.pas");
    Click(0);
    ASSERT_EQ(results.Results.size(), 1);
    EXPECT_TRUE(results.Results[0].first) << qPrintable(results.Results[0].second);
    EXPECT_EQ(ReadFile(work + "/Appoutput/mine.pas"), mine);
    // Hidden files are listed too, so anything the command left in the folder would show up.
    EXPECT_EQ(QDir(work + "/Appoutput").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { "mine.pas" });
    bool ok = false;
    EXPECT_FALSE(ReadArchive(work + "/App.zip", &ok).contains("mine.pas"));
    // An archive that cannot be read would not contain mine.pas either; this makes sure it was
    // read.
    EXPECT_TRUE(ok);
    // The trash folder of the desktop standard. An item whose name is taken there gets a longer
    // one, hence the pattern Appoutput*.
    const QDir trash(qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files");
    // Staging folders of other runs may have the same name, so the content decides, not the name.
    for (const QString& entry : trash.entryList({ "Appoutput*" }, QDir::Dirs))
        EXPECT_NE(ReadFile(trash.filePath(entry + "/mine.pas")), mine) << "it is not in the trash";
}

TEST_F(ProjectCommandTest, NoFilterGivesTheEmptyArchive)
{
    // SetUp leaves no filter stored, so no file matches. The archive is written all the same,
    // without entries, and the folder is opened as usual.
    Click(0);
    EXPECT_EQ(ReadFile(work + "/App.zip"), EmptyArchiveBytes());
    EXPECT_EQ(opened, (QStringList { work + "/" }));
}

TEST_F(ProjectCommandTest, ProjectFileWithoutExtensionIsNeverItsOwnArchive)
{
    // There is no extension to put .zip in place of. The archive must be Makefile.zip: under the
    // bare name it would overwrite the project file.
    const QString bare = work + "/Makefile";
    ASSERT_TRUE(WriteFile(bare, "all:"));
    // *.* also takes names without a dot, such as Makefile. It would match the archive as well,
    // which still must not be packed into itself.
    Store("ZIPFilter", "*.*");
    // Called directly and not by a click: ProcessProject does the work before it returns, so no
    // event loop is needed, and LastError tells why it failed.
    ComPtr<TTestProject> p(new TTestProject(bare));
    EXPECT_TRUE(menu->ProcessProject(p.get(), 0)) << qPrintable(menu->LastError());
    EXPECT_EQ(ReadFile(bare), QByteArray("all:"));
    bool ok = false;
    const auto entries = ReadArchive(work + "/Makefile.zip", &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(entries.contains("Makefile"));
    EXPECT_FALSE(entries.contains("Makefile.zip"));
}

TEST_F(ProjectCommandTest, FailuresAreReportedClearly)
{
    Store("ZIPFilter", "*.pas");
    // A folder where the archive should go cannot be replaced by it.
    ASSERT_TRUE(QDir().mkpath(work + "/App.zip/inside"));
    Click(0);
    ASSERT_EQ(results.Results.size(), 1);
    EXPECT_FALSE(results.Results[0].first);
    EXPECT_TRUE(results.Results[0].second.contains("App.zip")) << qPrintable(results.Results[0].second);
    EXPECT_TRUE(opened.isEmpty());
    // The staging folder is removed after a failure too.
    EXPECT_FALSE(QFileInfo::exists(work + "/Appoutput"));

    // A project that may not be saved is not zipped.
    results.Results.clear();
    // The folder goes first, so the next failure can come only from the refused save, and a file
    // found at this path would be new.
    QDir(work + "/App.zip").removeRecursively();
    project->SaveResult = false;
    Click(0);
    ASSERT_EQ(results.Results.size(), 1);
    EXPECT_FALSE(results.Results[0].first);
    EXPECT_FALSE(QFileInfo::exists(work + "/App.zip"));

    // A stored value of the wrong type ends the command with the store's error.
    results.Results.clear();
    project->SaveResult = true;
    // The zip command has no use for a port, yet a wrong one stops it: the add-in reads the upload
    // values for this command too.
    Store("FTPPort", "not a number");
    Click(0);
    ASSERT_EQ(results.Results.size(), 1);
    EXPECT_FALSE(results.Results[0].first);
    EXPECT_TRUE(results.Results[0].second.contains("FTPPort")) << qPrintable(results.Results[0].second);
}

TEST_F(ProjectCommandTest, UploadWithoutHostShowsTheOptionsAndStops)
{
    Store("ZIPFilter", "*.pas");
    // Messages and the title of the dialog go into one list, so the comparison below also checks
    // that the explanation comes before the options.
    QStringList shown;
    const TMessageDlgHandler previous
        = SetMessageDlgHandler([&](const QString& msg, TMsgDlgType, TMsgDlgButtons) {
              shown << msg;
              return mrOk;
          });
    // Closes the options dialog once it runs modally.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dlg = qobject_cast<TFTPUploaderConfigurationFrm*>(QApplication::activeModalWidget())) {
            closer.stop();
            shown << dlg->windowTitle();
            // Button2 is Cancel, so still no server is known when the dialog closes.
            dlg->Button2->click();
        }
    });
    closer.start(0);
    Click(1);
    SetMessageDlgHandler(previous);
    // The user learns why the options open, and why nothing was uploaded.
    EXPECT_EQ(shown,
        (QStringList { "Uploads need an FTP server. Enter it in the options that open now.",
            "Project Manager Options" }));
    // The run ends with one failed result; it does not start over after the options have been
    // closed.
    ASSERT_EQ(results.Results.size(), 1);
    EXPECT_FALSE(results.Results[0].first);
    EXPECT_TRUE(results.Results[0].second.startsWith("The upload settings have no FTP server"))
        << qPrintable(results.Results[0].second);
    EXPECT_FALSE(QFileInfo::exists(work + "/App.zip")) << "nothing is zipped in this run";
}

TEST_F(ProjectCommandTest, EmailModeSendsTheArchive)
{
    const QString inbox = dir.path() + "/inbox";
    kelvotest::FixtureServer server(kelvotest::sourcePath("tests/fixtures/smtp_server.py"), { inbox });
    ASSERT_TRUE(server.ok()) << qPrintable(server.errorText());
    Store("ZIPFilter", "*.pas");
    Store("EMAILTo", "lead@kelvo.test");
    Store("EMAILSubject", "App");
    StoreInt("EMAILAuto", 1);
    Store("SMTPHost", "127.0.0.1");
    StoreInt("SMTPPort", server.port());
    StoreInt("SMTPSecurity", 0);
    Store("SMTPSender", "me@kelvo.test");
    Click(2);
    ASSERT_EQ(results.Results.size(), 1);
    EXPECT_TRUE(results.Results[0].first) << qPrintable(results.Results[0].second);
    // The fixture keeps each mail as a numbered file in the inbox folder; the first one is 1.eml.
    const QByteArray mail = ReadFile(inbox + "/1.eml");
    EXPECT_TRUE(mail.contains("filename=\"App.zip\"")) << mail.left(2000).constData();
    EXPECT_TRUE(mail.contains("To: lead@kelvo.test"));
    EXPECT_TRUE(opened.isEmpty()) << "only the zip command opens the folder";
}

// Starts the FTP fixture on root with one user and stores its login.
class ProjectUploadTest : public ProjectCommandTest {
protected:
    // The caller owns the server, which runs until the returned object is destroyed. Further
    // options are added after root and user, and script picks another fixture that takes the same
    // ones.
    std::unique_ptr<kelvotest::FixtureServer> StartServer(const QString& root, const QStringList& extra = {},
        const QString& script = QStringLiteral("tests/fixtures/ftp_server.py"))
    {
        return Serve(
            kelvotest::sourcePath(script), QStringList { "--root", root, "--user", "kelvo:pw;1" } + extra);
    }
    // Any fixture server, its login stored as the add-in's.
    std::unique_ptr<kelvotest::FixtureServer> Serve(const QString& script, const QStringList& args)
    {
        // Started before anything is stored, as its port is known only then.
        auto server = std::make_unique<kelvotest::FixtureServer>(script, args);
        // EXPECT and not ASSERT, as ASSERT can only be used in functions that return nothing.
        EXPECT_TRUE(server->ok()) << qPrintable(server->errorText());
        TRegistry reg;
        reg.OpenKey(RegistryKeyPath, true);
        reg.WriteString("FTPHost", "127.0.0.1");
        reg.WriteInteger("FTPPort", server->port());
        // User and password are stored in the scrambled form the add-in reads them in; host, port
        // and the rest are plain values.
        WriteScrambled(reg, "FTPUserName", "kelvo");
        WriteScrambled(reg, "FTPpwd", "pw;1");
        reg.WriteInteger("FTPPassive", 1);
        reg.WriteString("FTPBaseUrl", "http://dl.kelvo.test/files/");
        reg.WriteString("ZIPFilter", "*.pas;*.dfm");
        return server;
    }
};

TEST_F(ProjectUploadTest, UploadTakesAFreeNameAndPutsTheLinkOnTheClipboard)
{
    // What the server holds before the upload, and the name the archive must get. With App.zip and
    // App_1.zip taken, the next number gives App_2.zip.
    struct Case {
        QStringList existing;
        QString expected;
    };
    const Case cases[] = {
        { { "App.zip", "App_1.zip" }, "App_2.zip" },
        { { "app.zip" }, "App.zip" }, // names are compared with case
        { {}, "App.zip" },
    };
    for (const Case& c : cases) {
        // Each case has a folder and a server of its own, and StartServer stores the new port each
        // time.
        QTemporaryDir root;
        for (const QString& name : c.existing)
            ASSERT_TRUE(WriteFile(root.filePath(name), "already there"));
        auto server = StartServer(root.path());
        results.Results.clear();
        // Two cases expect the same link. Setting the clipboard anew makes sure that the link of
        // the case before cannot pass for this one's.
        Clipboard()->SetAsText("before");
        Click(1);
        ASSERT_EQ(results.Results.size(), 1);
        EXPECT_TRUE(results.Results[0].first) << qPrintable(results.Results[0].second);
        EXPECT_EQ(ReadFile(root.filePath(c.expected)), ReadFile(work + "/App.zip")) << qPrintable(c.expected);
        for (const QString& name : c.existing)
            EXPECT_EQ(ReadFile(root.filePath(name)), QByteArray("already there")) << qPrintable(name);
        // The link is the base URL and the free name on the server, which differs from the local
        // App.zip in the first case.
        EXPECT_EQ(Clipboard()->AsText(), "http://dl.kelvo.test/files/" + c.expected);
        EXPECT_EQ(menu->LastLink(), "http://dl.kelvo.test/files/" + c.expected);
    }
    bool ok = false;
    EXPECT_EQ(
        ReadArchive(work + "/App.zip", &ok).keys(), (QStringList { "UNIT2.PAS", "Unit1.dfm", "Unit1.pas" }));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ProjectUploadTest, FreeNameIsSoughtInTheUploadFolder)
{
    QTemporaryDir root;
    // Where the name is sought shows in the result: the login folder has App.zip and App_1.zip,
    // which would give App_2.zip, while releases has only App.zip, which gives App_1.zip.
    ASSERT_TRUE(WriteFile(root.filePath("App.zip"), "login folder"));
    ASSERT_TRUE(WriteFile(root.filePath("App_1.zip"), "login folder"));
    ASSERT_TRUE(WriteFile(root.filePath("releases/App.zip"), "release folder"));
    auto server = StartServer(root.path());
    Store("FTPDirectory", "releases");
    Click(1);
    ASSERT_EQ(results.Results.size(), 1);
    EXPECT_TRUE(results.Results[0].first) << qPrintable(results.Results[0].second);
    EXPECT_EQ(ReadFile(root.filePath("releases/App.zip")), QByteArray("release folder"));
    EXPECT_EQ(ReadFile(root.filePath("releases/App_1.zip")), ReadFile(work + "/App.zip"));
    // The upload folder is not added to the link: it is the base URL followed by the name alone.
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("http://dl.kelvo.test/files/App_1.zip"));
}

// The archive is stored straight under its free name; an upload cut short
// (here cancelled while its data move) leaves nothing under that name.
TEST_F(ProjectUploadTest, UploadCutShortLeavesNothingUnderTheFreeName)
{
    // 3 << 20 is 3145728 bytes, so the transfer takes long enough to be cancelled in the middle.
    QByteArray noise(3 << 20, '\0');
    quint32 x = 12345;
    // A simple generator with a fixed start, the same data at each run. The multiplication wraps
    // at 32 bits, and the top byte is used, the least regular one. Such noise hardly packs, so the
    // archive stays about as large as the file.
    for (char& c : noise)
        c = char((x = x * 1664525u + 1013904223u) >> 24);
    ASSERT_TRUE(WriteFile(work + "/Big.pas", noise));
    QTemporaryDir root;
    auto server = StartServer(root.path());
    // This server was started only because StartServer stores the login, link and filter. The slow
    // one takes over its folder and user, so just the port has to be stored again.
    server.reset();
    kelvotest::FixtureServer slow(kelvotest::sourcePath("tests/fixtures/transfer_fault_ftp.py"),
        { "--root", root.path(), "--user", "kelvo:pw;1", "--rate", "200000", "--lifetime", "60" });
    ASSERT_TRUE(slow.ok()) << qPrintable(slow.errorText());
    StoreInt("FTPPort", slow.port());
    Clipboard()->SetAsText("before");
    bool sawPart = false;
    QTimer watch;
    // A file that is not there has size 0, so this waits until the first bytes have arrived under
    // the final name. The timer is stopped before cancelling, so the command is cancelled once.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Cancelled once the data are arriving under the archive's own name.
        if (QFileInfo(root.filePath("App.zip")).size() > 0) {
            sawPart = true;
            watch.stop();
            menu->CancelCommand();
        }
    });
    watch.start(20);
    Click(1);
    ASSERT_EQ(results.Results.size(), 1);
    EXPECT_TRUE(sawPart) << "the data went to another name";
    EXPECT_FALSE(results.Results[0].first);
    EXPECT_TRUE(results.Results[0].second.contains("cancelled")) << qPrintable(results.Results[0].second);
    // The server may still be closing the file when the command ends.
    for (int i = 0; i < 100 && !QDir(root.path()).entryList(QDir::Files | QDir::Hidden).isEmpty(); ++i)
        QTest::qWait(20);
    // With hidden files listed as well, a part kept under some other name would also be found.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden), QStringList {});
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("before"));
}

TEST_F(ProjectUploadTest, FailedUploadIsReportedAndLeavesTheClipboard)
{
    // Kept outside the block, as the port is needed after the server and its folder are gone.
    int port = 0;
    {
        QTemporaryDir root;
        auto server = StartServer(root.path());
        port = server->port();
    } // the server is gone: nothing listens on its port any more
    StoreInt("FTPPort", port);
    Clipboard()->SetAsText("before");
    Click(1);
    ASSERT_EQ(results.Results.size(), 1);
    EXPECT_FALSE(results.Results[0].first);
    EXPECT_TRUE(results.Results[0].second.contains("127.0.0.1")) << qPrintable(results.Results[0].second);
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("before"));
    EXPECT_TRUE(QFileInfo::exists(work + "/App.zip")) << "the archive stays for another try";

    // A refused login fails the same way.
    QTemporaryDir root;
    // StartServer stores the right password, so the wrong one has to be written after it.
    auto server = StartServer(root.path());
    {
        TRegistry reg;
        reg.OpenKey(RegistryKeyPath, true);
        WriteScrambled(reg, "FTPpwd", "wrong");
    }
    results.Results.clear();
    Click(1);
    ASSERT_EQ(results.Results.size(), 1);
    EXPECT_FALSE(results.Results[0].first);
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("before"));
    // Nothing arrived at the server, not even an empty file.
    EXPECT_TRUE(QDir(root.path()).entryList(QDir::Files).isEmpty());
}

// The listing finds a free name, then the server goes in the middle of the
// upload: the command says so, and the clipboard keeps what it held, as no
// file arrived for a link to point to.
TEST_F(ProjectUploadTest, UploadThatBreaksOffLeavesTheClipboard)
{
    QTemporaryDir root;
    // This server is started directly and not through Serve, so the values Serve would store are
    // written below; it is also given another password.
    kelvotest::FixtureServer server(kelvotest::sourcePath("tests/fixtures/transfer_fault_ftp.py"),
        { "--root", root.path(), "--user", "kelvo:pw", "--die-after", "10", "--lifetime", "30" });
    ASSERT_TRUE(server.ok()) << qPrintable(server.errorText());
    {
        TRegistry reg;
        reg.OpenKey(RegistryKeyPath, true);
        reg.WriteString("FTPHost", "127.0.0.1");
        reg.WriteInteger("FTPPort", server.port());
        WriteScrambled(reg, "FTPUserName", "kelvo");
        WriteScrambled(reg, "FTPpwd", "pw");
        reg.WriteInteger("FTPPassive", 1);
        reg.WriteString("FTPBaseUrl", "http://dl.kelvo.test/files/");
        reg.WriteString("ZIPFilter", "*.pas;*.dfm");
    }
    Clipboard()->SetAsText("before");
    Click(1);
    ASSERT_EQ(results.Results.size(), 1);
    EXPECT_FALSE(results.Results[0].first);
    // The words name the upload, so the listing before it went through and the break came while
    // the archive was being sent.
    EXPECT_TRUE(results.Results[0].second.startsWith("The upload of App.zip failed."))
        << qPrintable(results.Results[0].second);
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("before"));
    // Qt's own clipboard is looked at too, in case the wrapper kept the old text while the real
    // one changed.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    // The link is set only by an upload that succeeded, and this menu object has had none.
    EXPECT_TRUE(menu->LastLink().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(work + "/App.zip")) << "the archive stays for another try";
}

// The free name is the archive's own, else the first of base_1, base_2, ...
// (counting in decimal from 1, gaps filled first) that the folder does not
// hold exactly; the extension is what follows the last dot.
TEST(FreeRemoteNameTest, FirstNameNotTakenCountingFromOne)
{
    // App.zip and App_1.zip up to App_10.zip, so the free one is App_11.zip. Sorting the names as
    // text would put App_10 before App_2, which counting must not follow.
    QStringList many { "App.zip" };
    for (int i = 1; i <= 10; ++i)
        many << QStringLiteral("App_%1.zip").arg(i);
    // A name counts as taken only if it is the same to the last character: "App.zip " with a space
    // leaves App.zip free. With two dots the number goes before the last one, App.v2_1.zip, and
    // without a dot at the end, App_1.
    struct Case {
        QString Name;
        QStringList Taken;
        QString Expected;
    } const cases[] = {
        { "App.zip", {}, "App.zip" },
        { "App.zip", { "App.zip" }, "App_1.zip" },
        { "App.zip", { "App.zip", "App_1.zip" }, "App_2.zip" },
        { "App.zip", { "App.zip", "App_2.zip" }, "App_1.zip" },
        { "App.zip", { "App_1.zip" }, "App.zip" },
        { "App.zip", many, "App_11.zip" },
        { "App.zip", { "app.zip", "APP.ZIP", "App.zip " }, "App.zip" },
        { "App.v2.zip", { "App.v2.zip" }, "App.v2_1.zip" },
        { "App", { "App" }, "App_1" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FreeRemoteName(c.Name, c.Taken), c.Expected)
            << qPrintable(c.Name) << " with " << qPrintable(c.Taken.join(", "));
}

TEST_F(ProjectUploadTest, ACertificateTrustedWhenAskedLetsTheUploadGoOnAndIsKeptForThatServer)
{
    QTemporaryDir root;
    QTemporaryDir certs;
    auto server
        = StartServer(root.path(), { "--tls-dir", certs.path() }, "tests/fixtures/transfer_fault_ftp.py");
    // The fixture writes its certificate into the folder as it starts, so it can be read only
    // after StartServer.
    const QString fingerprint = kelvotest::certificateFingerprint(certs.filePath("server.pem"));
    QList<TWcPeerIdentity> asked;
    // The first run is refused. The second is asked again and accepted. In the third the handler
    // would refuse, yet the upload goes through and the count stays at 2, because the certificate
    // is trusted by now.
    const struct {
        bool answer;
        bool uploaded;
        int askedAfter;
    } runs[] = { { false, false, 1 }, { true, true, 2 }, { false, true, 2 } };
    for (const auto& run : runs) {
        // The handler refers to the answer of this run, so it is set for each run and taken out
        // again right after the click.
        const TTrustQuestionHandler previous = SetTrustQuestionHandler([&](const TWcPeerIdentity& peer) {
            asked << peer;
            return run.answer;
        });
        results.Results.clear();
        Click(1);
        SetTrustQuestionHandler(previous);
        ASSERT_EQ(results.Results.size(), 1);
        EXPECT_EQ(results.Results[0].first, run.uploaded) << qPrintable(results.Results[0].second);
        EXPECT_EQ(asked.size(), run.askedAfter) << "a trusted certificate is not asked about again";
        if (!run.uploaded) {
            EXPECT_TRUE(
                results.Results[0].second.contains("is not trusted (unable to get local issuer certificate)"))
                << qPrintable(results.Results[0].second);
        }
    }
    // Keeps asked[0] below from being read in an empty list.
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked[0].Fingerprint, fingerprint);
    EXPECT_EQ(asked[0].Issuer, "CN=Kelvo test authority");
    // The two uploads that went through took App.zip and App_1.zip. Both are compared with the
    // archive of the last run, so packing unchanged files again must give the same bytes.
    EXPECT_EQ(ReadFile(root.filePath("App.zip")), ReadFile(work + "/App.zip"));
    EXPECT_EQ(ReadFile(root.filePath("App_1.zip")), ReadFile(work + "/App.zip"));
    TRegistry reg;
    reg.OpenKey(RegistryKeyPath, false);
    // The entry is host:port=fingerprint, the form the settings tool writes, so the trust holds
    // for this server and port alone.
    EXPECT_EQ(
        reg.ReadString("FTPTrusted"), QStringLiteral("127.0.0.1:%1=").arg(server->port()) + fingerprint);
}

TEST_F(ProjectUploadTest, SftpWithAKeyAsksItsPassphraseForTheRunAndNeverStoresIt)
{
    QTemporaryDir scratch; // the served folder, the key and the server's own files
    const QString root = scratch.path() + "/root";
    ASSERT_TRUE(QDir().mkpath(root));
    const QString key = scratch.path() + "/key";
    QProcess tool;
    tool.start("ssh-keygen", { "-q", "-t", "ed25519", "-N", "kelvo pass", "-f", key });
    ASSERT_TRUE(tool.waitForFinished(20000));
    // If the key had no passphrase, no question would be asked and the test would prove nothing.
    ASSERT_TRUE(KeyFileIsEncrypted(key));
    ASSERT_FALSE(KeyFileIsEncrypted(key + ".pub"));
    auto server = Serve(kelvotest::sourcePath("tests/fixtures/real_servers.py"),
        { "sshd", "--root", root, "--authorized-key", key + ".pub" });
    // The server's files are in a folder beside root whose name is root's with ".server" added, so
    // they are not among the uploads. The output of ssh-keygen has the fingerprint as its second
    // word, which section picks.
    tool.start("ssh-keygen", { "-lf", root + ".server/host_key.pub" });
    ASSERT_TRUE(tool.waitForFinished(20000));
    const QString fingerprint = QString::fromUtf8(tool.readAllStandardOutput()).section(' ', 1, 1);
    {
        TRegistry reg;
        reg.OpenKey(RegistryKeyPath, true);
        // The login is the account the test runs under, in place of the one Serve stored. With an
        // empty password only the key can open the session.
        WriteScrambled(reg, "FTPUserName", qEnvironmentVariable("USER", "root"));
        WriteScrambled(reg, "FTPpwd", "");
        reg.WriteInteger("FTPProtocol", 1);
        reg.WriteString("SSHKeyFile", key);
        // The host key is trusted beforehand, so the passphrase is the only thing the command has
        // to ask for.
        reg.WriteString("FTPTrusted", QStringLiteral("127.0.0.1:%1=").arg(server->port()) + fingerprint);
    }
    // In the first run the question is cancelled, in the second it is answered. The handler fills
    // in the passphrase both times, so the first run must stop on the answer false alone.
    const struct {
        bool given;
        bool uploaded;
        const char* said;
    } runs[] = { { false, false, "The upload was cancelled; nothing was uploaded." },
        { true, true, "App.zip was uploaded to 127.0.0.1; its link is on the clipboard" } };
    QStringList askedFor;
    for (const auto& run : runs) {
        const TPassphraseHandler previous
            = SetPassphraseHandler([&](const QString& file, QString& passphrase) {
                  askedFor << file;
                  passphrase = "kelvo pass";
                  return run.given;
              });
        results.Results.clear();
        Click(1);
        SetPassphraseHandler(previous);
        ASSERT_EQ(results.Results.size(), 1);
        EXPECT_EQ(results.Results[0].first, run.uploaded) << qPrintable(results.Results[0].second);
        EXPECT_TRUE(results.Results[0].second.contains(run.said)) << qPrintable(results.Results[0].second);
    }
    // One question in each run, both for the same key file.
    EXPECT_EQ(askedFor, (QStringList { key, key }));
    EXPECT_EQ(ReadFile(root + "/App.zip"), ReadFile(work + "/App.zip"));
    // Goes through the files below the configuration folder, hidden ones and subfolders included,
    // after both runs are over. next() moves on and filePath() then names the file just read.
    for (QDirIterator it(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::Files | QDir::Hidden,
             QDirIterator::Subdirectories);
         it.hasNext();)
        EXPECT_FALSE(ReadFile(it.next()).contains("kelvo pass")) << qPrintable(it.filePath());
}

} // namespace
