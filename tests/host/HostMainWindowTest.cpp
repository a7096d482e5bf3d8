// The host main window driven as a user drives it: the Tools menu entries of
// the wizards, the project manager's context menus and the docked form.

#include "HostTestFixture.h"

#include "TestSupport.h"
#include "classlib/Dialogs.h"
#include "classlib/SysUtils.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>

using namespace hosttest;
using namespace kelvo::host;

namespace {

class HostWindowTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        makeHost();
        loadTestPlugin();
        ASSERT_TRUE(host->OpenProject(projectFile));
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
};

TEST_F(HostWindowTest, ToolsMenuShowsMenuWizardsEnabledByTheirState)
{
    QMenu* tools = host->ToolsMenu();
    emit tools->aboutToShow();
    EXPECT_EQ(actionTexts(tools),
        (QStringList { "Show Test Form", "Show Busy Form", "Show Modal Dialog", "Disabled Test Command" }));
    QAction* show = findAction(tools, "Show Test Form");
    EXPECT_TRUE(show->isEnabled());
    // A repository wizard's glyph and comment go with its entry.
    EXPECT_EQ(show->icon().pixmap(16).toImage().pixelColor(8, 8), QColor(0xC0, 0x30, 0x30));
    EXPECT_EQ(show->statusTip(), "Shows the test form");
    EXPECT_FALSE(findAction(tools, "Disabled Test Command")->isEnabled());
}

TEST_F(HostWindowTest, WizardEntryShowsTheFormDockedAndFocused)
{
    TDockableForm* form = nullptr;
    for (TDockableForm* f : host->DockSite().Forms())
        form = f;
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->isVisible()) << "created hidden by Register";

    findAction(host->ToolsMenu(), "Show Test Form")->trigger();
    EXPECT_EQ(counter("testplugin.wizardExecuted"), 1);
    QDockWidget* dock = host->DockSite().DockOf(form);
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(dock->isFloating());
    EXPECT_EQ(host->dockWidgetArea(dock), Qt::RightDockWidgetArea);
    EXPECT_EQ(dock->windowTitle(), "Test Dock Form");

    // Closing the dock only hides it; the entry brings the same form back.
    dock->close();
    EXPECT_FALSE(form->isVisible());
    findAction(host->ToolsMenu(), "Show Test Form")->trigger();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(counter("testplugin.formsCreated"), 1);
}

