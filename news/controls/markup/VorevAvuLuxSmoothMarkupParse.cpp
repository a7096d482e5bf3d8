// Text preparation, tag recognition, attributes and colour values of the
// markup language.

#include "markup/VorevAvuLuxSmoothMarkupPrivate.h"

#include <algorithm>
#include <limits>

namespace {

// Turns raw markup text into pieces the rest of the markup code can use: prepared text, recognised
// tags, attribute values, numbers and colours. Decoding happens in two stages, and their order
// matters. PrepareMarkupText comes first and resolves the entities that are harmless to tag
// parsing, while numeric references, "&lt;" and "&gt;" stay encoded until the tags have been
// separated. After that, ClassifyTag names a tag, AttrValue pulls a quoted value out of it, and
// ColorFromValue or ReadNumber can convert such a value, while DecodeRunEntities finishes plain
// text. The functions share constant tables only and keep no state between calls.
inline char16_t lowerAscii(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') ? char16_t(u + 32) : u;
}

// Only a to z change, so ">", "/", digits and non-ASCII letters pass through untouched.
// ClassifyTag relies on this when it compares an upper-cased character with ">".
inline char16_t upperAscii(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') ? char16_t(u - 32) : u;
}

// True when S at Pos starts with the lower-case ASCII pattern P, ignoring case.
bool matchesAt(QStringView S, qsizetype Pos, QLatin1StringView P)
{
    // Checked before the loop so that S[Pos + i] stays in range; a pattern ending exactly at the
    // end of S still matches.
    if (Pos + P.size() > S.size())
        return false;
    for (qsizetype i = 0; i < P.size(); ++i)
        if (lowerAscii(S[Pos + i]) != char16_t(P[i].unicode()))
            return false;
    return true;
}

// A numeric character reference ("&#34;", "&#x22;") at Pos: its length and
// the character it names. Preparing a text leaves these alone, so they are
// the one way to write a character in a run or an attribute value that must
// reach the reader exactly, such as a double quote inside a link.
qsizetype numericReferenceAt(QStringView S, qsizetype Pos, char32_t& Code)
{
    // The shortest reference, such as "&#1;", has four characters, so index Pos + 3 must exist.
    // This also makes the read of S[Pos + 2] below valid.
    if (Pos + 3 >= S.size() || S[Pos] != u'&' || S[Pos + 1] != u'#')
        return 0;
    qsizetype i = Pos + 2;
    const bool hex = S[i] == u'x' || S[i] == u'X';
    if (hex)
        ++i;
    const qsizetype digitsStart = i;
    char32_t value = 0;
    // Seven digits are enough for the largest code point, 1114111 in decimal, and at most
    // 0xFFFFFFF in hex, so value cannot overflow 32 bits. With an eighth digit the loop stops on
    // that digit instead of ";", and the reference is rejected below.
    for (; i < S.size() && i - digitsStart < 7; ++i) {
        const char16_t c = S[i].unicode();
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0)
            break;
        value = value * (hex ? 16 : 10) + char32_t(d);
    }
    // At least one digit and the closing ";" are required. For "&#x22;" at 0, the digits start at
    // 3, value becomes 2 * 16 + 2 = 34, i stops at 5 and the length returned is 6.
    if (i == digitsStart || i >= S.size() || S[i] != u';')
        return 0;
    // Zero, surrogate halves and values above the Unicode range name no usable character.
    // Returning 0 leaves Code unset, and the caller then keeps the reference as literal text.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    Code = value;
    return i + 1 - Pos;
}

// Name holds the whole spelling, including "&" and ";", so its size is also the number of input
// characters to skip. It must be lower case, because matchesAt folds only the text.
struct Entity {
    QLatin1StringView Name;
    char16_t Char;
};

