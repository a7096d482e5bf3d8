/*
 * Converts a tree of TStreamComponent values to a compact tagged byte block and back. TWriter
 * appends to the caller's byte array, while TReader walks its input with FPos, and its consuming
 * reads go through Take, which checks the bounds, or through ReadSignature. Both sides treat a
 * component recursively in the same order: class name, name, properties, end mark, children, end
 * mark. A change to the layout on one side therefore needs the same change on the other. Bad input
 * ends in an EReadError, so a caller gets a complete tree or none.
 */
#include "classlib/ComponentStream.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Four bytes with no terminating zero, so every use passes the length 4 explicitly.
const char kSignature[4] = { 'T', 'P', 'F', '0' };

// Filer flags that can precede a component's class name.
constexpr uint8_t kPrefixMask = 0xF0;
// When this bit is set in the low half of the prefix byte, a tagged integer follows, which
// ReadComponent reads and drops.
constexpr uint8_t ffChildPos = 0x02;

// Nesting deeper than any real form; stops a crafted block from exhausting the stack.
constexpr int kMaxDepth = 64;

[[noreturn]] void ReadFailed()
{
    throw EReadError(QStringLiteral("Stream read error"));
}
// Being noreturn lets ReadStreamValue end in this call without a return value.
[[noreturn]] void InvalidValue()
{
    throw EReadError(QStringLiteral("Invalid property value"));
}

// 80-bit extended precision (sign, 15-bit exponent, 64-bit mantissa with an
// explicit integer bit), little-endian, as older writers store floats.
double ExtendedToDouble(const QByteArray& b)
{
    // Byte 7 is the most significant, so the loop runs downwards and shifts each earlier byte in
    // below it.
    uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | uint8_t(b[i]);
    const int exp = ((uint8_t(b[9]) & 0x7F) << 8) | uint8_t(b[8]);
    const bool negative = (uint8_t(b[9]) & 0x80) != 0;
    double v;
    // The exponent is biased by 16383 and the mantissa counts units of 2^-63. For 1.0 the exponent
    // is 16383 and the mantissa 2^63, so ldexp(2^63, -63) gives 1. With exponent 0x7FFF, the left
    // shift drops the explicit integer bit: a zero rest means infinity, anything else NaN.
    if (exp == 0 && mantissa == 0)
        v = 0;
    else if (exp == 0x7FFF)
        v = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity()
                                 : std::numeric_limits<double>::quiet_NaN();
    else
        v = std::ldexp(double(mantissa), exp - 16383 - 63);
    return negative ? -v : v;
}

} // namespace

// ---- TStreamValue ---------------------------------------------------------

TStreamValue TStreamValue::Integer(qint64 v)
{
    // Each of these factories sets kind and the one field that belongs to it; the other fields
    // keep their defaults, and operator== does not look at them.
    TStreamValue r;
    r.kind = Kind::Integer;
    r.intValue = v;
    return r;
}

TStreamValue TStreamValue::Ident(const QString& name)
{
    TStreamValue r;
    r.kind = Kind::Ident;
    r.text = name;
    return r;
}

TStreamValue TStreamValue::Boolean(bool v)
{
    TStreamValue r;
    r.kind = Kind::Boolean;
    r.boolValue = v;
    return r;
}

TStreamValue TStreamValue::String(const QString& s)
{
    TStreamValue r;
    r.kind = Kind::String;
    r.text = s;
    return r;
}

TStreamValue TStreamValue::Binary(const QByteArray& data)
{
    TStreamValue r;
    r.kind = Kind::Binary;
    r.bytes = data;
    return r;
}

TStreamValue TStreamValue::Set(const QStringList& members)
{
    TStreamValue r;
    r.kind = Kind::Set;
    r.setItems = members;
    return r;
}

TStreamValue TStreamValue::Double(double v)
{
    TStreamValue r;
    r.kind = Kind::Double;
    r.doubleValue = v;
    return r;
}

TStreamValue TStreamValue::Nil()
{
    return TStreamValue();
}

bool TStreamValue::operator==(const TStreamValue& o) const
{
    if (kind != o.kind)
        return false;
    // Only the field chosen by kind is compared. Set members have to match in order and case, and
    // a Double holding NaN is unequal even to itself.
    switch (kind) {
    case Kind::Integer:
        return intValue == o.intValue;
    case Kind::Ident:
    case Kind::String:
        return text == o.text;
    case Kind::Boolean:
        return boolValue == o.boolValue;
    case Kind::Binary:
        return bytes == o.bytes;
    case Kind::Set:
        return setItems == o.setItems;
    case Kind::Double:
        return doubleValue == o.doubleValue;
    case Kind::Nil:
        return true;
    }
    return false;
}

