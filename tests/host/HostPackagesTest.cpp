// Loading, unloading and reloading packages, and packages the host rejects.

#include "HostTestFixture.h"

#include "TestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTest>

#include <memory>

using namespace hosttest;
using namespace kelvo::host;

namespace {

class PackagesTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        makeHost();
        ASSERT_TRUE(host->OpenProject(projectFile));
        host->show();
    }
    int entriesNamed(const QString& text)
    {
        QMenu* menu = rightClick(projectNode());
        return menu ? int(actionTexts(menu).count(text)) : 0;
    }
};

TEST_F(PackagesTest, UnloadTakesEverythingBackAndReloadGivesOneSet)
{
    loadTestPlugin();
    findAction(host->ToolsMenu(), "Show Test Form")->trigger();
    ASSERT_EQ(entriesNamed("Second Entry"), 1);
    const PackageId id = host->Packages().Packages().front()->Id;

    ASSERT_TRUE(host->Packages().Unload(id));
    EXPECT_EQ(counter("testplugin.wizardDestroyed"), 1);
    EXPECT_EQ(counter("testplugin.wizardReleased"), 1);
    EXPECT_EQ(counter("testplugin.finalized"), 1);
    EXPECT_EQ(counter("testplugin.creatorReleased"), 1);
    EXPECT_EQ(counter("testplugin.formsDestroyed"), 1);
    EXPECT_TRUE(host->Services().Wizards().empty());
    EXPECT_TRUE(host->Services().Creators().empty());
    EXPECT_TRUE(host->Services().FormClasses().empty());
    EXPECT_TRUE(host->Services().Fields().empty());
    EXPECT_TRUE(host->DockSite().Forms().empty());
    EXPECT_EQ(findAction(host->ToolsMenu(), "Show Test Form"), nullptr);
    EXPECT_EQ(entriesNamed("Second Entry"), 0);
    {
        QFile maps("/proc/self/maps");
        ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
        EXPECT_FALSE(maps.readAll().contains(testPluginPath().toUtf8())) << "module still mapped";
    }

    QString error;
    ASSERT_TRUE(host->Packages().Reload(id, &error)) << error.toStdString();
    EXPECT_EQ(counter("testplugin.registered"), 2);
    EXPECT_EQ(actionTexts(host->ToolsMenu()).count("Show Test Form"), 1);
    EXPECT_EQ(entriesNamed("Second Entry"), 1);
    EXPECT_EQ(host->Services().Creators().size(), 1u);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PackagesTest, LoadingTheSamePackageTwiceIsRefused)
{
    loadTestPlugin();
    QString error;
    EXPECT_FALSE(host->Packages().Load(testPluginPath(), &error));
    EXPECT_TRUE(error.contains("already loaded")) << error.toStdString();
    EXPECT_EQ(counter("testplugin.registered"), 1);
    EXPECT_EQ(entriesNamed("Second Entry"), 1);
}

TEST_F(PackagesTest, ModulesThatAreNotPluginsAreRejectedWithAClearError)
{
    QFile junk(dir.filePath("junk.so"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a shared library");
    junk.close();
    const struct {
        QString file;
        const char* expected;
    } cases[] = {
        { brokenPluginPath(), "has no Register routine" },
        { dir.filePath("junk.so"), "could not be loaded" },
        { dir.filePath("missing.so"), "was not found" },
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(host->Packages().Load(c.file, &error)) << c.file.toStdString();
        EXPECT_TRUE(error.contains(c.expected)) << error.toStdString();
    }
    EXPECT_TRUE(host->Packages().Packages().empty());
}

// Modules cut short (a copy that broke off) would end the host when the
// loader touches what is missing: they are reported like any other broken
// package, by the host run as a user runs it and when loaded later.
TEST_F(PackagesTest, ModuleCutShortIsReportedInsteadOfEndingTheHost)
{
    QFile whole(QStringLiteral(KELVO_UPLOAD_PLUGIN));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QFile small(testPluginPath());
    ASSERT_TRUE(small.open(QIODevice::ReadOnly));
    const QByteArray smallBytes = small.readAll();
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        { "first4096.so", bytes.left(4096) },
        { "first10000.so", bytes.left(10000) },
        { "half.so", bytes.left(bytes.size() / 2) },
        { "lastByteMissing.so", bytes.left(bytes.size() - 1) },
        { "smallFirst4096.so", smallBytes.left(4096) },
        { "header.so", bytes.left(64) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(c.name);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        out.close();
        QString error;
        EXPECT_FALSE(host->Packages().Load(file, &error));
        EXPECT_TRUE(
            error.startsWith(QStringLiteral("The package %1 could not be loaded: the file is cut short: it "
                                            "holds %2 bytes")
                                 .arg(c.name)
                                 .arg(c.content.size())))
            << error.toStdString();
        QString err;
        EXPECT_NE(runHost({ "--project", projectFile, "--exec", "No Such Command" }, &err, { file }), -1)
            << "the host crashed";
        EXPECT_TRUE(err.contains(
            QStringLiteral("The package %1 could not be loaded: the file is cut short").arg(c.name)))
            << err.toStdString();
    }
    EXPECT_TRUE(host->Packages().Packages().empty());
    // The whole module still loads.
    QString error;
    EXPECT_TRUE(host->Packages().Load(testPluginPath(), &error)) << error.toStdString();
}

TEST_F(PackagesTest, PackageWhoseRegisterRaisesIsTakenBack)
{
    qputenv("KELVO_TESTPLUGIN_FAIL_REGISTER", "1");
    QString error;
    const bool loaded = host->Packages().Load(testPluginPath(), &error);
    qunsetenv("KELVO_TESTPLUGIN_FAIL_REGISTER");
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(error.contains("Register refused")) << error.toStdString();
    // What it registered before raising was destroyed and released.
    EXPECT_EQ(counter("testplugin.wizardDestroyed"), 1);
    EXPECT_EQ(counter("testplugin.finalized"), 1);
    EXPECT_TRUE(host->Services().Wizards().empty());
    EXPECT_TRUE(host->Services().Creators().empty());
    EXPECT_TRUE(host->DockSite().Forms().empty());

    // It can be loaded again once its Register succeeds.
    EXPECT_TRUE(host->Packages().Load(testPluginPath(), &error)) << error.toStdString();
    EXPECT_EQ(entriesNamed("Second Entry"), 1);
}

TEST_F(PackagesTest, StartLoadsThePluginFolderAndReportsErrorsInOneBox)
{
    // The test plugin folder holds the test plugin and the broken one.
    HostOptions o;
    o.UseDesktop = false;
    o.PluginDir = QFileInfo(testPluginPath()).absolutePath();
    o.Projects = { dir.filePath("NoSuch.dproj") };
    host.reset();
    host = std::make_unique<THostMainWindow>(o);
    host->Start();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("has no Register routine")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("NoSuch.dproj was not found")) << errors[0].toStdString();
    // The good package is loaded all the same.
    EXPECT_EQ(host->Services().Creators().size(), 1u);
    EXPECT_EQ(counter("testplugin.registered"), 1);
}

TEST_F(PackagesTest, PackagesMenuUnloadsAndReloads)
{
    loadTestPlugin();
    auto packageAction = [&](const QString& text) -> QAction* {
        for (QAction* a : host->PackagesMenu()->actions())
            if (a->menu() && a->menu()->objectName() == "Package_kelvo_testplugin")
                return findAction(a->menu(), text);
        return nullptr;
    };
    ASSERT_NE(packageAction("&Unload"), nullptr);
    packageAction("&Unload")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter("testplugin.wizardDestroyed"), 1);
    EXPECT_EQ(entriesNamed("Second Entry"), 0);
    ASSERT_NE(packageAction("&Unload"), nullptr);
    EXPECT_FALSE(packageAction("&Unload")->isEnabled());

    packageAction("&Reload")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter("testplugin.registered"), 2);
    EXPECT_EQ(entriesNamed("Second Entry"), 1);
    EXPECT_TRUE(packageAction("&Unload")->isEnabled());
}

