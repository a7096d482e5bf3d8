/*
 * Checks the number conversions and the file path helpers against literal expected results. A
 * table of texts drives one parameterized test, which sends each text through both the throwing
 * and the defaulting integer parser, so the two must agree on what counts as a number. The other
 * tests are direct calls with fixed inputs and share no state.
 */
#include "classlib/SysUtils.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct IntCase {
    const char* text;
    // Empty when the text must be refused.
    std::optional<int> value;
};

class StrToIntCases : public ::testing::TestWithParam<IntCase> { };

TEST_P(StrToIntCases, ParsesTheClassLibrarySyntax)
{
    const IntCase& c = GetParam();
    if (c.value) {
        EXPECT_EQ(StrToInt(c.text), *c.value);
        // No row has -77 as its value, so the default cannot pass for a parsed number.
        EXPECT_EQ(StrToIntDef(c.text, -77), *c.value);
    } else {
        EXPECT_EQ(StrToIntDef(c.text, -77), -77);
        try {
            StrToInt(c.text);
            FAIL() << "accepted";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QString("'%1' is not a valid integer value").arg(c.text));
        }
    }
}

// Hex may fill all 32 bits and is read as two's complement, so $FFFFFFFF gives -1, while
// $100000000 needs a 33rd bit and is refused. Decimals must fit the signed range. Leading blanks
// are skipped, a trailing one is an error.
INSTANTIATE_TEST_SUITE_P(Cases, StrToIntCases,
    ::testing::Values(IntCase { "12", 12 }, IntCase { "  12", 12 }, IntCase { "-5", -5 }, IntCase { "+5", 5 },
        IntCase { "$FF", 255 }, IntCase { "0x1f", 31 }, IntCase { "$FFFFFFFF", -1 },
        IntCase { "2147483647", 2147483647 }, IntCase { "-2147483648", std::numeric_limits<int>::min() },
        IntCase { "2147483648", std::nullopt }, IntCase { "$100000000", std::nullopt },
        IntCase { "12 ", std::nullopt }, IntCase { "", std::nullopt }, IntCase { "abc", std::nullopt },
        IntCase { "1.5", std::nullopt }, IntCase { "-", std::nullopt }, IntCase { "$", std::nullopt }));

TEST(Numbers, IntToHexPadsAndShowsNegativeIntegersAsThirtyTwoBits)
{
    EXPECT_EQ(IntToHex(255, 4), QString("00FF"));
    EXPECT_EQ(IntToHex(0xABCDE, 2), QString("ABCDE"));
    // The width is a minimum: -1 takes eight digits although two were asked for.
    EXPECT_EQ(IntToHex(-1, 2), QString("FFFFFFFF"));
    EXPECT_EQ(IntToStr(-42), QString("-42"));
}

TEST(Paths, FileNameParts)
{
    EXPECT_EQ(ExtractFilePath("/a/b/c.txt"), QString("/a/b/"));
    EXPECT_EQ(ExtractFileDir("/a/b/c.txt"), QString("/a/b"));
    EXPECT_EQ(ExtractFileName("/a/b/c.tar.gz"), QString("c.tar.gz"));
    // The dot belongs to the folder b.d, so the file has no extension.
    EXPECT_EQ(ExtractFileExt("/a/b.d/c"), QString());
    EXPECT_EQ(ExtractFileExt("/a/b/c.tar.gz"), QString(".gz"));
    EXPECT_EQ(ChangeFileExt("/a/b.d/App.dproj", ".zip"), QString("/a/b.d/App.zip"));
    EXPECT_EQ(ChangeFileExt("/a/b.d/App", ".zip"), QString("/a/b.d/App.zip"));
    EXPECT_EQ(IncludeTrailingPathDelimiter("/x"), QString("/x/"));
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/x//"), QString("/x"));
}

} // namespace
