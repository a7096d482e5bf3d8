// The binary component stream: exact bytes, value tags, round trips and
// damaged blocks.
#include "classlib/ComponentStream.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Takes ints because values above 127, such as 0xF2, would be a narrowing error in a braced list
// of signed chars.
QByteArray Bytes(std::initializer_list<int> b)
{
    QByteArray r;
    for (int v : b)
        r.append(char(v));
    return r;
}

// A length byte followed by the characters, without a terminator: "TSaver" becomes 6 and six
// letters. One byte of length limits it to 255.
QByteArray Short(const char* s)
{
    QByteArray r;
    r.append(char(qstrlen(s)));
    r.append(s);
    return r;
}

// Name stays empty, so a written block has a zero length byte right after the class name.
TStreamComponent Saver(QList<TStreamProperty> props)
{
    TStreamComponent c;
    c.ClassName = QStringLiteral("TSaver");
    c.Properties = std::move(props);
    return c;
}

} // namespace

TEST(ComponentStream, WritesTheExactBlockOfASaver)
{
    const TStreamComponent c = Saver({ { "SaveObject.Color", TStreamValue::Ident("clRed") },
        { "SaveObject.Rounding", TStreamValue::Integer(8) },
        { "SaveObject.Picture.Data", TStreamValue::Binary(Bytes({ 1, 2 })) } });
    // After the signature come the class name and the empty component name; each property is then
    // its name, a tag byte and the payload.
    QByteArray expected = "TPF0";
    expected += Short("TSaver") + Bytes({ 0 });
    expected += Short("SaveObject.Color") + Bytes({ 7 }) + Short("clRed");
    expected += Short("SaveObject.Rounding") + Bytes({ 2, 8 });
    // Tag 10 is followed by a four-byte length with the low byte first, here 2, and then the two
    // data bytes.
    expected += Short("SaveObject.Picture.Data") + Bytes({ 10, 2, 0, 0, 0, 1, 2 });
    expected += Bytes({ 0, 0 }); // end of properties, end of children
    // Compared as spaced hex so that a failure shows which bytes differ.
    EXPECT_EQ(WriteComponentStream(c).toHex(' '), expected.toHex(' '));
}

struct IntegerCase {
    qint64 value;
    TValueType tag;
    // Bytes that follow the tag byte, so the value takes 1 + payload in all.
    int payload;
};

class ComponentStreamIntegers : public ::testing::TestWithParam<IntegerCase> { };

TEST_P(ComponentStreamIntegers, TakeTheSmallestTagAndReadBack)
{
    const IntegerCase& c = GetParam();
    QByteArray out;
    TWriter(out).WriteInteger(c.value);
    ASSERT_EQ(out.size(), 1 + c.payload);
    EXPECT_EQ(uint8_t(out[0]), uint8_t(c.tag));
    TReader r(out);
    const TStreamValue v = r.ReadStreamValue();
    EXPECT_EQ(v.kind, TStreamValue::Kind::Integer);
    EXPECT_EQ(v.intValue, c.value);
    // Nothing may be left over: the reader must use exactly the bytes the writer produced.
    EXPECT_TRUE(r.AtEnd());
}

// The values sit on both sides of the signed limits: 127 and -128 still fit one byte, while 128
// and -129 need two. One above the 32-bit maximum needs eight.
INSTANTIATE_TEST_SUITE_P(Boundaries, ComponentStreamIntegers,
    ::testing::Values(IntegerCase { 0, TValueType::vaInt8, 1 }, IntegerCase { 127, TValueType::vaInt8, 1 },
        IntegerCase { -128, TValueType::vaInt8, 1 }, IntegerCase { 128, TValueType::vaInt16, 2 },
        IntegerCase { -129, TValueType::vaInt16, 2 }, IntegerCase { 32767, TValueType::vaInt16, 2 },
        IntegerCase { -32768, TValueType::vaInt16, 2 }, IntegerCase { 32768, TValueType::vaInt32, 4 },
        IntegerCase { 536870911, TValueType::vaInt32, 4 },
        IntegerCase { std::numeric_limits<int32_t>::min(), TValueType::vaInt32, 4 },
        IntegerCase { qint64(std::numeric_limits<int32_t>::max()) + 1, TValueType::vaInt64, 8 }));

