/*
 * Turns lists of TStreamProperty into lines of the form "Name = value" and back. Writing checks
 * each name, set member and identifier first and raises EFilerError for one the parser would
 * refuse or take for something else. Reading runs a fresh TValueParser over each value; the parser
 * throws a bare TValueError with a reason, and the public functions turn that into EReadError,
 * ReadPropertyText adding the line number and an excerpt. NameLength defines a valid name for both
 * directions, so a change to it alters what is written as well as what is read.
 */
#include "classlib/ComponentStreamText.h"

#include <QLocale>
#include <QSet>

#include <cmath>
#include <limits>

namespace {

// Longest excerpt of a bad line quoted in its error.
constexpr qsizetype kExcerptLength = 40;
// A collection index has at most this many digits (a million items is far
// beyond any form, and the line cap stops long before).
constexpr qsizetype kMaxIndexDigits = 7;
// Enough decimal digits for the highest code point, 1114111.
constexpr qsizetype kMaxCodeDigits = 7;

// ASCII letters and the underscore only; a letter such as "é" cannot start or continue a name
// here, though it may stand inside a quoted string.
bool IsIdentStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

bool IsIdentChar(QChar c)
{
    return IsIdentStart(c) || (c.unicode() >= '0' && c.unicode() <= '9');
}

// ASCII digits only. ParseString subtracts '0' from what passes here, so digits of other scripts,
// which QChar::isDigit accepts, must not get through.
bool IsDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Blanks inside a line, around '=' and between set members, are spaces and tabs only. The ends of
// a line are cut with trimmed(), which takes other white space too.
bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool IsIdent(QStringView s)
{
    if (s.isEmpty() || !IsIdentStart(s[0]))
        return false;
    for (QChar c : s)
        if (!IsIdentChar(c))
            return false;
    return true;
}

// Characters a quoted run may not hold: controls, the non-characters and
// lone surrogates (none of which a form file's XML can carry).
bool NeedsEscape(const QString& s, qsizetype i)
{
    // Works on UTF-16 units. The two halves of a proper surrogate pair vouch for each other and
    // stay in the quotes; in high, high, low only the first unit has no partner and is escaped.
    const char16_t u = s[i].unicode();
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0xFFFE || u == 0xFFFF)
        return true;
    if (QChar::isHighSurrogate(u))
        return i + 1 >= s.size() || !QChar::isLowSurrogate(s[i + 1].unicode());
    if (QChar::isLowSurrogate(u))
        return i == 0 || !QChar::isHighSurrogate(s[i - 1].unicode());
    return false;
}

// Walks the string with one bit of state, whether a quoted run is open, and closes or opens the
// run as characters demand: a, tab, b becomes 'a'#9'b'. A digit that follows an escape opens a new
// run, so it cannot be read as part of the code: line feed and 5 give #10'5'.
QString StringToText(const QString& s)
{
    if (s.isEmpty())
        return QStringLiteral("''");
    QString out;
    out.reserve(s.size() + 2);
    bool quoted = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (NeedsEscape(s, i)) {
            if (quoted)
                out += u'\'';
            quoted = false;
            out += u'#';
            out += QString::number(s[i].unicode());
            continue;
        }
        if (!quoted)
            out += u'\'';
        quoted = true;
        if (s[i] == u'\'')
            out += u'\'';
        out += s[i];
    }
    if (quoted)
        out += u'\'';
    return out;
}

