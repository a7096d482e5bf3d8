/*
 * Exercises TRegistry as a store of typed values kept in files: a key is a folder below
 * HKEY_CURRENT_USER and its values lie in values.reg inside it. The fixture points the class at a
 * temporary folder before a test and undoes that afterwards, because the store folder is a static
 * setting shared by all instances. Tests open a key first, then write and read through it, often
 * checking with a second instance or directly on disk. A missing key makes OpenKey return false,
 * while an unusable or corrupt store raises ERegistryException.
 */
#include "classlib/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The leading backslash makes the path absolute; CurrentPath reports it without one. valueFile
// spells the same path with slashes, so the two must change together.
const QString kKey = QStringLiteral("\\Software\\KelvoSoftware\\ROZOrarurovIRURiziro");

class Registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here makes googletest skip the test body, so no test runs without its
        // temporary folder.
        ASSERT_TRUE(dir.isValid());
        // The subfolder is only named, not created, which lets tests see what TRegistry itself
        // puts on disk.
        TRegistry::SetStoreFolder(dir.filePath("registry"));
    }
    void TearDown() override { TRegistry::SetStoreFolder(QString()); }

    QString valueFile() const
    {
        return dir.filePath(
            "registry/HKEY_CURRENT_USER/Software/KelvoSoftware/ROZOrarurovIRURiziro/values.reg");
    }
    // Gives the permission bits alone, without the file type, or -1 when stat fails, so a missing
    // file cannot pass for one with the right mode.
    static int Mode(const QString& path)
    {
        struct stat st { };
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return -1;
        return int(st.st_mode & 0777);
    }

    // New for each test and deleted with the fixture object, which happens after TearDown.
    QTemporaryDir dir;
};

TEST_F(Registry, TypedValuesSurviveAnotherInstance)
{
    // Holds what could break a file of name=type:value lines: line ends, a backslash, an equals
    // sign and a NUL. The NUL is added as a QChar since a plain literal would end there.
    const QString tricky = QString("line1\nline2\r\\back=slash") + QChar(0) + QString("after nul")
        + QChar(0x1F) + QString::fromUtf8(" \xC3\xA9\xE2\x82\xAC");
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteString("FTPHost", "ftp.example.org");
        reg.WriteString("Tricky=Name\n", tricky);
        reg.WriteString("Empty", "");
        reg.WriteInteger("FTPPort", 2121);
        reg.WriteInteger("Negative", -7);
        reg.WriteBool("FTPPassive", true);
        reg.WriteBool("EMAILAuto", false);
        // The length is given because the first byte is zero and would otherwise end the data at
        // once.
        reg.WriteBinaryData("Blob", QByteArray("\x00\x01\xFF", 3));
        reg.CloseKey();
    }
    // A new instance after the first is gone, so the values must come from the store and not from
    // the writer's memory.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.ReadString("FTPHost"), QString("ftp.example.org"));
    EXPECT_EQ(reg.ReadString("Tricky=Name\n"), tricky);
    // Needed beside the read below: a missing string also reads as empty, so only ValueExists
    // tells the two apart.
    EXPECT_TRUE(reg.ValueExists("Empty"));
    EXPECT_EQ(reg.ReadString("Empty"), QString());
    EXPECT_EQ(reg.ReadInteger("FTPPort"), 2121);
    EXPECT_EQ(reg.ReadInteger("Negative"), -7);
    EXPECT_TRUE(reg.ReadBool("FTPPassive"));
    EXPECT_FALSE(reg.ReadBool("EMAILAuto"));
    EXPECT_EQ(reg.ReadInteger("FTPPassive"), 1); // Booleans are integers underneath
    EXPECT_EQ(reg.ReadBinaryData("Blob"), QByteArray("\x00\x01\xFF", 3));
    EXPECT_EQ(reg.GetDataType("FTPPort"), rdInteger);
    EXPECT_EQ(reg.GetDataType("FTPHost"), rdString);
    EXPECT_EQ(reg.GetDataType("nothing"), rdUnknown);
}

TEST_F(Registry, NamesAndKeyPathsAreCaseInsensitive)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteString("FTPBaseUrl", "http://example.org/files");
    EXPECT_TRUE(reg.ValueExists("FTPBaseURL"));
    EXPECT_EQ(reg.ReadString("ftpbaseurl"), QString("http://example.org/files"));
    reg.WriteString("FTPBASEURL", "http://example.org/other");
    TStringList names;
    reg.GetValueNames(&names);
    EXPECT_EQ(names.ToStringList(), QStringList({ "FTPBaseUrl" })); // one value, first spelling

    TRegistry other;
    // Opened without create, so the existing folder has to be found; on a case-sensitive file
    // system a plain path lookup would miss this spelling.
    ASSERT_TRUE(other.OpenKey("\\SOFTWARE\\kelvosoftware\\rozorarurovirurizIRO", false));
    EXPECT_EQ(other.CurrentPath(), kKey.mid(1)); // spelled as created
    EXPECT_EQ(other.ReadString("FtpBaseUrl"), QString("http://example.org/other"));
    EXPECT_TRUE(other.KeyExists("\\software\\KELVOSOFTWARE"));
}

