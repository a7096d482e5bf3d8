#pragma once
// The class library's binary component stream: the form in which a component
// and its published properties are written to a form file, the clipboard or
// any other byte block. A stream is the signature "TPF0" followed by one
// component: class name, component name, its properties (name and tagged
// value each, ending with an empty name), then its child components (ending
// the same way).
//
// There is no run-time type information here: callers describe a component
// as a TStreamComponent (a list of named values, nested objects written as
// dotted names such as "SaveObject.Color") and get one back when reading.
// Reading parses the whole block before returning, so a damaged block never
// leaves half of its values applied.

#include "classlib/SysUtils.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// Tags that precede every value in the stream (their numbers are the format).
enum class TValueType : uint8_t {
    vaNull = 0,
    vaList,
    vaInt8,
    vaInt16,
    vaInt32,
    vaExtended,
    vaString,
    vaIdent,
    vaFalse,
    vaTrue,
    vaBinary,
    vaSet,
    vaLString,
    vaNil,
    vaCollection,
    vaSingle,
    vaCurrency,
    vaDate,
    vaWString,
    vaInt64,
    vaUTF8String,
    vaDouble
};

class EFilerError : public Exception {
public:
    using Exception::Exception;
};

// Raised for every malformed, truncated or unexpected stream.
class EReadError : public EFilerError {
public:
    using EFilerError::EFilerError;
};

// One property value in its streamed meaning (the writer picks the smallest
// tag for integers and the right string tag by itself).
struct TStreamValue {
    enum class Kind { Integer, Ident, Boolean, String, Binary, Set, Double, Nil };

    Kind kind = Kind::Nil;
    qint64 intValue = 0;
    double doubleValue = 0;
    bool boolValue = false;
    QString text; // Ident and String
    QByteArray bytes; // Binary
    QStringList setItems; // Set

    static TStreamValue Integer(qint64 v);
    static TStreamValue Ident(const QString& name);
    static TStreamValue Boolean(bool v);
    static TStreamValue String(const QString& s);
    static TStreamValue Binary(const QByteArray& data);
    static TStreamValue Set(const QStringList& members);
    static TStreamValue Double(double v);
    static TStreamValue Nil();

    bool operator==(const TStreamValue& other) const;
};

struct TStreamProperty {
    QString Name;
    TStreamValue Value;
};

struct TStreamComponent {
    QString ClassName;
    QString Name;
    QList<TStreamProperty> Properties;
    QList<TStreamComponent> Children;

    // The first property of that name (case-insensitive, as the class library
    // matches property names), or nullptr.
    const TStreamProperty* Find(const QString& name) const;
};

// Low-level writer of the stream's pieces, appending to a byte array.
class TWriter {
public:
    explicit TWriter(QByteArray& out)
        : FOut(out)
    {
    }

    void WriteSignature();
    // A short string: one length byte and at most 255 Latin-1 characters.
    void WriteStr(const QString& s);
    void WriteValue(TValueType t);
    void WriteListEnd() { WriteValue(TValueType::vaNull); }
    void WriteInteger(qint64 v);
    void WriteIdent(const QString& ident);
    void WriteBoolean(bool v);
    void WriteString(const QString& s);
    void WriteBinary(const QByteArray& data);
    void WriteSet(const QStringList& members);
    void WriteDouble(double v);
    void WriteStreamValue(const TStreamValue& v);
    void WriteProperty(const TStreamProperty& p);
    void WriteComponent(const TStreamComponent& c);

private:
    void Put32(uint32_t v);
    QByteArray& FOut;
};

// Low-level reader; every read past the end or of an unexpected tag raises
// EReadError.
class TReader {
public:
    explicit TReader(const QByteArray& in)
        : FIn(in)
    {
    }

    void ReadSignature();
    QString ReadStr();
    TValueType ReadValue();
    TValueType NextValue() const;
    bool EndOfList() const { return NextValue() == TValueType::vaNull; }
    void ReadListEnd();
    TStreamValue ReadStreamValue();
    TStreamComponent ReadComponent();
    int Position() const { return FPos; }
    bool AtEnd() const { return FPos >= FIn.size(); }

private:
    QByteArray Take(qint64 count);
    uint32_t Get32();
    TStreamComponent ReadComponent(int depth);

    const QByteArray& FIn;
    int FPos = 0;
};

// Whole-stream helpers: signature plus one component.
QByteArray WriteComponentStream(const TStreamComponent& c);
TStreamComponent ReadComponentStream(const QByteArray& data);
