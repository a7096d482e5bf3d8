// TGDIPFill: properties, copying, change notification and the INI,
// component-stream and clipboard forms.
#include "drawing/VorevAvuGDIPFill.h"

#include "classlib/Clipbrd.h"
#include "classlib/ComponentStream.h"
#include "classlib/IniFiles.h"
#include "drawing/VorevAvuLuxSettingsText.h"

#include <QBuffer>

#include <array>
#include <optional>

using enum TLuxGradientType;
using enum TFillPictureMode;
using enum TFillPicturePosition;
using enum TFillPictureSize;
using enum TFillRoundingType;

// ---------------------------------------------------------------- enumeration names

const QStringList& LuxGradientTypeNames()
{
    // The position in the list is the ordinal: the stream writer looks a name up by the
    // enumeration value and the reader turns a matched position back into that value. gtHatch
    // stands at index 7 here and is 7 in TLuxGradientType, so the two lists have to change
    // together.
    static const QStringList n { "gtSolid", "gtRadial", "gtVertical", "gtHorizontal", "gtForwardDiagonal",
        "gtBackwardDiagonal", "gtAngle", "gtHatch", "gtPath", "gtTexture", "gtNone" };
    return n;
}

const QStringList& HatchStyleNames()
{
    // These names follow the numeric values of the GDI+ HatchStyle enumeration, from
    // HatchStyleHorizontal at 0; HatchStyleCross at index 4 and HatchStyle05Percent at index 6
    // match their values there. A name inserted in the middle would shift the meaning of those
    // after it.
    static const QStringList n { "HatchStyleHorizontal", "HatchStyleVertical", "HatchStyleForwardDiagonal",
        "HatchStyleBackwardDiagonal", "HatchStyleCross", "HatchStyleDiagonalCross", "HatchStyle05Percent",
        "HatchStyle10Percent", "HatchStyle20Percent", "HatchStyle25Percent", "HatchStyle30Percent",
        "HatchStyle40Percent", "HatchStyle50Percent", "HatchStyle60Percent", "HatchStyle70Percent",
        "HatchStyle75Percent", "HatchStyle80Percent", "HatchStyle90Percent",
        "HatchStyleLightDownwardDiagonal", "HatchStyleLightUpwardDiagonal", "HatchStyleDarkDownwardDiagonal",
        "HatchStyleDarkUpwardDiagonal", "HatchStyleWideDownwardDiagonal", "HatchStyleWideUpwardDiagonal",
        "HatchStyleLightVertical", "HatchStyleLightHorizontal", "HatchStyleNarrowVertical",
        "HatchStyleNarrowHorizontal", "HatchStyleDarkVertical", "HatchStyleDarkHorizontal",
        "HatchStyleDashedDownwardDiagonal", "HatchStyleDashedUpwardDiagonal", "HatchStyleDashedHorizontal",
        "HatchStyleDashedVertical", "HatchStyleSmallConfetti", "HatchStyleLargeConfetti", "HatchStyleZigZag",
        "HatchStyleWave", "HatchStyleDiagonalBrick", "HatchStyleHorizontalBrick", "HatchStyleWeave",
        "HatchStylePlaid", "HatchStyleDivot", "HatchStyleDottedGrid", "HatchStyleDottedDiamond",
        "HatchStyleShingle", "HatchStyleTrellis", "HatchStyleSphere", "HatchStyleSmallGrid",
        "HatchStyleSmallCheckerBoard", "HatchStyleLargeCheckerBoard", "HatchStyleOutlinedDiamond",
        "HatchStyleSolidDiamond", "HatchStyleTotal" };
    return n;
}

const QStringList& FillPictureModeNames()
{
    static const QStringList n { "pmInsideFill", "pmOutsideFill" };
    return n;
}

