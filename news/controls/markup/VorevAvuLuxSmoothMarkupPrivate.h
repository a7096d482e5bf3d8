#pragma once
// Shared inside the markup engine: tag recognition, attribute reading, the
// drawing state and the measuring / painting helpers.

#include "markup/VorevAvuLuxSmoothMarkup.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QString>

class QPainter;
#include <QStringView>

#include <cstdint>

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
    // One entry per run text: its width, and the shaped glyphs of a run
    // drawn again and again, so that drawing after measuring finds the
    // width and redrawing does not shape the text again. Taking the glyphs
    // out of a layout costs about two plain draws, so only runs drawn
    // kKeepGlyphsAfter times keep them.
    struct TRun {
        int Width = -1; // -1 while only drawn, never measured
        uint8_t Draws = 0; // up to kKeepGlyphsAfter, when the glyphs are kept
        QList<QGlyphRun> Glyphs;
    };
    static constexpr uint8_t kKeepGlyphsAfter = 3;
    QHash<QString, TRun> Runs;

    explicit TFontEntry(const QFont& F);
    int Width(const QString& Run);
    // Draws Text in this font with its top-left corner at (X, Y).
    void Paint(QPainter& P, const QString& Text, int X, int Y);
};

// The entry for a font state; valid until the next call of TrimFontCache.
TFontEntry* FontFor(const TFontState& F);
// Keeps the shared caches bounded; called at the start of each DrawMarkup.
void TrimFontCache();

} // namespace markup
