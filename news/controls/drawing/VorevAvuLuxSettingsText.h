#pragma once
// Settings objects (fills, fonts, pictures, appearance groups) as property
// text, the form in which a form file keeps them: what differs from a base
// object of the same kind (as a fresh control holds it) is written, so an
// untouched object writes nothing, and reading makes the object equal to the
// base with the listed values on top.
//
// A schema describes one settings class: its values (each with its kind and
// accessors) and its nested objects (each with its own schema), in the
// order they are written.

#include "classlib/ComponentStreamText.h"
#include "classlib/Graphics.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class TGDIPFill;
class TGDIPButton;
class TGDIPProgress;
class TGDIPStatus;
class TLuxGDIPPicture;

// Raised by a setter of a schema for a value of the wrong kind or range.
[[noreturn]] void SettingsValueInvalid(const QString& Name);

// The conversions of the schemas' setters (EReadError for a wrong kind).
qint64 SettingsIntOf(const TStreamValue& V, qint64 Min, qint64 Max);
bool SettingsBoolOf(const TStreamValue& V);
QString SettingsTextOf(const TStreamValue& V);
TColor SettingsColorOf(const TStreamValue& V);
double SettingsDoubleOf(const TStreamValue& V);
int SettingsOrdinalOf(const TStreamValue& V, const QStringList& Names);
// A named colour by its name ("clNone"), any other as its number.
TStreamValue SettingsColorValue(TColor C);