// Loading the add-ins does not load libcurl and the thirty libraries below
// it: that waits for the first transfer.
TEST_F(PackagesTest, LoadingTheRealAddInsLeavesLibcurlForTheFirstTransfer)
{
    for (const char* package : { KELVO_NEWS_PLUGIN, KELVO_UPLOAD_PLUGIN }) {
        QString error;
        ASSERT_TRUE(host->Packages().Load(QString::fromUtf8(package), &error)) << error.toStdString();
    }
    ASSERT_EQ(entriesNamed("Zip &Project"), 1);
    QFile maps("/proc/self/maps");
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_TRUE(mapped.contains("libheraldpane.so"));
    EXPECT_FALSE(mapped.contains("libcurl.so")) << "libcurl was loaded with the add-ins";
}

// The real add-ins in the real host, taken back when it exits: nothing they
// leave with Qt, the class library or the libraries they brought in may
// point into unmapped code once the application object and the static
// objects go. The news window case reads its feeds from the sample news
// site, so the network library and libcurl (loaded on that first read) are
// in use when the packages are unloaded.
struct AddInRun {
    const char* name;
    bool news;
    bool upload;
    bool showNews;
    int status;
};

class RealAddInsTest : public HostFixture, public ::testing::WithParamInterface<AddInRun> { };

TEST_P(RealAddInsTest, AreTakenBackAndTheProcessExitsCleanly)
{
    const AddInRun& c = GetParam();
    QStringList packages;
    if (c.news)
        packages << QStringLiteral(KELVO_NEWS_PLUGIN);
    if (c.upload)
        packages << QStringLiteral(KELVO_UPLOAD_PLUGIN);
    std::unique_ptr<kelvotest::FixtureServer> site;
    QStringList args { "--project", projectFile, "--exec", "No Such Command" };
    if (c.showNews) {
        site = std::make_unique<kelvotest::FixtureServer>(
            kelvotest::sourcePath("scripts/fixtures/news_server.py"),
            QStringList { "--write-settings", dir.filePath("config/KelvoSoftware/VorevAvu.ini") });
        ASSERT_TRUE(site->ok()) << site->errorText().toStdString();
        args = QStringList { "--show", "Kelvo What's New", "--screenshot", dir.filePath("news.png") };
    }
    QString err;
    // runHost gives -1 for a process ended by a signal.
    EXPECT_EQ(runHost(args, &err, packages), c.status) << err.toStdString();
    if (c.showNews) {
        // The server's log lines are in its pipe once the host is gone.
        QTRY_VERIFY_WITH_TIMEOUT(site->output().contains("GET /rss/kelvo.xml"), 2000);
    }
}

INSTANTIATE_TEST_SUITE_P(Packages, RealAddInsTest,
    ::testing::Values(AddInRun { "BothWithACommandLookUp", true, true, false, 2 },
        AddInRun { "UploadAlone", false, true, false, 2 },
        AddInRun { "BothAfterTheNewsWindowReadItsFeeds", true, true, true, 0 }),
    [](const ::testing::TestParamInfo<AddInRun>& info) { return std::string(info.param.name); });

} // namespace
