#include "VorevAvuPostHtml.h"

#include <QStringView>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using L = PostHtmlLimits;

enum TKind : unsigned {
    kVoid = 1u << 0, // no content, no end tag
    kDropped = 1u << 1, // left out, with its content unless void
    kBlock = 1u << 2, // starts a line of its own
    kIndenting = 1u << 3, // narrows what it holds
    kTable = 1u << 4,
    kTablePart = 1u << 5,
    kRow = 1u << 6,
    kCell = 1u << 7,
    kList = 1u << 8,
    kListItem = 1u << 9,
    kDefList = 1u << 10,
    kDefItem = 1u << 11,
    kParagraph = 1u << 12,
    kBreak = 1u << 13,
};

unsigned KindOf(QStringView Name)
{
    static const std::unordered_map<std::u16string_view, unsigned> kinds = {
        { u"area", kVoid },
        { u"basefont", kVoid },
        { u"br", kVoid | kBreak },
        { u"hr", kVoid },
        { u"img", kVoid },
        { u"input", kVoid },
        { u"keygen", kVoid },
        { u"param", kVoid },
        { u"source", kVoid },
        { u"track", kVoid },
        { u"wbr", kVoid },
        { u"base", kVoid | kDropped },
        { u"embed", kVoid | kDropped },
        { u"frame", kVoid | kDropped },
        { u"link", kVoid | kDropped },
        { u"meta", kVoid | kDropped },
        { u"applet", kDropped },
        { u"frameset", kDropped },
        { u"iframe", kDropped },
        { u"math", kDropped },
        { u"object", kDropped },
        { u"script", kDropped },
        { u"style", kDropped },
        { u"svg", kDropped },
        { u"template", kDropped },
        { u"table", kTable | kBlock },
        { u"caption", kTablePart | kBlock },
        { u"col", kTablePart | kVoid },
        { u"colgroup", kTablePart },
        { u"thead", kTablePart },
        { u"tbody", kTablePart },
        { u"tfoot", kTablePart },
        { u"tr", kTablePart | kRow | kBlock },
        { u"td", kTablePart | kCell },
        { u"th", kTablePart | kCell },
        { u"ul", kList | kIndenting | kBlock },
        { u"ol", kList | kIndenting | kBlock },
        { u"menu", kList | kIndenting | kBlock },
        { u"dir", kList | kIndenting | kBlock },
        { u"li", kListItem | kBlock },
        { u"dl", kDefList | kIndenting | kBlock },
        { u"dt", kDefItem | kBlock },
        { u"dd", kDefItem | kIndenting | kBlock },
        { u"blockquote", kIndenting | kBlock },
        { u"p", kParagraph | kBlock },
        { u"address", kBlock },
        { u"center", kBlock },
        { u"div", kBlock },
        { u"h1", kBlock },
        { u"h2", kBlock },
        { u"h3", kBlock },
        { u"h4", kBlock },
        { u"h5", kBlock },
        { u"h6", kBlock },
        { u"pre", kBlock },
    };
    const auto it = kinds.find(std::u16string_view(Name.utf16(), size_t(Name.size())));
    return it == kinds.end() ? 0u : it->second;
}

bool IsNameChar(QChar C)
{
    return C.isLetterOrNumber() || C == u'-' || C == u':' || C == u'_' || C == u'.';
}

