// VorevAvu.ini: where it lives, LastUpdate and the base addresses.

#include "FeedsTestSupport.h"

#include "classlib/IniFiles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace feedstest;

namespace {

// Checks how TVorevAvuSettings keeps its last update date and two base addresses in an ini file.
// SetUp removes the settings folder and sets one known short date format, so a test begins with no
// file. Values then go in through SaveSettings or WriteSettings and come back through
// LoadSettings, SiteUrl and MessagesUrl. The date is also read by a second object, so that the
// file and not memory is tested.
class NewsFeedsSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(TVorevAvuSettings::FolderName()).removeRecursively();
        SetShortDateFormat("dd/mm/yyyy");
    }
    void TearDown() override { SetShortDateFormat(QString()); }
};

TEST_F(NewsFeedsSettings, LivesInKelvoSoftwareUnderTheConfigHome)
{
    const QString ConfigHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset variable reads as empty, and the expected path below would then start at the root.
    ASSERT_FALSE(ConfigHome.isEmpty());
    EXPECT_EQ(GetAppDataFolder(), ConfigHome);
    EXPECT_EQ(TVorevAvuSettings::FileName(), ConfigHome + "/KelvoSoftware/VorevAvu.ini");
}

TEST_F(NewsFeedsSettings, FirstLoadCreatesTheFolderAndGivesToday)
{
    TVorevAvuSettings Settings;
    // A stale value: only an assignment in LoadSettings can turn it into today.
    Settings.lastupdate = 1;
    Settings.LoadSettings();
    EXPECT_EQ(Settings.lastupdate, Date());
    EXPECT_TRUE(QDir(TVorevAvuSettings::FolderName()).exists());
}

TEST_F(NewsFeedsSettings, SaveStoresTodayAsAnIsoDateThatNoLocaleMisreads)
{
    TVorevAvuSettings Settings;
    // This date is not what gets stored: SaveSettings writes today and sets the field to match.
    Settings.lastupdate = Day(2024, 3, 5);
    Settings.SaveSettings();
    EXPECT_EQ(Settings.lastupdate, Date());
    EXPECT_EQ(StoredLastUpdate(), QDate::currentDate().toString("yyyy-MM-dd"));

    // Another reader sees the stored date, in whatever date format.
    for (const char* Format : { "dd/mm/yyyy", "mm/dd/yyyy", "d.m.yy", "yyyy-mm-dd" }) {
        SetShortDateFormat(Format);
        TVorevAvuSettings Other;
        Other.LoadSettings();
        EXPECT_EQ(Other.lastupdate, Date()) << Format;
    }
}

TEST_F(NewsFeedsSettings, ReadsTheStoredDateAndTodayWhenUnreadable)
{
    struct Case {
        const char* Format;
        const char* Stored;
        TDateTime Expected;
    };
    // 05/03/2024 in dd/mm/yyyy and 03/05/2024 in mm/dd/yyyy are both 5 March. Text that names no
    // real day, such as 2024-13-01, falls back to today.
    const Case Cases[] = {
        { "dd/mm/yyyy", "2024-03-05", Day(2024, 3, 5) },
        { "mm/dd/yyyy", "2024-03-05", Day(2024, 3, 5) },
        { "mm/dd/yyyy", " 1999-12-31 ", Day(1999, 12, 31) },
        // Files written the old way, in the short date format.
        { "dd/mm/yyyy", "05/03/2024", Day(2024, 3, 5) },
        { "mm/dd/yyyy", "03/05/2024", Day(2024, 3, 5) },
        { "dd/mm/yyyy", "31/12/1999", Day(1999, 12, 31) },
        { "dd/mm/yyyy", "yesterday", Date() },
        { "dd/mm/yyyy", "31/02/2024", Date() },
        { "dd/mm/yyyy", "2024-02-30", Date() },
        { "dd/mm/yyyy", "2024-13-01", Date() },
        { "dd/mm/yyyy", "", Date() },
    };
    for (const Case& C : Cases) {
        SetShortDateFormat(C.Format);
        WriteSettings("http://a.test", "http://b.test", C.Stored);
        // The empty case tests a missing key, not an empty value.
        if (!*C.Stored)
            TIniFile(TVorevAvuSettings::FileName()).DeleteKey("Application Settings", "LastUpdate");
        TVorevAvuSettings Settings;
        Settings.LoadSettings();
        EXPECT_EQ(Settings.lastupdate, C.Expected) << C.Format << " " << C.Stored;
    }
}

TEST_F(NewsFeedsSettings, BaseAddressesHaveDefaultsAndCanBeChanged)
{
    TVorevAvuSettings Settings;
    EXPECT_EQ(Settings.SiteUrl(), DefaultSiteUrl);
    EXPECT_EQ(Settings.MessagesUrl(), DefaultMessagesUrl);
    EXPECT_TRUE(QString(DefaultSiteUrl).startsWith("http://"));
    EXPECT_TRUE(QString(DefaultMessagesUrl).startsWith("https://"));

    // Settings is not reloaded, so its getters must look in the file when called; blanks around an
    // address are trimmed.
    WriteSettings("http://127.0.0.1:8080/demo", " https://messages.test ");
    EXPECT_EQ(Settings.SiteUrl(), "http://127.0.0.1:8080/demo");
    EXPECT_EQ(Settings.MessagesUrl(), "https://messages.test");

    // Saving the date keeps the user's addresses.
    Settings.SaveSettings();
    EXPECT_EQ(Settings.SiteUrl(), "http://127.0.0.1:8080/demo");
}

} // namespace
