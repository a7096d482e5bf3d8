/*
 * Exercises TIniFile on real files in a temporary directory that is new for each test. The fixture
 * writes a sample file, a test reads or changes it through TIniFile, and the result is checked
 * either as raw bytes or through a second TIniFile that has to load it from disk. The later tests
 * deal with how a write reaches the disk: the old file is replaced as a whole, and a write that
 * fails raises EIniFileException and leaves what was there. Some of them rely on POSIX calls such
 * as link, setrlimit and bind.
 */
#include "classlib/IniFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Returns an empty array both for an empty file and for one that cannot be opened.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content, with no translation of line ends. It returns void because
// ASSERT_TRUE needs that, and a failed assertion leaves this helper but not the test that called
// it.
void WriteAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Holds the awkward forms on purpose: blanks around key and value, quotes, two ways to write
// hexadecimal, a number with letters behind it, and Count given twice. Several tests compare these
// bytes exactly, so a change here affects them too.
const char* const kSample = "; settings written by hand\n"
                            "[Application Settings]\n"
                            "LastUpdate=2024-03-07\n"
                            "  Spaced Key  =  spaced value  \n"
                            "Quoted=\"  keep blanks  \"\n"
                            "Count=12\n"
                            "Hex=$1F\n"
                            "HexC=0x10\n"
                            "Bad=12abc\n"
                            "Empty=\n"
                            "Flag=1\n"
                            "Zero=0\n"
                            "Two=2\n"
                            "Word=yes\n"
                            "Count=99\n"
                            "\n"
                            "[Other]\n"
                            "; a comment\n"
                            "k=v\n";

class IniFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("VorevAvu.ini");
        WriteAll(path, kSample);
    }
    // Removes the directory and all that is in it when the test object is destroyed.
    QTemporaryDir dir;
    QString path;
};

struct ReadCase {
    const char* section;
    const char* key;
    const char* expected; // with default "<def>"
};

class IniReadString : public IniFile, public ::testing::WithParamInterface<ReadCase> { };

TEST_P(IniReadString, FindsKeysLikeWindowsProfiles)
{
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(GetParam().section, GetParam().key, "<def>"), QString(GetParam().expected));
}

// Names match in any case, and blanks around a value are dropped unless quotes protect them. A key
// with an empty value counts as found, so it gives an empty text and not the default.
INSTANTIATE_TEST_SUITE_P(Cases, IniReadString,
    ::testing::Values(ReadCase { "Application Settings", "LastUpdate", "2024-03-07" },
        ReadCase { "application settings", "LASTUPDATE", "2024-03-07" },
        ReadCase { "Application Settings", "Spaced Key", "spaced value" },
        ReadCase { "Application Settings", "Quoted", "  keep blanks  " },
        ReadCase { "Application Settings", "Empty", "" },
        ReadCase { "Application Settings", "Count", "12" }, // the first of two wins
        ReadCase { "Application Settings", "Missing", "<def>" },
        ReadCase { "Missing Section", "LastUpdate", "<def>" }, ReadCase { "Other", "k", "v" },
        ReadCase { "Other", "; a comment", "<def>" }));

struct IntCase {
    const char* key;
    int expected; // with default -1
};

class IniReadInteger : public IniFile, public ::testing::WithParamInterface<IntCase> { };

TEST_P(IniReadInteger, UnreadableTextGivesTheDefault)
{
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("Application Settings", GetParam().key, -1), GetParam().expected);
}

// Both $1F and 0x10 are read as hexadecimal, giving 31 and 16. The text has to be a number as a
// whole: 12abc gives the default, not 12.
INSTANTIATE_TEST_SUITE_P(Cases, IniReadInteger,
    ::testing::Values(IntCase { "Count", 12 }, IntCase { "Hex", 31 }, IntCase { "HexC", 16 },
        IntCase { "Bad", -1 }, IntCase { "Empty", -1 }, IntCase { "Missing", -1 },
        IntCase { "LastUpdate", -1 }, IntCase { "Word", -1 }));

TEST_F(IniFile, BooleansAreNumbers)
{
    TIniFile ini(path);
    EXPECT_TRUE(ini.ReadBool("Application Settings", "Flag", false));
    EXPECT_FALSE(ini.ReadBool("Application Settings", "Zero", true));
    // Any number other than zero is tested as true here by way of 2, while text that is no number
    // falls back to the default.
    EXPECT_TRUE(ini.ReadBool("Application Settings", "Two", false));
    EXPECT_TRUE(ini.ReadBool("Application Settings", "Word", true)); // unreadable: default
    EXPECT_FALSE(ini.ReadBool("Application Settings", "Word", false));
    ini.WriteBool("New", "B", true);
    EXPECT_EQ(ini.ReadString("New", "B", ""), QString("1"));
}

