// The zip progress's sizes in the user's locale: its decimal separator,
// never a thousands separator, whole bytes below 1 KB.

#include "RezovodIzizuduZipProgress.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct SizeCase {
    const char* locale;
    qint64 bytes;
    const char* text;
};

void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.locale << ' ' << c.bytes;
}

class ZipSizeTextTest : public ::testing::TestWithParam<SizeCase> {
protected:
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_P(ZipSizeTextTest, FollowsTheLocale)
{
    QLocale::setDefault(QLocale(QString::fromLatin1(GetParam().locale)));
    EXPECT_EQ(ZipSizeText(GetParam().bytes), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Locales, ZipSizeTextTest,
    ::testing::Values(SizeCase { "C", 1000, "1000 bytes" }, SizeCase { "en_US", 1000, "1000 bytes" },
        SizeCase { "en_US", 1023 * 1024 + 512, "1023.5 KB" },
        SizeCase { "de_DE", 1023 * 1024 + 512, "1023,5 KB" },
        SizeCase { "de_DE", 5 * 1024 * 1024 + 104858, "5,1 MB" },
        SizeCase { "C", 5 * 1024 * 1024 + 104858, "5.1 MB" }));

} // namespace
