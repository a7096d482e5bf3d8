// The add-in inside the real host: loaded as a package, its commands run
// through the host's automation entry (a separate process) and through a
// real right-click on the project node of the host's project manager.

#include "AddinTestSupport.h"
#include "TestSupport.h"

#include "HostErrors.h"
#include "HostMainWindow.h"
#include "HostOptions.h"

#include "classlib/Registry.h"
#include "classlib/Shell.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

using namespace addintest;

namespace {

// Store, StoreInt and the fixture's clean-up all work on this key. It has to be the key the add-in
// reads, because a stored filter or port reaches the separate host process through it.
const QString KeyPath = QStringLiteral("\\Software\\KelvoSoftware\\ROZOrarurovIRURiziro");

// KELVO_PLUGIN_DIR has to expand to a string literal, since QStringLiteral takes nothing else.
QString PluginFile()
{
    return QStringLiteral(KELVO_PLUGIN_DIR) + QStringLiteral("/libcargobay.so");
}

// Gives each test its own temporary folder with a small project, and settings that start out
// empty. A test stores settings, calls RunHost, then looks at the files under work and at
// Opened().
class AddinInHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so a package that was not
        // built shows up here with its path and not as a puzzling host error.
        ASSERT_TRUE(QFile::exists(PluginFile())) << qPrintable(PluginFile());
        ASSERT_TRUE(dir.isValid());
        // Also deleted before the test, in case an aborted run left settings behind; the tests
        // without a filter or a server rely on finding none.
        TRegistry().DeleteKey(KeyPath);
        work = dir.path() + "/Work";
        project = work + "/App.dproj";
        ASSERT_TRUE(WriteFile(project, "<Project/>"));
        // Unit1.pas and Main.dfm are there to be matched by the masks, notes.txt to be left out by
        // "*.pas" and "*.dfm".
        ASSERT_TRUE(WriteFile(work + "/Unit1.pas", "unit Unit1;"));
        ASSERT_TRUE(WriteFile(work + "/Main.dfm", "object Main"));
        ASSERT_TRUE(WriteFile(work + "/notes.txt", "not packed"));
        // Matches "*.pas" but lies in a subfolder: the tests expect it to stay out of the archive
        // and to keep its content.
        ASSERT_TRUE(WriteFile(work + "/output/keep.pas", "keep"));
    }
    // Runs even when an ASSERT ended the test early, so no setting reaches the next test.
    void TearDown() override { TRegistry().DeleteKey(KeyPath); }

    static void Store(const QString& name, const QString& value)
    {
        TRegistry reg;
        // The key is missing after SetUp deleted it, hence the true, which lets OpenKey create it.
        reg.OpenKey(KeyPath, true);
        reg.WriteString(name, value);
    }

    // Runs the host's automation entry. The desktop's "open" handler is
    // replaced on PATH by a recorder, so what the host asks to open is seen.
    int RunHost(const QString& caption, QString* errors = nullptr, QString* output = nullptr)
    {
        const QString bin = dir.path() + "/bin";
        // The script appends each argument as a line of its own, so several opens in one run add
        // up in the record.
        EXPECT_TRUE(WriteFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$OPEN_RECORD\"\n"));
        // Without the execute bit the search along PATH would pass the recorder over and go on to
        // the desktop's own handler.
        QFile::setPermissions(bin + "/xdg-open", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Put in front, so the recorder is found first; the rest of PATH stays for whatever else
        // the host and the script need.
        env.insert("PATH", bin + ":" + env.value("PATH"));
        env.insert("OPEN_RECORD", dir.path() + "/opened.txt");
        host.setProcessEnvironment(env);
        // The caption is given without the menu's accelerator marks: "Zip Project" here is the
        // entry "Zip &Project" in the project menu.
        host.start(kelvotest::binaryPath("bin/idehost"),
            { "--no-plugins", "--no-desktop", "--package", PluginFile(), "--project", project, "--exec",
                caption });
        // EXPECT and not ASSERT, because the fatal form cannot be used in a function that returns
        // a value. A host that takes longer than a minute fails the test, and QProcess ends it
        // when it is destroyed.
        EXPECT_TRUE(host.waitForFinished(60000));
        if (errors)
            *errors = QString::fromLocal8Bit(host.readAllStandardError());
        if (output)
            *output = QString::fromLocal8Bit(host.readAllStandardOutput());
        // A crash becomes -1, so it can pass neither for success (0) nor for a command that failed
        // in an orderly way (1).
        return host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    }
    QStringList Opened() const
    {
        // The record ends with a line break, which would otherwise give an empty last entry:
        // "/x/Work/\n" yields just "/x/Work/". A record without content yields an empty list.
        return QString::fromUtf8(ReadFile(dir.path() + "/opened.txt")).split('\n', Qt::SkipEmptyParts);
    }

    // Holds the project, the recorder script and its record; QTemporaryDir removes the whole
    // folder with the fixture.
    QTemporaryDir dir;
    QString work;
    // RunHost passes what this holds at the time of the call, so a test can switch to another
    // project file first.
    QString project;
};