template <typename T> class TSettingsSchema {
public:
    // Writes what of Obj differs from Base, named Prefix + name.
    using TWrite = std::function<void(
        const T& Obj, const T& Base, QList<TStreamProperty>& Out, const QString& Prefix)>;
    // Makes Obj's part equal to Base's with the entry's properties of In on top.
    using TRead
        = std::function<void(T& Obj, const T& Base, const QList<TStreamProperty>& In, const QString& Prefix)>;
    // Whether a property (its name without the prefix) is the entry's.
    using TClaims = std::function<bool(const QString& Name)>;

    struct TEntry {
        TClaims Claims;
        TWrite Write;
        TRead Read;
    };

    TSettingsSchema& Entry(TEntry E)
    {
        FEntries.push_back(std::move(E));
        return *this;
    }

    // A value: Get gives it in its streamed kind, Set takes one (raising
    // EReadError through SettingsValueInvalid for a wrong one).
    TSettingsSchema& Value(const QString& Name, std::function<TStreamValue(const T&)> Get,
        std::function<void(T&, const TStreamValue&)> Set)
    {
        return Entry({ [Name](const QString& N) { return N.compare(Name, Qt::CaseInsensitive) == 0; },
            [Name, Get](const T& Obj, const T& Base, QList<TStreamProperty>& Out, const QString& Prefix) {
                TStreamValue v = Get(Obj);
                if (!(v == Get(Base)))
                    Out.append({ Prefix + Name, std::move(v) });
            },
            [Name, Get, Set](T& Obj, const T& Base, const QList<TStreamProperty>& In, const QString& Prefix) {
                if (In.isEmpty()) {
                    TStreamValue base = Get(Base);
                    if (!(Get(Obj) == base))
                        Set(Obj, base);
                } else {
                    const TStreamValue& v = In.first().Value;
                    try {
                        Set(Obj, v);
                    } catch (const EReadError&) {
                        SettingsValueInvalid(Prefix + Name);
                    }
                }
            } });
    }

    TSettingsSchema& Int(const QString& Name, std::function<qint64(const T&)> Get,
        std::function<void(T&, qint64)> Set, qint64 Min = INT32_MIN, qint64 Max = INT32_MAX)
    {
        return Value(
            Name, [Get](const T& O) { return TStreamValue::Integer(Get(O)); },
            [Set, Min, Max](T& O, const TStreamValue& V) { Set(O, SettingsIntOf(V, Min, Max)); });
    }
    TSettingsSchema& Bool(
        const QString& Name, std::function<bool(const T&)> Get, std::function<void(T&, bool)> Set)
    {
        return Value(
            Name, [Get](const T& O) { return TStreamValue::Boolean(Get(O)); },
            [Set](T& O, const TStreamValue& V) { Set(O, SettingsBoolOf(V)); });
    }
    TSettingsSchema& Text(const QString& Name, std::function<QString(const T&)> Get,
        std::function<void(T&, const QString&)> Set)
    {
        return Value(
            Name, [Get](const T& O) { return TStreamValue::String(Get(O)); },
            [Set](T& O, const TStreamValue& V) { Set(O, SettingsTextOf(V)); });
    }
    TSettingsSchema& Color(
        const QString& Name, std::function<TColor(const T&)> Get, std::function<void(T&, TColor)> Set)
    {
        return Value(
            Name, [Get](const T& O) { return SettingsColorValue(Get(O)); },
            [Set](T& O, const TStreamValue& V) { Set(O, SettingsColorOf(V)); });
    }
    TSettingsSchema& Double(
        const QString& Name, std::function<double(const T&)> Get, std::function<void(T&, double)> Set)
    {
        return Value(
            Name, [Get](const T& O) { return TStreamValue::Double(Get(O)); },
            [Set](T& O, const TStreamValue& V) { Set(O, SettingsDoubleOf(V)); });
    }
    // An enumeration written by its members' names (Names in ordinal order).
    TSettingsSchema& Enum(const QString& Name, const QStringList& (*Names)(),
        std::function<int(const T&)> Get, std::function<void(T&, int)> Set)
    {
        return Value(
            Name, [Get, Names](const T& O) { return TStreamValue::Ident(Names().value(Get(O))); },
            [Set, Names](T& O, const TStreamValue& V) { Set(O, SettingsOrdinalOf(V, Names())); });
    }

    // A nested object, its properties named Name + "." + its own. Access
    // reads it; Edit, when given, is how it is changed (an accessor that
    // takes a copy of a shared object, for instance), used only when the
    // object changes.
    template <typename C>
    TSettingsSchema& Object(const QString& Name, std::function<C*(const T&)> Access,
        const TSettingsSchema<C>& Schema, std::function<C*(T&)> Edit = {})
    {
        const QString dotted = Name + u'.';
        return Entry({ [dotted](const QString& N) { return N.startsWith(dotted, Qt::CaseInsensitive); },
            [dotted, Access, &Schema](const T& Obj, const T& Base, QList<TStreamProperty>& Out,
                const QString& Prefix) { Schema.Write(*Access(Obj), *Access(Base), Out, Prefix + dotted); },
            [dotted, Access, Edit, &Schema](
                T& Obj, const T& Base, const QList<TStreamProperty>& In, const QString& Prefix) {
                if (In.isEmpty()) {
                    QList<TStreamProperty> differences;
                    Schema.Write(*Access(Obj), *Access(Base), differences, Prefix + dotted);
                    if (differences.isEmpty())
                        return;
                }
                Schema.Read(Edit ? *Edit(Obj) : *Access(Obj), *Access(Base), In, Prefix + dotted);
            } });
    }

    void Write(const T& Obj, const T& Base, QList<TStreamProperty>& Out, const QString& Prefix) const
    {
        for (const TEntry& e : FEntries)
            e.Write(Obj, Base, Out, Prefix);
    }

    // Every property of In must be one of the schema's.
    void Read(T& Obj, const T& Base, const QList<TStreamProperty>& In, const QString& Prefix) const
    {
        std::vector<QList<TStreamProperty>> parts(FEntries.size());
        for (const TStreamProperty& p : In) {
            const QString name
                = p.Name.startsWith(Prefix, Qt::CaseInsensitive) ? p.Name.mid(Prefix.size()) : QString();
            size_t i = 0;
            while (i < FEntries.size() && !(FEntries[i].Claims(name)))
                ++i;
            if (i == FEntries.size())
                throw EReadError(QStringLiteral("Property %1 does not exist").arg(p.Name));
            parts[i].append(p);
        }
        for (size_t i = 0; i < FEntries.size(); ++i)
            FEntries[i].Read(Obj, Base, parts[i], Prefix);
    }

private:
    std::vector<TEntry> FEntries;
};

// The schemas of the drawing layer's settings classes. A font is its
// family name, its height (negative: pixels of the characters, as the
// class library keeps it), its style set, colour, pitch and character set;
// a picture is its file's bytes (Data); a fill is what the fill itself
// streams.
const TSettingsSchema<TFont>& FontSchema();
const TSettingsSchema<TLuxGDIPPicture>& PictureSchema();
const TSettingsSchema<TGDIPFill>& FillSchema();
const TSettingsSchema<TGDIPButton>& ButtonAppearanceSchema();
// The same without the font, for an owner that keeps the face's font with
// its own (a button whose face follows its font).
const TSettingsSchema<TGDIPButton>& ButtonFaceSchema();
const TSettingsSchema<TGDIPStatus>& StatusAppearanceSchema();
const TSettingsSchema<TGDIPProgress>& ProgressAppearanceSchema();