// Numbers of the size and span attributes are kept within what a window
// can show (a value that is no number is dropped: null); a number of more
// than three digits in a style becomes 999.
QString BoundedValue(QStringView Attr, QStringView Value)
{
    const bool size = Attr == u"width" || Attr == u"height";
    const bool span = Attr == u"colspan" || Attr == u"rowspan" || Attr == u"border" || Attr == u"cellpadding"
        || Attr == u"cellspacing" || Attr == u"hspace" || Attr == u"vspace";
    if (size || span) {
        QStringView v = Value.trimmed();
        const bool percent = v.endsWith(u'%');
        if (percent)
            v.chop(1);
        bool ok = false;
        const double number = v.toDouble(&ok);
        if (!ok)
            return QString();
        const double most = percent ? 100 : size ? L::MaxSize : L::MaxSpan;
        return QString::number(std::clamp(number, 0.0, most)) + (percent ? QStringLiteral("%") : QString());
    }
    QString out;
    out.reserve(Value.size());
    if (Attr == u"style") {
        int digits = 0;
        for (QChar c : Value) {
            digits = c.isDigit() ? digits + 1 : 0;
            if (digits == 4)
                out.replace(out.size() - 3, 3, QStringLiteral("999"));
            if (digits < 4)
                out += c;
        }
    } else {
        out = Value.toString();
    }
    // Values keep their references; only the quote around them is new.
    out.replace(u'"', QStringLiteral("&quot;"));
    return out;
}

struct TOpen {
    QString Name;
    unsigned Kind;
    bool Kept;
};

class TSanitizer {
public:
    explicit TSanitizer(QStringView Html)
        : H(Html)
        , N(Html.size())
    {
        Out.reserve(std::min<qsizetype>(N, L::MaxText * 2) + 64);
    }

    QString Run()
    {
        while (I < N) {
            if (Text >= L::MaxText) {
                Cut = true;
                break;
            }
            if (H[I] != u'<')
                CopyText();
            else
                Tag();
        }
        CloseFrom(0);
        if (Cut)
            Out += QChar(0x2026);
        return std::move(Out);
    }
    bool Cut = false;

private:
    void CopyText()
    {
        qsizetype end = H.indexOf(u'<', I);
        if (end < 0)
            end = N;
        end = std::min(end, I + std::max<qsizetype>(1, (L::MaxText - Text) / Weight()));
        if (!H.mid(I, end - I).trimmed().isEmpty())
            EnsureCell();
        Out += H.mid(I, end - I);
        Text += (end - I) * Weight();
        I = end;
    }

    // What text, lines and cells cost inside the tables open, as measured:
    // about three times as much in a table as outside, and twice again for
    // each table around it (Qt lays a cell out more than once).
    int Weight() const { return Tables == 0 ? 1 : 3 << (Tables - 1); }

    // Past its budget a line break is a blank.
    void LineBreak()
    {
        if (Lines < L::MaxLines)
            Out += QStringLiteral("<br>");
        else if (!Out.endsWith(u' '))
            Out += u' ';
        Lines += Weight();
    }

    void CloseFrom(size_t Index)
    {
        while (Open.size() > Index) {
            const TOpen o = std::move(Open.back());
            Open.pop_back();
            if (o.Kept) {
                Out += QStringLiteral("</") + o.Name + u'>';
                --Depth;
                Tables -= (o.Kind & kTable) != 0;
                Indents -= (o.Kind & kIndenting) != 0;
            } else if (o.Kind & kCell) {
                if (!Out.endsWith(u' '))
                    Out += u' '; // words of flattened cells stay apart
            } else if (o.Kind & kBlock) {
                LineBreak(); // and flattened blocks keep their own lines
            }
        }
    }

    // The innermost open element of Name (none: -1), not looking past an
    // element of a kind in Stops.
    qsizetype Find(QStringView Name, unsigned Stops = 0) const
    {
        for (qsizetype i = qsizetype(Open.size()) - 1; i >= 0; --i) {
            if (Open[size_t(i)].Name == Name)
                return i;
            if (Open[size_t(i)].Kind & Stops)
                break;
        }
        return -1;
    }
    void CloseOpen(QStringView Name, unsigned Stops)
    {
        if (const qsizetype at = Find(Name, Stops); at >= 0)
            CloseFrom(size_t(at));
    }

