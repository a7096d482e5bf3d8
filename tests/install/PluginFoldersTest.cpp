// Where the host looks for add-ins when no folder is named: a development
// folder from the environment first, then beside the binary (build tree),
// then the installed plugin folder, each module file name loaded once.

#include "HostPackages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kelvo::host::THostPackages;

namespace {

TEST(PluginFolders, EnvironmentFirstThenBesideTheBinaryThenInstalled)
{
    struct Case {
        const char* env;
        QStringList folders;
    };
    const Case cases[] = {
        { "", { "/opt/k/bin/plugins", "/opt/k/lib/kelvo/plugins" } },
        { "/dev/a", { "/dev/a", "/opt/k/bin/plugins", "/opt/k/lib/kelvo/plugins" } },
        { "/dev/a/::/dev/b/../c:", { "/dev/a", "/dev/c", "/opt/k/bin/plugins", "/opt/k/lib/kelvo/plugins" } },
        { "/opt/k/lib/kelvo/plugins", { "/opt/k/lib/kelvo/plugins", "/opt/k/bin/plugins" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(THostPackages::PluginFolders("/opt/k/bin", c.env), c.folders) << c.env;
    // A relative entry is taken from the working folder, as in PATH.
    EXPECT_EQ(
        THostPackages::PluginFolders("/opt/k/bin", "rel").front(), QDir::current().absoluteFilePath("rel"));
}

TEST(PluginFolders, AModuleNameIsTakenFromTheFirstFolderThatHasIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString dev = dir.filePath("dev"), installed = dir.filePath("installed");
    QDir().mkpath(dev);
    QDir().mkpath(installed);
    for (const QString& f : { dev + "/libcargobay.so", installed + "/libcargobay.so",
             installed + "/libheraldpane.so", installed + "/readme.txt" }) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(THostPackages::PluginFiles(QStringList { dev, dir.filePath("missing"), installed }),
        (QStringList { dev + "/libcargobay.so", installed + "/libheraldpane.so" }));
}

} // namespace