struct WrongTypeCase {
    const char* name;
    int reader; // 0 string, 1 integer, 2 bool, 3 binary
    // Compared as the whole message, not as a part of it.
    const char* message;
};

// Registry already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RegistryWrongType : public Registry, public ::testing::WithParamInterface<WrongTypeCase> { };

TEST_P(RegistryWrongType, ReadOfAnotherTypeRaisesTheRegistryError)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteInteger("FTPPort", 21);
    reg.WriteString("FTPHost", "h");
    reg.WriteBool("FTPPassive", true);
    const WrongTypeCase& c = GetParam();
    try {
        switch (c.reader) {
        case 0:
            reg.ReadString(c.name);
            break;
        case 1:
            reg.ReadInteger(c.name);
            break;
        case 2:
            reg.ReadBool(c.name);
            break;
        default:
            reg.ReadBinaryData(c.name);
            break;
        }
        FAIL() << "no error";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), QString(c.message));
    }
}

// Values are not converted: the integer 21 does not read as the string "21". Two combinations are
// left out because they succeed: a missing string reads empty, and a Boolean reads as an integer.
INSTANTIATE_TEST_SUITE_P(Cases, RegistryWrongType,
    ::testing::Values(WrongTypeCase { "FTPPort", 0, "Invalid data type for 'FTPPort'" },
        WrongTypeCase { "FTPPassive", 0, "Invalid data type for 'FTPPassive'" },
        WrongTypeCase { "FTPHost", 1, "Invalid data type for 'FTPHost'" },
        WrongTypeCase { "FTPHost", 2, "Invalid data type for 'FTPHost'" },
        WrongTypeCase { "FTPPort", 3, "Invalid data type for 'FTPPort'" },
        WrongTypeCase { "Missing", 1, "Failed to get data for 'Missing'" },
        WrongTypeCase { "Missing", 2, "Failed to get data for 'Missing'" }));

TEST_F(Registry, MissingStringReadsEmpty)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    EXPECT_FALSE(reg.ValueExists("EMAILTo"));
    EXPECT_EQ(reg.ReadString("EMAILTo"), QString());
}

TEST_F(Registry, OpenWithoutCreateFailsForAMissingKeyAndCreatesNothing)
{
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey(kKey, false));
    EXPECT_FALSE(reg.KeyExists(kKey));
    // Looks on disk as well, since a failed open could leave empty parent folders behind.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("registry/HKEY_CURRENT_USER/Software")));
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    EXPECT_TRUE(reg.KeyExists(kKey));
}

// A store that is there but cannot be used is an error on every route in,
// never a store without values; only a store that is missing reads empty.
TEST_F(Registry, StoreInTheWayOfAFileRaisesTheErrorInsteadOfReadingEmpty)
{
    // The first three put a file where a folder is needed; the last puts a file inside values.reg,
    // which turns that name into a folder.
    const struct {
        const char* what;
        const char* file; // made a file, relative to the store's parent
    } cases[] = {
        { "the store folder", "registry" },
        { "the root folder", "registry/HKEY_CURRENT_USER" },
        { "a key folder", "registry/HKEY_CURRENT_USER/Software/KelvoSoftware" },
        { "the value file's place",
            "registry/HKEY_CURRENT_USER/Software/KelvoSoftware/ROZOrarurovIRURiziro/values.reg/x" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both removals are needed: the first case leaves "registry" as a plain file, the later
        // ones as a folder tree.
        QDir(dir.filePath("registry")).removeRecursively();
        QFile::remove(dir.filePath("registry"));
        const QString path = dir.filePath(c.file);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        // Creating must fail too, not replace what stands in the way.
        for (const bool create : { false, true }) {
            TRegistry reg;
            try {
                reg.OpenKey(kKey, create);
                ADD_FAILURE() << "opened, create " << create;
            } catch (const ERegistryException& e) {
                EXPECT_TRUE(e.Message().contains("registry store")) << qPrintable(e.Message());
            }
        }
        // In the last case the key's folder is there and only its value file is blocked, so
        // KeyExists is not expected to raise.
        if (!QString(c.file).contains("values.reg")) {
            EXPECT_THROW(TRegistry().KeyExists(kKey), ERegistryException);
        }
    }
}

TEST_F(Registry, StoreIsPrivateToTheUser)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteString("FTPpwd", "secret");
    EXPECT_EQ(Mode(valueFile()), 0600);
    // Climbs from the key's folder up to "registry" itself, five folders in all, and stops at the
    // temporary folder because that path no longer has the prefix.
    for (QString d = QFileInfo(valueFile()).absolutePath(); d.startsWith(dir.filePath("registry"));
         d = QFileInfo(d).absolutePath())
        EXPECT_EQ(Mode(d), 0700) << d.toStdString();
    // Rewrites keep the mode even when the file was loosened in between.
    QFile::setPermissions(
        valueFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    reg.WriteString("FTPpwd", "other");
    EXPECT_EQ(Mode(valueFile()), 0600);
}

TEST_F(Registry, CorruptStoreIsReportedAndNeverOverwritten)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteString("FTPHost", "h");
    }
    // One fault each, in order: wrong header, unknown type letter, trailing x in an integer,
    // unknown escape, no equals sign, no final line end, and one name twice in different case.
    const QByteArray garbage[] = {
        "not a registry file\nFTPHost=s:h\n",
        "KELVO-REGISTRY 1\nFTPHost=q:h\n",
        "KELVO-REGISTRY 1\nFTPPort=i:12x\n",
        "KELVO-REGISTRY 1\nFTPHost=s:bad\\escape\n",
        "KELVO-REGISTRY 1\nnoequals\n",
        "KELVO-REGISTRY 1\nFTPHost=s:cut off",
        "KELVO-REGISTRY 1\nA=s:1\na=s:2\n",
    };
    for (const QByteArray& g : garbage) {
        {
            // The block closes the file, so its bytes are on disk before the registry opens it.
            QFile f(valueFile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(g);
        }
        const QString expected = QString("Registry store is corrupt: %1").arg(valueFile());
        TRegistry reg;
        try {
            reg.OpenKey(kKey, false);
            ADD_FAILURE() << "opened " << g.constData();
        } catch (const ERegistryException& e) {
            EXPECT_EQ(e.Message(), expected);
        }
        // Writes through a key that is open at the root level see it too.
        TRegistry writer;
        EXPECT_THROW(
            {
                writer.OpenKey("\\Software\\KelvoSoftware", false);
                writer.OpenKey("ROZOrarurovIRURiziro", false);
            },
            ERegistryException);
        // The failed opens must leave the damaged file byte for byte as it was.
        QFile f(valueFile());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), g);
    }
}

