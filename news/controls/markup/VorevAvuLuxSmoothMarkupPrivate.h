#pragma once
// Shared inside the markup engine: tag recognition, attribute reading, the
// drawing state and the measuring / painting helpers.

#include "markup/VorevAvuLuxSmoothMarkup.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <QStringView>

class QPainter;
class QTextLine;

#include <cstdint>
#include <limits>
#include <vector>

namespace markup {

// ---------------------------------------------------------------- parsing

enum class TTag : uint8_t {
    None,
    Anchor,
    Bold,
    Blink,
    Body,
    Break,
    Error,
    Font,
    Highlight,
    Rule,
    Italic,
    Indent,
    Image,
    ListItem,
    Offset,
    Paragraph,
    Strike,
    Shadow,
    Sub,
    Sup,
    SubSup, // the closing tag that ends both
    Underline,
    List,
    Hidden,
};

struct TTagInfo {
    TTag Tag = TTag::None;
    bool Closing = false;
    // Where attribute names are searched from (after the selecting letters).
    int AttrStart = 0;
};

// Tag is the whole tag text from "<" to ">" inclusive.
TTagInfo ClassifyTag(QStringView Tag);

// Index of Name (ASCII, upper case) in Tag at or after From, compared
// without regard to case; -1 when absent.
int FindNoCase(QStringView Tag, QLatin1StringView Name, int From);
// The text between the first two double quotes after attribute Name, its
// numeric character references ("&#34;") decoded; null when the name or the
// quotes are missing.
QString AttrValue(QStringView Tag, QLatin1StringView Name, int From);
// The leading integer of S (blanks skipped, an optional sign), clamped to
// +-Limit; 0 when there is none.
int ReadNumber(QStringView S, int Limit);
// A colour attribute value: "#RRGGBB" or a name; Value is already upper case.
TColor ColorFromValue(const QString& Value);

// "&nbsp;", "&lt;", "&gt;" and numeric character references ("&#38;",
// "&#x26;") of one run.
QString DecodeRunEntities(QStringView Run);

// ---------------------------------------------------------------- fonts

struct TFontState {
    QString Name;
    int Size = 8; // points
    uint32_t Style = 0; // TFontStyles bits
    TColor Color = clWindowText;

    bool HasStyle(TFontStyle S) const { return (Style & (1u << S)) != 0; }
    void SetStyle(TFontStyle S, bool On)
    {
        if (On)
            Style |= (1u << S);
        else
            Style &= ~(1u << S);
    }
};

// A resolved font with its metrics and a cache of measured runs; the cache
// is shared by all calls (the list box measures and draws the same notes
// often).
struct TFontEntry {
    QFont Font;
    QFontMetrics Metrics;
    int Height = 0; // of "gh"
    int Ascent = 0;
    // Underlined, overlined or struck out: such text is drawn by the
    // painter, which draws those lines (a glyph run draws none, and one set
    // on it is not the line the painter draws).
    bool Lined = false;

    // One entry per run text: its width, and for a run drawn again and
    // again that the font cannot place glyph by glyph, its shaped glyphs.
    // Taking glyphs out of a layout costs about two plain draws, so only
    // runs drawn kKeepGlyphsAfter times keep them.
    struct TRun {
        int Width = -1; // -1 while only drawn, never measured
        uint8_t Draws = 0; // up to kKeepGlyphsAfter, when the glyphs are kept
        QList<QGlyphRun> Glyphs; // placed from the run's top-left corner
    };
    static constexpr uint8_t kKeepGlyphsAfter = 3;
    QHash<QString, TRun> Runs;
    QRawFont Raw;

    explicit TFontEntry(const QFont& F);
    int Width(const QString& Run);
    // Text's glyphs in Raw, placed from its top-left corner and appended to
    // Indexes and Positions moved right by Dx, when the font places them one
    // by one exactly as shaping does (Latin text, pair kerning, no ligature
    // the font makes); false (nothing appended) otherwise.
    bool PlaceGlyphs(QStringView Text, qreal Dx, QList<quint32>& Indexes, QList<QPointF>& Positions,
        qreal* Width = nullptr);
    // Counts one drawing of Text; its entry when its shaped glyphs are kept,
    // null while they are not.
    TRun* Drawn(const QString& Text);

private:
    TRun& Entry(const QString& Text);
    // Text's width as shaping gives it, from glyph advances and pair
    // kerning; negative when the font does not place Text glyph by glyph.
    qreal PlacedWidth(QStringView Text);
    // Calls Glyph(index, x) for each glyph of Text; its width, or negative.
    template <typename Emit> qreal Place(QStringView Text, Emit&& Glyph);
    struct TChar {
        uint8_t State = 0; // 0 not looked at, 1 placed alone, 2 needs shaping
        quint32 Index = 0;
        qreal Advance = 0;
    };
    const TChar* Char(char16_t C);
    // The kerning of the pair A B, or NaN when shaping does more with it.
    qreal Pair(char16_t A, char16_t B);
    static constexpr qreal kUnknownPair = std::numeric_limits<qreal>::infinity();
    qreal KnownPair(char16_t A, char16_t B) const; // kUnknownPair when not looked at
    void SetPair(char16_t A, char16_t B, qreal Kern);
    // Looks at the pairs of Text not looked at yet with one shaping.
    void LearnPairs(QStringView Text);
    std::vector<TChar> FChars;
    QHash<quint32, qreal> FPairs;
    std::vector<float> FAsciiPairs; // infinite while not looked at
    bool FRawChecked = false;
};

// The entry for a font state; valid until the next call of TrimFontCache.
TFontEntry* FontFor(const TFontState& F);
// Keeps the shared caches bounded; called at the start of each DrawMarkup.
void TrimFontCache();

} // namespace markup
