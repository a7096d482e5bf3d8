// The desktop: which forms were shown, where, docked or floating, survives a
// restart of the host.

#include "HostTestFixture.h"

#include <QAction>
#include <QDataStream>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QWindow>

using namespace hosttest;
using namespace kelvo::host;

namespace {

// LargerThanTheScreen: floating, and it and the main window larger than the
// screen (saved at another scale factor or on another screen).
enum class Place { Floating, DockedLeft, Closed, LargerThanTheScreen };

// Runs the host against one desktop file, so that a second start sees what the first one saved.
// The Place parameter exists only in the TEST_P test; the TEST_F tests on this fixture must not
// call GetParam.
class DesktopTest : public HostFixture, public ::testing::WithParamInterface<Place> {
protected:
    THostMainWindow& startHost()
    {
        // The old host must be gone before the new one is built: its destruction saves the desktop
        // that the new one reads. Assigning over it would construct the new host first.
        host.reset();
        HostOptions o;
        o.NoPlugins = true;
        o.DesktopFile = desktopFile;
        o.Packages = { testPluginPath() };
        host = std::make_unique<THostMainWindow>(o);
        host->Start();
        host->show();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function
        // returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        return *host;
    }
    // Looked up anew on each call, since a pointer kept from before a restart would refer to a
    // form of the old host.
    TDockableForm* form() { return host->Services().FieldForm("TestDockForm"); }
};

// Places the form in a first host, destroys that host to save the desktop, then checks the place
// in a second host that is given the same file.
TEST_P(DesktopTest, FormPlaceIsRestoredAfterRestart)
{
    const QRect floatingRect(140, 120, 320, 240);
    startHost();
    ASSERT_NE(form(), nullptr);
    findAction(host->ToolsMenu(), "Show Test Form")->trigger();
    switch (GetParam()) {
    case Place::Floating:
        form()->SetFloating(true);
        host->DockSite().DockOf(form())->setGeometry(floatingRect);
        EXPECT_TRUE(recorded("testplugin.endDockFloating").toBool());
        break;
    case Place::DockedLeft:
        form()->DockTo(Qt::LeftDockWidgetArea);
        break;
    case Place::Closed:
        host->DockSite().DockOf(form())->close();
        break;
    case Place::LargerThanTheScreen:
        form()->SetFloating(true);
        // The dock would reach to x 5000 and y 3500, so both its position and its size have to be
        // corrected on a smaller screen.
        host->DockSite().DockOf(form())->setGeometry(2000, 1500, 3000, 2000);
        host->setGeometry(100, 100, 3000, 2000);
        break;
    }
    host.reset(); // saves the desktop on the way out
    ASSERT_TRUE(QFile::exists(desktopFile));
    QSettings ini(desktopFile, QSettings::IniFormat);
    EXPECT_EQ(ini.value("TestDockForm/Visible").toInt(), GetParam() == Place::Closed ? 0 : 1);

    // The order in which the windows are shown: a floating window shown
    // before the main window must show again after it, or the window
    // manager does not keep it in front.
    QStringList shown;
    // Notes top-level windows in the order of their show events. It overrides only a virtual
    // function and has no signals or slots, so it needs no Q_OBJECT and can be a local type.
    struct ShowRecorder : QObject {
        QStringList& Shown;
        explicit ShowRecorder(QStringList& S)
            : Shown(S)
        {
        }
        bool eventFilter(QObject* O, QEvent* E) override
        {
            // The widget check comes first because the filter also sees events of objects that are
            // not widgets, for which the cast would be invalid. A docked dock widget is not a
            // window and is left out.
            if (E->type() == QEvent::Show && O->isWidgetType() && static_cast<QWidget*>(O)->isWindow())
                Shown << (qobject_cast<QDockWidget*>(O) ? "dock" : O->objectName());
            // False lets the event go on to its receiver; the recorder only watches.
            return false;
        }
    } recorder(shown);
    // Installed before the start so that windows shown while the host is still starting are
    // recorded too.
    qApp->installEventFilter(&recorder);
    // This second start adds one more form to the one from the first, which is why formsCreated
    // must be 2 at the end.
    startHost();
    // Runs the event loop briefly so that shows queued during the start are recorded before the
    // filter is removed.
    QTest::qWait(50);
    qApp->removeEventFilter(&recorder);
    ASSERT_NE(form(), nullptr);
    QDockWidget* dock = host->DockSite().DockOf(form());
    ASSERT_NE(dock, nullptr);
    switch (GetParam()) {
    case Place::Floating:
        EXPECT_TRUE(form()->isVisible());
        EXPECT_TRUE(form()->GetFloating());
        EXPECT_EQ(dock->geometry(), floatingRect);
        // Owned by the main window, so the window manager keeps it in front.
        ASSERT_TRUE(dock->windowHandle());
        EXPECT_EQ(dock->windowHandle()->transientParent(), host->windowHandle());
        ASSERT_TRUE(shown.contains("HostMainWindow")) << shown.join(' ').toStdString();
        // Compares the last show of the dock with the first of the main window. The order dock,
        // HostMainWindow, dock gives 2 > 1 and passes; dock, HostMainWindow gives 0 > 1 and fails.
        EXPECT_GT(shown.lastIndexOf("dock"), shown.indexOf("HostMainWindow"))
            << shown.join(' ').toStdString();
        break;
    case Place::DockedLeft:
        EXPECT_TRUE(form()->isVisible());
        EXPECT_FALSE(form()->GetFloating());
        EXPECT_EQ(host->dockWidgetArea(dock), Qt::LeftDockWidgetArea);
        break;
    case Place::Closed:
        EXPECT_FALSE(form()->isVisible());
        break;
    case Place::LargerThanTheScreen: {
        const QRect screen = host->screen()->availableGeometry();
        EXPECT_TRUE(form()->GetFloating());
        // The whole rectangle must fit, which requires the saved size to be reduced as well as the
        // window moved.
        EXPECT_TRUE(screen.contains(dock->geometry()))
            << dock->geometry().x() << "," << dock->geometry().y() << " " << dock->geometry().width() << "x"
            << dock->geometry().height();
        EXPECT_TRUE(screen.contains(host->geometry()))
            << host->geometry().x() << "," << host->geometry().y() << " " << host->geometry().width() << "x"
            << host->geometry().height();
        break;
    }
    }
    // One form, the one the package made: the desktop did not add another.
    EXPECT_EQ(counter("testplugin.formsCreated"), 2);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// The lambda turns each place into the suffix of its test's name, which must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Places, DesktopTest,
    ::testing::Values(Place::Floating, Place::DockedLeft, Place::Closed, Place::LargerThanTheScreen),
    [](const ::testing::TestParamInfo<Place>& info) {
        switch (info.param) {
        case Place::Floating:
            return std::string("Floating");
        case Place::DockedLeft:
            return std::string("DockedLeft");
        case Place::Closed:
            return std::string("Closed");
        case Place::LargerThanTheScreen:
            return std::string("LargerThanTheScreen");
        }
        return std::string("Unknown");
    });

// Saves a visible, floating form first, then starts a package told through the environment to
// create its form lazily. The form must appear from the saved desktop alone, before the menu
// action is triggered.
TEST_F(DesktopTest, HostCreatesTheFormOfAPackageThatMakesItLazily)
{
    startHost();
    findAction(host->ToolsMenu(), "Show Test Form")->trigger();
    form()->SetFloating(true);
    host.reset();

    qputenv("KELVO_TESTPLUGIN_LAZY_FORM", "1");
    startHost();
    // Cleared right after the start so that later tests in the same process get the package's
    // normal behaviour.
    qunsetenv("KELVO_TESTPLUGIN_LAZY_FORM");
    // Made through the registered class and put in the package's variable,
    // so the wizard shows that form rather than making a second one.
    ASSERT_NE(form(), nullptr);
    EXPECT_TRUE(form()->isVisible());
    EXPECT_TRUE(form()->GetFloating());
    // One form from each start. Triggering the action below must leave the count at 2, showing
    // that the wizard reuses the restored form.
    EXPECT_EQ(counter("testplugin.formsCreated"), 2);
    findAction(host->ToolsMenu(), "Show Test Form")->trigger();
    EXPECT_EQ(counter("testplugin.formsCreated"), 2);
    EXPECT_EQ(host->DockSite().Forms().size(), 1u);
}

TEST_F(DesktopTest, DamagedDesktopFileStartsWithTheDefaultPlaces)
{
    // No host has run yet in this test, so the folder may not exist and opening the file would
    // fail.
    QDir().mkpath(QFileInfo(desktopFile).absolutePath());
    QFile f(desktopFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Mixes text that is not base64, a word where Visible is normally a number, and a negative
    // width.
    f.write("[MainWindow]\nState=@@@not "
            "base64\nGeometry=\x01\x02\n[TestDockForm]\nVisible=yes\nWidth=-5\n\x00\xff[[\n");
    // Closing flushes the text to disk before the host reads it.
    f.close();
    startHost();
    ASSERT_NE(form(), nullptr);
    // The form stays hidden and, once shown, is docked, just as without saved values; the damage
    // must not be reported as an error either.
    EXPECT_FALSE(form()->isVisible());
    findAction(host->ToolsMenu(), "Show Test Form")->trigger();
    EXPECT_FALSE(form()->GetFloating());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(DesktopTest, TheHostsOwnDockKeepsItsPlaceAfterRestart)
{
    startHost();
    auto* projects = host->findChild<QDockWidget*>("ProjectManagerDock");
    ASSERT_NE(projects, nullptr);
    // Picks an area other than the present one, whatever the default is, so the final check cannot
    // pass merely because the dock went back to its default place.
    const Qt::DockWidgetArea moved = host->dockWidgetArea(projects) == Qt::BottomDockWidgetArea
        ? Qt::TopDockWidgetArea
        : Qt::BottomDockWidgetArea;
    host->addDockWidget(moved, projects);
    host.reset(); // saves the desktop on the way out

    startHost();
    // The earlier pointer died with the first host, so the dock is looked up again.
    projects = host->findChild<QDockWidget*>("ProjectManagerDock");
    ASSERT_NE(projects, nullptr);
    EXPECT_EQ(host->dockWidgetArea(projects), moved);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// A main window place as saveGeometry writes it (its version 3), whose
// last rectangle, the one restored, is damaged.
QByteArray DamagedWindowGeometry()
{
    QByteArray Data;
    QDataStream Out(&Data, QIODevice::WriteOnly);
    // Fixes the stream format, so the bytes do not depend on the Qt version in use.
    Out.setVersion(QDataStream::Qt_4_0);
    const QRect Frame(0, 27, 640, 453);
    // The last QRect is built from two corners, both inclusive: its top is 419437120, its width
    // 486546368 - 320 + 1 = 486546049 and its height 58729921.
    Out << quint32(0x1D9D0CB) << quint16(3) << quint16(0) << Frame << Frame << qint32(0) << quint8(0)
        << quint8(0) << qint32(640) << QRect(QPoint(320, 419437120), QPoint(486546368, 478167040));
    return Data;
}

TEST_F(DesktopTest, AMainWindowPlaceOffEveryScreenIsBroughtOntoTheScreen)
{
    QDir().mkpath(QFileInfo(desktopFile).absolutePath());
    {
        // The inner block ends the QSettings object, which writes the file out before the host
        // starts.
        QSettings ini(desktopFile, QSettings::IniFormat);
        ini.setValue("MainWindow/Version", 1);
        ini.setValue("MainWindow/Geometry", DamagedWindowGeometry().toBase64());
    }
    startHost();
    const QRect Room = host->screen()->availableGeometry();
    const QRect Window = host->geometry();
    // Restoring the stored rectangle unchanged would fail all three checks: its top edge lies far
    // below the screen, and its width and height run to millions of pixels.
    EXPECT_TRUE(Room.contains(Window.topLeft())) << Window.x() << "," << Window.y();
    EXPECT_LE(Window.width(), Room.width());
    EXPECT_LE(Window.height(), Room.height());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// Tests the section on its own, without a host. Each expected result differs from what the wrong
// source would give: "wide" is no number, so 7 comes back, while the stored -40 and true win over
// the defaults 0 and false.
TEST(DesktopSection, ReadsFallBackToDefaultsOnMissingOrBadValues)
{
    TDesktopSection s;
    s.WriteString("Width", "wide");
    s.WriteInteger("Left", -40);
    s.WriteBool("Floating", true);
    EXPECT_EQ(s.ReadInteger("Width", 7), 7);
    EXPECT_EQ(s.ReadInteger("Left", 0), -40);
    EXPECT_TRUE(s.ReadBool("Floating", false));
    EXPECT_TRUE(s.ReadBool("Missing", true));
    EXPECT_EQ(s.ReadString("Missing", "x"), "x");
}

} // namespace