// The pointer refers into Properties, so it must not be kept across a change to that list.
const TStreamProperty* TStreamComponent::Find(const QString& name) const
{
    for (const auto& p : Properties)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// ---- TWriter --------------------------------------------------------------

void TWriter::Put32(uint32_t v)
{
    // Lowest byte first, whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        FOut.append(char((v >> (8 * i)) & 0xFF));
}

void TWriter::WriteSignature()
{
    FOut.append(kSignature, 4);
}

// The text is stored as UTF-8, and the limit of 255 counts bytes, not characters, so that the
// length fits its single byte. An empty string becomes one zero byte, the same byte as vaNull,
// which is why either can end a list.
void TWriter::WriteStr(const QString& s)
{
    QByteArray u = s.toUtf8();
    if (u.size() > 255)
        u.truncate(255);
    FOut.append(char(u.size()));
    FOut.append(u);
}

void TWriter::WriteValue(TValueType t)
{
    FOut.append(char(t));
}

// Takes the narrowest tag that holds the value: 127 fits vaInt8, while -129 needs vaInt16 and is
// written as 7F FF.
void TWriter::WriteInteger(qint64 v)
{
    if (v >= -128 && v <= 127) {
        WriteValue(TValueType::vaInt8);
        FOut.append(char(int8_t(v)));
    } else if (v >= -32768 && v <= 32767) {
        WriteValue(TValueType::vaInt16);
        const uint16_t u = uint16_t(int16_t(v));
        FOut.append(char(u & 0xFF));
        FOut.append(char(u >> 8));
    } else if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
        WriteValue(TValueType::vaInt32);
        Put32(uint32_t(int32_t(v)));
    } else {
        WriteValue(TValueType::vaInt64);
        const uint64_t u = uint64_t(v);
        Put32(uint32_t(u));
        Put32(uint32_t(u >> 32));
    }
}

void TWriter::WriteIdent(const QString& ident)
{
    WriteValue(TValueType::vaIdent);
    WriteStr(ident);
}

// The tag itself is the value; no data byte follows.
void TWriter::WriteBoolean(bool v)
{
    WriteValue(v ? TValueType::vaTrue : TValueType::vaFalse);
}

void TWriter::WriteString(const QString& s)
{
    bool ascii = true;
    for (QChar c : s)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    // ASCII text has the same bytes in Latin-1, so the reader's fromLatin1 restores it exactly. A
    // length of 255 still fits the one-byte form; 256 moves to vaLString with a four-byte length.
    if (ascii) {
        const QByteArray a = s.toLatin1();
        if (a.size() <= 255) {
            WriteValue(TValueType::vaString);
            FOut.append(char(a.size()));
        } else {
            WriteValue(TValueType::vaLString);
            Put32(uint32_t(a.size()));
        }
        FOut.append(a);
        return;
    }
    // A single character from 0x80 up sends the whole string here. The count is in UTF-16 units,
    // not bytes: a lone U+00E9 is written as 01 00 00 00 E9 00.
    WriteValue(TValueType::vaWString);
    Put32(uint32_t(s.size()));
    for (QChar c : s) {
        FOut.append(char(c.unicode() & 0xFF));
        FOut.append(char(c.unicode() >> 8));
    }
}

void TWriter::WriteBinary(const QByteArray& data)
{
    WriteValue(TValueType::vaBinary);
    Put32(uint32_t(data.size()));
    FOut.append(data);
}

void TWriter::WriteSet(const QStringList& members)
{
    WriteValue(TValueType::vaSet);
    // Members must not be empty, because an empty string is the end mark and the reader would stop
    // there.
    for (const auto& m : members)
        WriteStr(m);
    WriteStr(QString());
}

void TWriter::WriteDouble(double v)
{
    WriteValue(TValueType::vaDouble);
    uint64_t u;
    // Copies the bit pattern so that it can be written lowest byte first; 1.0 ends in the bytes F0
    // 3F.
    std::memcpy(&u, &v, sizeof u);
    Put32(uint32_t(u));
    Put32(uint32_t(u >> 32));
}