TEST_F(HostWindowTest, ProjectNodeMenuIsOrderedByPositionAndRunsTheClickedEntry)
{
    QMenu* menu = rightClick(projectNode());
    ASSERT_NE(menu, nullptr);
    // Equal positions keep the order the creator added them in.
    EXPECT_EQ(actionTexts(menu),
        (QStringList { "Multi Entry", "First && Best", "Second Entry", "Third Entry", "Failing Entry",
            "Async Entry", "Async Failing Entry", "Busy Entry" }));
    EXPECT_FALSE(recorded("testplugin.lastMultiSelect").toBool());
    EXPECT_EQ(recorded("testplugin.lastIdents").toStringList(), QStringList { "ProjectContainer" });
    kelvotest::saveScreenshot(kelvotest::renderWidget(menu), "host_project_menu");

    clickEntry(menu, "Third Entry");
    EXPECT_EQ(recorded("testplugin.lastCommand").toString(), "Third Entry");
    EXPECT_EQ(recorded("testplugin.lastContextCount").toInt(), 1);
    EXPECT_EQ(recorded("testplugin.lastIdent").toString(), "ProjectContainer");
    EXPECT_EQ(recorded("testplugin.lastProject").toString(), projectFile);
    EXPECT_TRUE(recorded("testplugin.lastSave").toBool());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(HostWindowTest, ACommandThatProcessesEventsOutlivesItsClosingMenu)
{
    QMenu* menu = rightClick(projectNode());
    ASSERT_NE(menu, nullptr);
    QPointer<QMenu> guard(menu);
    const int before = recorded("testplugin.busyDone").toInt();
    clickEntry(menu, "Busy Entry");
    EXPECT_EQ(recorded("testplugin.busyDone").toInt(), before + 1);
    EXPECT_TRUE(guard.isNull()) << "the closed menu is deleted";
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST(HostCaption, DoubleAmpersandShowsAsOneAndAccessKeysAreHidden)
{
    const std::pair<QString, QString> cases[] = {
        { "Zip && Upload Project", "Zip & Upload Project" },
        { "E&xit", "Exit" },
        { "A &&& B", "A & B" },
        { "Trailing &", "Trailing " },
        { "&&&&", "&&" },
        { "", "" },
    };
    for (const auto& [raw, shown] : cases)
        EXPECT_EQ(DisplayCaption(raw), shown) << raw.toStdString();
}

TEST_F(HostWindowTest, SeveralSelectedNodesGetOnlyMultiSelectableEntriesAndAllContexts)
{
    QTreeWidget* tree = host->ProjectManager()->Tree();
    tree->clearSelection();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
        tree->visualItemRect(fileNode("Main.cpp")).center());
    ctrlClick(projectNode());
    ASSERT_EQ(tree->selectedItems().size(), 2);

    QMenu* menu = rightClick(projectNode());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(recorded("testplugin.lastMultiSelect").toBool());
    EXPECT_EQ(actionTexts(menu), QStringList { "Multi Entry" });
    clickEntry(menu, "Multi Entry");
    EXPECT_EQ(recorded("testplugin.lastContextCount").toInt(), 2);
    // The clicked node comes first in the context list.
    EXPECT_EQ(recorded("testplugin.lastIdent").toString(), "ProjectContainer");
}

TEST_F(HostWindowTest, FileNodeGetsNoEntriesFromTheCreator)
{
    EXPECT_EQ(rightClick(fileNode("readme.txt")), nullptr);
    EXPECT_EQ(recorded("testplugin.lastIdents").toStringList(), QStringList { "FileContainer" });
    EXPECT_EQ(counter("testplugin.addMenuCalls"), 1);
}

TEST_F(HostWindowTest, ErrorsOfCommandsReachTheErrorBox)
{
    QMenu* menu = rightClick(projectNode());
    ASSERT_NE(menu, nullptr);
    clickEntry(menu, "Failing Entry");
    EXPECT_EQ(errors, QStringList { "Test command failed" });

    // A command that reports its failure after Execute returned.
    errors.clear();
    menu = rightClick(projectNode());
    ASSERT_NE(menu, nullptr);
    clickEntry(menu, "Async Failing Entry");
    EXPECT_TRUE(errors.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(counter("testplugin.asyncFinished"), 1);
    EXPECT_EQ(errors, QStringList { "Async command failed" });
}

TEST_F(HostWindowTest, ShowExceptionOfPluginsUsesTheHostErrorBox)
{
    ShowException(Exception("from a plugin"));
    EXPECT_EQ(errors, QStringList { "from a plugin" });
}

TEST_F(HostWindowTest, ScreenshotShowsMenuProjectManagerAndDockedForm)
{
    findAction(host->ToolsMenu(), "Show Test Form")->trigger();
    host->resize(900, 560);
    QCoreApplication::processEvents();
    const QImage img = kelvotest::renderWidget(host.get());
    kelvotest::saveScreenshot(img, "host_main_window");

    // Menu bar on top with its five menus.
    QStringList titles;
    for (QAction* a : host->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList { "&File", "&View", "&Tools", "&Packages", "&Help" }));
    EXPECT_EQ(host->menuBar()->geometry().top(), 0);

    // Project manager docked on the left, the test form on the right, and
    // the form's own colour where the form is.
    QDockWidget* pm = host->ProjectManagerDock();
    TDockableForm* form = host->DockSite().Forms().front();
    QDockWidget* dock = host->DockSite().DockOf(form);
    EXPECT_EQ(host->dockWidgetArea(pm), Qt::LeftDockWidgetArea);
    EXPECT_LT(pm->geometry().right(), dock->geometry().left());
    // The dock opens about as wide as the form was made (300), less its frame.
    EXPECT_NEAR(form->width(), 290, 15);
    const QPoint formCentre = form->mapTo(host.get(), form->rect().center());
    EXPECT_EQ(img.pixelColor(formCentre), QColor(0x20, 0xA0, 0x60));
    // The tree shows the project with its two files.
    EXPECT_EQ(projectNode()->childCount(), 2);
    EXPECT_TRUE(pm->isVisible());
}

} // namespace