TEST_F(IniFile, WritesGoThroughAndKeepFirstSpellingAndComments)
{
    {
        TIniFile ini(path);
        // The names differ from the file in case alone, so this must change the existing line and
        // keep the file's spelling, not add a second section or key.
        ini.WriteString("APPLICATION SETTINGS", "lastupdate", "2025-01-01");
        ini.WriteInteger("Brand New", "Answer", 42);
    }
    const QString text = QString::fromUtf8(ReadAll(path));
    EXPECT_TRUE(text.contains("[Application Settings]\n"));
    EXPECT_TRUE(text.contains("\nLastUpdate=2025-01-01\n"));
    EXPECT_FALSE(text.contains("lastupdate"));
    EXPECT_FALSE(text.contains("APPLICATION"));
    EXPECT_TRUE(text.startsWith("; settings written by hand\n"));
    EXPECT_TRUE(text.contains("; a comment\nk=v\n"));
    EXPECT_TRUE(text.contains("  Spaced Key  =  spaced value  \n")); // untouched lines stay as they were
    // A section that does not exist yet is added at the end of the file.
    EXPECT_TRUE(text.endsWith("[Brand New]\nAnswer=42\n"));

    // A new object has to load the file, so these values come from disk and not from the memory of
    // the first one.
    TIniFile again(path);
    EXPECT_EQ(again.ReadString("Application Settings", "LastUpdate", ""), QString("2025-01-01"));
    EXPECT_EQ(again.ReadInteger("brand new", "answer", 0), 42);
}

TEST_F(IniFile, NewKeyGoesIntoItsSectionBeforeTheBlankLine)
{
    TIniFile ini(path);
    // The section ends with a blank line that separates it from the next. The new key goes after
    // the last line with content, so the separator stays in place. The file is read while ini
    // still exists, which shows that the write does not wait for the destructor.
    ini.WriteString("Application Settings", "Added", "x");
    const QString text = QString::fromUtf8(ReadAll(path));
    EXPECT_TRUE(text.contains("Count=99\nAdded=x\n\n[Other]")) << text.toStdString();
}

TEST_F(IniFile, SectionsKeysAndDeletion)
{
    TIniFile ini(path);
    TStringList list;
    ini.ReadSections(&list);
    EXPECT_EQ(list.ToStringList(), QStringList({ "Application Settings", "Other" }));
    // The list still holds the section names from the call before; the result must replace them.
    // The comment line in the section is not listed as a key.
    ini.ReadSection("other", &list);
    EXPECT_EQ(list.ToStringList(), QStringList({ "k" }));
    EXPECT_TRUE(ini.SectionExists("OTHER"));
    EXPECT_TRUE(ini.ValueExists("Application Settings", "empty"));
    EXPECT_FALSE(ini.ValueExists("Application Settings", "nothing"));

    // Count is in the section twice. Removing just the first would bring the second, 99, to light.
    ini.DeleteKey("Application Settings", "COUNT");
    EXPECT_FALSE(ini.ValueExists("Application Settings", "Count")); // both copies gone
    ini.EraseSection("other");
    TIniFile again(path);
    EXPECT_FALSE(again.SectionExists("Other"));
    EXPECT_FALSE(again.ValueExists("Application Settings", "Count"));
    EXPECT_TRUE(again.ValueExists("Application Settings", "LastUpdate"));
}

TEST_F(IniFile, MissingFileIsEmptyAndItsFolderIsCreatedOnWrite)
{
    const QString fresh = dir.filePath("KelvoSoftware/sub/new.ini");
    TIniFile ini(fresh);
    // A missing file is no error when reading: the object starts empty, and the defaults apply.
    EXPECT_EQ(ini.ReadString("S", "K", "def"), QString("def"));
    EXPECT_FALSE(ini.SectionExists("S"));
    ini.WriteString("S", "K", "v");
    EXPECT_EQ(ReadAll(fresh), QByteArray("[S]\nK=v\n"));
}

TEST_F(IniFile, LineBreaksInAValueCannotAddKeys)
{
    TIniFile ini(path);
    // Each line break, whether LF or the CR LF pair, becomes a single blank. Written as it is, the
    // text would come back as an extra key and an extra section.
    ini.WriteString("S", "K", "one\nInjected=1\r\n[Evil]");
    TIniFile again(path);
    EXPECT_FALSE(again.ValueExists("S", "Injected"));
    EXPECT_FALSE(again.SectionExists("Evil"));
    EXPECT_EQ(again.ReadString("S", "K", ""), QString("one Injected=1 [Evil]"));
}