void TWriter::WriteStreamValue(const TStreamValue& v)
{
    using K = TStreamValue::Kind;
    switch (v.kind) {
    case K::Integer:
        WriteInteger(v.intValue);
        break;
    case K::Ident:
        WriteIdent(v.text);
        break;
    case K::Boolean:
        WriteBoolean(v.boolValue);
        break;
    case K::String:
        WriteString(v.text);
        break;
    case K::Binary:
        WriteBinary(v.bytes);
        break;
    case K::Set:
        WriteSet(v.setItems);
        break;
    case K::Double:
        WriteDouble(v.doubleValue);
        break;
    case K::Nil:
        WriteValue(TValueType::vaNil);
        break;
    }
}

void TWriter::WriteProperty(const TStreamProperty& p)
{
    // The name must not be empty: its zero length byte would be read as the end of the property
    // list.
    WriteStr(p.Name);
    WriteStreamValue(p.Value);
}

// Both end marks are written even when a list is empty, since the reader expects them. ClassName
// has to stay under 240 bytes, because a length byte of 0xF0 or more reads as a prefix, and
// children nested more than kMaxDepth levels below the root are refused on reading.
void TWriter::WriteComponent(const TStreamComponent& c)
{
    WriteStr(c.ClassName);
    WriteStr(c.Name);
    for (const auto& p : c.Properties)
        WriteProperty(p);
    WriteListEnd();
    for (const auto& child : c.Children)
        WriteComponent(child);
    WriteListEnd();
}

// ---- TReader --------------------------------------------------------------

QByteArray TReader::Take(qint64 count)
{
    // Checked before anything is copied, so a huge length from damaged data fails without a large
    // allocation. Comparing with the bytes left avoids a sum that could overflow, and FPos stays
    // put on failure.
    if (count < 0 || count > FIn.size() - FPos)
        ReadFailed();
    QByteArray r = FIn.mid(FPos, count);
    FPos += int(count);
    return r;
}

uint32_t TReader::Get32()
{
    const QByteArray b = Take(4);
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uint8_t(b[i]);
    return v;
}

void TReader::ReadSignature()
{
    // The size test comes first so that memcmp stays inside the data.
    if (FIn.size() - FPos < 4 || std::memcmp(FIn.constData() + FPos, kSignature, 4) != 0)
        throw EReadError(QStringLiteral("Invalid stream format"));
    FPos += 4;
}

QString TReader::ReadStr()
{
    const int len = uint8_t(Take(1)[0]);
    return QString::fromUtf8(Take(len));
}

TValueType TReader::ReadValue()
{
    const uint8_t t = uint8_t(Take(1)[0]);
    // Only declared tags get past this point, so the switch in ReadStreamValue sees no other
    // numbers.
    if (t > uint8_t(TValueType::vaDouble))
        InvalidValue();
    return TValueType(t);
}

TValueType TReader::NextValue() const
{
    if (FPos >= FIn.size())
        ReadFailed();
    // Peeks without moving FPos and without a range check, because in a property or child list the
    // byte may be a name's length, such as 30, and not a tag.
    return TValueType(uint8_t(FIn[FPos]));
}

void TReader::ReadListEnd()
{
    if (ReadValue() != TValueType::vaNull)
        InvalidValue();
}