// Gives the shortest digits that read back as the same double. The C locale keeps the point a
// point whatever the user's settings, and 3 becomes "3.0", since a plain "3" would come back as an
// Integer.
QString DoubleToText(double v)
{
    if (std::isnan(v))
        return QStringLiteral("+NAN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("+INF") : QStringLiteral("-INF");
    QString t = QLocale::c().toString(v, 'g', QLocale::FloatingPointShortest);
    // A double always shows a point or an exponent, so it reads back as one.
    if (!t.contains(u'.') && !t.contains(u'e'))
        t += QStringLiteral(".0");
    return t;
}

// Used on the writing side only. EReadError derives from EFilerError, so a caller that catches the
// latter gets failures of both directions.
[[noreturn]] void Unwritable(const QString& what)
{
    throw EFilerError(QStringLiteral("%1 cannot be written as property text").arg(what));
}

// Why a value did not parse; the caller adds the line.
struct TValueError {
    QString Reason;
};

[[noreturn]] void Bad(const char* reason)
{
    throw TValueError { QString::fromLatin1(reason) };
}

// Parses one value and is then used up, as P only moves forward. It holds a view, not a copy, so
// the text must outlive it; the callers here build it as a temporary within one expression. They
// also trim the text first, because Parse skips no blanks at its start or end.
class TValueParser {
public:
    explicit TValueParser(QStringView s)
        : S(s)
    {
    }

    // The first character alone decides the kind, and each branch leaves P just behind what it
    // consumed. True, False and nil are matched without case before a word is taken as an Ident.
    TStreamValue Parse()
    {
        if (S.isEmpty())
            Bad("value expected");
        const QChar c = S[0];
        TStreamValue v;
        if (c == u'\'' || c == u'#')
            v = TStreamValue::String(ParseString());
        else if (c == u'{')
            v = TStreamValue::Binary(ParseBinary());
        else if (c == u'[')
            v = TStreamValue::Set(ParseSet());
        else if (c == u'-' || c == u'+' || IsDigit(c))
            v = ParseNumber();
        else if (IsIdentStart(c)) {
            const QStringView id = TakeIdent();
            if (id.compare(u"True", Qt::CaseInsensitive) == 0)
                v = TStreamValue::Boolean(true);
            else if (id.compare(u"False", Qt::CaseInsensitive) == 0)
                v = TStreamValue::Boolean(false);
            else if (id.compare(u"nil", Qt::CaseInsensitive) == 0)
                v = TStreamValue::Nil();
            else
                v = TStreamValue::Ident(id.toString());
        } else
            Bad("unknown kind of value");
        // The whole text has to be used: 12abc stops behind 12 and is refused here rather than
        // read as 12. The same check catches a blank between two pieces of a string, as in 'a'
        // #13.
        if (P != S.size())
            Bad("unexpected text after the value");
        return v;
    }

private:
    bool At(char16_t c) const { return P < S.size() && S[P] == c; }

    void SkipBlanks()
    {
        while (P < S.size() && IsBlank(S[P]))
            ++P;
    }

    QStringView TakeIdent()
    {
        const qsizetype start = P;
        if (P >= S.size() || !IsIdentStart(S[P]))
            Bad("identifier expected");
        while (P < S.size() && IsIdentChar(S[P]))
            ++P;
        return S.sliced(start, P - start);
    }

    // Joins quoted runs and #N codes until neither follows. 'it''s'#13#10'next' gives it's, a
    // carriage return, a line feed and next; '' opens and closes one run and gives the empty
    // string.
    QString ParseString()
    {
        QString out;
        for (;;) {
            if (At(u'\'')) {
                ++P;
                for (;;) {
                    if (P >= S.size())
                        Bad("unterminated string");
                    if (S[P] == u'\'') {
                        // Two quotes in a row stand for one quote and the run goes on; a quote
                        // followed by anything else, or by the end of the text, closes the run.
                        if (P + 1 < S.size() && S[P + 1] == u'\'') {
                            out += u'\'';
                            P += 2;
                            continue;
                        }
                        ++P;
                        break;
                    }
                    out += S[P++];
                }
            } else if (At(u'#')) {
                ++P;
                const qsizetype start = P;
                char32_t code = 0;
                while (P < S.size() && IsDigit(S[P])) {
                    // Stops at the eighth digit, before it is added, so code stays at or below
                    // 9999999 and cannot overflow. Leading zeros count as digits too.
                    if (P - start >= kMaxCodeDigits)
                        Bad("character code out of range");
                    code = code * 10 + char32_t(S[P].unicode() - '0');
                    ++P;
                }
                if (P == start)
                    Bad("character code expected after #");
                if (code > 0x10FFFF)
                    Bad("character code out of range");
                // Codes above 65535 need two UTF-16 units: #128512 is stored as the pair 55357,
                // 56832. Lower codes, lone surrogates included, go in as one unit.
                if (code > 0xFFFF) {
                    out += QChar(QChar::highSurrogate(code));
                    out += QChar(QChar::lowSurrogate(code));
                } else
                    out += QChar(char16_t(code));
            } else
                return out;
        }
    }

    // Finds the closing brace first, then decodes two hex digits a byte in either case: {1f} gives
    // the single byte 31, and {} an empty array. Blanks between the digits are refused like other
    // characters that are not hex.
    QByteArray ParseBinary()
    {
        ++P; // {
        const qsizetype start = P;
        while (P < S.size() && S[P] != u'}')
            ++P;
        if (P >= S.size())
            Bad("unterminated binary value");
        const QStringView hex = S.sliced(start, P - start);
        ++P; // }
        if (hex.size() % 2 != 0)
            Bad("binary value has an odd number of hex digits");
        QByteArray out(hex.size() / 2, Qt::Uninitialized);
        auto nibble = [](QChar c) -> int {
            const char16_t u = c.unicode();
            if (u >= '0' && u <= '9')
                return u - '0';
            if (u >= 'A' && u <= 'F')
                return u - 'A' + 10;
            if (u >= 'a' && u <= 'f')
                return u - 'a' + 10;
            return -1;
        };
        for (qsizetype i = 0; i < out.size(); ++i) {
            const int hi = nibble(hex[2 * i]);
            const int lo = nibble(hex[2 * i + 1]);
            if (hi < 0 || lo < 0)
                Bad("binary value holds a character that is not a hex digit");
            out[i] = char((hi << 4) | lo);
        }
        return out;
    }

    // Returns the members in their order, repeated ones included. After a comma another name must
    // follow, so [a,] fails in TakeIdent, while [] and [ ] are the empty set.
    QStringList ParseSet()
    {
        ++P; // [
        QStringList members;
        SkipBlanks();
        if (At(u']')) {
            ++P;
            return members;
        }
        for (;;) {
            SkipBlanks();
            members.append(TakeIdent().toString());
            SkipBlanks();
            if (At(u']')) {
                ++P;
                return members;
            }
            if (!At(u','))
                Bad("',' or ']' expected in the set");
            ++P;
        }
    }

    TStreamValue ParseNumber()
    {
        // The three special values must match the whole rest in this spelling. They are tested
        // first because the digit scan below takes no plus sign, so "+INF", but also "+5", would
        // fail there with "digits expected".
        const QStringView rest = S.sliced(P);
        if (rest == u"+INF" || rest == u"-INF" || rest == u"+NAN") {
            P = S.size();
            if (rest == u"+NAN")
                return TStreamValue::Double(std::numeric_limits<double>::quiet_NaN());
            const double inf = std::numeric_limits<double>::infinity();
            return TStreamValue::Double(rest[0] == u'-' ? -inf : inf);
        }
        const qsizetype start = P;
        if (At(u'-'))
            ++P;
        auto digits = [&] {
            const qsizetype from = P;
            while (P < S.size() && IsDigit(S[P]))
                ++P;
            return P - from;
        };
        if (digits() == 0)
            Bad("digits expected");
        bool isDouble = false;
        if (At(u'.')) {
            ++P;
            isDouble = true;
            if (digits() == 0)
                Bad("digits expected after the decimal point");
        }
        if (At(u'e') || At(u'E')) {
            ++P;
            isDouble = true;
            if (At(u'+') || At(u'-'))
                ++P;
            if (digits() == 0)
                Bad("digits expected in the exponent");
        }
        // The slice includes the minus sign, so -9223372036854775808 fits, although its digits
        // alone would be out of range for a qint64.
        const QStringView number = S.sliced(start, P - start);
        bool ok = false;
        if (isDouble) {
            const double d = QLocale::c().toDouble(number, &ok);
            // Out of the double's range reads as not ok: refused, not turned
            // into infinity behind the writer's back.
            if (!ok)
                Bad("number out of range");
            return TStreamValue::Double(d);
        }
        const qint64 n = number.toLongLong(&ok);
        if (!ok)
            Bad("integer out of range");
        return TStreamValue::Integer(n);
    }

    QStringView S;
    qsizetype P = 0;
};

// The length of a valid property name at the start of s, or -1.
qsizetype NameLength(QStringView s)
{
    // Scans identifier, optional [index], then either a dot and another round, or the end.
    // "Items[0].Caption = 'x'" gives 16. It does not judge what follows: "Items[0]Caption" gives
    // 8, and the reader then misses its '='.
    qsizetype p = 0;
    for (;;) {
        if (p >= s.size() || !IsIdentStart(s[p]))
            return -1;
        while (p < s.size() && IsIdentChar(s[p]))
            ++p;
        if (p < s.size() && s[p] == u'[') {
            const qsizetype start = ++p;
            while (p < s.size() && IsDigit(s[p]))
                ++p;
            const qsizetype n = p - start;
            // One spelling per index ("[0]", "[12]"), so a name given twice is seen.
            if (n == 0 || n > kMaxIndexDigits || (n > 1 && s[start] == u'0'))
                return -1;
            if (p >= s.size() || s[p] != u']')
                return -1;
            ++p;
        }
        if (p < s.size() && s[p] == u'.') {
            ++p;
            continue;
        }
        return p;
    }
}

// At most 40 characters plus "...", with control characters shown as spaces, so a huge or broken
// line still makes a one-line message.
QString Excerpt(const QString& line)
{
    QString e = line.left(kExcerptLength);
    for (QChar& c : e)
        if (c.unicode() < 0x20)
            c = u' ';
    if (line.size() > kExcerptLength)
        e += QStringLiteral("...");
    return e;
}

[[noreturn]] void LineError(qsizetype index, const QString& line, const QString& reason)
{
    // The two-argument arg() fills %2 and %3 in one pass, so a "%3" inside the quoted line is left
    // as it is instead of being replaced by the reason.
    throw EReadError(
        QStringLiteral("Property text line %1 (\"%2\"): %3").arg(index + 1).arg(Excerpt(line), reason));
}

} // namespace

