#pragma once
// One-line plain texts of the list box (captions, info texts, section
// captions): measured and drawn with a single shaping each, with the very
// result the general text routines of TGPGraphics give. A text these cannot
// prove to stay on one line (line breaks, tabs, right-to-left scripts,
// trailing spaces, a box it nearly fills) goes to those routines instead.

#include "drawing/VorevAvuLuxSmoothGDIP.h"

#include "classlib/Graphics.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class TListBoxPlainText {
public:
    // The box TGPGraphics::MeasureString gives for Text in a W x H layout
    // box at the origin, or false when the general routine must measure it.
    bool Measure(const QString& Text, const TFont* Font, float W, float H, TGPRectF& Bounds);
    // Draws Text as TGPGraphics::DrawString does in R with a default string
    // format (trimmed or not: a text on one line is never cut), or returns
    // false without drawing when it must draw it. A text whose advances fit
    // R is drawn whole, even where the general routine would break it for
    // the ink of its last glyph.
    bool Draw(TGPGraphics* G, const QString& Text, const TFont* Font, const TGPRectF& R);
    // The GDI+ font of a class library font, made once per look.
    const TGPFont* GPFont(const TFont* Font);
    // Forgets every font (fonts installed since are found again).
    void Clear() { FEntries.clear(); }
    // Texts measured or drawn here and handed to the general routines.
    int Fast() const { return FFast; }
    int General() const { return FGeneral; }

private:
    struct TEntry {
        TFont Key;
        std::unique_ptr<TGPFont> GP;
        double Pad = 0; // the format's padding left and right
        std::optional<QFontMetricsF> Metrics; // at the measuring resolution
        double Slack = 0; // how far a glyph may reach past its advance
        int DrawDpi = -1;
        QFont DrawFont;
    };
    TEntry& EntryFor(const TFont* Font);
    std::vector<std::unique_ptr<TEntry>> FEntries; // the latest used first
    int FFast = 0, FGeneral = 0;
};
