/*
 * Builds the schemas that carry fonts, pictures, fills and appearance groups to and from property
 * text, along with the value conversions they share. Each schema is a function-local static, built
 * on first use and then only read. On reading, the schema hands each property to the entry that
 * claims its name, whose setter checks kind and range through the conversions here and raises
 * EReadError for a bad value. For collections, the flat property list is first split by item
 * index, so that each item can be read through its own schema.
 */
#include "drawing/VorevAvuLuxSettingsText.h"

#include "drawing/VorevAvuGDIPDrawHelpers.h"
#include "drawing/VorevAvuGDIPFill.h"
#include "drawing/VorevAvuLuxSmoothGDIPPicture.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The message names no property because the conversions do not know it. TSettingsSchema::Value
// catches this error and raises SettingsValueInvalid with the full name; a direct caller of a
// conversion gets the bare message.
[[noreturn]] void WrongKind()
{
    throw EReadError(QStringLiteral("Invalid property value"));
}

} // namespace

void SettingsValueInvalid(const QString& Name)
{
    throw EReadError(QStringLiteral("Invalid value for property %1").arg(Name));
}

qint64 SettingsIntOf(const TStreamValue& V, qint64 Min, qint64 Max)
{
    // Both limits are allowed values. The schemas' setters cast the result to int, so the range
    // has to be checked here, while the value is still 64 bits wide: a Charset of 255 passes, 256
    // raises.
    if (V.kind != TStreamValue::Kind::Integer || V.intValue < Min || V.intValue > Max)
        WrongKind();
    return V.intValue;
}

bool SettingsBoolOf(const TStreamValue& V)
{
    if (V.kind != TStreamValue::Kind::Boolean)
        WrongKind();
    return V.boolValue;
}

QString SettingsTextOf(const TStreamValue& V)
{
    if (V.kind != TStreamValue::Kind::String)
        WrongKind();
    return V.text;
}

TColor SettingsColorOf(const TStreamValue& V)
{
    // A number outside 32 bits is refused rather than wrapped into some other colour. An unknown
    // colour name ends in WrongKind too, so callers only have EReadError to catch, not
    // EConvertError.
    if (V.kind == TStreamValue::Kind::Integer && V.intValue >= INT32_MIN && V.intValue <= INT32_MAX)
        return TColor(V.intValue);
    if (V.kind == TStreamValue::Kind::Ident) {
        try {
            return StringToColor(V.text);
        } catch (const EConvertError&) {
        }
    }
    WrongKind();
}

double SettingsDoubleOf(const TStreamValue& V)
{
    // A whole number typed for a double is the same number.
    if (V.kind == TStreamValue::Kind::Integer)
        return double(V.intValue);
    // Infinity and NaN are refused even though their kind is right.
    if (V.kind != TStreamValue::Kind::Double || !std::isfinite(V.doubleValue))
        WrongKind();
    return V.doubleValue;
}

int SettingsOrdinalOf(const TStreamValue& V, const QStringList& Names)
{
    // The position in Names is the ordinal, so with FontPitchNames "fpfixed" gives 2. An unknown
    // name, or a value that is no identifier, falls through to the error.
    if (V.kind == TStreamValue::Kind::Ident)
        for (int i = 0; i < Names.size(); ++i)
            if (Names[i].compare(V.text, Qt::CaseInsensitive) == 0)
                return i;
    WrongKind();
}

TStreamValue SettingsColorValue(TColor C)
{
    const QString name = ColorToString(C);
    // Only a result that starts with "cl" counts as a name; any other colour is written as a plain
    // integer. SettingsColorOf takes both forms back.
    if (name.startsWith(QLatin1String("cl")))
        return TStreamValue::Ident(name);
    return TStreamValue::Integer(C);
}

const QStringList& FontStyleNames()
{
    // The order is part of the mapping: a name's index is cast straight to TFontStyle, and the
    // other name lists here are used in the same way. Moving an entry would change what existing
    // text means.
    static const QStringList names { "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut" };
    return names;
}

const QStringList& FontPitchNames()
{
    static const QStringList names { "fpDefault", "fpVariable", "fpFixed" };
    return names;
}

const QStringList& AlignmentNames()
{
    static const QStringList names { "taLeftJustify", "taRightJustify", "taCenter" };
    return names;
}

const QStringList& ButtonLayoutNames()
{
    static const QStringList names { "blPictureLeft", "blPictureRight", "blPictureBottom", "blPictureTop",
        "blNone" };
    return names;
}

const QStringList& ProgressValueTypeNames()
{
    static const QStringList names { "vtPercentage", "vtAbsolute" };
    return names;
}

