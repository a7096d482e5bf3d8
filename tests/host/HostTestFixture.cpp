/*
 * Gives the host tests a temporary project, a main window inside the test process, and a way to
 * run the real host as a child process. Plugin records are read from dynamic properties of the
 * application object, which SetUp clears before each test. Tests call makeHost before the helpers
 * that reach into the window; the mouse helpers then act on the project tree and its menus as a
 * user would.
 */
#include "HostTestFixture.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QTreeWidget>

namespace hosttest {

using namespace kelvo::host;

// A record that was never set reads as 0, so tests can expect zero for things that did not happen.
int counter(const char* name)
{
    return qApp->property(name).toInt();
}

QVariant recorded(const char* name)
{
    return qApp->property(name);
}

void resetPluginRecords()
{
    // dynamicPropertyNames returns a list of its own, so removing properties does not disturb the
    // loop. Setting an invalid QVariant is what removes a dynamic property.
    for (const QByteArray& name : qApp->dynamicPropertyNames())
        if (name.startsWith("testplugin."))
            qApp->setProperty(name.constData(), QVariant());
}

QString testPluginPath()
{
    return QStringLiteral(KELVO_TEST_PLUGIN);
}

QString brokenPluginPath()
{
    return QStringLiteral(KELVO_BROKEN_PLUGIN);
}

void HostFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    resetPluginRecords();
    projectFile = dir.filePath(QStringLiteral("App.dproj"));
    for (const QString& name :
        { QStringLiteral("App.dproj"), QStringLiteral("Main.cpp"), QStringLiteral("readme.txt") }) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    desktopFile = dir.filePath(QStringLiteral("config/desktop.ini"));
    // The recorder captures this fixture, so the previous one is kept and must be put back in
    // TearDown.
    previousRecorder = HostErrors::SetRecorder([this](const QString& m) { errors << m; });
}

void HostFixture::TearDown()
{
    // The host goes first, while the recorder is still in place, so errors raised during its
    // destruction still land in errors.
    host.reset();
    HostErrors::SetRecorder(previousRecorder);
}

THostMainWindow& HostFixture::makeHost(bool useDesktop)
{
    // The old window is destroyed before the new one is built, so two hosts never exist side by
    // side.
    host.reset();
    HostOptions o;
    // No plugin folder is read; tests load the packages they need themselves.
    o.NoPlugins = true;
    o.UseDesktop = useDesktop;
    o.DesktopFile = desktopFile;
    host = std::make_unique<THostMainWindow>(o);
    return *host;
}

int HostFixture::runHost(
    const QStringList& Args, QString* Err, QStringList Packages, const QList<QPair<QString, QString>>& Env)
{
    // Naming any package replaces the test plugin instead of adding to it.
    if (Packages.isEmpty())
        Packages << testPluginPath();
    QStringList all { QStringLiteral("--no-plugins") };
    for (const QString& p : Packages)
        all << QStringLiteral("--package") << p;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    // Inserted last, so a caller's value wins over the inherited environment and the two settings
    // above.
    for (const auto& [name, value] : Env)
        env.insert(name, value);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KELVO_IDEHOST), all + Args);
    EXPECT_TRUE(p.waitForFinished(30000));
    if (Err)
        *Err = QString::fromLocal8Bit(p.readAllStandardError());
    // A crashed process has no meaningful exit code, so -1 stands for it and cannot be mistaken
    // for a normal status.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void HostFixture::loadTestPlugin()
{
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(host->LoadPackage(testPluginPath())) << errors.join(QLatin1Char('\n')).toStdString();
}

QTreeWidgetItem* HostFixture::projectNode()
{
    return host->ProjectManager()->ProjectNode(projectFile);
}

QTreeWidgetItem* HostFixture::fileNode(const QString& name)
{
    QTreeWidgetItem* p = projectNode();
    // A missing project node ends the loop at once and gives null. Only direct children are
    // searched.
    for (int i = 0; p && i < p->childCount(); ++i)
        if (p->child(i)->text(0) == name)
            return p->child(i);
    return nullptr;
}

QMenu* HostFixture::rightClick(QTreeWidgetItem* item, Qt::KeyboardModifiers mods)
{
    QTreeWidget* tree = host->ProjectManager()->Tree();
    // The item must be in view first, since the position is taken from its visible rectangle.
    tree->scrollToItem(item);
    const QPoint pos = tree->visualItemRect(item).center();
    QTest::mousePress(tree->viewport(), Qt::RightButton, mods, pos);
    QTest::mouseRelease(tree->viewport(), Qt::RightButton, mods, pos);
    // Sent explicitly after the press and release, so the menu does not depend on the platform
    // producing this event.
    QContextMenuEvent ev(QContextMenuEvent::Mouse, pos, tree->viewport()->mapToGlobal(pos), mods);
    QApplication::sendEvent(tree->viewport(), &ev);
    QMenu* menu = host->ProjectManager()->CurrentMenu();
    return menu && menu->isVisible() ? menu : nullptr;
}

void HostFixture::ctrlClick(QTreeWidgetItem* item)
{
    QTreeWidget* tree = host->ProjectManager()->Tree();
    QTest::mouseClick(
        tree->viewport(), Qt::LeftButton, Qt::ControlModifier, tree->visualItemRect(item).center());
}

QStringList HostFixture::actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator())
            texts << a->text();
    return texts;
}

// Compares the full text including any ampersand, so "&Unload" is not found as "Unload". The first
// match wins.
QAction* HostFixture::findAction(const QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

void HostFixture::clickEntry(QMenu* menu, const QString& text)
{
    QAction* a = findAction(menu, text);
    ASSERT_NE(a, nullptr) << text.toStdString();
    const QPoint pos = menu->actionGeometry(a).center();
    QTest::mouseMove(menu, pos);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, pos);
    // The clicked command runs on the next turn of the event loop.
    QCoreApplication::processEvents();
}

} // namespace hosttest
