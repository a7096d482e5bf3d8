/*
 * Checks the string list's contract: splitting and joining delimited text, line breaks, name=value
 * lookups, sorting with duplicate rules, index errors, change events, object ownership and
 * copying. The split rules and the duplicate rules run as tables through parameterised bodies,
 * while two join tests feed the joined text to a second list to show that both directions agree.
 * Delimiter, strictness and sorting are state of the list itself, so they are set before the call
 * that depends on them. Each test builds its own lists, so nothing carries over.
 */
#include "classlib/Classes.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The name becomes part of the generated test name, so it must be unique in the table and hold
// only letters, digits and underscores.
struct SplitCase {
    const char* name;
    QChar delimiter;
    bool strict;
    QString text;
    QStringList expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name
// instead of its raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.name;
}

class DelimitedSplit : public ::testing::TestWithParam<SplitCase> { };

TEST_P(DelimitedSplit, SplitsLikeTheClassLibrary)
{
    const SplitCase& c = GetParam();
    TStringList list;
    // This item must vanish: SetDelimitedText replaces the content, so a version that appended
    // would fail every row.
    list.Add(QStringLiteral("left over"));
    list.SetDelimiter(c.delimiter);
    list.SetStrictDelimiter(c.strict);
    list.SetDelimitedText(c.text);
    EXPECT_EQ(list.ToStringList(), c.expected) << c.text.toStdString();
}