const QStringList& ProgressValuePositionNames()
{
    static const QStringList names { "vpProgressCenter", "vpProgressRight", "vpCenter", "vpLeft", "vpRight",
        "vpCustom" };
    return names;
}

const TSettingsSchema<TFont>& FontSchema()
{
    static const TSettingsSchema<TFont> schema = [] {
        TSettingsSchema<TFont> s;
        s.Int(
             "Charset", [](const TFont& F) { return F.Charset(); },
             [](TFont& F, qint64 V) { F.SetCharset(int(V)); }, 0, 255)
            .Color(
                "Color", [](const TFont& F) { return F.Color(); }, [](TFont& F, TColor V) { F.SetColor(V); })
            .Int(
                "Height", [](const TFont& F) { return F.Height(); },
                [](TFont& F, qint64 V) { F.SetHeight(int(V)); }, -4096, 4096)
            .Text(
                "Name", [](const TFont& F) { return F.Name(); },
                [](TFont& F, const QString& V) { F.SetName(V); })
            .Enum(
                "Pitch", FontPitchNames, [](const TFont& F) { return int(F.Pitch()); },
                [](TFont& F, int V) { F.SetPitch(TFontPitch(V)); })
            .Value(
                "Style",
                [](const TFont& F) {
                    QStringList members;
                    // Walking the names in ordinal order gives the same member list for the same
                    // style, whatever order the styles were set in.
                    for (int i = 0; i < FontStyleNames().size(); ++i)
                        if (F.Style().Contains(TFontStyle(i)))
                            members.append(FontStyleNames()[i]);
                    return TStreamValue::Set(members);
                },
                [](TFont& F, const TStreamValue& V) {
                    if (V.kind != TStreamValue::Kind::Set)
                        WrongKind();
                    // The set is built from nothing, so a style the text does not list is switched
                    // off. An unknown member raises before SetStyle is reached, and the font keeps
                    // its old style.
                    TFontStyles style;
                    for (const QString& m : V.setItems)
                        style.Include(
                            TFontStyle(SettingsOrdinalOf(TStreamValue::Ident(m), FontStyleNames())));
                    F.SetStyle(style);
                });
        return s;
    }();
    return schema;
}

const TSettingsSchema<TLuxGDIPPicture>& PictureSchema()
{
    static const TSettingsSchema<TLuxGDIPPicture> schema = [] {
        TSettingsSchema<TLuxGDIPPicture> s;
        s.Value(
            "Data",
            [](const TLuxGDIPPicture& P) {
                // An empty picture gives an empty byte array, so two empty pictures compare equal
                // and nothing is written for them.
                return TStreamValue::Binary(P.Empty() ? QByteArray() : P.Data());
            },
            [](TLuxGDIPPicture& P, const TStreamValue& V) {
                if (V.kind != TStreamValue::Kind::Binary)
                    WrongKind();
                // Empty bytes mean no picture. In both branches the picture is touched only when
                // its content would change, so reading the same data again does not load it anew.
                if (V.bytes.isEmpty()) {
                    if (!P.Empty())
                        P.Assign(nullptr);
                } else if (P.Empty() || P.Data() != V.bytes)
                    P.SetData(V.bytes);
            });
        return s;
    }();
    return schema;
}

const TSettingsSchema<TGDIPFill>& FillSchema()
{
    // The fill streams itself: every property of the prefix is its own.
    static const TSettingsSchema<TGDIPFill> schema = [] {
        TSettingsSchema<TGDIPFill> s;
        // This entry claims every name, so an entry added after it would never receive a property.
        // Unknown names therefore get past the schema's own check and are left to the fill to
        // judge.
        s.Entry({ [](const QString&) { return true; },
            [](const TGDIPFill& Obj, const TGDIPFill& Base, QList<TStreamProperty>& Out,
                const QString& Prefix) { Obj.WriteStreamProperties(Out, Prefix, &Base); },
            [](TGDIPFill& Obj, const TGDIPFill& Base, const QList<TStreamProperty>& In,
                const QString& Prefix) {
                try {
                    Obj.ReadStreamProperties(In, Prefix, &Base);
                } catch (const EReadError&) {
                    // The fill's own error does not say which value: the
                    // first that fails alone is named.
                    TGDIPFill probe;
                    // Each property is read alone into a separate fill, so the search leaves Obj
                    // out of it.
                    for (const TStreamProperty& p : In) {
                        try {
                            probe.ReadStreamProperties({ p }, Prefix, &Base);
                        } catch (const EReadError& one) {
                            // A message that already holds the property's name is passed on as it
                            // is; otherwise it is replaced by one that names the property.
                            if (one.Message().contains(p.Name))
                                throw;
                            SettingsValueInvalid(p.Name);
                        }
                    }
                    // Every property was accepted alone, so no single one can be blamed, and the
                    // fill's first error goes on unchanged.
                    throw;
                }
            } });
        return s;
    }();
    return schema;
}