TEST_F(AddinInHostTest, ZipProjectThroughTheAutomationEntry)
{
    // Upper-case masks against lower-case file names: the match has to ignore case on a
    // case-sensitive file system too.
    Store("ZIPFilter", "*.PAS;*.DFM");
    QString errors;
    ASSERT_EQ(RunHost("Zip Project", &errors), 0) << qPrintable(errors);
    bool ok = false;
    const auto entries = ReadArchive(work + "/App.zip", &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(entries.keys(), (QStringList { "Main.dfm", "Unit1.pas" }));
    // The run must leave no Appoutput beside the project, nor touch the project's own output
    // folder.
    EXPECT_FALSE(QFileInfo::exists(work + "/Appoutput"));
    EXPECT_EQ(ReadFile(work + "/output/keep.pas"), QByteArray("keep"));
    EXPECT_EQ(Opened(), (QStringList { work + "/" }));
}

// Without a stored ZIPFilter the command still succeeds: it writes an archive of exactly 24 bytes
// and opens the folder as usual.
TEST_F(AddinInHostTest, NoFilterGivesTheEmptyArchive)
{
    ASSERT_EQ(RunHost("Zip Project"), 0);
    EXPECT_EQ(ReadFile(work + "/App.zip").size(), 24);
    EXPECT_EQ(Opened(), (QStringList { work + "/" }));
}

TEST_F(AddinInHostTest, UploadThroughTheAutomationEntry)
{
    // Declared before the server, so it is destroyed after it and the server never loses its
    // folder while running.
    QTemporaryDir root;
    // With App.zip and App_1.zip taken, the first free name is App_2.zip. Both contents differ
    // from a real archive, so an overwritten file would be noticed.
    ASSERT_TRUE(WriteFile(root.filePath("App.zip"), "one"));
    ASSERT_TRUE(WriteFile(root.filePath("App_1.zip"), "two"));
    kelvotest::FixtureServer server(
        kelvotest::sourcePath("tests/fixtures/ftp_server.py"), { "--root", root.path(), "--anonymous" });
    ASSERT_TRUE(server.ok()) << qPrintable(server.errorText());
    Store("ZIPFilter", "*.pas");
    Store("FTPHost", "127.0.0.1");
    {
        // Written directly because Store writes strings only and the port is an integer value. The
        // port differs from run to run, as the fixture server reports it once it is up.
        TRegistry reg;
        reg.OpenKey(KeyPath, true);
        reg.WriteInteger("FTPPort", server.port());
    }
    QString errors;
    ASSERT_EQ(RunHost("Zip & Upload Project", &errors), 0) << qPrintable(errors);
    EXPECT_EQ(ReadFile(root.filePath("App_2.zip")), ReadFile(work + "/App.zip"));
    EXPECT_EQ(ReadFile(root.filePath("App.zip")), QByteArray("one"));
    // Unlike "Zip Project", the upload does not open the project's folder.
    EXPECT_TRUE(Opened().isEmpty());
}

// Settings written by the tool give the link the dialog's would: the base
// joined with "/", the file name percent-encoded.
TEST_F(AddinInHostTest, UploadLinkJoinsTheBaseWithASlashAndEncodesTheName)
{
    QTemporaryDir root;
    kelvotest::FixtureServer server(
        kelvotest::sourcePath("tests/fixtures/ftp_server.py"), { "--root", root.path(), "--anonymous" });
    ASSERT_TRUE(server.ok()) << qPrintable(server.errorText());
    project = work + QString::fromUtf8("/Mein Projekt \xC3\xA9.dproj");
    ASSERT_TRUE(WriteFile(project, "<Project/>"));
    QProcess tool;
    tool.start(kelvotest::binaryPath("bin/cargobay-settings"),
        { "--ftp-host", "127.0.0.1", "--ftp-port", QString::number(server.port()), "--zip-filter", "*.pas",
            "--base-url", "http://dl.kelvo.test/files" });
    // The tool has to be finished before the host starts, since the host reads the settings the
    // tool writes.
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    QString errors;
    QString output;
    ASSERT_EQ(RunHost("Zip & Upload Project", &errors, &output), 0) << qPrintable(errors);
    EXPECT_TRUE(output.contains(
        "its link is on the clipboard: http://dl.kelvo.test/files/Mein%20Projekt%20%C3%A9.zip"))
        << qPrintable(output);
    // On the server the file carries the plain UTF-8 name; the percent-encoding belongs to the
    // link alone.
    EXPECT_EQ(ReadFile(root.filePath(QString::fromUtf8("Mein Projekt \xC3\xA9.zip"))),
        ReadFile(work + QString::fromUtf8("/Mein Projekt \xC3\xA9.zip")));
}

// A server whose folder listing never ends: the upload stops at the
// listing's bound, says which, and uploads nothing.
TEST_F(AddinInHostTest, EndlessListingEndsTheUploadAtItsBoundSayingWhich)
{
    // Each case runs into a different bound. The first listing comes unthrottled and hits the
    // limit on size or names; the second is slowed down and the time limit lowered to 2 s, so that
    // time runs out first.
    const struct {
        const char* what;
        QStringList serverArgs;
        QStringList settings;
        const char* reason;
    } cases[] = {
        { "at full speed", {}, {},
            "the folder listing of 127.0.0.1 is larger than 64 MiB or 1,000,000 names" },
        { "slowly", { "--list-rate", "1500" }, { "--ftp-list-seconds", "2" },
            "the folder listing of 127.0.0.1 took longer than 2 s" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        kelvotest::FixtureServer server(kelvotest::sourcePath("tests/fixtures/transfer_fault_ftp.py"),
            QStringList { "--root", root.path(), "--user", "bob:secret", "--flood-list", "--lifetime", "40" }
                + c.serverArgs);
        ASSERT_TRUE(server.ok()) << qPrintable(server.errorText());
        QProcess tool;
        tool.start(kelvotest::binaryPath("bin/cargobay-settings"),
            QStringList { "--ftp-host", "127.0.0.1", "--ftp-port", QString::number(server.port()),
                "--ftp-user", "bob", "--ftp-password", "secret", "--ftp-passive", "--zip-filter", "*.pas" }
                + c.settings);
        ASSERT_TRUE(tool.waitForFinished(30000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        // Covers the host's start and the packing as well as the listing. The 20 s allowed stay
        // well below RunHost's own minute, so an upload that ends late is told apart from one that
        // hangs.
        QElapsedTimer clock;
        clock.start();
        QString errors;
        EXPECT_EQ(RunHost("Zip & Upload Project", &errors), 1);
        EXPECT_LT(clock.elapsed(), 20000);
        EXPECT_TRUE(errors.contains(
            QStringLiteral("could not be listed (%1), so nothing was uploaded.").arg(c.reason)))
            << qPrintable(errors);
        // Hidden files are listed too, so a partial upload under a name with a leading dot would
        // also be found.
        EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden), QStringList {});
        // The next round starts from no settings, so nothing is carried over from this one, such
        // as the port of a server that is gone.
        TRegistry().DeleteKey(KeyPath);
    }
}

// Another client stores the free name between this run's listing and its
// store, or right after its store: the run takes the next free name, and
// never reports a name under which the server holds the other's file.
TEST_F(AddinInHostTest, UploadRacingAnotherClientNeverReportsTheOthersFile)
{
    // The fixture server stores this same text as the other client's file, so a change here needs
    // the same change there.
    const QByteArray foreign = QByteArray("another client's archive ").repeated(10);
    for (const char* when : { "after-list", "after-stor" }) {
        SCOPED_TRACE(when);
        QTemporaryDir root;
        // The argument reads "App.zip:after-list" or "App.zip:after-stor": the name the other
        // client takes, and the moment it does so.
        kelvotest::FixtureServer server(kelvotest::sourcePath("tests/fixtures/transfer_fault_ftp.py"),
            { "--root", root.path(), "--user", "bob:secret", "--other-client",
                QStringLiteral("App.zip:") + when, "--lifetime", "40" });
        ASSERT_TRUE(server.ok()) << qPrintable(server.errorText());
        QProcess tool;
        tool.start(kelvotest::binaryPath("bin/cargobay-settings"),
            { "--ftp-host", "127.0.0.1", "--ftp-port", QString::number(server.port()), "--ftp-user", "bob",
                "--ftp-password", "secret", "--ftp-passive", "--zip-filter", "*.pas", "--base-url",
                "http://dl.kelvo.test/" });
        ASSERT_TRUE(tool.waitForFinished(30000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        QString errors;
        QString output;
        ASSERT_EQ(RunHost("Zip & Upload Project", &errors, &output), 0) << qPrintable(errors);
        EXPECT_TRUE(output.contains("App_1.zip was uploaded to 127.0.0.1; its link is on the clipboard: "
                                    "http://dl.kelvo.test/App_1.zip (another client took App.zip meanwhile)"))
            << qPrintable(output);
        EXPECT_EQ(ReadFile(root.filePath("App.zip")), foreign) << "the other client's file is left alone";
        // Only the name on the server moves on to App_1.zip; the local archive stays App.zip, and
        // the two must be equal byte for byte.
        EXPECT_EQ(ReadFile(root.filePath("App_1.zip")), ReadFile(work + "/App.zip"));
        // Exactly these two files: no temporary or half-written upload may remain from the attempt
        // that lost its name.
        EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList { "App.zip", "App_1.zip" }));
        TRegistry().DeleteKey(KeyPath);
    }
}

// A loopback port that refuses connections: bound, so no other test's server
// can take it, but never listening.
class RefusingPort {
public:
    RefusingPort()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves sin_port at 0, which asks the system for a free port;
        // getsockname then tells which one it gave. If a step fails, port stays 0, and the test
        // checks for that before it goes on.
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
            && ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
    }
    ~RefusingPort()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Kept open for the object's lifetime, because closing it would give the port back to the
    // system.
    int fd = -1;
    int port = 0;
};

TEST_F(AddinInHostTest, FailedCommandEndsWithAStatusAndAMessage)
{
    // Has to live until RunHost has returned; the port is reserved only as long as this object
    // exists.
    RefusingPort refusing;
    ASSERT_GT(refusing.port, 0);
    const int port = refusing.port;
    Store("FTPHost", "127.0.0.1");
    {
        TRegistry reg;
        reg.OpenKey(KeyPath, true);
        reg.WriteInteger("FTPPort", port);
    }
    QString errors;
    EXPECT_EQ(RunHost("Zip & Upload Project", &errors), 1);
    // The message has to name the server, so that the user can tell which setting to look at.
    EXPECT_TRUE(errors.contains("127.0.0.1")) << qPrintable(errors);
}

TEST_F(AddinInHostTest, UploadWithoutAServerFailsAtOnceInAScriptedRun)
{
    // Nobody is there to fill in the options dialog, so it is not shown.
    QString errors;
    // Status 1 has to come from the command itself: a dialog that did open would wait for an
    // answer until RunHost's time limit.
    EXPECT_EQ(RunHost("Zip & Upload Project", &errors), 1);
    EXPECT_TRUE(errors.contains("upload settings")) << qPrintable(errors);
}

// The host's main window in this process, with the package loaded.
class AddinHostWindowTest : public AddinInHostTest {
protected:
    void SetUp() override
    {
        // Comes first, because it clears the settings and writes the project file that is opened
        // below.
        AddinInHostTest::SetUp();
        // The host runs in this process, so a handler takes the place of the xdg-open recorder;
        // returning true reports the target as opened. It captures this, so TearDown has to put
        // the previous handler back before the fixture is gone.
        previousShell = SetShellOpenHandler([this](const QString& target) {
            opened << target;
            return true;
        });
        kelvo::host::HostOptions options;
        // The same set-up RunHost asks for with --package, --no-plugins and --no-desktop.
        options.Packages = { PluginFile() };
        options.NoPlugins = true;
        options.UseDesktop = false;
        window = std::make_unique<kelvo::host::THostMainWindow>(options);
        window->Start();
        window->show();
        // The tests click at positions inside the window and its menus, which needs a window that
        // is really on screen and laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(window->OpenProject(project));
    }
    void TearDown() override
    {
        // The host is shut down and destroyed while the test's shell handler is still in place, so
        // anything opened on the way out ends up in opened and not on the desktop.
        window->Shutdown();
        window.reset();
        SetShellOpenHandler(previousShell);
        AddinInHostTest::TearDown();
    }

    // Right-clicks the project node and returns the menu that opens.
    QMenu* RightClickProject()
    {
        QTreeWidget* tree = window->ProjectManager()->Tree();
        QTreeWidgetItem* node = window->ProjectManager()->ProjectNode(project);
        EXPECT_NE(node, nullptr);
        if (!node)
            return nullptr;
        // visualItemRect gives viewport coordinates, so the click and the event below go to the
        // viewport and not to the tree itself.
        const QPoint pos = tree->visualItemRect(node).center();
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, pos);
        // A simulated click need not bring a context-menu event with it. Only if no menu came up
        // is the event sent by hand, so the menu is not asked for twice.
        if (!window->ProjectManager()->CurrentMenu()) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, pos, tree->viewport()->mapToGlobal(pos));
            QApplication::sendEvent(tree->viewport(), &event);
        }
        // Null if the node offers no menu; the unload test relies on that.
        return window->ProjectManager()->CurrentMenu();
    }
    // The texts keep their accelerator marks ("Zip &Project"), so tests filter on a part such as
    // "Zip".
    static QStringList Captions(const QMenu* menu)
    {
        QStringList out;
        for (const QAction* a : menu->actions())
            if (!a->isSeparator())
                out << a->text();
        return out;
    }
    // The Tools menu's entry of the options dialog, as the menu shows it.
    QAction* OptionsAction() const
    {
        // Sent by hand because the menu is not really opened here; whatever brings its entries up
        // to date on opening gets its turn first.
        emit window->ToolsMenu()->aboutToShow();
        for (QAction* a : window->ToolsMenu()->actions())
            if (a->text() == "Kelvo Project Manager Options")
                return a;
        return nullptr;
    }
    // Compares the raw text, marks included: the entry shown as "Zip & Upload Project" has to be
    // asked for as "Zip && &Upload Project". Null if there is no such entry.
    static QAction* FindAction(const QMenu* menu, const QString& text)
    {
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    std::unique_ptr<kelvo::host::THostMainWindow> window;
    TShellOpenHandler previousShell;
    // Targets handed to the shell handler, in the order they came; the in-process counterpart of
    // Opened().
    QStringList opened;
};