    // Content goes into a cell of a row: text, cells or other elements
    // straight inside a table or a row are put into one made for them, as a
    // browser would. (Qt's own mending of such a table takes time that
    // doubles with every stray cell.)
    const TOpen* InnermostKept() const
    {
        for (auto it = Open.rbegin(); it != Open.rend(); ++it)
            if (it->Kept)
                return &*it;
        return nullptr;
    }
    static bool HoldsRows(const TOpen& O)
    {
        return (O.Kind & kTable)
            || ((O.Kind & kTablePart) && !(O.Kind & (kRow | kCell)) && O.Name != u"caption");
    }
    bool OpenMade(const QString& Tag, unsigned Kind)
    {
        if (Elements >= L::MaxElements || Depth >= L::MaxDepth) {
            // No room: what follows goes after the table.
            if (const TOpen* t = InnermostTable())
                CloseFrom(size_t(t - Open.data()));
            return false;
        }
        ++Elements;
        ++Depth;
        Out += u'<' + Tag + u'>';
        Open.push_back({ Tag, Kind, true });
        return true;
    }
    void EnsureRow()
    {
        if (const TOpen* o = InnermostKept(); o && HoldsRows(*o))
            OpenMade(QStringLiteral("tr"), kTablePart | kRow | kBlock);
    }
    void EnsureCell()
    {
        const TOpen* o = InnermostKept();
        if (!o || !(HoldsRows(*o) || (o->Kind & kRow)))
            return;
        EnsureRow();
        if (const TOpen* row = InnermostKept(); row && (row->Kind & kRow)) {
            Cells += std::max(1, Weight() / 3);
            OpenMade(QStringLiteral("td"), kTablePart | kCell);
        }
    }

    const TOpen* InnermostTable() const
    {
        for (auto it = Open.rbegin(); it != Open.rend(); ++it)
            if (it->Kind & kTable)
                return &*it;
        return nullptr;
    }

    void SkipPast(QStringView End)
    {
        const qsizetype e = H.indexOf(End, I, Qt::CaseInsensitive);
        I = e < 0 ? N : e + End.size();
    }

    void Tag()
    {
        if (H.mid(I, 4) == u"<!--") {
            I += 4;
            SkipPast(u"-->");
            return;
        }
        const bool closing = I + 1 < N && H[I + 1] == u'/';
        qsizetype p = I + (closing ? 2 : 1);
        if (p < N && (H[p] == u'!' || H[p] == u'?')) {
            I = p;
            SkipPast(u">");
            return;
        }
        if (p >= N || !H[p].isLetter()) {
            Out += QStringLiteral("&lt;"); // a lone '<' is text
            ++Text;
            ++I;
            return;
        }
        Name.resize(0);
        for (; p < N && IsNameChar(H[p]); ++p)
            Name += H[p].toLower();
        Attrs.clear();
        bool selfClosing = false;
        // Attributes, up to the end of the tag (a quoted value may hold '>').
        while (p < N && H[p] != u'>') {
            if (H[p].isSpace() || H[p] == u'/') {
                selfClosing = H[p] == u'/' && p + 1 < N && H[p + 1] == u'>';
                ++p;
                continue;
            }
            const qsizetype an = p;
            while (p < N && !H[p].isSpace() && H[p] != u'=' && H[p] != u'>' && H[p] != u'/')
                ++p;
            const QStringView attr = H.mid(an, p - an);
            bool good = !attr.isEmpty() && std::all_of(attr.begin(), attr.end(), IsNameChar);
            if (p == an)
                ++p; // a stray character
            while (p < N && H[p].isSpace())
                ++p;
            QStringView value;
            bool hasValue = false;
            if (p < N && H[p] == u'=') {
                hasValue = true;
                ++p;
                while (p < N && H[p].isSpace())
                    ++p;
                if (p < N && (H[p] == u'"' || H[p] == u'\'')) {
                    const qsizetype e = H.indexOf(H[p], p + 1);
                    const qsizetype end = e < 0 ? N : e;
                    value = H.mid(p + 1, end - p - 1);
                    p = e < 0 ? N : e + 1;
                } else {
                    const qsizetype vs = p;
                    while (p < N && !H[p].isSpace() && H[p] != u'>')
                        ++p;
                    value = H.mid(vs, p - vs);
                }
                good = good && value.size() <= L::MaxAttributeLength; // too long to be meant
            }
            if (good && Attrs.size() < size_t(L::MaxAttributes))
                Attrs.push_back({ attr, hasValue ? value : attr });
        }
        I = p < N ? p + 1 : N;
        Element(closing, selfClosing);
    }