QString StreamValueToText(const TStreamValue& v)
{
    using K = TStreamValue::Kind;
    switch (v.kind) {
    case K::Integer:
        return QString::number(v.intValue);
    case K::Ident:
        // An Ident spelled like True, False or nil would come back as a Boolean or Nil, so it is
        // refused whatever its case.
        if (!IsIdent(v.text) || v.text.compare(u"True", Qt::CaseInsensitive) == 0
            || v.text.compare(u"False", Qt::CaseInsensitive) == 0
            || v.text.compare(u"nil", Qt::CaseInsensitive) == 0)
            Unwritable(QStringLiteral("The identifier \"%1\"").arg(v.text));
        return v.text;
    case K::Boolean:
        return v.boolValue ? QStringLiteral("True") : QStringLiteral("False");
    case K::String:
        return StringToText(v.text);
    case K::Binary:
        return u'{' + QString::fromLatin1(v.bytes.toHex().toUpper()) + u'}';
    case K::Set: {
        // Members need only be identifiers: ParseSet takes any word as a member, so "True" is
        // unambiguous inside the brackets.
        for (const auto& m : v.setItems)
            if (!IsIdent(m))
                Unwritable(QStringLiteral("The set member \"%1\"").arg(m));
        return u'[' + v.setItems.join(QStringLiteral(", ")) + u']';
    }
    case K::Double:
        return DoubleToText(v.doubleValue);
    case K::Nil:
        return QStringLiteral("nil");
    }
    // Reached only when kind holds a number outside its enumeration; the switch has no default,
    // and Unwritable does not return.
    Unwritable(QStringLiteral("A value of unknown kind"));
}