TEST_F(AddinHostWindowTest, RightClickOffersTheCommandsAndZipProjectRuns)
{
    Store("ZIPFilter", "*.pas");
    QMenu* menu = RightClickProject();
    ASSERT_NE(menu, nullptr);
    const QStringList captions = Captions(menu);
    // One entry each for zip, upload and e-mail; more would mean that commands were registered
    // twice.
    EXPECT_EQ(captions.filter("Zip").size(), 3) << qPrintable(captions.join('|'));
    QAction* zip = FindAction(menu, "Zip &Project");
    ASSERT_NE(zip, nullptr) << qPrintable(captions.join('|'));
    // actionGeometry is in the menu's own coordinates, so this clicks the entry as a user would,
    // where trigger() would bypass the menu.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(zip).center());
    // The command may go on after the click returns, so the wait keeps processing events until the
    // folder is opened; only then is the archive read.
    QTRY_VERIFY_WITH_TIMEOUT(!opened.isEmpty(), 10000);
    EXPECT_EQ(opened, (QStringList { work + "/" }));
    bool ok = false;
    EXPECT_EQ(ReadArchive(work + "/App.zip", &ok).keys(), (QStringList { "Unit1.pas" }));
    EXPECT_FALSE(QFileInfo::exists(work + "/Appoutput"));
    EXPECT_EQ(ReadFile(work + "/output/keep.pas"), QByteArray("keep"));
}

