/*
 * Pins the text form of component properties. Values go out through StreamValueToText and
 * WritePropertyText and come back through ReadPropertyText, so most checks are round trips. One
 * table of values and texts drives those, a second one of malformed lines drives the error checks,
 * and plain tests cover looser input, size caps, the writer's refusals and item order. The reader
 * reports a fault by throwing EReadError with the line number in its message, the writer by
 * throwing an EFilerError.
 */
#include "classlib/ComponentStreamText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using K = TStreamValue::Kind;

// The label serves only the test output. The text is the exact spelling of the value alone,
// without the name and " = " in front.
struct ValueCase {
    const char* label;
    TStreamValue value;
    QString text;
};

// googletest finds this overload by argument lookup when it prints a parameter; without it the
// struct would be dumped as raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << c.label;
}

class ValueText : public ::testing::TestWithParam<ValueCase> { };

// Each kind is written as the documented text, and that text (as a line of
// a property list) reads back as the same value.
TEST_P(ValueText, IsWrittenAsItsTextAndReadBack)
{
    const ValueCase& c = GetParam();
    EXPECT_EQ(StreamValueToText(c.value), c.text);
    // An index and two dots in the name send a full property path through both writer and reader,
    // not just the value.
    const QStringList lines = WritePropertyText({ { QStringLiteral("Items[3].Fill.Value"), c.value } });
    ASSERT_EQ(lines, QStringList { QStringLiteral("Items[3].Fill.Value = ") + c.text });
    const QList<TStreamProperty> back = ReadPropertyText(lines);
    // Has to stop the test on failure, since back[0] below needs an element.
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].Name, QStringLiteral("Items[3].Fill.Value"));
    // Checked apart from the value so that a change of kind, such as 100.0 coming back as an
    // Integer, shows up as just that.
    EXPECT_EQ(back[0].Value.kind, c.value.kind);
    // NaN is unequal even to itself, so this case asks isnan instead of comparing.
    if (c.value.kind == K::Double && std::isnan(c.value.doubleValue))
        EXPECT_TRUE(std::isnan(back[0].Value.doubleValue));
    else
        EXPECT_TRUE(back[0].Value == c.value) << StreamValueToText(back[0].Value).toStdString();
}

// Mixes a quote, CR, LF, code 1 and DEL between plain runs. DEL is appended as a QChar because in
// a literal "\x7Fend" the escape would take the e as a hex digit.
const QString kMixed = QStringLiteral("it's\r\nnext\x01") + QChar(0x7F) + QStringLiteral("end");

// Edge values to keep: int64 min has a magnitude one above int64 max, so it cannot be parsed as a
// positive number and then negated. 100 needs its ".0" to stay a Double, and 0.1 + 0.2 needs all
// 17 digits to read back as the same bits. 0xD83D without its partner is written as its code,
// #55357, while a complete pair stays as the character.
INSTANTIATE_TEST_SUITE_P(Kinds, ValueText,
    ::testing::Values(ValueCase { "zero", TStreamValue::Integer(0), "0" },
        ValueCase { "negative", TStreamValue::Integer(-3), "-3" },
        ValueCase {
            "int64 max", TStreamValue::Integer(std::numeric_limits<qint64>::max()), "9223372036854775807" },
        ValueCase {
            "int64 min", TStreamValue::Integer(std::numeric_limits<qint64>::min()), "-9223372036854775808" },
        ValueCase { "ident", TStreamValue::Ident("gtHyperbolic"), "gtHyperbolic" },
        ValueCase { "true", TStreamValue::Boolean(true), "True" },
        ValueCase { "false", TStreamValue::Boolean(false), "False" },
        ValueCase { "empty string", TStreamValue::String(""), "''" },
        ValueCase { "plain string", TStreamValue::String("Hello world"), "'Hello world'" },
        ValueCase { "quotes and controls", TStreamValue::String(kMixed), "'it''s'#13#10'next'#1#127'end'" },
        ValueCase { "only controls", TStreamValue::String("\t\n"), "#9#10" },
        ValueCase { "non-Latin as is", TStreamValue::String(QString::fromUtf8("Привет 世界 😀")),
            QString::fromUtf8("'Привет 世界 😀'") },
        ValueCase { "lone surrogate", TStreamValue::String(QString(QChar(0xD83D)) + "x"), "#55357'x'" },
        ValueCase { "non-character", TStreamValue::String(QString(QChar(0xFFFF))), "#65535" },
        ValueCase { "binary", TStreamValue::Binary(QByteArray::fromHex("89504e470d0a1a0a00ff")),
            "{89504E470D0A1A0A00FF}" },
        ValueCase { "empty binary", TStreamValue::Binary(QByteArray()), "{}" },
        ValueCase { "set", TStreamValue::Set({ "fsBold", "fsItalic" }), "[fsBold, fsItalic]" },
        ValueCase { "empty set", TStreamValue::Set({}), "[]" },
        ValueCase { "half", TStreamValue::Double(0.5), "0.5" },
        ValueCase { "whole double", TStreamValue::Double(100), "100.0" },
        ValueCase { "tiny double", TStreamValue::Double(1e-7), "1e-07" },
        ValueCase { "huge double", TStreamValue::Double(1.7976931348623157e308), "1.7976931348623157e+308" },
        ValueCase { "shortest digits", TStreamValue::Double(0.1 + 0.2), "0.30000000000000004" },
        ValueCase { "infinity", TStreamValue::Double(std::numeric_limits<double>::infinity()), "+INF" },
        ValueCase {
            "minus infinity", TStreamValue::Double(-std::numeric_limits<double>::infinity()), "-INF" },
        ValueCase { "not a number", TStreamValue::Double(std::numeric_limits<double>::quiet_NaN()), "+NAN" },
        ValueCase { "nil", TStreamValue::Nil(), "nil" }));