TEST_F(IniFile, EveryWriteReplacesTheFileInsteadOfRewritingIt)
{
    // A second name for the old file keeps the old content only when the new
    // content was written beside it and renamed over it.
    const QString link = dir.filePath("old-copy.ini");
    // The hard link gives the old file a second name. Writing in place would change the content
    // under both names; a rename gives the path a new file and leaves the link with the old one.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
    // The replacement is a new file with permissions of its own, so the old mode has to be carried
    // over. 0640 is set explicitly so that the check does not depend on the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    TIniFile ini(path);
    ini.WriteString("Application Settings", "LastUpdate", "changed");
    EXPECT_EQ(ReadAll(link), QByteArray(kSample));
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u); // the user's choice survives
    EXPECT_TRUE(QString::fromUtf8(ReadAll(path)).contains("LastUpdate=changed"));
    // Nothing is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A file size limit stops the write half way, as a full disk would, for
// every user (root included).
class FileSizeLimit {
public:
    // Lowers the limit for the whole process until the object is destroyed. Only the soft limit
    // changes, since a process without privileges could not raise a lowered hard limit again.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &FSaved);
        // By default SIGXFSZ ends the process. With the signal ignored, the write call fails with
        // an error instead, which the code under test can report.
        FOldHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FSaved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &FSaved);
        ::signal(SIGXFSZ, FOldHandler);
    }

private:
    rlimit FSaved {};
    sighandler_t FOldHandler = nullptr;
};

TEST_F(IniFile, FailedWriteRaisesAndLeavesTheOldFile)
{
    TIniFile ini(path);
    {
        // 16 bytes is less than the sample, so the write starts but cannot finish. The block lifts
        // the limit again before the directory is examined.
        FileSizeLimit limit(16);
        try {
            ini.WriteString("Application Settings", "LastUpdate", "changed");
            ADD_FAILURE() << "no error";
        } catch (const EIniFileException& e) {
            // The message names the file the caller asked for, not a temporary one beside it.
            EXPECT_EQ(e.Message(), QString("Unable to write to %1").arg(path));
        }
    }
    EXPECT_EQ(ReadAll(path), QByteArray(kSample));
    // Nothing half written is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "VorevAvu.ini" });
}

TEST_F(IniFile, UnreadableFileIsNeverReplaced)
{
    // A socket where the file should be: it is there, and opening it fails
    // for every user (root included).
    QFile::remove(path);
    // Binding creates the socket file at the path, and it fails if something is already there,
    // which is why the sample is removed first.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The strict comparison leaves room for the closing zero byte, which the zeroed structure
    // already provides.
    ASSERT_LT(size_t(name.size()), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Application Settings", "LastUpdate", "def"), QString("def"));
    // Reading falls back to the default, but writing must raise: the existing content is unknown,
    // and a new file would replace it with just this one key.
    EXPECT_THROW(ini.WriteString("Application Settings", "LastUpdate", "x"), EIniFileException);
    struct stat st { };
    // A replacement by rename would have left a regular file here, so the type shows that the path
    // was not touched.
    ASSERT_EQ(::lstat(name.constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    ::close(fd);
}

TEST_F(IniFile, UnwritablePlaceRaisesTheWriteError)
{
    // A file where the folder should be: no user, root included, can write there.
    WriteAll(dir.filePath("blocker"), "x");
    // The parent of this path is a regular file, so the folder cannot be created and the write has
    // no place to go.
    const QString target = dir.filePath("blocker/settings.ini");
    TIniFile ini(target);
    try {
        ini.WriteString("S", "K", "v");
        FAIL() << "no error";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), QString("Unable to write to %1").arg(target));
    }
    EXPECT_EQ(ini.ReadString("S", "K", "def"), QString("v")); // still readable in memory
}

TEST_F(IniFile, CrLfFilesStayCrLf)
{
    WriteAll(path, "[A]\r\nx=1\r\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("a", "X", 0), 1);
    // The added line takes the CR LF ending the file already uses; a bare LF would leave it with
    // mixed line ends.
    ini.WriteInteger("A", "y", 2);
    EXPECT_EQ(ReadAll(path), QByteArray("[A]\r\nx=1\r\ny=2\r\n"));
}

} // namespace
