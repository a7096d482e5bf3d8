// The stored form of the logins and the settings reader.

#include "AddinTestSupport.h"
#include "RezovodIzizuduSettings.h"

#include "classlib/Registry.h"
#include "classlib/SysUtils.h"

#include <gtest/gtest.h>

namespace {

// Checks how logins are scrambled for storage and how the settings are read back. The
// ScramblerTest cases work on strings alone: they pass text through Encrypt and Decrypt and
// compare. The cases on this fixture write values under RegistryKeyPath and read them through
// ReadScrambled or ReadRegistryValues. That key is shared state, so the fixture deletes it before
// and after each of its tests and no case builds on values left by another.
class UploadSettingsTest : public ::testing::Test {
protected:
    // Deleting up front as well covers a run that ended before TearDown; its values would
    // otherwise show up in the fresh-user case.
    void SetUp() override { TRegistry().DeleteKey(RegistryKeyPath); }
    void TearDown() override { TRegistry().DeleteKey(RegistryKeyPath); }
};

// Both ends are included, so (1, 255) gives 255 characters; from greater than to gives an empty
// string.
QString Latin1Range(int from, int to)
{
    QString s;
    for (int c = from; c <= to; ++c)
        s += QChar(char16_t(c));
    return s;
}

TEST(ScramblerTest, RoundTripsLoginsWithCharactersBelow256)
{
    const QString cases[] = {
        QString(),
        QStringLiteral("a"),
        QStringLiteral("anonymous"),
        QStringLiteral("p@ss w0rd;\"quoted\""),
        QString::fromUtf8("s\u00e9cr\u00eat\u00ff"),
        Latin1Range(1, 255),
        QString(255, QLatin1Char('x')),
    };
    for (const QString& plain : cases) {
        // Neither call names a start key, so the round trip holds only while both fall back to the
        // same one.
        const QString scrambled = Encrypt(plain);
        ASSERT_EQ(scrambled.size(), plain.size());
        for (QChar c : scrambled) {
            // Each scrambled character has to fit in one byte, even where the plain text uses the
            // codes up to 255.
            EXPECT_LE(c.unicode(), 255) << qPrintable(plain);
        }
        // An empty text equals its scrambled form, and a very short one could map to itself by
        // chance, so only longer texts are compared.
        if (plain.size() > 3) {
            EXPECT_NE(scrambled, plain) << "not stored in the clear";
        }
        EXPECT_EQ(Decrypt(scrambled), plain) << qPrintable(plain);
    }
}

TEST(ScramblerTest, OutputDependsOnStartKeyAndEarlierCharacters)
{
    const QString plain = QStringLiteral("password");
    EXPECT_NE(Encrypt(plain, 1), Encrypt(plain, 2));
    // The running key feeds back the scrambled characters: a change in the
    // first character changes what follows, not just the first position.
    EXPECT_NE(Encrypt(QStringLiteral("Xassword")).mid(1), Encrypt(plain).mid(1));
    // Decrypting needs the start key that was used for encrypting; another one gives different
    // text, not an error.
    EXPECT_NE(Decrypt(Encrypt(plain, 1), 2), plain);
}

TEST(ScramblerTest, CharacterAbove255ComesBackAsItsLowByte)
{
    const QString plain = QString::fromUtf8("a\u0141b"); // U+0141 -> 0x41 'A'
    // The length stays at three, but the high byte 0x01 is lost, so only characters up to 255
    // survive the round trip unchanged.
    EXPECT_EQ(Decrypt(Encrypt(plain)), QStringLiteral("aAb"));
}

TEST(ScramblerTest, LongTextsAreProcessedCompletely)
{
    // 303 characters in all, so a counter or limit of one byte would show.
    const QString plain = QString(300, QLatin1Char('k')) + QStringLiteral("end");
    const QString scrambled = Encrypt(plain);
    // The tail from index 256 is 44 times k plus "end". It is checked on its own because a tail
    // left unscrambled by both functions would still pass the round trip below.
    EXPECT_NE(scrambled.mid(256), plain.mid(256));
    EXPECT_EQ(Decrypt(scrambled), plain);
}

TEST_F(UploadSettingsTest, ScrambledValueWithZeroCharacterSurvivesTheStore)
{
    // Find a login whose scrambled form holds a 0 character.
    QString plain;
    // The break leaves only the inner loop; the isEmpty test ends the outer one.
    for (int c = 1; c < 256 && plain.isEmpty(); ++c)
        for (int d = 1; d < 256; ++d) {
            const QString candidate = QString(QChar(char16_t(c))) + QChar(char16_t(d));
            if (Encrypt(candidate).contains(QChar(0))) {
                plain = candidate;
                break;
            }
        }
    // Without a candidate the checks below would say nothing about 0 characters.
    ASSERT_FALSE(plain.isEmpty());
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(RegistryKeyPath, true));
    WriteScrambled(reg, QStringLiteral("FTPpwd"), plain);
    // The scrambled form holds a 0 but the stored string must not, so WriteScrambled stores such a
    // value in another form, which ReadScrambled has to undo.
    EXPECT_FALSE(reg.ReadString(QStringLiteral("FTPpwd")).contains(QChar(0)));
    EXPECT_EQ(ReadScrambled(reg, QStringLiteral("FTPpwd")), plain);

    // A value without a 0 keeps exactly the scrambled form.
    WriteScrambled(reg, QStringLiteral("FTPUserName"), QStringLiteral("alice"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("FTPUserName")), Encrypt(QStringLiteral("alice")));
}