TEST_F(AddinHostWindowTest, ReloadingThePackageKeepsOneSetOfEntries)
{
    auto& packages = window->Packages();
    ASSERT_EQ(packages.Packages().size(), 1u);
    // A copy, so that it stays valid whatever Reload does to the package's entry.
    const auto id = packages.Packages().front()->Id;
    ASSERT_TRUE(packages.Reload(id));
    QMenu* menu = RightClickProject();
    ASSERT_NE(menu, nullptr);
    const QStringList captions = Captions(menu);
    EXPECT_EQ(captions.filter("Zip").size(), 3) << qPrintable(captions.join('|'));
    // Closed here so that no popup is still open when TearDown destroys the window.
    menu->close();
}

TEST_F(AddinHostWindowTest, OptionsEntryShowsTheDialogFreshEachTime)
{
    QAction* options = OptionsAction();
    ASSERT_NE(options, nullptr);
    QStringList hosts;
    for (const char* stored : { "first.test", "second.test" }) {
        Store("FTPHost", stored);
        // trigger() below does not return while the modal dialog is open, so the answer has to
        // come from a timer that ticks inside the dialog's event loop. Ticks before the dialog is
        // up find no modal widget and do nothing.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                closer.stop();
                // The field is recognised by the start of its tool tip; if that text changes in
                // the dialog, hosts stays empty and the test fails.
                for (QLineEdit* edit : modal->findChildren<QLineEdit*>())
                    if (edit->toolTip().startsWith("The FTP/HTTP Host"))
                        hosts << edit->text();
                for (QPushButton* b : modal->findChildren<QPushButton*>())
                    if (b->text() == "Cancel")
                        b->click();
            }
        });
        closer.start(0);
        options->trigger();
    }
    // The same action is triggered twice with a new value stored in between, so a dialog that kept
    // its first content would give "first.test" twice.
    EXPECT_EQ(hosts, (QStringList { "first.test", "second.test" }));
}

} // namespace

