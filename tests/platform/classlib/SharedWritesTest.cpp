// The settings stores shared by several processes: writers that run at the
// same moment keep each other's values, and a write cut off half way leaves
// nothing the next write does not clear away.

#include "classlib/IniFiles.h"
#include "classlib/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kKey = QStringLiteral("\\Software\\KelvoSoftware\\Shared");

// Runs each writer in a child process of its own; all of them are held at a
// gate and let go together, so their read-modify-writes overlap. True when
// every child ended with status 0.
bool RunTogether(const std::vector<std::function<void()>>& writers)
{
    int gate[2];
    if (::pipe(gate) != 0)
        return false;
    std::vector<pid_t> children;
    for (const auto& write : writers) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(gate[1]);
            char c;
            // Returns at the end of file, when the parent closes the gate.
            while (::read(gate[0], &c, 1) > 0) { }
            int status = 0;
            try {
                write();
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
        if (pid < 0)
            break;
        children.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    bool ok = children.size() == writers.size();
    for (pid_t pid : children) {
        int status = 0;
        ok = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    }
    return ok;
}

class SharedWrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        TRegistry::SetStoreFolder(dir.filePath("registry"));
    }
    void TearDown() override { TRegistry::SetStoreFolder(QString()); }

    QString valueFolder() const
    {
        return dir.filePath("registry/HKEY_CURRENT_USER/Software/KelvoSoftware/Shared");
    }

    QTemporaryDir dir;
};

TEST_F(SharedWrites, TwoProcessesWritingTheRegistryAtOnceKeepBothValues)
{
    auto writer = [](const char* name, int round) {
        return [name, round] {
            TRegistry reg;
            if (!reg.OpenKey(kKey, true))
                throw 1;
            reg.WriteInteger(QString::fromLatin1(name), round);
        };
    };
    int lost = 0;
    for (int round = 1; round <= 100; ++round) {
        TRegistry().DeleteKey(kKey);
        {
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey(kKey, true));
            reg.WriteString("Existing", "kept");
        }
        ASSERT_TRUE(RunTogether({ writer("FTPPort", round), writer("SMTPPort", round) }));
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, false));
        const bool both = reg.ValueExists("FTPPort") && reg.ValueExists("SMTPPort")
            && reg.ReadInteger("FTPPort") == round && reg.ReadInteger("SMTPPort") == round
            && reg.ReadString("Existing") == "kept";
        lost += both ? 0 : 1;
    }
    EXPECT_EQ(lost, 0) << "rounds of 100 that lost a value";
    EXPECT_EQ(QDir(valueFolder()).entryList(QDir::Files | QDir::Hidden), QStringList { "values.reg" });
}

TEST_F(SharedWrites, TwoProcessesWritingAnIniFileAtOnceKeepBothValues)
{
    const QString path = dir.filePath("shared.ini");
    int lost = 0;
    for (int round = 1; round <= 100; ++round) {
        QFile::remove(path);
        // Both open the file before either writes: each holds the old content.
        TIniFile first(path);
        TIniFile second(path);
        ASSERT_TRUE(RunTogether({ [&] { first.WriteInteger("Window", "Left", round); },
            [&] { second.WriteInteger("Dock", "Width", round); } }));
        const TIniFile result(path);
        lost += result.ReadInteger("Window", "Left", 0) == round && result.ReadInteger("Dock", "Width", 0) == round
            ? 0
            : 1;
    }
    EXPECT_EQ(lost, 0) << "rounds of 100 that lost a value";
}

TEST_F(SharedWrites, AnObjectOpenedEarlierKeepsWhatAnotherWroteSince)
{
    const QString path = dir.filePath("shared.ini");
    TIniFile early(path);
    TIniFile(path).WriteString("Other", "Key", "theirs");
    early.WriteString("Mine", "Key", "mine");
    const TIniFile result(path);
    EXPECT_EQ(result.ReadString("Other", "Key", ""), QString("theirs"));
    EXPECT_EQ(result.ReadString("Mine", "Key", ""), QString("mine"));
    EXPECT_EQ(early.ReadString("Other", "Key", ""), QString("theirs")); // read again when it wrote
}

// What a writer that was killed half way leaves: its temporary file. The
// next write replaces it, and readers never see it.
TEST_F(SharedWrites, LeftoverOfAnInterruptedWriteIsClearedByTheNextWrite)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteString("A", "1");
    }
    const QString iniPath = dir.filePath("settings.ini");
    TIniFile(iniPath).WriteString("S", "A", "1");
    struct Case {
        QString folder;
        QStringList leftovers;
        std::function<void()> write;
        QStringList expected;
    };
    const Case cases[] = {
        { valueFolder(), { ".values.reg.tmp", "values.reg.Ab12Cd" },
            [] {
                TRegistry reg;
                reg.OpenKey(kKey, false);
                reg.WriteString("B", "2");
            },
            { "values.reg" } },
        { dir.path(), { ".settings.ini.tmp" }, [&] { TIniFile(iniPath).WriteString("S", "B", "2"); },
            { "settings.ini" } },
    };
    for (const Case& c : cases) {
        for (const QString& name : c.leftovers) {
            QFile f(QDir(c.folder).filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("half a fi");
        }
        c.write();
        QStringList files = QDir(c.folder).entryList(QDir::Files | QDir::Hidden);
        files.removeAll("registry");
        EXPECT_EQ(files, c.expected) << qPrintable(c.folder);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.ReadString("A"), QString("1"));
    EXPECT_EQ(reg.ReadString("B"), QString("2"));
    const TIniFile ini(iniPath);
    EXPECT_EQ(ini.ReadString("S", "A", ""), QString("1"));
    EXPECT_EQ(ini.ReadString("S", "B", ""), QString("2"));
}

} // namespace