TEST_F(Registry, PathsCannotLeaveTheStore)
{
    TRegistry reg;
    // Taken literally, the three steps up from Software would end beside the store, at the
    // "escape" path checked below.
    EXPECT_FALSE(reg.OpenKey("\\Software\\..\\..\\..\\escape", true));
    EXPECT_FALSE(reg.OpenKey("..", true));
    ASSERT_TRUE(reg.OpenKey("\\Software\\a/b", true)); // a slash is part of the name
    // The slash is stored as %2F, giving one folder instead of "a" with "b" inside.
    EXPECT_TRUE(QFileInfo(dir.filePath("registry/HKEY_CURRENT_USER/Software/a%2Fb")).isDir());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("registry/HKEY_CURRENT_USER/Software/a")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("escape")));
}

TEST_F(Registry, RelativeKeysSubKeysAndDeletion)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\KelvoSoftware", true));
    // Without a leading backslash the path continues from the key that is open.
    ASSERT_TRUE(reg.OpenKey("Child\\Grandchild", true));
    EXPECT_EQ(reg.CurrentPath(), QString("Software\\KelvoSoftware\\Child\\Grandchild"));
    reg.WriteInteger("x", 1);
    ASSERT_TRUE(reg.OpenKey("\\Software\\KelvoSoftware", false));
    TStringList keys;
    reg.GetKeyNames(&keys);
    // Lists direct children only; Grandchild lies one level deeper.
    EXPECT_EQ(keys.ToStringList(), QStringList({ "Child" }));
    EXPECT_TRUE(reg.HasSubKeys());
    EXPECT_TRUE(reg.DeleteValue("nothing") == false);
    // Removes the whole branch, including Grandchild and its value, and leaves the open parent key
    // usable for the write below.
    EXPECT_TRUE(reg.DeleteKey("\\Software\\KelvoSoftware\\CHILD"));
    EXPECT_FALSE(reg.KeyExists("\\Software\\KelvoSoftware\\Child\\Grandchild"));
    reg.WriteString("v", "1");
    EXPECT_TRUE(reg.DeleteValue("V"));
    EXPECT_FALSE(reg.ValueExists("v"));
}

// Runs without the fixture, so no store folder is set here, and under its own suite name, as
// googletest does not allow TEST and TEST_F in one suite.
TEST(RegistryStore, DefaultsToTheConfigHome)
{
    EXPECT_EQ(TRegistry::StoreFolder(),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/kelvo/registry");
    EXPECT_TRUE(TRegistry().RootFolder().endsWith("/kelvo/registry/HKEY_CURRENT_USER"));
    // Holds only when the tests are run with XDG_CONFIG_HOME set; otherwise Qt falls back to a
    // folder under the home directory.
    EXPECT_EQ(qEnvironmentVariable("XDG_CONFIG_HOME"),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

} // namespace