namespace {

// Without the font entry no "Font." name is claimed, so text that holds one raises "Property ...
// does not exist" instead of being skipped.
TSettingsSchema<TGDIPButton> ButtonSchema(bool WithFont)
{
    TSettingsSchema<TGDIPButton> s;
    if (WithFont)
        s.Object<TFont>(
            "Font", [](const TGDIPButton& B) { return B.Font(); }, FontSchema());
    s.Enum(
         "Layout", ButtonLayoutNames, [](const TGDIPButton& B) { return int(B.Layout()); },
         [](TGDIPButton& B, int V) { B.SetLayout(TGDIPButtonLayout(V)); })
        .Int(
            "Spacing", [](const TGDIPButton& B) { return B.Spacing(); },
            [](TGDIPButton& B, qint64 V) { B.SetSpacing(int(V)); })
        .Int(
            "ShiftDown", [](const TGDIPButton& B) { return B.ShiftDown(); },
            [](TGDIPButton& B, qint64 V) { B.SetShiftDown(int(V)); })
        .Enum(
            "Alignment", AlignmentNames, [](const TGDIPButton& B) { return int(B.Alignment()); },
            [](TGDIPButton& B, int V) { B.SetAlignment(TAlignment(V)); });
    return s;
}

} // namespace

const TSettingsSchema<TGDIPButton>& ButtonAppearanceSchema()
{
    static const TSettingsSchema<TGDIPButton> schema = ButtonSchema(true);
    return schema;
}

const TSettingsSchema<TGDIPButton>& ButtonFaceSchema()
{
    static const TSettingsSchema<TGDIPButton> schema = ButtonSchema(false);
    return schema;
}

const TSettingsSchema<TGDIPStatus>& StatusAppearanceSchema()
{
    static const TSettingsSchema<TGDIPStatus> schema = [] {
        TSettingsSchema<TGDIPStatus> s;
        // Object keeps a reference to the nested schema, not a copy, so that schema must outlive
        // this one; the static ones returned by FillSchema and FontSchema do. No Edit accessor is
        // given, so reading changes the object that the getter returns.
        s.Object<TGDIPFill>(
             "Fill", [](const TGDIPStatus& S) { return S.Fill(); }, FillSchema())
            .Object<TFont>(
                "Font", [](const TGDIPStatus& S) { return S.Font(); }, FontSchema())
            .Int(
                "Spacing", [](const TGDIPStatus& S) { return S.Spacing(); },
                [](TGDIPStatus& S, qint64 V) { S.SetSpacing(int(V)); })
            .Bool(
                "Glow", [](const TGDIPStatus& S) { return S.Glow(); },
                [](TGDIPStatus& S, bool V) { S.SetGlow(V); });
        return s;
    }();
    return schema;
}

const TSettingsSchema<TGDIPProgress>& ProgressAppearanceSchema()
{
    static const TSettingsSchema<TGDIPProgress> schema = [] {
        using P = TGDIPProgress;
        TSettingsSchema<P> s;
        // Both fills share one schema, as do both fonts; the prefix keeps them apart. Claims
        // compare from the start of the name, so "ProgressFont.Height" is not taken by the "Font"
        // entry.
        s.Object<TGDIPFill>(
             "BackGroundFill", [](const P& O) { return O.BackGroundFill(); }, FillSchema())
            .Object<TGDIPFill>(
                "ProgressFill", [](const P& O) { return O.ProgressFill(); }, FillSchema())
            .Object<TFont>(
                "Font", [](const P& O) { return O.Font(); }, FontSchema())
            .Object<TFont>(
                "ProgressFont", [](const P& O) { return O.ProgressFont(); }, FontSchema())
            .Text(
                "ValueFormat", [](const P& O) { return O.ValueFormat(); },
                [](P& O, const QString& V) { O.SetValueFormat(V); })
            .Enum(
                "ValueType", ProgressValueTypeNames, [](const P& O) { return int(O.ValueType()); },
                [](P& O, int V) { O.SetValueType(TGDIPProgressValueType(V)); })
            .Enum(
                "ValuePosition", ProgressValuePositionNames,
                [](const P& O) { return int(O.ValuePosition()); },
                [](P& O, int V) { O.SetValuePosition(TGDIPProgressValuePosition(V)); })
            .Int(
                "ValuePositionLeft", [](const P& O) { return O.ValuePositionLeft(); },
                [](P& O, qint64 V) { O.SetValuePositionLeft(int(V)); })
            .Int(
                "ValuePositionTop", [](const P& O) { return O.ValuePositionTop(); },
                [](P& O, qint64 V) { O.SetValuePositionTop(int(V)); })
            .Bool(
                "ValueVisible", [](const P& O) { return O.ValueVisible(); },
                [](P& O, bool V) { O.SetValueVisible(V); })
            .Bool(
                "Transparent", [](const P& O) { return O.Transparent(); },
                [](P& O, bool V) { O.SetTransparent(V); });
        return s;
    }();
    return schema;
}