TEST(ComponentStream, EveryValueKindSurvivesARoundTripInsideNestedComponents)
{
    // The sizes are chosen to pass the limits of short lengths: 300 characters do not fit a
    // one-byte length and 70000 bytes do not fit a two-byte one. Empty strings, binaries and sets
    // are included as well.
    const QList<TStreamValue> values { TStreamValue::Ident("gtHatch"), TStreamValue::Boolean(true),
        TStreamValue::Boolean(false), TStreamValue::String("short text"),
        TStreamValue::String(QString(300, QChar('x'))),
        TStreamValue::String(QString::fromUtf8("Grüße, € und 漢字")), TStreamValue::String(QString()),
        TStreamValue::Binary(QByteArray()), TStreamValue::Binary(QByteArray(70000, '\xAB')),
        TStreamValue::Set({ "fsBold", "fsItalic" }), TStreamValue::Set({}), TStreamValue::Double(-1.25e-3),
        TStreamValue::Nil() };
    TStreamComponent root = Saver({});
    root.Name = QStringLiteral("Root");
    for (int i = 0; i < values.size(); ++i)
        root.Properties.append({ QStringLiteral("P%1").arg(i), values[i] });
    TStreamComponent child = Saver({ { "Inner", TStreamValue::Integer(-5) } });
    child.ClassName = QStringLiteral("TChild");
    // Deep sits two levels below the root, so reading must return correctly from a child to its
    // parent's list.
    child.Children.append(Saver({ { "Deep", TStreamValue::Ident("clNone") } }));
    root.Children.append(child);

    const TStreamComponent back = ReadComponentStream(WriteComponentStream(root));
    EXPECT_EQ(back.ClassName, "TSaver");
    EXPECT_EQ(back.Name, "Root");
    ASSERT_EQ(back.Properties.size(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        EXPECT_EQ(back.Properties[i].Name, QStringLiteral("P%1").arg(i));
        EXPECT_TRUE(back.Properties[i].Value == values[i]) << "value " << i;
    }
    ASSERT_EQ(back.Children.size(), 1);
    EXPECT_EQ(back.Children[0].ClassName, "TChild");
    ASSERT_EQ(back.Children[0].Children.size(), 1);
    // The property was written as "Deep", so Find ignores case.
    EXPECT_TRUE(back.Children[0].Children[0].Find("deep")->Value == TStreamValue::Ident("clNone"));
}

TEST(ComponentStream, ReadsFormsOtherWritersUse)
{
    // A filer prefix with a child position, an 80-bit float (1.5), a UTF-8
    // string and a currency value (2.5).
    QByteArray block = "TPF0";
    // The high half of 0xF2 marks the byte as a prefix and the low half, 2, announces a child
    // position. The position follows as a tagged integer: tag 2, value 3.
    block += Bytes({ 0xF2, 2, 3 }); // flags: child position, then vaInt8 3
    block += Short("TSaver") + Short("S");
    // Ten bytes, lowest first. The exponent 0x3FFF is the bias, so the scale is 1, and the top
    // mantissa byte 0xC0 is binary 1.1, which gives 1.5.
    block += Short("E") + Bytes({ 5, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F });
    // The length 3 counts bytes, not characters: two for ü and one for a. The literal is split
    // because the a would otherwise be read as another hex digit of the escape.
    block += Short("U") + Bytes({ 20, 3, 0, 0, 0 })
        + QByteArray("\xC3\xBC"
                     "a");
    // Currency is an integer scaled by 10000: 0x61A8 is 25000, which reads as 2.5.
    block += Short("C") + Bytes({ 16, 0xA8, 0x61, 0, 0, 0, 0, 0, 0 });
    block += Bytes({ 0, 0 });
    const TStreamComponent c = ReadComponentStream(block);
    EXPECT_EQ(c.Name, "S");
    EXPECT_DOUBLE_EQ(c.Find("E")->Value.doubleValue, 1.5);
    EXPECT_EQ(c.Find("U")->Value.text, QString::fromUtf8("üa"));
    EXPECT_DOUBLE_EQ(c.Find("C")->Value.doubleValue, 2.5);
}

TEST(ComponentStream, DamagedBlocksRaiseReadErrors)
{
    const QByteArray good = WriteComponentStream(Saver({ { "SaveObject.Color", TStreamValue::Ident("clRed") },
        { "SaveObject.Picture.Data", TStreamValue::Binary("abc") } }));
    // Every cut short version of a good block.
    for (int n = 0; n < good.size(); ++n)
        EXPECT_THROW(ReadComponentStream(good.left(n)), EReadError) << "cut at " << n;

    QByteArray badSignature = good;
    // Turns the signature TPF0 into TPF1 and leaves the rest of the block intact.
    badSignature[3] = '1';
    QByteArray unknownTag = "TPF0" + Short("TSaver") + Bytes({ 0 }) + Short("P") + Bytes({ 0x40, 0, 0 });
    // The length claims 0x7FFFFFFF bytes while only three follow, so it has to be checked against
    // what is left in the block.
    QByteArray hugeBinary = "TPF0" + Short("TSaver") + Bytes({ 0 }) + Short("P")
        + Bytes({ 10, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0 });
    // Tag 1 opens a list, which is not accepted as a property value even when it is empty.
    QByteArray listValue = "TPF0" + Short("TSaver") + Bytes({ 0 }) + Short("P") + Bytes({ 1, 0, 0, 0 });
    // The first zero is the length of the class name, and a component without a class is refused.
    QByteArray noClass = "TPF0" + Bytes({ 0, 0, 0, 0 });
    QByteArray deep = "TPF0";
    // Each round opens another component inside the one before, 200 levels deep, and none of them
    // is closed.
    for (int i = 0; i < 200; ++i)
        deep += Short("T") + Bytes({ 0, 0 }); // class, name, no properties; children follow
    for (const QByteArray& block : { badSignature, unknownTag, hugeBinary, listValue, noClass, deep })
        EXPECT_THROW(ReadComponentStream(block), EReadError) << block.left(40).toHex().constData();

    // EXPECT_THROW checks only the type, so the message needs its own catch. That this block
    // raises at all is already checked in the loop above.
    try {
        ReadComponentStream(badSignature);
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Invalid stream format");
    }
}