const QStringList& FillPicturePositionNames()
{
    // The centre positions come after ppTiled and ppStretched, at 8 to 10, because this is the
    // order of the enumeration. Sorting them in with the other alignments would make stored
    // ordinals and names disagree.
    static const QStringList n { "ppTopLeft", "ppTopCenter", "ppTopRight", "ppBottomLeft", "ppBottomCenter",
        "ppBottomRight", "ppTiled", "ppStretched", "ppCenterLeft", "ppCenterCenter", "ppCenterRight",
        "ppCustom" };
    return n;
}

const QStringList& FillPictureSizeNames()
{
    // This choice travels by name in the component stream and the clipboard form only. In the INI
    // section the key PictureSize holds the length of the picture text instead.
    static const QStringList n { "psOriginal", "psCustom" };
    return n;
}

const QStringList& FillRoundingTypeNames()
{
    static const QStringList n { "rtNone", "rtTop", "rtBottom", "rtBoth", "rtLeft", "rtRight" };
    return n;
}

// ---------------------------------------------------------------- property table

// Enum8 and Byte fields are 8 bits wide; Enum32 is handed to the drawing layer as is.
enum class TFillPropKind { Color, Integer, Byte, Enum8, Enum32 };

// One integer-valued published property: how to read it, set it through its
// setter, store it straight into its field, and its streaming default.
struct TFillPropInfo {
    const char* Name;
    TFillPropKind Kind;
    // Null for the kinds that are not enumerations; the range check and the writer rely on that to
    // tell the two apart.
    const QStringList& (*EnumNames)();
    qint64 (*Get)(const TGDIPFill&);
    // Goes through the property's setter, so OnChange is raised if the value differs. The stream
    // reader uses this one.
    void (*Set)(TGDIPFill&, qint64);
    // Writes the field without any notification. The INI loader uses this one and reports once
    // itself when it has finished.
    void (*Store)(TGDIPFill&, qint64);
    std::optional<qint64> Default; // none: always streamed
};

struct TGDIPFillProps {
    static const std::vector<TFillPropInfo>& All();
    static const TFillPropInfo* Find(const QString& Name);
};