// What a person may type in a form's string list editor: other spellings
// of the same values.
TEST(PropertyText, ReadsTheLooserSpellingsAPersonTypes)
{
    const QList<TStreamProperty> props = ReadPropertyText(
        { "  Fill.Opacity=128  ", "", "   ", "Set =[ a ,b ]", "Flag = true", "Other = FALSE",
            "Code = #72'i'#33", "Hex = {0aFf}", "Exp = 2E3", "Pair = #128512", "Nothing = NIL" });
    // Eleven lines give nine properties: the empty line and the one of spaces are skipped, so the
    // indexes below count properties, not lines.
    ASSERT_EQ(props.size(), 9);
    EXPECT_EQ(props[0].Name, "Fill.Opacity");
    EXPECT_TRUE(props[0].Value == TStreamValue::Integer(128));
    EXPECT_TRUE(props[1].Value == TStreamValue::Set({ "a", "b" }));
    EXPECT_TRUE(props[2].Value == TStreamValue::Boolean(true));
    EXPECT_TRUE(props[3].Value == TStreamValue::Boolean(false));
    // Codes and quoted runs that touch are joined into one string: #72 is H, then 'i', then #33 is
    // the exclamation mark.
    EXPECT_TRUE(props[4].Value == TStreamValue::String("Hi!"));
    EXPECT_TRUE(props[5].Value == TStreamValue::Binary(QByteArray("\x0a\xff", 2)));
    // An exponent alone makes a Double, even with no decimal point and a whole result.
    EXPECT_TRUE(props[6].Value == TStreamValue::Double(2000));
    // Code 128512 is U+1F600, beyond 16 bits, so one code becomes two UTF-16 units.
    EXPECT_TRUE(props[7].Value == TStreamValue::String(QString::fromUtf8("😀")));
    EXPECT_TRUE(props[8].Value == TStreamValue::Nil());
}

struct BadCase {
    QStringList lines;
    int line; // 1-based, as the message counts
    // Looked for anywhere in the message, so a fragment such as "odd number" is enough.
    const char* reason;
};

class MalformedText : public ::testing::TestWithParam<BadCase> { };

// Every malformed line is refused with its number and what is wrong, the
// good lines before it notwithstanding.
TEST_P(MalformedText, NamesTheLineAndTheFault)
{
    const BadCase& c = GetParam();
    try {
        ReadPropertyText(c.lines);
        FAIL() << "accepted";
    } catch (const EReadError& e) {
        const QString expected = QStringLiteral("Property text line %1 (").arg(c.line);
        EXPECT_TRUE(e.Message().startsWith(expected)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QLatin1String(c.reason))) << e.Message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, MalformedText,
    ::testing::Values(BadCase { { "A = 1", "= 2" }, 2, "property name expected" },
        BadCase { { "1A = 2" }, 1, "property name expected" },
        BadCase { { "A. = 2" }, 1, "property name expected" },
        BadCase { { "A..B = 2" }, 1, "property name expected" },
        BadCase { { "Items[] = 2" }, 1, "property name expected" },
        BadCase { { "Items[01] = 2" }, 1, "property name expected" },
        BadCase { { "Items[12345678] = 2" }, 1, "property name expected" },
        BadCase { { "Items[1 = 2" }, 1, "property name expected" }, BadCase { { "A 2" }, 1, "'=' expected" },
        BadCase { { "A" }, 1, "'=' expected" }, BadCase { { "A.B c = 2" }, 1, "'=' expected" },
        BadCase { { "A =" }, 1, "value expected" },
        BadCase { { "A = 1", "B = 'open" }, 2, "unterminated string" },
        BadCase { { "A = 'a''" }, 1, "unterminated string" },
        BadCase { { "A = #" }, 1, "character code expected" },
        BadCase { { "A = #1114112" }, 1, "character code out of range" },
        BadCase { { "A = #99999999" }, 1, "character code out of range" },
        BadCase { { "A = 'a' 'b'" }, 1, "unexpected text after the value" },
        BadCase { { "A = {ABC}" }, 1, "odd number" }, BadCase { { "A = {AZ}" }, 1, "not a hex digit" },
        BadCase { { "A = {AB" }, 1, "unterminated binary" },
        BadCase { { "A = {AB}x" }, 1, "unexpected text after the value" },
        BadCase { { "A = [a,]" }, 1, "identifier expected" },
        BadCase { { "A = [a b]" }, 1, "',' or ']' expected" },
        BadCase { { "A = [a" }, 1, "',' or ']' expected" },
        BadCase { { "A = [1]" }, 1, "identifier expected" },
        BadCase { { "A = 9223372036854775808" }, 1, "integer out of range" },
        BadCase { { "A = 1e999" }, 1, "number out of range" },
        BadCase { { "A = 1." }, 1, "digits expected after the decimal point" },
        BadCase { { "A = 1e" }, 1, "digits expected in the exponent" },
        BadCase { { "A = -" }, 1, "digits expected" }, BadCase { { "A = +5" }, 1, "digits expected" },
        BadCase { { "A = 12abc" }, 1, "unexpected text after the value" },
        BadCase { { "A = @" }, 1, "unknown kind of value" },
        BadCase { { "A = 1", "", "a = 2" }, 3, "a is given twice" },
        BadCase { { "Items[0].X = 1", "items[0].x = 2" }, 2, "given twice" }));