QString ItemPrefix(const QString& Name, int Index)
{
    return QStringLiteral("%1[%2].").arg(Name).arg(Index);
}

std::vector<QList<TStreamProperty>> SplitItemProperties(
    const QList<TStreamProperty>& In, const QString& Name, int Max)
{
    const QString countName = Name + QStringLiteral(".Count");
    const QString open = Name + u'[';
    std::optional<qint64> count;
    int highest = -1;
    std::vector<std::pair<int, const TStreamProperty*>> parts;
    parts.reserve(size_t(In.size()));
    for (const TStreamProperty& p : In) {
        if (p.Name.compare(countName, Qt::CaseInsensitive) == 0) {
            if (p.Value.kind != TStreamValue::Kind::Integer || p.Value.intValue < 0 || p.Value.intValue > Max)
                throw EReadError(
                    QStringLiteral("Invalid value for property %1 (0 to %2 items)").arg(p.Name).arg(Max));
            // The count may stand anywhere in the list, so it is only compared with the indexes
            // after the loop. If it is given twice, the last one holds.
            count = p.Value.intValue;
            continue;
        }
        // The text's names are checked: an index is digits, then "]".
        bool ok = false;
        int index = -1;
        // For "Items[12].Name" the opening part is 6 characters long, the bracket is found at 8,
        // and the 2 characters between give index 12. The length test comes before the look at the
        // character after the bracket, so a name that ends in "]" is refused without reading past
        // its end.
        const qsizetype close = p.Name.indexOf(u']', open.size());
        if (p.Name.startsWith(open, Qt::CaseInsensitive) && close > 0 && close + 1 < p.Name.size()
            && p.Name[close + 1] == u'.')
            index = p.Name.mid(open.size(), close - open.size()).toInt(&ok);
        // "Items[].Name" fails the number conversion, while "Items[-1].Name" converts and is
        // caught by the sign test.
        if (!ok || index < 0)
            throw EReadError(QStringLiteral("Property %1 does not exist").arg(p.Name));
        // This also bounds the list made below when no count is given, since highest + 1 cannot
        // exceed Max.
        if (index >= Max)
            throw EReadError(
                QStringLiteral("Property %1 is past the last item (%2 at most)").arg(p.Name).arg(Max));
        highest = std::max(highest, index);
        // The pointers refer to elements of In, which stays unchanged here; the properties are
        // copied once the number of items is known.
        parts.emplace_back(index, &p);
    }
    // With a count of 2 the highest index allowed is 1. This check also keeps the indexing below
    // within the vector.
    if (count && highest >= *count)
        throw EReadError(
            QStringLiteral("%1 is %2, but item %3 is given").arg(countName).arg(*count).arg(highest));
    // With neither a count nor an item, highest is still -1 and the result is empty. Gaps are
    // kept: indexes 0 and 3 alone give four lists, and the empty ones for 1 and 2 become items
    // with the base's values.
    std::vector<QList<TStreamProperty>> items(size_t(count ? *count : highest + 1));
    for (const auto& [index, p] : parts)
        items[size_t(index)].append(*p);
    return items;
}

void ReportSettingsText(const QObject* Control, const char* Property, const QString& Error)
{
    // An empty message means the text was taken, so callers can pass on their result without
    // testing it.
    if (Error.isEmpty())
        return;
    // The three-argument arg fills all places in one pass, so a "%1" inside a name or the error
    // text is not replaced in turn. The "%s" format likewise keeps percent signs in the message
    // from being read as format codes.
    qWarning("%s",
        qUtf8Printable(
            QStringLiteral("%1 of %2 was left as it was: %3")
                .arg(QLatin1String(Property),
                    Control->objectName().isEmpty() ? QLatin1String(Control->metaObject()->className())
                                                    : Control->objectName(),
                    Error)));
}