// Names of the enumerations the schemas write.
const QStringList& FontStyleNames();
const QStringList& FontPitchNames();
const QStringList& AlignmentNames();
const QStringList& ButtonLayoutNames();
const QStringList& ProgressValueTypeNames();
const QStringList& ProgressValuePositionNames();

// An object's text: what differs from Base.
template <typename T>
QStringList SettingsToText(const TSettingsSchema<T>& Schema, const T& Obj, const T& Base)
{
    QList<TStreamProperty> out;
    Schema.Write(Obj, Base, out, QString());
    return WritePropertyText(out);
}

// Makes Scratch (a copy of Base the caller then assigns from) Base with the
// text's values on top. Raises EReadError, naming the line or property.
template <typename T>
void SettingsFromText(const TSettingsSchema<T>& Schema, T& Scratch, const T& Base, const QStringList& Lines)
{
    Schema.Read(Scratch, Base, ReadPropertyText(Lines), QString());
}

// Sets Obj from property text: the text is read and checked on a scratch
// object first, so text that does not read changes nothing; Make gives a
// fresh object (the base of the text, and the scratch). Returns the error's
// message, empty when the text was taken.
template <typename T, typename Make>
QString ApplySettingsText(const TSettingsSchema<T>& Schema, T& Obj, const QStringList& Lines, Make MakeFresh)
{
    try {
        const QList<TStreamProperty> props = ReadPropertyText(Lines);
        const auto base = MakeFresh();
        const auto scratch = MakeFresh();
        Schema.Read(*scratch, *base, props, QString());
        Schema.Read(Obj, *base, props, QString());
        return QString();
    } catch (const EReadError& e) {
        return e.Message();
    }
}

// Reports text a form gave a property that did not read, in plain words
// (the form loader and the form designer show the program's warnings).
void ReportSettingsText(const QObject* Control, const char* Property, const QString& Error);

// The properties of a collection's items, "Name[i]." + the item's own, by
// item: the count is Name.Count when given, else one past the highest
// index; an index at or past a given count, or a count above Max, raises
// EReadError. Properties not of the collection raise it too.
std::vector<QList<TStreamProperty>> SplitItemProperties(
    const QList<TStreamProperty>& In, const QString& Name, int Max);
// The prefix of item Index's properties.
QString ItemPrefix(const QString& Name, int Index);

// A collection's text: Name.Count, then each item's differences from
// BaseAt(i), the item a fresh collection holds at that place. Empty for no
// items.
template <typename I, typename C, typename B>
QStringList CollectionToText(const TSettingsSchema<I>& Schema, const QString& Name, const C& Items, B BaseAt)
{
    const int count = Items.Count();
    if (count == 0)
        return QStringList();
    QList<TStreamProperty> out { { Name + QStringLiteral(".Count"), TStreamValue::Integer(count) } };
    for (int i = 0; i < count; ++i)
        Schema.Write(*Items.Items(i), *BaseAt(i), out, ItemPrefix(Name, i));
    return WritePropertyText(out);
}

// Sets a collection from its text: every item is read and checked on
// Scratch first, so text that does not read changes nothing; then the
// collection is made again, one update. Returns the error's message, empty
// when the text was taken.
template <typename I, typename C, typename B>
QString ApplyCollectionText(const TSettingsSchema<I>& Schema, const QString& Name, C& Items,
    const QStringList& Lines, B BaseAt, I& Scratch)
{
    try {
        const std::vector<QList<TStreamProperty>> items
            = SplitItemProperties(ReadPropertyText(Lines), Name, int(kMaxPropertyTextLines));
        for (size_t i = 0; i < items.size(); ++i)
            Schema.Read(Scratch, *BaseAt(int(i)), items[i], ItemPrefix(Name, int(i)));
        Items.BeginUpdate();
        Items.Clear();
        for (size_t i = 0; i < items.size(); ++i)
            Schema.Read(*Items.Add(), *BaseAt(int(i)), items[i], ItemPrefix(Name, int(i)));
        Items.EndUpdate();
        return QString();
    } catch (const EReadError& e) {
        return e.Message();
    }
}