// S with its numeric character references decoded and, with Named, the
// entities a run knows ("&nbsp;", "&lt;", "&gt;").
QString decodeReferences(QStringView S, bool Named)
{
    if (!S.contains(u'&'))
        return S.toString();
    // These are kept out of kEntities on purpose: if "&lt;" were decoded while the text is being
    // prepared, the resulting "<" would be read as the start of a tag.
    static const Entity kRunEntities[] = {
        { QLatin1StringView("&nbsp;"), u' ' },
        { QLatin1StringView("&lt;"), u'<' },
        { QLatin1StringView("&gt;"), u'>' },
    };
    QString out;
    out.reserve(S.size());
    qsizetype i = 0;
    while (i < S.size()) {
        if (S[i] == u'&') {
            char32_t code = 0;
            // Decoded characters go straight to out and are not scanned again, so "&#38;lt;" ends
            // as the text "&lt;" and not as "<". A code above 0xFFFF is appended as a surrogate
            // pair, which is why fromUcs4 is used.
            if (const qsizetype n = numericReferenceAt(S, i, code)) {
                out.append(QString::fromUcs4(&code, 1));
                i += n;
                continue;
            }
            const Entity* named = nullptr;
            for (const Entity& e : kRunEntities)
                if (Named && matchesAt(S, i, e.Name))
                    named = &e;
            if (named) {
                out.append(QChar(named->Char));
                i += named->Name.size();
                continue;
            }
        }
        out.append(S[i]);
        ++i;
    }
    return out;
}

// In the order the decoding pass replaces them.
const Entity kEntities[] = {
    { QLatin1StringView("&amp;"), u'&' },
    { QLatin1StringView("&quot;"), u'"' },
    { QLatin1StringView("&sect;"), u'\u00A7' },
    { QLatin1StringView("&permil;"), u'\u2030' },
    { QLatin1StringView("&reg;"), u'\u00AE' },
    { QLatin1StringView("&copy;"), u'\u00A9' },
    { QLatin1StringView("&para;"), u'\u00B6' },
    { QLatin1StringView("&trade;"), u'\u2122' },
    { QLatin1StringView("&euro;"), u'\u20AC' },
};

// Decodes every entity, as the repeated first-occurrence passes would, in
// one left-to-right sweep. Entities never overlap, and the only replacement
// that can form a new entity is "&amp;" -> "&" (with the text after it), so
// re-examining that position gives the same end text in linear time.
QString decodeEntities(const QString& Text)
{
    // A working copy, since the sweep writes a produced "&" back into the text it is reading.
    QString s = Text;
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        if (s[i] != u'&') {
            out.append(s[i]);
            ++i;
            continue;
        }
        const Entity* hit = nullptr;
        for (const Entity& e : kEntities)
            if (matchesAt(s, i, e.Name)) {
                hit = &e;
                break;
            }
        if (!hit) {
            out.append(s[i]);
            ++i;
        } else if (hit->Char == u'&') {
            // The produced "&" may begin another entity: look again from it.
            i += hit->Name.size() - 1;
            // The "&" overwrites the ";" of "&amp;", directly before the text that follows. With
            // "&amp;reg;", i moves from 0 to 4, s then reads "&reg;" from there, and the next turn
            // appends the registered sign. Each such step moves i forward by four, so the loop
            // always ends.
            s[i] = u'&';
        } else {
            out.append(QChar(hit->Char));
            i += hit->Name.size();
        }
    }
    return out;
}

struct NamedColor {
    QLatin1StringView Name;
    TColor Color;
};