// One name yields the text name, the field F##NAME and the setter Set##NAME, so a property can be
// listed only if the class has both under exactly that spelling. The lambdas capture nothing,
// which is what lets them convert to the plain function pointers of TFillPropInfo.
#define KELVO_FILL_PROP(NAME, KIND, NAMES, DEFAULT)                                                          \
    TFillPropInfo                                                                                            \
    {                                                                                                        \
#NAME, TFillPropKind::KIND, NAMES, [](const TGDIPFill& f) -> qint64 { return qint64(f.F##NAME); },   \
            [](TGDIPFill & f, qint64 v) { f.Set##NAME(decltype(f.F##NAME)(v)); },                            \
                [](TGDIPFill & f, qint64 v) { f.F##NAME = decltype(f.F##NAME)(v); }, DEFAULT                 \
    }

// In published order (the order of the component stream); the two pictures
// stand apart.
const std::vector<TFillPropInfo>& TGDIPFillProps::All()
{
    // Marks the properties that have no streaming default: without a base they are written even
    // when they still hold their initial value.
    static const std::optional<qint64> none;
    // A default given here has to equal the field's initial value in the class. A property equal
    // to its default is left out of the stream and set back to this default on reading, so a
    // different number here would change what a fresh fill reads back as. The table is built once
    // and never altered, so pointers into it stay valid.
    static const std::vector<TFillPropInfo> t {
        KELVO_FILL_PROP(Color, Color, nullptr, clSilver),
        KELVO_FILL_PROP(ColorTo, Color, nullptr, clGray),
        KELVO_FILL_PROP(ColorMirror, Color, nullptr, none),
        KELVO_FILL_PROP(ColorMirrorTo, Color, nullptr, none),
        KELVO_FILL_PROP(GradientType, Enum32, LuxGradientTypeNames, qint64(gtVertical)),
        KELVO_FILL_PROP(GradientMirrorType, Enum32, LuxGradientTypeNames, qint64(gtSolid)),
        KELVO_FILL_PROP(HatchStyle, Enum32, HatchStyleNames, qint64(HatchStyleHorizontal)),
        KELVO_FILL_PROP(HatchStyleMirror, Enum32, HatchStyleNames, qint64(HatchStyleHorizontal)),
        KELVO_FILL_PROP(BackGroundPictureMode, Enum8, FillPictureModeNames, qint64(pmOutsideFill)),
        KELVO_FILL_PROP(BackGroundPicturePosition, Enum8, FillPicturePositionNames, qint64(ppTopLeft)),
        KELVO_FILL_PROP(BackGroundPictureLeft, Integer, nullptr, 0),
        KELVO_FILL_PROP(BackGroundPictureTop, Integer, nullptr, 0),
        KELVO_FILL_PROP(PicturePosition, Enum8, FillPicturePositionNames, qint64(ppTopLeft)),
        KELVO_FILL_PROP(PictureLeft, Integer, nullptr, 0),
        KELVO_FILL_PROP(PictureTop, Integer, nullptr, 0),
        KELVO_FILL_PROP(PictureSize, Enum8, FillPictureSizeNames, qint64(psOriginal)),
        KELVO_FILL_PROP(PictureWidth, Integer, nullptr, 50),
        KELVO_FILL_PROP(PictureHeight, Integer, nullptr, 50),
        KELVO_FILL_PROP(Opacity, Byte, nullptr, 255),
        KELVO_FILL_PROP(OpacityTo, Byte, nullptr, 255),
        KELVO_FILL_PROP(OpacityMirror, Byte, nullptr, 255),
        KELVO_FILL_PROP(OpacityMirrorTo, Byte, nullptr, 255),
        KELVO_FILL_PROP(BorderColor, Color, nullptr, clNone),
        KELVO_FILL_PROP(BorderOpacity, Byte, nullptr, 255),
        KELVO_FILL_PROP(BorderWidth, Integer, nullptr, 1),
        KELVO_FILL_PROP(Rounding, Integer, nullptr, none),
        KELVO_FILL_PROP(RoundingType, Enum8, FillRoundingTypeNames, qint64(rtBoth)),
        KELVO_FILL_PROP(ShadowColor, Color, nullptr, clGray),
        KELVO_FILL_PROP(ShadowOffset, Integer, nullptr, none),
        KELVO_FILL_PROP(Angle, Integer, nullptr, 0),
    };
    return t;
}

#undef KELVO_FILL_PROP

const TFillPropInfo* TGDIPFillProps::Find(const QString& Name)
{
    // Names are matched without regard to case, and null is returned for an unknown one. The
    // stream reader tests for null; the INI code does not, since its keys are fixed and each is in
    // the table.
    for (const auto& p : All())
        if (Name.compare(QLatin1String(p.Name), Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

namespace {

const char* const kPictureProp = "Picture";
const char* const kBackGroundPictureProp = "BackGroundPicture";

// The integer keys of the INI section, in the order they are written.
constexpr std::array<const char*, 29> kIniKeys { "Color", "ColorTo", "ColorMirror", "ColorMirrorTo",
    "GradientType", "GradientMirrorType", "HatchStyle", "HatchStyleMirror", "BackGroundPictureMode",
    "BackGroundPicturePosition", "BackGroundPictureLeft", "BackGroundPictureTop", "PicturePosition",
    "PictureLeft", "PictureTop", "PictureWidth", "PictureHeight", "Opacity", "OpacityTo", "OpacityMirror",
    "OpacityMirrorTo", "BorderColor", "BorderOpacity", "BorderWidth", "Rounding", "RoundingType",
    "ShadowOffset", "ShadowColor", "Angle" };

// An enumeration ordinal outside its type could reach the painting code
// (which indexes tables by it); such a value is treated as unreadable.
bool OrdinalInRange(const TFillPropInfo& p, qint64 v)
{
    // Kinds without names accept every value. For an enumeration the name count is the limit: with
    // the 12 picture positions, 11 passes while 12 and -1 do not.
    return !p.EnumNames || (v >= 0 && v < p.EnumNames().size());
}

[[noreturn]] void InvalidProperty()
{
    // Because this never returns, the branches of the stream reader that call it need no fallback
    // value.
    throw EReadError(QStringLiteral("Invalid property value"));
}

QByteArray PictureBytes(const TLuxGDIPPicture* Picture)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    Picture->SaveToStream(&buf);
    return bytes;
}

void LoadPictureBytes(TLuxGDIPPicture* Picture, const QByteArray& Bytes)
{
    // No bytes stand for no picture. Clearing is skipped when the picture is already empty, so
    // that reading an absent picture into a fill without one does not touch it.
    if (Bytes.isEmpty()) {
        if (!Picture->Empty())
            Picture->Assign(nullptr);
        return;
    }
    // QBuffer takes a pointer to a modifiable array, so the constant argument needs a local copy.
    // The copy shares its data with the original, as QByteArray does, until one of them is
    // changed.
    QByteArray copy = Bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    Picture->LoadFromStream(&buf);
}

// A picture copy that would change nothing raises nothing, like the other
// properties' setters.
void AssignPicture(TLuxGDIPPicture* Dest, const TLuxGDIPPicture* Source)
{
    // Both the empty state and the data have to agree before the copy is skipped.
    if (Dest->Empty() == Source->Empty() && Dest->Data() == Source->Data())
        return;
    Dest->Assign(Source);
}

// Its only purpose is the call in the initialiser, which registers the format while the
// namespace-scope objects are set up and not at the first copy or paste.
[[maybe_unused]] const unsigned kRegisteredAtStart = GDIPFillClipboardFormat();

} // namespace

unsigned GDIPFillClipboardFormat()
{
    // A function-local static is initialised on the first call, so the number is ready even when
    // that call comes from the initialiser above, and later calls return the same one.
    static const unsigned format = RegisterClipboardFormat(QStringLiteral("GDI+ Fill"));
    return format;
}

// ---------------------------------------------------------------- hex text

QString PictureToHex(const TLuxGDIPPicture* Picture)
{
    return QString::fromLatin1(PictureBytes(Picture).toHex().toUpper());
}

QByteArray HexToBytes(const QString& Text)
{
    // Folding to upper case first leaves one letter range to test. Anything else, including a nul
    // character or a space, raises the error, and the bytes gathered so far are discarded with it.
    auto digit = [](QChar c) -> int {
        const char16_t u = c.toUpper().unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        throw EConvertError(QStringLiteral("No Hex-Number"));
    };
    QByteArray out;
    // Each pair gives one byte: "4D" becomes 4 * 16 + 13 = 77. The division rounds down, so the
    // last character of an odd-length text is not looked at; "4D5" yields the same single byte.
    const qsizetype pairs = Text.size() / 2;
    out.reserve(pairs);
    for (qsizetype i = 0; i < pairs; ++i)
        out.append(char(digit(Text[2 * i]) * 16 + digit(Text[2 * i + 1])));
    return out;
}

// ---------------------------------------------------------------- lifetime and copying

TGDIPFill::TGDIPFill()
    : FBackGroundPicture(std::make_unique<TLuxGDIPPicture>())
    , FPicture(std::make_unique<TLuxGDIPPicture>())
{
    // Editing a picture in place, through the pointer the getter hands out, thus counts as a
    // change of the fill. The closure keeps the address of this fill, which is why the object must
    // stay where it was built.
    FBackGroundPicture->OnChange = [this](TObject* Sender) { PictureChanged(Sender); };
    FPicture->OnChange = [this](TObject* Sender) { PictureChanged(Sender); };
}

TGDIPFill::~TGDIPFill()
{
    // The pictures go first; their change events must not reach a fill
    // that is half destroyed.
    FBackGroundPicture->OnChange = nullptr;
    FPicture->OnChange = nullptr;
}

void TGDIPFill::Assign(const TPersistent* Source)
{
    const auto* s = dynamic_cast<const TGDIPFill*>(Source);
    // A null source also ends up here, since the cast yields null for it. The base class decides
    // what happens then.
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    if (s == this)
        return;
    // Each setter compares before storing, so equal values stay silent, while listeners can see
    // the fill half copied between two events. Focus, FocusColor, FocusRect, OnChange and the
    // update count belong to the target and are left alone.
    SetColor(s->FColor);
    SetColorTo(s->FColorTo);
    SetColorMirror(s->FColorMirror);
    SetColorMirrorTo(s->FColorMirrorTo);
    SetGradientType(s->FGradientType);
    SetGradientMirrorType(s->FGradientMirrorType);
    SetHatchStyle(s->FHatchStyle);
    SetHatchStyleMirror(s->FHatchStyleMirror);
    AssignPicture(FBackGroundPicture.get(), s->FBackGroundPicture.get());
    SetBackGroundPicturePosition(s->FBackGroundPicturePosition);
    SetBackGroundPictureLeft(s->FBackGroundPictureLeft);
    SetBackGroundPictureTop(s->FBackGroundPictureTop);
    AssignPicture(FPicture.get(), s->FPicture.get());
    SetPicturePosition(s->FPicturePosition);
    SetPictureLeft(s->FPictureLeft);
    SetPictureTop(s->FPictureTop);
    SetPictureSize(s->FPictureSize);
    SetPictureWidth(s->FPictureWidth);
    SetPictureHeight(s->FPictureHeight);
    SetOpacity(s->FOpacity);
    SetOpacityTo(s->FOpacityTo);
    SetOpacityMirror(s->FOpacityMirror);
    SetOpacityMirrorTo(s->FOpacityMirrorTo);
    SetBorderColor(s->FBorderColor);
    SetBorderWidth(s->FBorderWidth);
    SetRounding(s->FRounding);
    SetRoundingType(s->FRoundingType);
    SetShadowColor(s->FShadowColor);
    SetShadowOffset(s->FShadowOffset);
    SetAngle(s->FAngle);
    SetBorderOpacity(s->FBorderOpacity);
    SetBackGroundPictureMode(s->FBackGroundPictureMode);
}

void TGDIPFill::SetBackGroundPicture(const TLuxGDIPPicture* Value)
{
    // Handing the fill its own picture back would copy an object onto itself, so it is ignored
    // without an event. Any other picture is copied and reported even if its content is the same,
    // unlike in Assign.
    if (Value == FBackGroundPicture.get())
        return;
    FBackGroundPicture->Assign(Value);
    Changed();
}

void TGDIPFill::SetPicture(const TLuxGDIPPicture* Value)
{
    if (Value == FPicture.get())
        return;
    FPicture->Assign(Value);
    Changed();
}

void TGDIPFill::Changed()
{
    // A change made while the update count is above zero is not remembered: EndUpdate only lowers
    // the count and raises nothing. Code that brackets several changes has to refresh its
    // listeners itself.
    if (OnChange && FUpdateCount == 0)
        OnChange(this);
}

void TGDIPFill::PictureChanged(TObject*)
{
    Changed();
}

// ---------------------------------------------------------------- INI form

void TGDIPFill::SaveToFile(const QString& FileName, const QString& Section)
{
    TIniFile ini(FileName);
    SaveToFile(&ini, Section);
}

void TGDIPFill::SaveToFile(TCustomIniFile* Ini, const QString& Section)
{
    // Enumerations are stored as ordinals here, not as names as in the stream form. All keys are
    // written, defaults included, so the section does not depend on the defaults in the table.
    for (const char* key : kIniKeys)
        Ini->WriteInteger(
            Section, QLatin1String(key), int(TGDIPFillProps::Find(QLatin1String(key))->Get(*this)));
    const QString pic = PictureToHex(FPicture.get());
    Ini->WriteString(Section, QStringLiteral("Picture"), pic);
    // The number counts hex characters, not bytes: picture data of 100 bytes gives 200. The loader
    // cuts the text to this length, so the two entries must be written as a pair.
    Ini->WriteInteger(Section, QStringLiteral("PictureSize"), int(pic.size()));
    const QString back = PictureToHex(FBackGroundPicture.get());
    Ini->WriteString(Section, QStringLiteral("BackgroundPicture"), back);
    Ini->WriteInteger(Section, QStringLiteral("BackgroundPictureSize"), int(back.size()));
}

void TGDIPFill::LoadFromFile(const QString& FileName, const QString& Section)
{
    TIniFile ini(FileName);
    LoadFromFile(&ini, Section);
}

void TGDIPFill::LoadFromFile(TCustomIniFile* Ini, const QString& Section)
{
    for (const char* key : kIniKeys) {
        const TFillPropInfo* p = TGDIPFillProps::Find(QLatin1String(key));
        const qint64 current = p->Get(*this);
        // The present value serves as the fallback, so a key missing from the section leaves its
        // property as it is instead of resetting it.
        qint64 v = Ini->ReadInteger(Section, QLatin1String(key), int(current));
        // For example 259 is read as 3 and -1 as 255. The mask comes before the range test, so an
        // Enum8 value is judged by its low byte, whereas an Enum32 value is judged whole.
        if (p->Kind == TFillPropKind::Byte || p->Kind == TFillPropKind::Enum8)
            v &= 0xFF; // 8-bit fields keep the low byte
        // An ordinal that fails the test is passed over and the field keeps its value; loading
        // goes on with the next key.
        if (OrdinalInRange(*p, v))
            p->Store(*this, v);
    }

    // The stored length bounds the text; a text shorter than it reads as
    // padded with nul characters, which are no hex digits.
    auto loadPicture = [&](const QString& key, const QString& sizeKey, TLuxGDIPPicture* picture) {
        const int size = Ini->ReadInteger(Section, sizeKey, 0);
        // A length without one digit pair holds no picture at all; the
        // picture the fill has stays, as with no picture text.
        if (size / 2 <= 0)
            return;
        // With a length of 5, a text of four or five characters is accepted and gives two bytes,
        // while one of three raises the error. At least one pair is certain past the check, so the
        // bytes handed on are never empty and this path never clears a picture.
        const QString text = Ini->ReadString(Section, key, QString()).left(size);
        // A pair reaching past the stored text would hold nul characters, no
        // hex digits; raised here without padding a damaged length out.
        if (text.size() < size / 2 * 2)
            throw EConvertError(QStringLiteral("No Hex-Number"));
        LoadPictureBytes(picture, HexToBytes(text));
    };
    // The plain values are already in their fields by now. An error raised from a picture text
    // leaves them there and skips the closing notification.
    loadPicture(QStringLiteral("Picture"), QStringLiteral("PictureSize"), FPicture.get());
    loadPicture(QStringLiteral("BackgroundPicture"), QStringLiteral("BackgroundPictureSize"),
        FBackGroundPicture.get());
    Changed();
}

// ---------------------------------------------------------------- component stream form

void TGDIPFill::WriteStreamProperties(
    QList<TStreamProperty>& Out, const QString& Prefix, const TGDIPFill* Base) const
{
    auto writePicture = [&](const char* name, const TLuxGDIPPicture* picture, const TLuxGDIPPicture* base) {
        // Against a base an empty picture is written too when the base has one.
        const QByteArray bytes = picture->Empty() ? QByteArray() : PictureBytes(picture);
        const QByteArray baseBytes = !base || base->Empty() ? QByteArray() : PictureBytes(base);
        if (bytes != baseBytes)
            Out.append(
                { Prefix + QLatin1String(name) + QLatin1String(".Data"), TStreamValue::Binary(bytes) });
    };
    for (const auto& p : TGDIPFillProps::All()) {
        const qint64 v = p.Get(*this);
        // An ordinal outside its enumeration has no name to be written by;
        // it goes as the default, like a value that was never set.
        const bool unnamed = p.EnumNames && !OrdinalInRange(p, v);
        // A base replaces the table's defaults altogether, so even a property without a default is
        // left out when it equals the base's value. Without a base an Opacity of 255 is omitted
        // and one of 128 is written as an integer. The same base has to be given when reading
        // back.
        const std::optional<qint64> def = Base ? std::optional<qint64>(p.Get(*Base)) : p.Default;
        if ((def && *def == v) || unnamed) {
            // Left out, as the streaming rules leave out default values; the
            // pictures stand at their published places among the others.
        } else {
            TStreamValue value;
            switch (p.Kind) {
            case TFillPropKind::Color:
                value = SettingsColorValue(TColor(v));
                break;
            case TFillPropKind::Enum8:
            case TFillPropKind::Enum32:
                // The index is certain to be valid, because ordinals without a name were left out
                // above.
                value = TStreamValue::Ident(p.EnumNames().value(int(v)));
                break;
            case TFillPropKind::Integer:
            case TFillPropKind::Byte:
                value = TStreamValue::Integer(v);
                break;
            }
            Out.append({ Prefix + QLatin1String(p.Name), value });
        }
        // The pictures are not in the table, so their places hang on these two entries: each
        // picture follows the property named here. Renaming or removing such an entry would drop
        // the picture from the stream, and the reader uses the same two names.
        if (p.Name == QLatin1String("BackGroundPictureMode"))
            writePicture(kBackGroundPictureProp, FBackGroundPicture.get(),
                Base ? Base->FBackGroundPicture.get() : nullptr);
        else if (p.Name == QLatin1String("BackGroundPictureTop"))
            writePicture(kPictureProp, FPicture.get(), Base ? Base->FPicture.get() : nullptr);
    }
}

void TGDIPFill::ReadStreamProperties(
    const QList<TStreamProperty>& In, const QString& Prefix, const TGDIPFill* Base)
{
    // Everything is checked before anything is set.
    std::vector<std::optional<qint64>> values(TGDIPFillProps::All().size());
    std::optional<QByteArray> picture, backPicture;
    for (const auto& prop : In) {
        if (!prop.Name.startsWith(Prefix, Qt::CaseInsensitive))
            throw EReadError(QStringLiteral("Property %1 does not exist").arg(prop.Name));
        const QString name = prop.Name.mid(Prefix.size());
        const TStreamValue& v = prop.Value;
        auto isData = [&](const char* pic) {
            return name.compare(QLatin1String(pic) + QLatin1String(".Data"), Qt::CaseInsensitive) == 0;
        };
        if (isData(kPictureProp) || isData(kBackGroundPictureProp)) {
            // The block is only held here and loaded in the second pass. If a name occurs twice,
            // the later value replaces the earlier one, for pictures and plain properties alike.
            if (v.kind != TStreamValue::Kind::Binary)
                InvalidProperty();
            (isData(kPictureProp) ? picture : backPicture) = v.bytes;
            continue;
        }
        const TFillPropInfo* p = TGDIPFillProps::Find(name);
        if (!p)
            throw EReadError(QStringLiteral("Property %1 does not exist").arg(prop.Name));
        qint64 n = 0;
        switch (p->Kind) {
        case TFillPropKind::Color:
            // A colour may come as a number within 32 bits or as a name. A name that cannot be
            // converted is reported as EReadError like every other bad value, so callers have one
            // exception type to expect from this check.
            if (v.kind == TStreamValue::Kind::Integer && v.intValue >= INT32_MIN && v.intValue <= INT32_MAX)
                n = v.intValue;
            else if (v.kind == TStreamValue::Kind::Ident) {
                try {
                    n = StringToColor(v.text);
                } catch (const EConvertError&) {
                    InvalidProperty();
                }
            } else
                InvalidProperty();
            break;
        case TFillPropKind::Integer:
            if (v.kind != TStreamValue::Kind::Integer || v.intValue < INT32_MIN || v.intValue > INT32_MAX)
                InvalidProperty();
            n = v.intValue;
            break;
        case TFillPropKind::Byte:
            // Unlike the INI loader, which keeps the low byte, this refuses a number outside 0 to
            // 255.
            if (v.kind != TStreamValue::Kind::Integer || v.intValue < 0 || v.intValue > 255)
                InvalidProperty();
            n = v.intValue;
            break;
        case TFillPropKind::Enum8:
        case TFillPropKind::Enum32: {
            if (v.kind != TStreamValue::Kind::Ident)
                InvalidProperty();
            const QStringList& names = p->EnumNames();
            // -1 stands for not found, since 0 is the ordinal of a valid first name.
            n = -1;
            for (int i = 0; i < names.size(); ++i)
                if (names[i].compare(v.text, Qt::CaseInsensitive) == 0)
                    n = i;
            if (n < 0)
                InvalidProperty();
            break;
        }
        }
        // The entry's distance from the start of the table is its index, which works because Find
        // returns a pointer into that same vector.
        values[size_t(p - TGDIPFillProps::All().data())] = n;
    }

    const auto& all = TGDIPFillProps::All();
    // The order of preference is the value read, then the base's value, then the table's default.
    // Without a base, a missing ColorMirror, ColorMirrorTo, Rounding or ShadowOffset has none of
    // these and keeps its present value; the writer always includes those four in that case.
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& p = all[i];
        if (values[i])
            p.Set(*this, *values[i]);
        else if (Base)
            p.Set(*this, p.Get(*Base));
        else if (p.Default)
            p.Set(*this, *p.Default);
        auto basePicture = [&](const TLuxGDIPPicture* pic) {
            return Base && !pic->Empty() ? PictureBytes(pic) : QByteArray();
        };
        // A block that was read wins over the base even when it is empty, so a fill written
        // without a picture does not inherit the base's one. With neither a block nor a base the
        // picture is cleared.
        if (p.Name == QLatin1String("BackGroundPictureMode"))
            LoadPictureBytes(FBackGroundPicture.get(),
                backPicture.value_or(Base ? basePicture(Base->FBackGroundPicture.get()) : QByteArray()));
        else if (p.Name == QLatin1String("BackGroundPictureTop"))
            LoadPictureBytes(
                FPicture.get(), picture.value_or(Base ? basePicture(Base->FPicture.get()) : QByteArray()));
    }
}

// ---------------------------------------------------------------- clipboard form

void TGDIPFill::SaveToClipBoard()
{
    TStreamComponent saver;
    saver.ClassName = QStringLiteral("TSaver");
    // The fill is no component itself, so its properties are wrapped in one, under a prefix that
    // has to be the same as in LoadFromClipBoard. No base is passed on either side, which makes
    // the table's defaults the common ground for omitted properties.
    WriteStreamProperties(saver.Properties, QStringLiteral("SaveObject."));
    Clipboard()->SetData(GDIPFillClipboardFormat(), WriteComponentStream(saver));
}

void TGDIPFill::LoadFromClipBoard()
{
    const unsigned format = GDIPFillClipboardFormat();
    if (!Clipboard()->HasFormat(format))
        return;
    const TStreamComponent saver = ReadComponentStream(Clipboard()->GetData(format));
    // Properties left out of the clipboard data go back to their defaults, so pasting replaces the
    // look of the fill instead of merging into it. The setters report each difference as it is
    // applied.
    ReadStreamProperties(saver.Properties, QStringLiteral("SaveObject."));
}
