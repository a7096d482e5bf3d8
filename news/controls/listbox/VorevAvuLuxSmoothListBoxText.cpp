// Captions and info texts on one line, measured and drawn with one shaping.
#include "listbox/VorevAvuLuxSmoothListBoxText.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {

// What the text routines measure on: 96 dots per inch whatever the target.
const QPaintDevice* MeasuringDevice()
{
    static const QImage img = [] {
        QImage i(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dpm = int(std::lround(ScreenPixelsPerInch / 0.0254));
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return &img;
}

// Characters that lay out as one left-to-right run with no forced break,
// no tab and no hyphen shown at a break; no space at either end (trailing
// spaces are measured apart).
bool IsPlainLine(const QString& S)
{
    if (S.isEmpty() || S.front().isSpace() || S.back().isSpace())
        return false;
    for (const QChar c : S) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0xAD || u >= 0x0590)
            return false;
    }
    return true;
}

// Whether Text's advance stays within Limit, and the advance when it does.
// Prefixes growing fourfold are measured first: a long text that cannot
// fit costs what about four times the box's width of it costs.
bool AdvanceWithin(const QString& Text, const QFontMetricsF& M, double Limit, double& Advance)
{
    for (qsizetype n = 256; n < Text.size(); n *= 4)
        if (M.horizontalAdvance(Text, int(n)) > Limit)
            return false;
    Advance = M.horizontalAdvance(Text);
    return Advance <= Limit;
}

} // namespace

TListBoxPlainText::TEntry& TListBoxPlainText::EntryFor(const TFont* Font)
{
    for (size_t i = 0; i < FEntries.size(); ++i)
        if (FEntries[i]->Key.Equals(*Font)) {
            if (i > 0)
                std::rotate(FEntries.begin(), FEntries.begin() + long(i), FEntries.begin() + long(i) + 1);
            return *FEntries.front();
        }
    if (FEntries.size() >= 32)
        FEntries.pop_back();
    auto e = std::make_unique<TEntry>();
    e->Key.Assign(Font);
    static QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    TGPGraphics g(&scratch);
    e->GP.reset(g.MakeFont(Font));
    e->Pad = double(e->GP->PixelSize()) / 6.0;
    e->Metrics.emplace(e->GP->ToQFont(MeasuringDevice()), MeasuringDevice());
    // The line breaker counts the ink of the last glyph past its advance;
    // a generous bound keeps every text judged to fit really on one line.
    e->Slack = std::max(0.0, -e->Metrics->minRightBearing()) + double(e->GP->PixelSize()) / 2;
    FEntries.insert(FEntries.begin(), std::move(e));
    return *FEntries.front();
}

const TGPFont* TListBoxPlainText::GPFont(const TFont* Font)
{
    return EntryFor(Font).GP.get();
}

bool TListBoxPlainText::Measure(const QString& Text, const TFont* Font, float W, float H, TGPRectF& Bounds)
{
    if (W <= 0 || !IsPlainLine(Text)) {
        ++FGeneral;
        return false;
    }
    TEntry& e = EntryFor(Font);
    double w = 0;
    if (!AdvanceWithin(Text, *e.Metrics, std::max(0.0, double(W) - 2 * e.Pad) - e.Slack, w)) {
        ++FGeneral;
        return false;
    }
    // One line: padding either side of its advance, one line high.
    double height = e.Metrics->lineSpacing();
    if (H > 0)
        height = std::min(height, double(H));
    Bounds = TGPRectF(0, 0, float((e.Pad + w) + e.Pad), float(height));
    ++FFast;
    return true;
}

bool TListBoxPlainText::Draw(TGPGraphics* G, const QString& Text, const TFont* Font, const TGPRectF& R)
{
    QPainter* p = G ? G->Painter() : nullptr;
    const TextRenderingHint hint = G ? G->GetTextRenderingHint() : TextRenderingHintSystemDefault;
    TGPMatrix world;
    if (!p || !p->device() || R.Width <= 0 || R.Height <= 0 || hint == TextRenderingHintSingleBitPerPixel
        || hint == TextRenderingHintSingleBitPerPixelGridFit || G->GetTransform(&world) != Ok
        || !world.IsIdentity() || !IsPlainLine(Text)) {
        ++FGeneral;
        return false;
    }
    TEntry& e = EntryFor(Font);
    // A text far wider than the box goes to the general routine before it
    // is shaped whole.
    double w = 0;
    if (Text.size() > 256 && !AdvanceWithin(Text, *e.Metrics, std::max(0.0, double(R.Width)) + e.Slack, w)) {
        ++FGeneral;
        return false;
    }
    QPaintDevice* d = p->device();
    if (e.DrawDpi != d->logicalDpiY()) {
        e.DrawFont = e.GP->ToQFont(d);
        e.DrawDpi = d->logicalDpiY();
    }
    const QRectF box = ToQRectF(R);
    // The same wrapping layout the general routine starts with: when it
    // holds the whole text on its first line, that line is what it draws.
    QTextLayout layout(Text, e.DrawFont, d);
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    const double avail = std::max(0.0, box.width() - 2 * e.Pad);
    QTextLine line = layout.createLine();
    bool one = line.isValid();
    if (one) {
        line.setLineWidth(avail);
        one = line.textStart() == 0 && line.textLength() == Text.size() && !layout.createLine().isValid();
    }
    layout.endLayout();
    if (!one) {
        // Once glyph pictures are cached the line breaker counts how far a
        // glyph's ink reaches past its advance, and advances may round
        // otherwise than when measured, so a text in the box measured for
        // it could lose its last letter: a text whose advances stay inside
        // the box (its right padding included) is drawn whole.
        layout.beginLayout();
        line = layout.createLine();
        line.setLineWidth(1e6);
        layout.endLayout();
        one = line.isValid() && line.textLength() == Text.size() && line.naturalTextWidth() <= avail + e.Pad;
    }
    if (!one) {
        ++FGeneral;
        return false;
    }
    p->save();
    p->setClipRect(box, Qt::IntersectClip);
    p->setPen(QPen(QBrush(ARGBToQColor(MakeColor(255, Font->Color()))), 0));
    layout.draw(p, QPointF(box.x() + e.Pad, box.y()));
    p->restore();
    ++FFast;
    return true;
}