namespace {

// Store's counterpart for integer values such as ports and switches.
void StoreInt(const QString& name, int value)
{
    TRegistry reg;
    reg.OpenKey(KeyPath, true);
    reg.WriteInteger(name, value);
}

TEST_F(AddinHostWindowTest, EachCommandSaysInTheStatusBarWhatItDid)
{
    // Starts out empty, so the upload below gets the plain name App.zip and the expected link
    // needs no number.
    QTemporaryDir ftpRoot;
    kelvotest::FixtureServer ftp(
        kelvotest::sourcePath("tests/fixtures/ftp_server.py"), { "--root", ftpRoot.path(), "--anonymous" });
    ASSERT_TRUE(ftp.ok()) << qPrintable(ftp.errorText());
    const QString inbox = dir.path() + "/inbox";
    kelvotest::FixtureServer smtp(kelvotest::sourcePath("tests/fixtures/smtp_server.py"), { inbox });
    ASSERT_TRUE(smtp.ok()) << qPrintable(smtp.errorText());
    Store("ZIPFilter", "*.pas");
    Store("FTPHost", "127.0.0.1");
    StoreInt("FTPPort", ftp.port());
    Store("FTPBaseUrl", "http://dl.kelvo.test/");
    Store("EMAILTo", "lead@kelvo.test");
    StoreInt("EMAILAuto", 1);
    Store("SMTPHost", "127.0.0.1");
    StoreInt("SMTPPort", smtp.port());
    StoreInt("SMTPSecurity", 0);
    Store("SMTPSender", "build@kelvo.test");

    const QString archive = QDir::toNativeSeparators(work + "/App.zip");
    const std::pair<QString, QString> cases[] = {
        { "Zip &Project", "The archive " + archive + " is written; its folder is open." },
        { "Zip && &Upload Project",
            "App.zip was uploaded to 127.0.0.1; its link is on the clipboard: http://dl.kelvo.test/App.zip" },
        { "Zip && &Email Project", "The e-mail with App.zip was sent to lead@kelvo.test through 127.0.0.1." },
    };
    QStatusBar* status = window->statusBar();
    for (const auto& [entry, said] : cases) {
        // A marker to wait on: without it the message of the previous round could be taken for
        // this round's.
        status->showMessage("before");
        QMenu* menu = RightClickProject();
        ASSERT_NE(menu, nullptr);
        QAction* action = FindAction(menu, entry);
        ASSERT_NE(action, nullptr) << qPrintable(entry);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        // Done only when the runner is idle, the marker is gone and the text is no longer the
        // "Running" notice shown meanwhile. The notice alone would already replace "before", so
        // that test by itself would end the wait too early.
        QTRY_VERIFY_WITH_TIMEOUT(!window->Runner().Busy() && status->currentMessage() != "before"
                && !status->currentMessage().startsWith("Running"),
            30000);
        EXPECT_EQ(status->currentMessage(), said) << qPrintable(entry);
    }
    // Checked after the e-mail command ran, so that command must leave the upload's link on the
    // clipboard.
    EXPECT_EQ(QApplication::clipboard()->text(), "http://dl.kelvo.test/App.zip");
    EXPECT_EQ(ReadFile(ftpRoot.filePath("App.zip")), ReadFile(work + "/App.zip"));
    EXPECT_FALSE(QDir(inbox).entryList(QDir::Files).isEmpty());
}

// Starts "Zip & Upload Project" against a slow server and, once the upload
// runs, does what leave does (as the user would, from inside the upload's
// own event processing); answers Yes to the question that follows and waits
// until left() holds.
struct TLeaveRun {
    // Stays empty if no question came up, which is what the test of the Cancel button expects.
    QString question;
    // The question was above the always-on-top progress window, and the
    // upload went on while it was open.
    bool questionAboveProgress = false;
    bool uploadWentOnWhileAsked = false;
    // Time from the click on Yes until left() was seen to hold; -1 means that Yes was never
    // clicked.
    qint64 msAfterYes = -1;
    QByteArray uploaded; // what the server has under the archive's name
};

// Adds the scripted user for tests that leave in the middle of an upload: by Exit, by Cancel in
// the transfer dialog, or by unloading the package.
class AddinLeaveTest : public AddinHostWindowTest {
protected:
    // leave starts the way out and left tells when it is complete. The upload and the question
    // both run event loops of their own, so the user is a timer that ticks inside them, while this
    // method only starts the command and waits. Problems are reported with EXPECT, as a value is
    // returned.
    TLeaveRun LeaveDuringASlowUpload(const std::function<void()>& leave, const std::function<bool()>& left)
    {
        TLeaveRun run;
        QTemporaryDir ftpRoot;
        const QString log = dir.path() + "/ftp.log";
        // 3 MB that do not shrink, at 64 kB/s: the upload would take most of a minute.
        QByteArray big(3 << 20, '\0');
        // A fixed seed gives the same bytes in each run. At 65,536 bytes a second the 3,145,728
        // bytes take 48 s.
        QRandomGenerator random(16);
        // fillRange counts 32-bit numbers and not bytes, hence the division: 786,432 of them fill
        // the array.
        random.fillRange(reinterpret_cast<quint32*>(big.data()), big.size() / 4);
        EXPECT_TRUE(WriteFile(work + "/Big.pas", big));
        kelvotest::FixtureServer ftp(kelvotest::sourcePath("tests/fixtures/ftp_server.py"),
            { "--root", ftpRoot.path(), "--anonymous", "--rate", "65536", "--log", log });
        EXPECT_TRUE(ftp.ok()) << qPrintable(ftp.errorText());
        Store("ZIPFilter", "*.pas");
        Store("FTPHost", "127.0.0.1");
        StoreInt("FTPPort", ftp.port());

        // Both timers also serve as flags: isValid() is false until start(), which tells the ticks
        // whether the question was seen and whether it was answered.
        QElapsedTimer sinceYes, sinceAsked;
        qint64 heldWhenAsked = 0;
        // Adds up all files in the server's folder, hidden ones included, so progress shows under
        // whatever name the upload is being stored.
        auto held = [&] {
            qint64 n = 0;
            for (const QFileInfo& f : QDir(ftpRoot.path()).entryInfoList(QDir::Files | QDir::Hidden))
                n += f.size();
            return n;
        };
        bool leaving = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // The box can still be up for a tick after the click; it must not be answered
                // twice, nor the clock restarted.
                if (sinceYes.isValid())
                    return;
                if (!sinceAsked.isValid()) {
                    // Read for a moment before answering.
                    run.question = box->text();
                    sinceAsked.start();
                    heldWhenAsked = held();
                    return;
                }
                // Answered once the server got more of the archive (at
                // 64 kB/s, a block a second), or after 6 s without.
                if (held() <= heldWhenAsked && sinceAsked.elapsed() < 6000)
                    return;
                // Seen as the user answers it (the window system activates
                // a new window a moment after it shows).
                bool progressOnTop = false;
                // Looks for another visible window that stays on top, the progress window. If
                // there is none, questionAboveProgress ends up false, so the check cannot pass for
                // want of a window to be above.
                for (QWidget* w : QApplication::topLevelWidgets())
                    progressOnTop = progressOnTop
                        || (w != box && w->isVisible()
                            && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
                run.questionAboveProgress = progressOnTop
                    && box->windowFlags().testFlag(Qt::WindowStaysOnTopHint)
                    && QApplication::activeWindow() == box;
                run.uploadWentOnWhileAsked = held() > heldWhenAsked;
                // Started before the click, since click() may already run part of the cancelling
                // before it returns.
                sinceYes.start();
                box->button(QMessageBox::Yes)->click();
                return;
            }
            // The server logs the STOR command when the transfer begins; leaving earlier would
            // catch the command while still packing or listing. The flag makes sure that leave is
            // started once.
            if (!leaving && ReadFile(log).contains("CMD STOR")) {
                leaving = true;
                // Not from inside this timer's tick: it must tick again to
                // answer the question.
                QTimer::singleShot(0, window.get(), leave);
            }
        });
        user.start(20);