TEST_F(UploadSettingsTest, FreshUserGetsDefaultPortsAndKeepsOtherFields)
{
    TRezovodIzizuduSettings s;
    // These fields get values that are not in the registry, to show which ones the reader
    // replaces: the port 4711 becomes 21, while the host and the flag stay.
    s.FTPHt = QStringLiteral("kept");
    s.FTPprt = 4711;
    s.EmailAuto = true;
    ReadRegistryValues(s);
    EXPECT_EQ(s.FTPprt, 21);
    EXPECT_EQ(s.SMTPPort, DefaultSMTPPort);
    EXPECT_EQ(s.FTPHt, QStringLiteral("kept"));
    EXPECT_TRUE(s.EmailAuto);
    EXPECT_TRUE(TRegistry().KeyExists(RegistryKeyPath)) << "the reader creates the key";
}

TEST_F(UploadSettingsTest, ReadsEveryStoredValue)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(RegistryKeyPath, true));
        // The user names and passwords go through WriteScrambled; the other values are stored as
        // they are.
        WriteScrambled(reg, QStringLiteral("FTPUserName"), QStringLiteral("bob"));
        WriteScrambled(reg, QStringLiteral("FTPpwd"), QStringLiteral("s3cret"));
        reg.WriteInteger(QStringLiteral("FTPPort"), 2121);
        reg.WriteString(QStringLiteral("FTPHost"), QStringLiteral("ftp.example.test"));
        reg.WriteString(QStringLiteral("FTPDirectory"), QStringLiteral("/up"));
        reg.WriteInteger(QStringLiteral("FTPPassive"), 7); // any non-zero number is true
        reg.WriteString(QStringLiteral("FTPBaseURL"), QStringLiteral("http://dl.test/"));
        reg.WriteString(QStringLiteral("ZIPFilter"), QStringLiteral("*.PAS;*.DPR"));
        reg.WriteString(QStringLiteral("EMAILTo"), QStringLiteral("a@x; b@y"));
        reg.WriteString(QStringLiteral("EMAILCC"), QStringLiteral("c@z"));
        reg.WriteString(QStringLiteral("EMAILBCC"), QStringLiteral("d@w"));
        reg.WriteString(QStringLiteral("EMAILSubject"), QStringLiteral("Build"));
        reg.WriteString(QStringLiteral("EMAILBody"), QStringLiteral("line 1\r\nline 2\r\n"));
        reg.WriteInteger(QStringLiteral("EMAILAuto"), 1);
        reg.WriteString(QStringLiteral("SMTPHost"), QStringLiteral("mail.test"));
        reg.WriteInteger(QStringLiteral("SMTPPort"), 2525);
        reg.WriteInteger(QStringLiteral("SMTPSecurity"), 0);
        WriteScrambled(reg, QStringLiteral("SMTPUserName"), QStringLiteral("mailer"));
        WriteScrambled(reg, QStringLiteral("SMTPpwd"), QStringLiteral("mailpw"));
        reg.WriteString(QStringLiteral("SMTPSender"), QStringLiteral("me@test"));
    }
    TRezovodIzizuduSettings s;
    ReadRegistryValues(s);
    // Value names and fields are not always alike: FTPHost fills FTPHt, FTPDirectory fills FTPDir,
    // FTPPassive fills FTPPas and ZIPFilter fills ZipStr.
    EXPECT_EQ(s.FTPUserName, QStringLiteral("bob"));
    EXPECT_EQ(s.FTPPwd, QStringLiteral("s3cret"));
    EXPECT_EQ(s.FTPprt, 2121);
    EXPECT_EQ(s.FTPHt, QStringLiteral("ftp.example.test"));
    EXPECT_EQ(s.FTPDir, QStringLiteral("/up"));
    EXPECT_TRUE(s.FTPPas);
    EXPECT_EQ(s.FTPBaseUrl, QStringLiteral("http://dl.test/"));
    EXPECT_EQ(s.ZipStr, QStringLiteral("*.PAS;*.DPR"));
    EXPECT_EQ(s.EmailTo, QStringLiteral("a@x; b@y"));
    EXPECT_EQ(s.EmailCC, QStringLiteral("c@z"));
    EXPECT_EQ(s.EmailBCC, QStringLiteral("d@w"));
    EXPECT_EQ(s.EmailSubject, QStringLiteral("Build"));
    EXPECT_EQ(s.EmailBody, QStringLiteral("line 1\r\nline 2\r\n"));
    EXPECT_TRUE(s.EmailAuto);
    EXPECT_EQ(s.SMTPHost, QStringLiteral("mail.test"));
    EXPECT_EQ(s.SMTPPort, 2525);
    // The stored number 0 reads as ssNone.
    EXPECT_EQ(s.SMTPSecurity, TSmtpSecurity::ssNone);
    EXPECT_EQ(s.SMTPUserName, QStringLiteral("mailer"));
    EXPECT_EQ(s.SMTPPwd, QStringLiteral("mailpw"));
    EXPECT_EQ(s.SMTPSender, QStringLiteral("me@test"));
}

TEST_F(UploadSettingsTest, ValueOfWrongTypeRaisesTheRegistryError)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(RegistryKeyPath, true));
        // The port is read as an integer. Text in its place must raise the error and not fall back
        // to the default 21, which is meant for a missing value.
        reg.WriteString(QStringLiteral("FTPPort"), QStringLiteral("twenty-one"));
    }
    TRezovodIzizuduSettings s;
    EXPECT_THROW(ReadRegistryValues(s), ERegistryException);
}

} // namespace