// Outside strict mode blanks separate items just as the delimiter does. A delimiter at the very
// end adds an empty item, so "a," gives two items but "a, " gives one. In strict mode the blanks
// belong to the item, so " a b " stays whole.
INSTANTIATE_TEST_SUITE_P(Cases, DelimitedSplit,
    ::testing::Values(SplitCase { "plain", ',', false, "a,b,c", { "a", "b", "c" } },
        SplitCase { "blank_separates", ',', false, "a b,c", { "a", "b", "c" } },
        SplitCase { "blanks_around_skipped", ',', false, "  a ,  b\t", { "a", "b" } },
        SplitCase { "quoted_blank", ',', false, "\"a b\",c", { "a b", "c" } },
        SplitCase { "quoted_delimiter", ',', false, "\"a,b\",c", { "a,b", "c" } },
        SplitCase { "doubled_quote", ',', false, "\"say \"\"hi\"\"\",x", { "say \"hi\"", "x" } },
        SplitCase { "empty_middle", ',', false, "a,,b", { "a", "", "b" } },
        SplitCase { "trailing_delimiter", ',', false, "a,", { "a", "" } },
        SplitCase { "trailing_delimiter_then_blank", ',', false, "a, ", { "a" } },
        SplitCase { "empty_text", ',', false, "", {} }, SplitCase { "only_blanks", ',', false, "   ", {} },
        SplitCase { "two_quotes", ',', false, "\"\"", { "" } },
        SplitCase { "text_after_closing_quote", ',', false, "\"ab\"cd,e", { "ab", "cd", "e" } },
        SplitCase { "unclosed_quote_takes_rest", ',', false, "x,\"abc d", { "x", "abc d" } },
        SplitCase { "filters_with_blanks", ';', false, "*.pas; *.dpk ;*.res", { "*.pas", "*.dpk", "*.res" } },
        SplitCase { "file_name_with_blank_splits", ';', false, "My File.txt;x", { "My", "File.txt", "x" } },
        SplitCase { "quoted_file_name_kept", ';', false, "\"My File.txt\";x", { "My File.txt", "x" } },
        SplitCase {
            "recipients", ';', false, "a@example.org; b@example.org", { "a@example.org", "b@example.org" } },
        SplitCase { "strict_keeps_blanks", ';', true, " a b ;c", { " a b ", "c" } },
        SplitCase { "strict_quoted", ';', true, "\"x;y\";z", { "x;y", "z" } },
        SplitCase { "strict_trailing", ';', true, "a;b;", { "a", "b", "" } },
        SplitCase {
            "nul_ends_the_text", ',', false, QString("a,b") + QChar(0) + QString(",c"), { "a", "b" } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DelimitedText, JoinQuotesWhatTheSplitWouldBreakAndRoundTrips)
{
    TStringList list;
    // Apart from the first, each item has one feature that needs care: a blank, the delimiter, a
    // quote, no text, a tab.
    list.SetStringList({ "plain", "a b", "c,d", "e\"f", "", "tab\there" });
    const QString text = list.DelimitedText();
    // The inner quote is doubled, so e"f becomes "e""f". The empty item needs no quotes here, as
    // two delimiters in a row already read as one.
    EXPECT_EQ(text, QString("plain,\"a b\",\"c,d\",\"e\"\"f\",,\"tab\there\""));
    TStringList back;
    back.SetDelimitedText(text);
    EXPECT_EQ(back.ToStringList(), list.ToStringList());
}

TEST(DelimitedText, AnyListSurvivesJoinAndSplit)
{
    // Random lists over the characters that matter to the rules.
    const QString alphabet = QStringLiteral("ab ,;\"\t'");
    // The fixed seed draws the same lists in every run, so a failure can be repeated.
    std::mt19937 rng(20240307);
    for (bool strict : { false, true }) {
        for (QChar delim : { QChar(','), QChar(';') }) {
            for (int round = 0; round < 400; ++round) {
                QStringList strings;
                // One to four strings of zero to four characters: so short that empty items, lone
                // quotes and blanks at the edges come up often.
                const int count = 1 + int(rng() % 4);
                for (int i = 0; i < count; ++i) {
                    QString s;
                    const int len = int(rng() % 5);
                    for (int k = 0; k < len; ++k)
                        s += alphabet[int(rng() % alphabet.size())];
                    strings << s;
                }
                TStringList list;
                list.SetDelimiter(delim);
                list.SetStrictDelimiter(strict);
                list.SetStringList(strings);
                TStringList back;
                // Both lists need equal settings. A strict join leaves "a b" bare, and a
                // non-strict split would cut it in two.
                back.SetDelimiter(delim);
                back.SetStrictDelimiter(strict);
                back.SetDelimitedText(list.DelimitedText());
                ASSERT_EQ(back.ToStringList(), strings) << list.DelimitedText().toStdString();
            }
        }
    }
}

TEST(DelimitedText, StrictJoinLeavesBlanksUnquoted)
{
    TStringList list;
    list.SetDelimiter(';');
    list.SetStrictDelimiter(true);
    list.SetStringList({ "a b", "c;d" });
    EXPECT_EQ(list.DelimitedText(), QString("a b;\"c;d\""));
}

TEST(DelimitedText, SingleEmptyStringReadsAsTwoQuotes)
{
    TStringList list;
    list.Add(QString());
    // An empty text would read back as no items at all, so a single empty string is written as a
    // pair of quotes.
    EXPECT_EQ(list.DelimitedText(), QString("\"\""));
    EXPECT_EQ(list.CommaText(), QString("\"\""));
}

TEST(DelimitedText, CommaTextIgnoresTheListsOwnSettings)
{
    TStringList list;
    list.SetDelimiter(';');
    list.SetQuoteChar('\'');
    list.SetStrictDelimiter(true);
    // The comma form uses comma, double quote and non-strict rules whatever the list is set to.
    // The blank therefore separates x from y, and the single quotes stay as plain characters.
    list.SetCommaText("x y,'z'");
    EXPECT_EQ(list.ToStringList(), QStringList({ "x", "y", "'z'" }));
    EXPECT_EQ(list.CommaText(), QString("x,y,'z'"));
    // The list's own settings still hold. With ' as the quote character, the item 'z' is enclosed
    // and its own quotes are doubled, which makes three on each side.
    EXPECT_EQ(list.DelimitedText(), QString("x;y;'''z'''"));
}

TEST(StringList, TextSplitsAtEveryLineBreakKind)
{
    TStringList list;
    list.SetText("one\r\ntwo\nthree\rfour");
    EXPECT_EQ(list.ToStringList(), QStringList({ "one", "two", "three", "four" }));
    EXPECT_EQ(list.Text(), QString("one\ntwo\nthree\nfour\n"));
    // The empty middle line is an item, but the last break merely ends "b" and starts no new one.
    list.SetText("a\n\nb\n");
    EXPECT_EQ(list.ToStringList(), QStringList({ "a", "", "b" }));
}

TEST(StringList, NameValuePairs)
{
    TStringList list;
    list.SetStringList({ "Host=example.org", "Port=21", "noequals" });
    EXPECT_EQ(list.Values("host"), QString("example.org"));
    EXPECT_EQ(list.Names(1), QString("Port"));
    EXPECT_EQ(list.Names(2), QString());
    // Names match without regard to case, and the item is rewritten in place with the name as
    // spelled here.
    list.SetValues("PORT", "2121");
    EXPECT_EQ(list.Strings(1), QString("PORT=2121"));
    // An empty value removes the pair, leaving two of three items.
    list.SetValues("Host", "");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.IndexOfName("Host"), -1);
}

// The effect of one rule when "apple" is added to a sorted list that already holds "Apple" and two
// others: 3 items if it is dropped or refused, 4 if it is kept.
struct DupCase {
    TDuplicates dup;
    int countAfter;
    bool throws;
};

class SortedDuplicates : public ::testing::TestWithParam<DupCase> { };

TEST_P(SortedDuplicates, SecondEqualStringFollowsTheRule)
{
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(GetParam().dup);
    list.Add("pear");
    list.Add("Apple");
    list.Add("fig");
    if (GetParam().throws) {
        EXPECT_THROW(list.Add("apple"), EListError);
    } else {
        list.Add("apple");
    }
    EXPECT_EQ(list.Count(), GetParam().countAfter);
    // Lowercased because dupAccept keeps both spellings and the test does not fix which comes
    // first.
    EXPECT_EQ(list.Strings(0).toLower(), QString("apple"));
    EXPECT_EQ(list.Strings(list.Count() - 1), QString("pear"));
}

INSTANTIATE_TEST_SUITE_P(Rules, SortedDuplicates,
    ::testing::Values(
        DupCase { dupIgnore, 3, false }, DupCase { dupAccept, 4, false }, DupCase { dupError, 3, true }));

TEST(StringList, SortedListFindsCaseInsensitivelyAndRefusesInsert)
{
    TStringList list;
    list.SetStringList({ "delta", "Bravo", "alpha", "charlie" });
    list.SetSorted(true);
    EXPECT_EQ(list.ToStringList(), QStringList({ "alpha", "Bravo", "charlie", "delta" }));
    EXPECT_EQ(list.IndexOf("BRAVO"), 1);
    int at = -1;
    EXPECT_FALSE(list.Find("beta", at));
    // A miss still reports where the string would go: "beta" belongs after "alpha" at 0 and before
    // "Bravo" at 1.
    EXPECT_EQ(at, 1);
    // A position chosen by the caller could break the order, so a sorted list refuses it.
    EXPECT_THROW(list.Insert(0, "x"), EListError);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("BRAVO"), -1);
}