        QMenu* menu = RightClickProject();
        QAction* upload = menu ? FindAction(menu, "Zip && &Upload Project") : nullptr;
        EXPECT_NE(upload, nullptr);
        if (!upload)
            return run;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(upload).center());
        // Shorter than the 48 s of the whole upload, so one that ignored the request and simply
        // ran to its end would not get there in time.
        EXPECT_TRUE(QTest::qWaitFor(left, 30000));
        if (sinceYes.isValid())
            run.msAfterYes = sinceYes.elapsed();
        user.stop();
        // Read into the result now, because the server's folder is deleted when this method
        // returns.
        run.uploaded = ReadFile(ftpRoot.filePath("App.zip"));
        return run;
    }

    // Looks through all menus below the window whose object name begins with menuName, as
    // "Package_" is only the first part of a name. The first entry with exactly this text, marks
    // included, is returned, or null.
    QAction* MenuAction(const QString& menuName, const QString& text) const
    {
        for (QMenu* m : window->findChildren<QMenu*>())
            if (m->objectName().startsWith(menuName))
                for (QAction* a : m->actions())
                    if (a->text() == text)
                        return a;
        return nullptr;
    }
};

TEST_F(AddinLeaveTest, ExitDuringASlowUploadAsksCancelsAndClosesWithinTwoSeconds)
{
    // Counts the window's Closed signal; exactly one tells the wait that the exit is complete.
    QSignalSpy closed(window.get(), &kelvo::host::THostMainWindow::Closed);
    const TLeaveRun run = LeaveDuringASlowUpload(
        [this] { MenuAction("FileMenu", "E&xit")->trigger(); }, [&] { return closed.count() == 1; });
    ASSERT_GE(run.msAfterYes, 0) << "no question was asked";
    EXPECT_LT(run.msAfterYes, 2000);
    // Goes into the test report, so the time can be followed even while it stays under the limit.
    RecordProperty("ms_from_yes_to_closed", int(run.msAfterYes));
    EXPECT_EQ(run.question, "\"Zip & Upload Project\" is still running.\nCancel it and exit?");
    EXPECT_TRUE(run.questionAboveProgress);
    EXPECT_TRUE(run.uploadWentOnWhileAsked);
    EXPECT_FALSE(window->Runner().Busy());
    // The window is closed but still owned by the fixture, so its runner and its packages can be
    // asked for their state.
    EXPECT_FALSE(window->Packages().Packages().front()->Loaded) << "the host was shut down";
    // No progress window or message box may outlive the main window.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w != window.get()) << qPrintable(w->windowTitle());
    // A partial file and a missing one both count as stopped; only the complete archive would be
    // wrong.
    EXPECT_NE(run.uploaded, ReadFile(work + "/App.zip")) << "the upload was stopped";
}