namespace {

TEST_F(HostWindowTest, ProjectManagerFollowsFilesComingAndGoing)
{
    QTreeWidget* tree = host->ProjectManager()->Tree();
    tree->setCurrentItem(fileNode("readme.txt"));
    {
        QFile f(dir.filePath("Added.pas"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTRY_VERIFY_WITH_TIMEOUT(fileNode("Added.pas") != nullptr, 5000);
    ASSERT_TRUE(QFile::remove(dir.filePath("Main.cpp")));
    QTRY_VERIFY_WITH_TIMEOUT(fileNode("Main.cpp") == nullptr, 5000);
    // The node the user was on stays current, the project stays open.
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), "readme.txt");
    EXPECT_TRUE(projectNode()->isExpanded());
    EXPECT_EQ(projectNode()->childCount(), 2);
}

// The archive the project commands write beside the project is not listed
// as a file of it, neither when the project opens nor when it is written
// later; another archive the user keeps there is.
TEST_F(HostWindowTest, ProjectManagerLeavesOutTheArchiveTheCommandsWrite)
{
    auto write = [&](const char* name) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PK");
    };
    write("Kept.zip");
    QTRY_VERIFY_WITH_TIMEOUT(fileNode("Kept.zip") != nullptr, 5000);
    write("App.zip");
    write("Later.pas");
    QTRY_VERIFY_WITH_TIMEOUT(fileNode("Later.pas") != nullptr, 5000);
    EXPECT_EQ(fileNode("App.zip"), nullptr);
    EXPECT_EQ(projectNode()->childCount(), 4);
}

// A command that takes no notice of Cancel: the user leaves, says yes to
// cancelling it, and once it has not stopped within the host's grace time
// the process ends by force with status 3, saying why.
TEST_F(HostWindowTest, LeavingDuringACommandThatIgnoresCancelEndsTheProcessWithStatus3)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    qputenv("KELVO_TESTPLUGIN_STUBBORN", "1");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EXIT(
        {
            QMenu* menu = rightClick(projectNode());
            if (!menu)
                std::_Exit(10);
            clickEntry(menu, "Stubborn Entry");
            if (!QTest::qWaitFor([&] { return host->Runner().Busy(); }, 5000))
                std::_Exit(11);
            QTimer user;
            QObject::connect(&user, &QTimer::timeout, [] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    box->button(QMessageBox::Yes)->click();
            });
            user.start(20);
            host->close();
            // The host ends the process itself; were it not to, this ends it
            // with another status.
            QTest::qWait(10000);
            std::_Exit(12);
        },
        ::testing::ExitedWithCode(3), "did not stop; exiting without it");
    qunsetenv("KELVO_TESTPLUGIN_STUBBORN");
    // The child starts the test again up to here, then waits the grace time.
    EXPECT_LT(clock.elapsed(), 8000);
}

// The folder is followed from the first time the tree is shown; what came
// or went before that is listed then.
TEST_F(HostFixture, ProjectManagerShowsFilesThatCameBeforeItWasFirstShown)
{
    makeHost();
    ASSERT_TRUE(host->OpenProject(projectFile));
    {
        QFile f(dir.filePath("Early.pas"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::remove(dir.filePath("Main.cpp")));
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    QTRY_VERIFY_WITH_TIMEOUT(fileNode("Early.pas") != nullptr, 5000);
    EXPECT_EQ(fileNode("Main.cpp"), nullptr);
    {
        QFile f(dir.filePath("Later.pas"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTRY_VERIFY_WITH_TIMEOUT(fileNode("Later.pas") != nullptr, 5000);
}

TEST_F(HostWindowTest, KeyboardOpensTheContextMenuOfTheCurrentNode)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    const Case cases[] = {
        { "Shift+F10", Qt::Key_F10, Qt::ShiftModifier },
        { "Menu key", Qt::Key_Menu, Qt::NoModifier },
    };
    QTreeWidget* tree = host->ProjectManager()->Tree();
    for (const Case& c : cases) {
        tree->setFocus();
        tree->setCurrentItem(projectNode());
        QTest::keyClick(tree, c.key, c.mods);
        QMenu* menu = host->ProjectManager()->CurrentMenu();
        ASSERT_NE(menu, nullptr) << c.name;
        EXPECT_TRUE(menu->isVisible()) << c.name;
        EXPECT_TRUE(actionTexts(menu).contains("Second Entry")) << c.name;
        // At the node, not wherever the mouse happens to be.
        const QRect node = tree->visualItemRect(projectNode());
        const QPoint at = tree->viewport()->mapFromGlobal(menu->pos());
        EXPECT_LE(qAbs(at.y() - node.center().y()), node.height()) << c.name;
        menu->close();
        QCoreApplication::processEvents();
    }
    // A file node has no entries: nothing opens.
    tree->setCurrentItem(fileNode("readme.txt"));
    QTest::keyClick(tree, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(host->ProjectManager()->CurrentMenu(), nullptr);
}

TEST_F(HostWindowTest, StatusBarTellsHowTheLastCommandEnded)
{
    struct Case {
        const char* entry;
        QString status;
    };
    const Case cases[] = {
        { "Second Entry", "\"Second Entry\" done." },
        { "Async Failing Entry", "\"Async Failing Entry\" failed." },
        { "Async Entry", "\"Async Entry\" done." },
    };
    for (const Case& c : cases) {
        QMenu* menu = rightClick(projectNode());
        ASSERT_NE(menu, nullptr);
        clickEntry(menu, c.entry);
        QTRY_VERIFY_WITH_TIMEOUT(!host->Runner().Busy(), 5000);
        QCoreApplication::processEvents();
        EXPECT_EQ(host->statusBar()->currentMessage(), c.status) << c.entry;
    }
}

} // namespace
