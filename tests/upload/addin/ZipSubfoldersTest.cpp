// "Include subfolders": a project kept in folders zips with its folders,
// leaving out the repository, build output, what .gitignore lists and what
// only a link reaches; off, only the project folder's own files go in.

#include "AddinTestSupport.h"
#include "RezovodIzizuduSubfolders.h"
#include "RezovodIzizuduZip.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace addintest;

namespace {

// Each packed file holds its own path as its text, so comparing an entry's text with its name also
// shows that no file ended up under another's path. The files to leave out cover a separate reason
// each, from a repository folder to a file type outside the masks.
TEST(ZipSubfoldersTest, SubfoldersArePackedUnderTheirPathsButNotRepositoryBuildIgnoredOrLinkedOnes)
{
    QTemporaryDir dir;
    const QString work = dir.path() + "/Work";
    const QString outside = dir.path() + "/elsewhere";
    ASSERT_TRUE(WriteFile(work + "/App.dproj", "<Project/>"));
    const QStringList packedWhenOn { "Unit1.pas", "forms/Main.dfm", "src/a.pas", "src/deep/b.pas",
        "src/keep.log.pas", "src/new folder/c.pas" };
    for (const QString& f : packedWhenOn)
        ASSERT_TRUE(WriteFile(work + "/" + f, f.toUtf8()));
    for (const char* f : { ".git/objects/x.pas", "build/gen.pas", "Win32/Debug/old.pas", "ignored/c.pas",
             "src/generated.pas", "src/deep/tmp/t.pas", "src/notes.txt" })
        ASSERT_TRUE(WriteFile(work + "/" + f, "left out"));
    // Order counts here: "*.log.pas" shuts out src/keep.log.pas and the later "!keep.log.pas"
    // brings it back, so that file is expected in the archive. "generated.pas" has no slash and
    // therefore also matches one level down, at src/generated.pas.
    ASSERT_TRUE(WriteFile(work + "/.gitignore",
        "# what the build makes\nignored/\ngenerated.pas\nsrc/deep/tmp\n*.log.pas\n!keep.log.pas\n"));
    ASSERT_TRUE(WriteFile(outside + "/secret.pas", "PRIVATE"));
    ASSERT_TRUE(QFile::link(outside, work + "/linked"));

    const struct {
        bool subfolders;
        QStringList expected;
    } cases[] = {
        { false, { "Unit1.pas" } },
        { true, packedWhenOn },
    };
    for (const auto& c : cases) {
        const TProjectPaths paths = ProjectPaths(work + "/App.dproj");
        const TZipReport report = ZipProject(paths, { "*.pas", "*.dfm" }, nullptr, c.subfolders);
        ASSERT_TRUE(report.Error.isEmpty()) << qPrintable(report.Error);
        bool ok = false;
        const auto entries = ReadArchive(paths.ArchivePath, &ok);
        ASSERT_TRUE(ok);
        // List comparison depends on order, so the expected names are sorted before they are held
        // against the archive's keys.
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(entries.keys(), expected) << "subfolders " << c.subfolders;
        for (const QString& f : c.expected)
            EXPECT_EQ(entries.value(f), f.toUtf8()) << qPrintable(f);
        EXPECT_FALSE(ReadFile(paths.ArchivePath).contains("PRIVATE"));
        EXPECT_FALSE(QFileInfo::exists(paths.StagingFolder));
    }
}

TEST(ZipSubfoldersTest, IgnoreListMatchesTheCommonGitignoreForms)
{
    // The blank line and the "#" line must not turn into patterns, and "!keep.o" has to follow
    // "*.o" to undo it.
    TIgnoreList list;
    for (const char* line : { "*.o", "/top.txt", "logs/", "doc/**/draft.md", "a/b", "!keep.o", "  ", "# c" })
        list.Add(QString::fromLatin1(line));
    // A trailing slash limits "logs/" to folders, so a plain file named logs is kept. A slash
    // inside a pattern ties it to the root: "a/b" matches a/b but not x/a/b. The "**" may stand
    // for no folder at all, which is why doc/draft.md is ignored too.
    const struct {
        const char* path;
        bool isDir;
        bool ignored;
    } cases[] = {
        { "x.o", false, true },
        { "src/deep/x.o", false, true },
        { "keep.o", false, false },
        { "src/keep.o", false, false },
        { "top.txt", false, true },
        { "src/top.txt", false, false },
        { "logs", true, true },
        { "src/logs", true, true },
        { "logs", false, false },
        { "doc/draft.md", false, true },
        { "doc/x/y/draft.md", false, true },
        { "other/doc/draft.md", false, false },
        { "a/b", true, true },
        { "x/a/b", true, false },
        { "x.oo", false, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.Ignored(QString::fromLatin1(c.path), c.isDir), c.ignored) << c.path;
}

} // namespace