// The user clicks Cancel in the transfer dialog while the upload runs: the
// status bar says it was cancelled, no error box opens.
TEST_F(AddinLeaveTest, CancellingTheUploadSaysSoInTheStatusBarWithoutAnErrorBox)
{
    QStringList boxes;
    // The recorder refers to the local list boxes, so it has to be replaced before this test
    // returns. That is why the previous one is put back ahead of the first ASSERT, which could
    // leave the function early.
    const auto previous = kelvo::host::HostErrors::SetRecorder([&](const QString& m) { boxes << m; });
    auto cancelButton = []() -> QPushButton* {
        // Searches the visible windows for the button by its text without the mark, so both
        // "Cancel" and "&Cancel" are found.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                for (QPushButton* b : w->findChildren<QPushButton*>())
                    if (b->isVisible() && b->text().remove('&') == "Cancel")
                        return b;
        return nullptr;
    };
    bool clicked = false;
    const TLeaveRun run = LeaveDuringASlowUpload(
        [&] {
            if (QPushButton* b = cancelButton()) {
                QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
                clicked = true;
            }
        },
        [&] { return clicked && !window->Runner().Busy(); });
    kelvo::host::HostErrors::SetRecorder(previous);
    ASSERT_TRUE(clicked) << "no Cancel button in sight";
    // Cancelling in the dialog is an answer already, so the host must not ask again.
    EXPECT_TRUE(run.question.isEmpty()) << qPrintable(run.question);
    EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join('\n'));
    const QString said = window->statusBar()->currentMessage();
    EXPECT_TRUE(said.contains("was cancelled")) << qPrintable(said);
    EXPECT_FALSE(said.contains("failed")) << qPrintable(said);
    EXPECT_NE(run.uploaded, ReadFile(work + "/App.zip")) << "the upload was stopped";
}