TEST(PropertyText, RefusesTextBeyondItsCaps)
{
    QStringList many;
    // The <= makes one line more than the cap. The lines are empty, so they count towards it
    // although they yield no property.
    for (qsizetype i = 0; i <= kMaxPropertyTextLines; ++i)
        many.append(QString());
    EXPECT_THROW(ReadPropertyText(many), EReadError);
    many.removeLast();
    EXPECT_TRUE(ReadPropertyText(many).isEmpty());

    // Two lines of half the cap each pass; a third character more fails on the second line.
    const QString half = "A = {" + QString(kMaxPropertyTextChars / 2 - 6, u'0') + "}";
    // The 6 characters taken off are the "B = {" and "}" around the digits, which brings each line
    // to half the cap.
    const QString otherHalf = "B = {" + QString(kMaxPropertyTextChars / 2 - 6, u'0') + "}";
    ASSERT_EQ(half.size() + otherHalf.size(), kMaxPropertyTextChars);
    EXPECT_EQ(ReadPropertyText({ half, otherHalf }).size(), 2);
    try {
        // The added blank carries no meaning in the text but still counts, so the cap is on raw
        // characters.
        ReadPropertyText({ half, otherHalf + " " });
        FAIL() << "accepted";
    } catch (const EReadError& e) {
        EXPECT_TRUE(e.Message().startsWith("Property text line 2 ")) << e.Message().toStdString();
    }

    const QString longName(kMaxPropertyNameLength + 1, u'N');
    EXPECT_THROW(ReadPropertyText({ longName + " = 1" }), EReadError);
    EXPECT_EQ(ReadPropertyText({ longName.left(kMaxPropertyNameLength) + " = 1" }).size(), 1);
}

// The writer never makes a line the reader refuses: what has no spelling
// is an error at once.
TEST(PropertyText, RefusesToWriteWhatCannotBeReadBack)
{
    // Each list holds a single property, so props[0] names the culprit. The identifier "True" is
    // refused because it would read back as a Boolean, and "1bad" because an identifier cannot
    // start with a digit.
    const QList<TStreamProperty> bad[] = {
        { { "Bad Name", TStreamValue::Integer(1) } },
        { { "", TStreamValue::Integer(1) } },
        { { "Items[01]", TStreamValue::Integer(1) } },
        { { QString(kMaxPropertyNameLength + 1, u'N'), TStreamValue::Integer(1) } },
        { { "A", TStreamValue::Ident("two words") } },
        { { "A", TStreamValue::Ident("True") } },
        { { "A", TStreamValue::Ident("") } },
        { { "A", TStreamValue::Set({ "ok", "1bad" }) } },
    };
    for (const auto& props : bad)
        EXPECT_THROW(WritePropertyText(props), EFilerError) << props[0].Name.toStdString();
}

// A collection's items keep their order and their own properties through
// the text and through the binary stream the same names go to.
TEST(PropertyText, ItemsKeepTheirOrderThroughTextAndStream)
{
    // Already in the writer's own spelling, so the output can be compared line for line. ItemCount
    // stands last, where sorting by name would move it to the front, and the second item has no
    // Height, so a value carried over from the first would show.
    const QStringList text
        = { "Items[0].Caption = 'first'", "Items[0].Height = 20", "Items[1].Caption = 'second'",
              "Items[2].Caption = 'third'", "Items[2].Fill.Picture.Data = {0102}", "ItemCount = 3" };
    const QList<TStreamProperty> props = ReadPropertyText(text);
    EXPECT_EQ(WritePropertyText(props), text);

    TStreamComponent c;
    c.ClassName = "TListBoxSettings";
    c.Properties = props;
    const TStreamComponent back = ReadComponentStream(WriteComponentStream(c));
    EXPECT_EQ(WritePropertyText(back.Properties), text);
}

} // namespace
