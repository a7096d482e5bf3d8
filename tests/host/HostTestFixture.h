#pragma once
// A host main window with the test package loaded and a project folder
// (App.dproj with two files beside it), errors recorded instead of shown.

#include "HostErrors.h"
#include "HostMainWindow.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class QAction;
class QMenu;
class QTreeWidgetItem;

namespace hosttest {

// What the test package counted (dynamic properties of the application).
int counter(const char* name);
QVariant recorded(const char* name);
void resetPluginRecords();

QString testPluginPath();
QString brokenPluginPath();

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new host window (the previous one is shut down first).
    kelvo::host::THostMainWindow& makeHost(bool useDesktop = false);
    void loadTestPlugin();

    QTreeWidgetItem* projectNode();
    QTreeWidgetItem* fileNode(const QString& name);
    // Right-click as a user does it: press on the node, then the context
    // menu event; returns the menu that opened (null when none did).
    QMenu* rightClick(QTreeWidgetItem* item, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void ctrlClick(QTreeWidgetItem* item);
    static QStringList actionTexts(const QMenu* menu);
    static QAction* findAction(const QMenu* menu, const QString& text);
    // Clicks an entry of an open menu with the mouse.
    static void clickEntry(QMenu* menu, const QString& text);

    // Runs the real idehost offscreen with the private config home
    // (dir/config), loading only Packages (the test package when empty);
    // Env adds variables. Returns the exit status (-1 when it crashed).
    int runHost(const QStringList& Args, QString* Err, QStringList Packages = {},
        const QList<QPair<QString, QString>>& Env = {});

    QTemporaryDir dir;
    QString projectFile;
    QString desktopFile;
    QStringList errors;
    std::unique_ptr<kelvo::host::THostMainWindow> host;
    kelvo::host::HostErrors::Recorder previousRecorder;
};

} // namespace hosttest