TEST_F(AddinLeaveTest, UnloadDuringASlowUploadAsksCancelsAndUnloadsOnceItEnded)
{
    // Held across the unloading: the package's entry stays in the list with Loaded set to false,
    // which is what the wait looks at.
    auto& package = *window->Packages().Packages().front();
    const TLeaveRun run = LeaveDuringASlowUpload(
        [this] { MenuAction("Package_", "&Unload")->trigger(); }, [&] { return !package.Loaded; });
    ASSERT_GE(run.msAfterYes, 0) << "no question was asked";
    EXPECT_LT(run.msAfterYes, 2000);
    EXPECT_EQ(run.question, "\"Zip & Upload Project\" is still running.\nCancel it and unload the package?");
    EXPECT_FALSE(window->Runner().Busy());
    EXPECT_TRUE(window->isVisible()) << "the host goes on";
    EXPECT_EQ(RightClickProject(), nullptr) << "the commands went with the package";
    // Loaded again, the commands work as before.
    ASSERT_TRUE(window->Packages().Reload(package.Id));
    QMenu* menu = RightClickProject();
    ASSERT_NE(menu, nullptr);
    // Three again and not six: unloading took the old entries away before the reload added new
    // ones.
    EXPECT_EQ(Captions(menu).filter("Zip").size(), 3);
    menu->close();
}

TEST_F(AddinHostWindowTest, OptionsDialogRefusesAWrongHostAndWrongPortsWithAMessage)
{
    QAction* options = OptionsAction();
    ASSERT_NE(options, nullptr);
    // What the user does in turn: each line fills the dialog and presses Ok;
    // the message box that answers is read and closed.
    const std::pair<QString, int> attempts[]
        = { { "ftp://ftp.kelvo.test", 21 }, { "ftp.kelvo.test", 0 }, { "ftp.kelvo.test", 99999 } };
    // The attempt to make next; once it reaches the end of the list, the dialog is left by Cancel.
    size_t next = 0;
    // True from filling in the dialog until its message box is read, so that ticks in between do
    // not start the next attempt.
    bool waitingForAnswer = false;
    QStringList said;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // Checked before the dialog, since the message box is the active modal widget while it
        // lies on top of it.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            said << box->text();
            waitingForAnswer = false;
            box->button(QMessageBox::Ok)->click();
            return;
        }
        if (!modal || modal->windowTitle() != "Project Manager Options")
            return;
        // The cast gives both returns the same type, which the lambda needs to deduce its result.
        auto button = [&](const char* text) {
            for (QPushButton* b : modal->findChildren<QPushButton*>())
                if (b->text() == text)
                    return b;
            return static_cast<QPushButton*>(nullptr);
        };
        if (next == std::size(attempts)) {
            user.stop();
            button("Cancel")->click();
            return;
        }
        if (waitingForAnswer)
            return;
        // One thing is wrong in each attempt: the first has a bad host with the valid port 21, the
        // other two a good host with a port just below or far above the range. Each message can
        // thus be traced to its cause.
        const auto& [hostText, port] = attempts[next++];
        for (QLineEdit* edit : modal->findChildren<QLineEdit*>())
            if (edit->toolTip().startsWith("The FTP/HTTP Host"))
                edit->setText(hostText);
        // QSpinBox limits setValue to its range, so the box has to admit 0 and 99999 for the
        // dialog's own check to see them and name them in its message.
        for (QSpinBox* spin : modal->findChildren<QSpinBox*>())
            if (spin->toolTip().startsWith("The FTP/HTTP Port"))
                spin->setValue(port);
        // Queued: the message box Ok opens needs this timer to tick again.
        waitingForAnswer = true;
        // Tied to the dialog and guarded by QPointer, so no click reaches a button that is gone by
        // then.
        QTimer::singleShot(0, modal, [ok = QPointer<QPushButton>(button("Ok"))] {
            if (ok)
                QTest::mouseClick(ok, Qt::LeftButton);
        });
    });
    user.start(0);
    // Returns only when the timer has pressed Cancel after the last attempt, so said is complete
    // below.
    options->trigger();
    EXPECT_EQ(said,
        (QStringList { "Enter only the FTP server's host name or address (such as ftp.example.com), without "
                       "blanks, \"ftp://\" or a folder.",
            "The FTP port must be a number from 1 to 65535; 0 is not.",
            "The FTP port must be a number from 1 to 65535; 99999 is not." }));
    // Opening creates the key if the refused attempts left none; TearDown removes it again.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(KeyPath, true));
    EXPECT_FALSE(reg.ValueExists("FTPHost")) << "nothing was saved";
}

TEST_F(AddinInHostTest, AFilterWithABlankPacksItsFileAndTheRunSaysWhereTheArchiveIs)
{
    // With the masks below, "My Unit.pas" has to hold together as one name while "*.DFM *.txt"
    // counts as two masks. So Main.dfm and notes.txt are packed along with this file, and
    // Unit1.pas, which no mask matches, stays out.
    ASSERT_TRUE(WriteFile(work + "/My Unit.pas", "unit MyUnit;"));
    // Stored the old way too: blank-separated masks still count one by one.
    Store("ZIPFilter", "My Unit.pas;*.DFM *.txt");
    QString errors;
    QString output;
    ASSERT_EQ(RunHost("Zip Project", &errors, &output), 0) << qPrintable(errors);
    bool ok = false;
    const auto entries = ReadArchive(work + "/App.zip", &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(entries.keys(), (QStringList { "Main.dfm", "My Unit.pas", "notes.txt" }));
    // Trimmed because the host ends its message with a line break; nothing else may be on standard
    // output.
    EXPECT_EQ(output.trimmed(),
        "The archive " + QDir::toNativeSeparators(work + "/App.zip") + " is written; its folder is open.");
}

} // namespace