// Names must be entered in lower case: MarkupColorByName compares them exactly, and ColorFromValue
// lowers its input before the lookup.
const NamedColor kColorNames[] = {
    { QLatin1StringView("clred"), clRed },
    { QLatin1StringView("clblack"), clBlack },
    { QLatin1StringView("clblue"), clBlue },
    { QLatin1StringView("clgreen"), clGreen },
    { QLatin1StringView("claqua"), clAqua },
    { QLatin1StringView("clyellow"), clYellow },
    { QLatin1StringView("clfuchsia"), clFuchsia },
    { QLatin1StringView("clwhite"), clWhite },
    { QLatin1StringView("cllime"), clLime },
    { QLatin1StringView("clsilver"), clSilver },
    { QLatin1StringView("clgray"), clGray },
    { QLatin1StringView("clolive"), clOlive },
    { QLatin1StringView("clnavy"), clNavy },
    { QLatin1StringView("clpurple"), clPurple },
    { QLatin1StringView("clteal"), clTeal },
    { QLatin1StringView("clmaroon"), clMaroon },
    { QLatin1StringView("clbackground"), clBackground },
    { QLatin1StringView("clactivecaption"), clActiveCaption },
    { QLatin1StringView("clinactivecaption"), clInactiveCaption },
    { QLatin1StringView("clmenu"), clMenu },
    { QLatin1StringView("clwindow"), clWindow },
    { QLatin1StringView("clwindowframe"), clWindowFrame },
    { QLatin1StringView("clmenutext"), clMenuText },
    { QLatin1StringView("clwindowtext"), clWindowText },
    { QLatin1StringView("clcaptiontext"), clCaptionText },
    { QLatin1StringView("clactiveborder"), clActiveBorder },
    { QLatin1StringView("clinactiveborder"), clInactiveBorder },
    { QLatin1StringView("clappworkspace"), clAppWorkSpace },
    { QLatin1StringView("clhighlight"), clHighlight },
    { QLatin1StringView("clhighlighttext"), clHighlightText },
    { QLatin1StringView("clbtnface"), clBtnFace },
    { QLatin1StringView("clbtnshadow"), clBtnShadow },
    { QLatin1StringView("clgraytext"), clGrayText },
    { QLatin1StringView("clbtntext"), clBtnText },
    { QLatin1StringView("clinactivecaptiontext"), clInactiveCaptionText },
    { QLatin1StringView("clbtnhighlight"), clBtnHighlight },
    { QLatin1StringView("cl3ddkshadow"), cl3DDkShadow },
    { QLatin1StringView("cl3dlight"), cl3DLight },
    { QLatin1StringView("clinfotext"), clInfoText },
    { QLatin1StringView("clinfobk"), clInfoBk },
};

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return 0; // the value is not validated; anything else reads as 0
}

} // namespace

// ---------------------------------------------------------------- public

TColor MarkupColorByName(const QString& Name)
{
    for (const NamedColor& c : kColorNames)
        if (Name == c.Name)
            return c.Color;
    // An unknown or empty name gives black, so a caller cannot tell it apart from "clblack".
    return clBlack;
}

// Index 0 is taken to be the "#" and is skipped. "#FF8000" gives the pairs at 1, 3 and 5, so
// RGB(255, 128, 0). Positions past the end count as 0, so the short value "#FF" gives RGB(255, 0,
// 0).
TColor MarkupHexToColor(QStringView Value)
{
    auto pair = [&](qsizetype at) {
        const int hi = at < Value.size() ? hexDigit(Value[at]) : 0;
        const int lo = at + 1 < Value.size() ? hexDigit(Value[at + 1]) : 0;
        return hi * 16 + lo;
    };
    return RGB(pair(1), pair(3), pair(5));
}