// For a single value with no line to name, so the parser's reason is the whole message. Empty or
// blank text raises "value expected".
TStreamValue StreamValueFromText(const QString& text)
{
    try {
        return TValueParser(QStringView(text).trimmed()).Parse();
    } catch (const TValueError& e) {
        throw EReadError(e.Reason);
    }
}

QStringList WritePropertyText(const QList<TStreamProperty>& properties)
{
    QStringList lines;
    lines.reserve(properties.size());
    for (const auto& p : properties) {
        // The scan has to cover the whole name. An empty name gives -1 against a size of 0 and is
        // refused, as is "A b", which gives 1 against 3.
        if (p.Name.size() > kMaxPropertyNameLength || NameLength(p.Name) != p.Name.size())
            Unwritable(QStringLiteral("The property name \"%1\"").arg(p.Name));
        lines.append(p.Name + QStringLiteral(" = ") + StreamValueToText(p.Value));
    }
    return lines;
}

QList<TStreamProperty> ReadPropertyText(const QStringList& lines)
{
    if (lines.size() > kMaxPropertyTextLines)
        throw EReadError(QStringLiteral("Property text has %1 lines, more than the %2 it may hold")
                             .arg(lines.size())
                             .arg(kMaxPropertyTextLines));
    QList<TStreamProperty> out;
    QSet<QString> seen;
    qsizetype chars = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // Blank lines count towards the total as well, and the check comes before the line is
        // parsed.
        chars += line.size();
        if (chars > kMaxPropertyTextChars)
            LineError(i, line,
                QStringLiteral("the text is longer than the %1 characters it may hold")
                    .arg(kMaxPropertyTextChars));
        const QStringView s = QStringView(line).trimmed();
        if (s.isEmpty())
            continue;
        const qsizetype nameLength = NameLength(s);
        if (nameLength < 0)
            LineError(i, line, QStringLiteral("property name expected"));
        if (nameLength > kMaxPropertyNameLength)
            LineError(
                i, line, QStringLiteral("the name is longer than %1 characters").arg(kMaxPropertyNameLength));
        qsizetype p = nameLength;
        while (p < s.size() && IsBlank(s[p]))
            ++p;
        if (p >= s.size() || s[p] != u'=')
            LineError(i, line, QStringLiteral("'=' expected after the name"));
        TStreamProperty prop;
        prop.Name = s.first(nameLength).toString();
        try {
            prop.Value = TValueParser(s.sliced(p + 1).trimmed()).Parse();
        } catch (const TValueError& e) {
            LineError(i, line, e.Reason);
        }
        // Names are ASCII by now, so lower case is enough to match them as Find does: "Fill.Color"
        // and "fill.color" are the same property and the second one is an error.
        const QString key = prop.Name.toLower();
        if (seen.contains(key))
            LineError(i, line, QStringLiteral("%1 is given twice").arg(prop.Name));
        seen.insert(key);
        out.append(std::move(prop));
    }
    return out;
}
