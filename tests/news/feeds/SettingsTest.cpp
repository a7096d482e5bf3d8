// VorevAvu.ini: where it lives, LastUpdate and the base addresses.

#include "FeedsTestSupport.h"

#include "classlib/IniFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace feedstest;

namespace {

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
    ASSERT_FALSE(ConfigHome.isEmpty());
    EXPECT_EQ(GetAppDataFolder(), ConfigHome);
    EXPECT_EQ(TVorevAvuSettings::FileName(), ConfigHome + "/KelvoSoftware/VorevAvu.ini");
}

TEST_F(NewsFeedsSettings, FirstLoadCreatesTheFolderAndGivesToday)
{
    TVorevAvuSettings Settings;
    Settings.lastupdate = 1;
    Settings.LoadSettings();
    EXPECT_EQ(Settings.lastupdate, Date());
    EXPECT_TRUE(QDir(TVorevAvuSettings::FolderName()).exists());
}

TEST_F(NewsFeedsSettings, SaveStoresTodayInTheShortDateFormat)
{
    TVorevAvuSettings Settings;
    Settings.lastupdate = Day(2024, 3, 5);
    Settings.SaveSettings();
    EXPECT_EQ(Settings.lastupdate, Date());
    EXPECT_EQ(StoredLastUpdate(), DateToStr(Date()));
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d\\d\\d\\d$").match(StoredLastUpdate()).hasMatch());

    // Another reader sees the stored date.
    TVorevAvuSettings Other;
    Other.LoadSettings();
    EXPECT_EQ(Other.lastupdate, Date());
}

TEST_F(NewsFeedsSettings, ReadsTheStoredDateAndTodayWhenUnreadable)
{
    struct Case {
        const char* Stored;
        TDateTime Expected;
    };
    const Case Cases[] = {
        { "05/03/2024", Day(2024, 3, 5) },
        { "31/12/1999", Day(1999, 12, 31) },
        { "yesterday", Date() },
        { "31/02/2024", Date() },
        { "", Date() },
    };
    for (const Case& C : Cases) {
        WriteSettings("http://a.test", "http://b.test", C.Stored);
        if (!*C.Stored)
            TIniFile(TVorevAvuSettings::FileName()).DeleteKey("Application Settings", "LastUpdate");
        TVorevAvuSettings Settings;
        Settings.LoadSettings();
        EXPECT_EQ(Settings.lastupdate, C.Expected) << C.Stored;
    }
}

TEST_F(NewsFeedsSettings, BaseAddressesHaveDefaultsAndCanBeChanged)
{
    TVorevAvuSettings Settings;
    EXPECT_EQ(Settings.SiteUrl(), DefaultSiteUrl);
    EXPECT_EQ(Settings.MessagesUrl(), DefaultMessagesUrl);
    EXPECT_TRUE(QString(DefaultSiteUrl).startsWith("http://"));
    EXPECT_TRUE(QString(DefaultMessagesUrl).startsWith("https://"));

    WriteSettings("http://127.0.0.1:8080/demo", " https://messages.test ");
    EXPECT_EQ(Settings.SiteUrl(), "http://127.0.0.1:8080/demo");
    EXPECT_EQ(Settings.MessagesUrl(), "https://messages.test");

    // Saving the date keeps the user's addresses.
    Settings.SaveSettings();
    EXPECT_EQ(Settings.SiteUrl(), "http://127.0.0.1:8080/demo");
}

} // namespace