// Changes one occurrence per call and reports whether it did. The search starts at the beginning
// each time, so a caller that repeats it until false would never finish if Replacement contains
// Pattern in any letter case.
bool MarkupReplaceFirst(const QString& Pattern, const QString& Replacement, QString& Text)
{
    // An empty pattern would be found at position 0, and Replacement would be inserted there on
    // every call.
    if (Pattern.isEmpty())
        return false;
    const qsizetype at = Text.indexOf(Pattern, 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    Text.replace(at, Pattern.size(), Replacement);
    return true;
}

QString PrepareMarkupText(const QString& Text)
{
    // Entities are decoded before the other steps, so the searches below see the decoded text.
    // "&amp;#34;" becomes "&#34;" here, which is a numeric reference for the later decoding stage.
    QString s = Text.contains(u'&') ? decodeEntities(Text) : Text;

    // Only the first "<#...>" section is cut out, brackets included: "a<#x>b" becomes "ab".
    // Without a closing ">", everything from "<#" on is dropped.
    const qsizetype ph = s.indexOf(QLatin1StringView("<#"));
    if (ph >= 0) {
        const qsizetype gt = s.indexOf(u'>', ph);
        if (gt < 0)
            s.truncate(ph);
        else
            s.remove(ph, gt - ph + 1);
    }

    if (!s.contains(u'\r') && !s.contains(u'\n'))
        return s;
    QString out;
    out.reserve(s.size() + 16);
    for (QChar c : std::as_const(s)) {
        // The break comes from the carriage return alone and line feeds are dropped, so a CR LF
        // pair yields one "<BR>" and not two.
        if (c == u'\r')
            out.append(QLatin1StringView("<BR>"));
        else if (c != u'\n')
            out.append(c);
    }
    return out;
}

// ---------------------------------------------------------------- engine

namespace markup {

// T is the tag with its brackets, so index 0 is "<" and the name starts at 1, or at 2 after a
// slash. Recognition looks at the first letter and, where several tags share it, the second; for
// example "<BL" is Blink and "<BR" is Break. When nothing fits, Tag keeps its initial value or is
// set to None.
TTagInfo ClassifyTag(QStringView T)
{
    // Reading past the end gives a null character, which matches no case, so short tags need no
    // length checks of their own.
    auto up = [&](qsizetype i) -> char16_t { return i < T.size() ? upperAscii(T[i]) : u'\0'; };
    TTagInfo r;
    // Four characters is the shortest closing tag, as in "</B>". Anything shorter falls through to
    // the opening branch, where "/" matches no case.
    if (T.size() >= 4 && T[1] == u'/') {
        r.Closing = true;
        const char16_t c = up(2), c2 = up(3);
        switch (c) {
        case 'A':
            r.Tag = TTag::Anchor;
            break;
        case 'B':
            r.Tag = c2 == '>' ? TTag::Bold : TTag::Blink;
            break;
        case 'E':
            r.Tag = TTag::Error;
            break;
        case 'F':
            r.Tag = TTag::Font;
            break;
        case 'H':
            r.Tag = TTag::Highlight;
            break;
        case 'I':
            r.Tag = TTag::Italic;
            break;
        case 'L':
            r.Tag = TTag::ListItem;
            break;
        case 'O':
            r.Tag = TTag::Offset;
            break;
        case 'P':
            r.Tag = TTag::Paragraph;
            break;
        case 'S':
            // One closing kind serves both "</SUB>" and "</SUP>", since the second letter is "U"
            // in both. Opening tags are told apart by their third letter further down.
            r.Tag = c2 == 'U' ? TTag::SubSup : c2 == 'H' ? TTag::Shadow : TTag::Strike;
            break;
        case 'U':
            r.Tag = c2 == '>' ? TTag::Underline : TTag::List;
            break;
        case 'Z':
            r.Tag = TTag::Hidden;
            break;
        default:
            break;
        }
        return r;
    }

    const char16_t c = up(1), c2 = up(2);
    // Position just after a one-letter name. Cases that need the second character to identify the
    // tag move it to 3.
    r.AttrStart = 2;
    switch (c) {
    case 'A':
        r.Tag = TTag::Anchor;
        break;
    case 'B':
        r.AttrStart = 3;
        r.Tag = c2 == '>' ? TTag::Bold
            : c2 == 'L'   ? TTag::Blink
            : c2 == 'O'   ? TTag::Body
            : c2 == 'R'   ? TTag::Break
                          : TTag::None;
        break;
    case 'E':
        r.Tag = TTag::Error;
        break;
    case 'F':
        r.Tag = TTag::Font;
        r.AttrStart = 5; // "<FONT" and then the attributes
        break;
    case 'H':
        r.AttrStart = 3;
        r.Tag = c2 == 'I' ? TTag::Highlight : c2 == 'R' ? TTag::Rule : TTag::None;
        break;
    case 'I':
        // The ">" test comes first in effect: "<I>" is Italic only when the name ends right there,
        // while "<IN" and "<IM" begin longer names.
        r.AttrStart = 3;
        r.Tag = c2 == '>' ? TTag::Italic : c2 == 'N' ? TTag::Indent : c2 == 'M' ? TTag::Image : TTag::None;
        break;
    case 'L':
        r.Tag = TTag::ListItem;
        break;
    case 'O':
        r.AttrStart = 3;
        r.Tag = c2 == 'F' ? TTag::Offset : TTag::None;
        break;
    case 'P':
        r.Tag = TTag::Paragraph;
        break;
    case 'S':
        r.AttrStart = 3;
        if (c2 == '>')
            r.Tag = TTag::Strike;
        else if (c2 == 'H')
            r.Tag = TTag::Shadow;
        else if (T.size() == 5 && c2 == 'U' && up(3) == 'B' && up(4) == '>')
            r.Tag = TTag::Sub;
        else if (T.size() == 5 && c2 == 'U' && up(3) == 'P' && up(4) == '>')
            r.Tag = TTag::Sup;
        break;
    case 'U':
        r.Tag = c2 == '>' ? TTag::Underline : TTag::List;
        break;
    case 'Z':
        r.Tag = TTag::Hidden;
        break;
    default:
        break;
    }
    return r;
}

// Only Tag is folded, so Name must be given in upper case. The match is a plain substring search
// from From on; a negative From counts as 0, and a Name longer than Tag makes last negative, so
// the result is -1.
int FindNoCase(QStringView Tag, QLatin1StringView Name, int From)
{
    const qsizetype last = Tag.size() - Name.size();
    for (qsizetype i = std::max(0, From); i <= last; ++i) {
        qsizetype k = 0;
        while (k < Name.size() && upperAscii(Tag[i + k]) == char16_t(Name[k].unicode()))
            ++k;
        if (k == Name.size())
            return int(i);
    }
    return -1;
}

// For <A HREF="x"> and the name HREF, the name is found at 3, the quotes at 8 and 10, and the
// value is the one character at 9. A missing name or quote gives a null string.
QString AttrValue(QStringView Tag, QLatin1StringView Name, int From)
{
    const int at = FindNoCase(Tag, Name, From);
    if (at < 0)
        return QString();
    const qsizetype q1 = Tag.indexOf(u'"', at + Name.size());
    if (q1 < 0)
        return QString();
    const qsizetype q2 = Tag.indexOf(u'"', q1 + 1);
    if (q2 < 0)
        return QString();
    // The closing quote is located in the raw text before references are decoded, so "&#34;"
    // inside a value becomes a quote without ending the value.
    const QStringView raw = Tag.mid(q1 + 1, q2 - q1 - 1);
    QString v = decodeReferences(raw, false);
    // Keeps an attribute that is present but empty distinguishable from a missing one, which
    // returns a null string.
    if (v.isNull())
        v = QLatin1StringView("");
    return v;
}

// Skips leading spaces, accepts one sign and stops at the first non-digit, so "12px" gives 12 and
// text without digits gives 0.
int ReadNumber(QStringView S, int Limit)
{
    qsizetype i = 0;
    while (i < S.size() && S[i] == u' ')
        ++i;
    bool negative = false;
    if (i < S.size() && (S[i] == u'-' || S[i] == u'+')) {
        negative = S[i] == u'-';
        ++i;
    }
    long long v = 0;
    while (i < S.size() && S[i] >= u'0' && S[i] <= u'9') {
        // Clamping at every digit keeps v from overflowing however long the input is. With Limit
        // 100, "-250" goes 2, 25, 100 and returns -100, so Limit bounds the size on both sides of
        // zero.
        v = std::min<long long>(v * 10 + (S[i].unicode() - '0'), Limit);
        ++i;
    }
    return int(negative ? -v : v);
}

// A leading "#" selects the hex form; anything else is looked up as a name, ignoring case, and
// falls back to black.
TColor ColorFromValue(const QString& Value)
{
    if (Value.startsWith(u'#'))
        return MarkupHexToColor(Value);
    return MarkupColorByName(Value.toLower());
}

// Meant for text already separated from its tags, because the "<" and ">" it produces are ordinary
// characters from then on.
QString DecodeRunEntities(QStringView Run)
{
    return decodeReferences(Run, true);
}

} // namespace markup