    void Element(bool Closing, bool SelfClosing)
    {
        const unsigned kind = KindOf(Name);
        if (kind & kDropped) {
            if (!(kind & kVoid) && !Closing && !SelfClosing) {
                SkipPast(QStringLiteral("</") + Name); // the content goes too
                SkipPast(u">");
            }
            return;
        }
        if (Closing) {
            CloseOpen(Name, 0);
            return;
        }
        // Start tags that end an open element of their own kind.
        if (kind & kListItem)
            CloseOpen(Name, kList);
        else if (kind & kDefItem) {
            CloseOpen(u"dt", kDefList);
            CloseOpen(u"dd", kDefList);
        } else if (kind & kRow)
            CloseOpen(Name, kTable);
        else if (kind & kCell) {
            CloseOpen(u"td", kRow | kTable);
            CloseOpen(u"th", kRow | kTable);
        } else if ((kind & kBlock) && !Open.empty() && (Open.back().Kind & kParagraph))
            CloseFrom(Open.size() - 1);
        if ((kind & kCell) && (Cells += std::max(1, Weight() / 3)) > L::MaxTableCells) {
            // Past the budget of cells the rest of the table is flattened.
            if (const TOpen* t = InnermostTable(); t && t->Kept) {
                CloseFrom(size_t(t - Open.data()));
                Open.push_back({ QStringLiteral("table"), kTable | kBlock, false });
            }
        }
        const bool isVoid = kind & kVoid;
        bool keep = Elements < L::MaxElements && Depth < L::MaxDepth;
        if (kind & kTable)
            keep = keep && Tables < L::MaxTableDepth;
        else if (kind & kTablePart) {
            const TOpen* t = InnermostTable();
            keep = keep && t && t->Kept;
        }
        if (kind & kIndenting)
            keep = keep && Indents < L::MaxIndentDepth;
        if (kind & (kBreak | kBlock))
            keep = keep && Lines < L::MaxLines;
        if (keep && (kind & kCell))
            EnsureRow();
        else if (keep && !(kind & (kTable | kTablePart)))
            EnsureCell();
        if (keep) {
            ++Elements;
            Lines += (kind & (kBreak | kBlock)) ? Weight() : 0;
            Out += u'<' + Name;
            for (const auto& [a, v] : Attrs) {
                const QString name = a.toString().toLower();
                const QString value = BoundedValue(name, v);
                if (!value.isNull())
                    Out += u' ' + name + QStringLiteral("=\"") + value + u'"';
            }
            Out += u'>';
        } else if (kind & kBreak) {
            LineBreak();
        }
        if (isVoid)
            return;
        // "<div/>" is an empty element; a parser of HTML reads it as a
        // start tag only, so it is closed here, or all that follows would
        // be inside it however deep it nests.
        if (SelfClosing) {
            if (keep)
                Out += QStringLiteral("</") + Name + u'>';
            return;
        }
        if (keep) {
            ++Depth;
            Tables += (kind & kTable) != 0;
            Indents += (kind & kIndenting) != 0;
        }
        // Elements past the depth are not followed: their end tags close an
        // element opened before, or nothing.
        if (keep || Open.size() < size_t(2 * L::MaxDepth))
            Open.push_back({ Name, kind, keep });
    }

    const QStringView H;
    const qsizetype N;
    qsizetype I = 0;
    QString Out;
    QString Name;
    std::vector<std::pair<QStringView, QStringView>> Attrs;
    std::vector<TOpen> Open;
    qsizetype Text = 0;
    int Depth = 0, Tables = 0, Indents = 0, Elements = 0, Cells = 0, Lines = 0;
};

} // namespace

QString SanitizePostHtml(const QString& Html)
{
    TSanitizer s(QStringView(Html).left(L::MaxInput));
    s.Cut = Html.size() > L::MaxInput;
    return s.Run();
}