TStreamValue TReader::ReadStreamValue()
{
    switch (ReadValue()) {
    case TValueType::vaInt8:
        // The int8_t cast restores the sign, so byte FF gives -1; the wider integers are cast for
        // the same reason.
        return TStreamValue::Integer(int8_t(Take(1)[0]));
    case TValueType::vaInt16: {
        const QByteArray b = Take(2);
        return TStreamValue::Integer(int16_t(uint8_t(b[0]) | (uint8_t(b[1]) << 8)));
    }
    case TValueType::vaInt32:
        return TStreamValue::Integer(int32_t(Get32()));
    case TValueType::vaInt64: {
        // Two statements fix the order of the reads; as operands of one expression, the halves
        // could be fetched in either order.
        const uint64_t lo = Get32();
        const uint64_t hi = Get32();
        return TStreamValue::Integer(qint64(lo | (hi << 32)));
    }
    case TValueType::vaIdent:
        return TStreamValue::Ident(ReadStr());
    case TValueType::vaFalse:
        return TStreamValue::Boolean(false);
    case TValueType::vaTrue:
        return TStreamValue::Boolean(true);
    case TValueType::vaNil:
        return TStreamValue::Nil();
    case TValueType::vaString: {
        const int len = uint8_t(Take(1)[0]);
        return TStreamValue::String(QString::fromLatin1(Take(len)));
    }
    case TValueType::vaLString:
        return TStreamValue::String(QString::fromLatin1(Take(Get32())));
    case TValueType::vaUTF8String:
        return TStreamValue::String(QString::fromUtf8(Take(Get32())));
    case TValueType::vaWString: {
        // Held in 64 bits so that doubling the largest 32-bit count cannot overflow. Take then
        // proves the bytes exist before the string is allocated.
        const qint64 chars = Get32();
        const QByteArray b = Take(chars * 2);
        QString s(qsizetype(chars), Qt::Uninitialized);
        for (qint64 i = 0; i < chars; ++i)
            s[qsizetype(i)] = QChar(char16_t(uint8_t(b[2 * i]) | (uint8_t(b[2 * i + 1]) << 8)));
        return TStreamValue::String(s);
    }
    case TValueType::vaBinary:
        return TStreamValue::Binary(Take(Get32()));
    case TValueType::vaSet: {
        QStringList members;
        for (;;) {
            // Ends at an empty member, or with an exception from Take if the data runs out first.
            const QString m = ReadStr();
            if (m.isEmpty())
                break;
            members << m;
        }
        return TStreamValue::Set(members);
    }
    case TValueType::vaDouble:
    // Dates, singles, extended and currency values all come back as Kind::Double, so writing them
    // again produces vaDouble and not the original tag.
    case TValueType::vaDate: {
        const uint64_t lo = Get32();
        const uint64_t u = lo | (uint64_t(Get32()) << 32);
        double d;
        std::memcpy(&d, &u, sizeof d);
        return TStreamValue::Double(d);
    }
    case TValueType::vaSingle: {
        const uint32_t u = Get32();
        float f;
        std::memcpy(&f, &u, sizeof f);
        return TStreamValue::Double(f);
    }
    case TValueType::vaExtended:
        return TStreamValue::Double(ExtendedToDouble(Take(10)));
    case TValueType::vaCurrency: {
        // Currency is a 64-bit integer scaled by 10,000.
        const uint64_t lo = Get32();
        const uint64_t hi = Get32();
        // Converting to qint64 before dividing keeps the sign: a stored -15000 gives -1.5.
        return TStreamValue::Double(double(qint64(lo | (hi << 32))) / 10000.0);
    }
    // These tags are not accepted as a property value; the break leads to InvalidValue below.
    case TValueType::vaNull:
    case TValueType::vaList:
    case TValueType::vaCollection:
        break;
    }
    InvalidValue();
}

TStreamComponent TReader::ReadComponent()
{
    return ReadComponent(0);
}

TStreamComponent TReader::ReadComponent(int depth)
{
    // The root has depth 0, so depth 64 is still read and 65 is refused.
    if (depth > kMaxDepth)
        InvalidValue();
    TStreamComponent c;
    // A first byte with its upper four bits set is a prefix, not a length. With F2 02 05 the flags
    // are 2, so the vaInt8 value 5 is read and dropped before the class name.
    if (FPos < FIn.size() && (uint8_t(FIn[FPos]) & kPrefixMask) == kPrefixMask) {
        const uint8_t flags = uint8_t(Take(1)[0]) & 0x0F;
        if (flags & ffChildPos) {
            if (ReadStreamValue().kind != TStreamValue::Kind::Integer)
                InvalidValue();
        }
    }
    c.ClassName = ReadStr();
    c.Name = ReadStr();
    if (c.ClassName.isEmpty())
        throw EReadError(QStringLiteral("Invalid stream format"));
    // EndOfList only peeks, so the zero byte is still there for ReadListEnd to consume; skipping
    // that call would make the child loop see an empty list at once.
    while (!EndOfList()) {
        TStreamProperty p;
        p.Name = ReadStr();
        p.Value = ReadStreamValue();
        c.Properties.append(std::move(p));
    }
    ReadListEnd();
    while (!EndOfList())
        c.Children.append(ReadComponent(depth + 1));
    ReadListEnd();
    return c;
}

QByteArray WriteComponentStream(const TStreamComponent& c)
{
    QByteArray out;
    TWriter w(out);
    w.WriteSignature();
    w.WriteComponent(c);
    return out;
}

TStreamComponent ReadComponentStream(const QByteArray& data)
{
    // The reader keeps a reference to data, which must outlive it. Bytes after the root component
    // are left unread.
    TReader r(data);
    r.ReadSignature();
    return r.ReadComponent();
}