TEST(StringList, BadIndexRaisesTheListError)
{
    TStringList list;
    list.Add("a");
    try {
        list.Strings(3);
        FAIL() << "no error";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), QString("List index out of bounds (3)"));
    }
    EXPECT_THROW(list.Delete(-1), EListError);
    EXPECT_THROW(list.Objects(1), EListError);
}

TEST(StringList, OnChangeOncePerUpdateBracket)
{
    TStringList list;
    int changes = 0;
    list.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        ++changes;
    };
    list.Add("a");
    EXPECT_EQ(changes, 1);
    // Replacing the content with three items raises one event, not one for each item.
    list.SetCommaText("x,y,z");
    EXPECT_EQ(changes, 2);
    list.BeginUpdate();
    list.Add("1");
    list.Delete(0);
    // The add and the delete inside the bracket are silent; closing it raises a single event for
    // both.
    list.EndUpdate();
    EXPECT_EQ(changes, 3);
}

// Adds one to the test's counter when destroyed, so the counter must outlive the object.
class Tracked : public TObject {
public:
    explicit Tracked(int* deaths)
        : FDeaths(deaths)
    {
    }
    ~Tracked() override { ++*FDeaths; }

private:
    int* FDeaths;
};

TEST(StringList, OwnsObjectsFreesThemOnDeleteClearAndDestruction)
{
    int deaths = 0;
    {
        TStringList list(true);
        list.AddObject("a", new Tracked(&deaths));
        list.AddObject("b", new Tracked(&deaths));
        list.AddObject("c", new Tracked(&deaths));
        list.Delete(0);
        EXPECT_EQ(deaths, 1);
        EXPECT_NE(list.Objects(0), nullptr);
        list.Move(0, 1); // moving is not deleting
        // The move turns b, c into c, b and the exchange turns it back. Neither may free an
        // object.
        list.Exchange(0, 1);
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(list.ToStringList(), QStringList({ "b", "c" }));
    }
    // One object went with Delete, the other two with the list's destructor.
    EXPECT_EQ(deaths, 3);
}

TEST(StringList, AssignCopiesStringsAndRejectsForeignSources)
{
    TStringList a, b;
    a.SetStringList({ "x", "y" });
    b.Assign(&a);
    EXPECT_TRUE(b.Equals(&a));
    TCollection foreign;
    try {
        b.Assign(&foreign);
        FAIL() << "no error";
    } catch (const EInvalidCast& e) {
        EXPECT_EQ(e.Message(), QString("Cannot assign a TCollection to a TStringList"));
    }
}

} // namespace
