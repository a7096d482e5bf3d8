// The glass button face, count badge and progress bar painters.
#include "drawing/VorevAvuGDIPFill.h"

#include <algorithm>
#include <cmath>

using enum TFillRoundingType;
using enum TGDIPButtonLayout;
using enum TGDIPProgressValueType;
using enum TGDIPProgressValuePosition;

namespace {

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double v)
{
    return int(std::nearbyint(v));
}

ARGB Opaque(TColor c)
{
    return MakeColor(255, c);
}

std::unique_ptr<TGPFont> MakeGPFont(TGPGraphics* g, const TFont* Font)
{
    return std::unique_ptr<TGPFont>(g->MakeFont(Font));
}

// A horizontal or vertical two-colour gradient over Band, its brush
// rectangle grown by 1 on the left and top and by 2 in width and height.
void FillBand(TGPGraphics* g, const TGPRectF& Band, ARGB From, ARGB To, LinearGradientMode Mode)
{
    // Very small bars can produce a band with zero or negative size, which is skipped before a
    // brush is built for it.
    if (Band.Width <= 0 || Band.Height <= 0)
        return;
    TGPLinearGradientBrush b(
        TGPRectF(Band.X - 1, Band.Y - 1, Band.Width + 2, Band.Height + 2), From, To, Mode);
    g->FillRectangle(&b, Band);
}

// The two glass outlines of a button face: the upper one from the top down
// to an arc that sags to the middle line, the lower one from that arc to
// the mirrored bottom.
void GlassOutlines(
    int x, int y, int W, int HS, int VS, int h, int m, TGPGraphicsPath& Upper, TGPGraphicsPath& Lower)
{
    // A face less than 6 pixels high has no glass (and a negative one none either).
    if (h <= 0)
        return;
    const float Left = float(x + HS), Top = float(y + VS), Right = float(x + W - 1 - HS),
                Bottom = float(y + m);
    const float w = Right - Left;
    // The bottom edge is Top mirrored at the middle line: with Top 0 and Bottom 30 it lies at 60.
    const float B2 = 2 * Bottom - Top;
    // Radius of the circle through both arc ends and its lowest point, from half the width and the
    // sag h. With w = 80 and h = 10 it is (1600 + 100) / 20 = 85.
    const double Rc = ((w / 2.0) * (w / 2.0) + double(h) * h) / (2.0 * h);
    const int Rr = RoundEven(Rc);
    const float cx = Left + float(int(w) / 2);
    float start, sweep;
    if (Rc - h == 0) {
        start = 0;
        sweep = 180;
    } else {
        // Angles run clockwise from the right, so 90 points straight down. For radius 85 and sag
        // 10, theta is atan(40 / 75), about 28 degrees: the arc starts at 118 on the left and
        // sweeps -56 through the lowest point to the right end.
        const double theta = std::atan((w / 2.0) / (Rc - h)) * 180.0 / M_PI;
        start = float(90 + theta);
        sweep = float(-2 * theta);
    }
    const TGPRectF arcSquare(cx - Rr, Bottom - 2 * Rr, 2.0f * Rr, 2.0f * Rr);
    const float fh = float(h);

    Upper.AddArc(Left, Top, 16, 16, 180, 90);
    Upper.AddLine(Left + 8, Top, Right - 8, Top);
    Upper.AddArc(Right - 16, Top, 16, 16, 270, 90);
    Upper.AddLine(Right, Top + 8, Right, Bottom - fh);
    // The upper outline meets the arc at its right end, so it runs the arc
    // backwards; run forwards, the figure would gain two straight chords
    // over the same line that show as a dark seam once anti-aliased.
    Upper.AddArc(arcSquare, start + sweep, -sweep);
    Upper.AddLine(Left, Bottom - fh, Left, Top + 8);
    Upper.CloseFigure();

    Lower.AddArc(arcSquare, start, sweep);
    Lower.AddLine(Right, Bottom - fh, Right, B2 - 8);
    Lower.AddArc(Right - 16, B2 - 16, 16, 16, 0, 90);
    Lower.AddLine(Right - 8, B2, Left + 8, B2);
    Lower.AddArc(Left, B2 - 16, 16, 16, 90, 90);
    Lower.AddLine(Left, B2 - 8, Left, Bottom - fh);
    Lower.CloseFigure();
}

// A path gradient that is transparent on the outline and reaches ShadowColor
// at alpha 180 a tenth of the way in: a soft drop shadow.
void FillShadow(TGPGraphics* g, const TGPGraphicsPath* Outline, TColor ShadowColor)
{
    TGPPathGradientBrush b(Outline);
    b.SetWrapMode(WrapModeClamp);
    const ARGB colors[3] = { 0, MakeColor(180, ShadowColor), MakeColor(180, ShadowColor) };
    const float positions[3] = { 0.0f, 0.1f, 1.0f };
    b.SetInterpolationColors(colors, positions, 3);
    g->FillPath(&b, Outline);
}

} // namespace

TColor ChangeBrightness(TColor Color, int Delta)
{
    // System colours are resolved to real channel values before the arithmetic. Each channel is
    // clamped on its own, so a large Delta drives it to 0 or 255 instead of wrapping: 128 + 220
    // gives 255.
    const TColor c = ColorToRGB(Color);
    auto ch = [&](int v) { return std::clamp(v + Delta, 0, 255); };
    return RGB(ch(GetRValue(c)), ch(GetGValue(c)), ch(GetBValue(c)));
}

// Walks the format once and hands Value to the first floating point conversion only. A second one,
// or a conversion of another type, is copied as plain text, because there is no argument to match
// it. "%.1f%%" with 12.34 gives "12.3%".
QString FormatFloatValue(const QString& Format, double Value)
{
    QString out;
    bool used = false;
    const qsizetype n = Format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Format[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (i + 1 < n && Format[i + 1] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        // %[flags][width][.precision][length]conversion
        qsizetype j = i + 1;
        QString fmt = QStringLiteral("%");
        while (j < n && QStringLiteral("-+ #0").contains(Format[j]))
            fmt += Format[j++];
        auto digits = [&](int& value) {
            value = 0;
            bool any = false;
            while (j < n && Format[j].isDigit()) {
                // Capping at each digit keeps a long run of digits from overflowing the int; the
                // tighter limits are applied when the format is rebuilt.
                value = std::min(value * 10 + Format[j].digitValue(), 1000);
                ++j;
                any = true;
            }
            return any;
        };
        int width = 0, precision = -1;
        const bool hasWidth = digits(width);
        if (j < n && Format[j] == QLatin1Char('.')) {
            ++j;
            // The helper starts from 0, so a dot without digits means precision 0, as in printf.
            digits(precision);
        }
        // Length modifiers are dropped because Value is passed as a double; an "L" left in would
        // make the formatter read a long double.
        while (j < n && (Format[j] == QLatin1Char('l') || Format[j] == QLatin1Char('L')))
            ++j;
        const QChar conv = j < n ? Format[j] : QChar();
        if (!used && QStringLiteral("fFeEgGaA").contains(conv) && !conv.isNull()) {
            // Bounded, so a stored format cannot ask for a huge buffer.
            if (hasWidth)
                fmt += QString::number(std::min(width, 100));
            if (precision >= 0)
                fmt += QLatin1Char('.') + QString::number(std::min(precision, 50));
            fmt += conv;
            // The format passed on is built only from the parts parsed above, so it holds exactly
            // one conversion for the one argument.
            out += QString::asprintf(fmt.toLatin1().constData(), Value);
            used = true;
            i = j;
        } else {
            // If the text ends inside a conversion, j equals n and the copy stops at the last
            // character: the "%" in "100%" is kept as it stands.
            const qsizetype end = j < n ? j : n - 1;
            out += Format.mid(i, end - i + 1);
            i = end;
        }
    }
    return out;
}

// ---------------------------------------------------------------- TGDIPButton

TGDIPButton::TGDIPButton()
    : FFont(std::make_unique<TFont>())
{
    FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
}

TGDIPButton::~TGDIPButton()
{
    // The handler captures this, so it is removed before the members are torn down.
    FFont->OnChange = nullptr;
}

void TGDIPButton::Assign(const TPersistent* Source)
{
    // The cast yields null for a null source or another class, and both are ignored. Only settings
    // are copied; the handlers stay those of the target, so its listeners keep working.
    const auto* s = dynamic_cast<const TGDIPButton*>(Source);
    if (!s || s == this)
        return;
    FFont->Assign(s->FFont.get());
    FLayout = s->FLayout;
    FSpacing = s->FSpacing;
    FShiftDown = s->FShiftDown;
    FAlignment = s->FAlignment;
    Changed();
}

void TGDIPButton::SetFont(const TFont* Value)
{
    if (Value && Value != FFont.get())
        FFont->Assign(Value);
}

bool TGDIPButton::IsFontStored()
{
    bool stored = true;
    if (OnIsFontStored)
        OnIsFontStored(this, stored);
    return stored;
}

void TGDIPButton::Changed()
{
    // A change made while the update count is above zero is not reported, and nothing is noted
    // here for later.
    if (OnChange && FUpdateCount == 0)
        OnChange(this);
}

void TGDIPButton::FontChanged(TObject*)
{
    Changed();
    // Unlike OnChange, this notice is not held back by the update count.
    if (OnFontChange)
        OnFontChange(this);
}

TColor TGDIPButton::PressedColor(TColor Color)
{
    const TColor c = ColorToRGB(Color);
    double h, s, v, r, g, b;
    RGBtoHSV(GetRValue(c), GetGValue(c), GetBValue(c), h, s, v);
    // Only the brightness is scaled; hue and saturation stay. A grey of 200 becomes 160.
    HSVtoRGB(h, s, v * 0.8, r, g, b);
    return RGB(RoundEven(r), RoundEven(g), RoundEven(b));
}

// Turns the layout a quarter for vertical text, so a picture beside the caption ends up above or
// below it and the reverse. RightToLeft swaps only the results for left and right; the bottom and
// top cases ignore it.
TGDIPButtonLayout TGDIPButton::VerticalLayout(TGDIPButtonLayout Layout, bool RightToLeft)
{
    switch (Layout) {
    case blPictureLeft:
        return RightToLeft ? blPictureBottom : blPictureTop;
    case blPictureRight:
        return RightToLeft ? blPictureTop : blPictureBottom;
    case blPictureBottom:
        return blPictureRight;
    case blPictureTop:
        return blPictureLeft;
    case blNone:
        return blNone;
    }
    // Reached only with a value outside the enumeration, which is passed through unchanged.
    return Layout;
}

// Paints from back to front: shadow, dark band, lower and upper glass, bevel, picture, caption. W
// and H are working copies that the shadow makes smaller, so every later step must use them and
// not Width and Height. With VerticalText the caption is not drawn here; TextW and TextH then
// stand in for its measured size when the picture is placed.
void TGDIPButton::Draw(TGPGraphics* g, const QString& Caption, int x, int y, int Width, int Height,
    int VerticalSpacing, int HorizontalSpacing, TColor Color, TColor ColorDown, TColor BevelColor,
    bool Shadow, bool Down, bool Bevel, bool VerticalText, bool RightToLeft, TFillRoundingType RoundingType,
    TLuxGDIPPicture* Picture, int TextW, int TextH, bool WW)
{
    if (!g)
        return;
    int W = Width, H = Height;
    const int VS = VerticalSpacing, HS = HorizontalSpacing;

    // 1. layout
    const TGDIPButtonLayout L = VerticalText ? VerticalLayout(FLayout, RightToLeft) : FLayout;

    // 2. face colour
    TColor c;
    // clNone for ColorDown asks for a shade derived from the normal colour; any other value is
    // used as given while pressed.
    if (Down && ColorDown == clNone)
        c = PressedColor(Color);
    else if (Down)
        c = ColorDown;
    else
        c = Color;

    // 3. shadow
    if (Shadow) {
        auto outline = CreateRoundRectangle(
            TGPRectF(float(x + HS + 2), float(y + VS + 2), float(W - 4 - 2 * HS), float(H - 2 - 2 * VS)), 8,
            RoundingType);
        FillShadow(g, outline.get(), clBlack);
        // The face gives up 4 pixels at the bottom and 6 at the right, where the shadow already
        // painted stays visible.
        H -= 4;
        W -= 6;
    }

    // 4.-7. band and glass
    const int h = H / 6, m = H / 2;
    {
        TGPSolidBrush band(Opaque(ChangeBrightness(c, -40)));
        g->FillRectangle(
            &band, TGPRectF(float(x + HS), float(y + m - h), float(W - 1 - 2 * HS), float(2 * h)));
    }
    TGPGraphicsPath upper(FillModeAlternate), lower(FillModeAlternate);
    GlassOutlines(x, y, W, HS, VS, h, m, upper, lower);
    if (h > 0) {
        {
            // The two equal colours only satisfy the constructor; SetInterpolationColors replaces
            // them with the three stops. The lower half brightens slowly over nine tenths of the
            // brush and then quickly towards its bottom edge.
            TGPLinearGradientBrush b(
                TGPRectF(float(x + HS - 1), float(y + m - h - 1), float(W - 2 * HS + 1), float(m + h + 2)),
                Opaque(c), Opaque(c), LinearGradientModeVertical);
            b.SetGammaCorrection(true);
            const ARGB colors[3] = { Opaque(ChangeBrightness(c, -40)), Opaque(ChangeBrightness(c, 100)),
                Opaque(ChangeBrightness(c, 220)) };
            const float positions[3] = { 0.0f, 0.9f, 1.0f };
            b.SetInterpolationColors(colors, positions, 3);
            g->FillPath(&b, &lower);
        }
        {
            TGPLinearGradientBrush b(
                TGPRectF(float(x + HS - 1), float(y + VS - 1), float(W - 2 * HS + 1), float(m + 3)),
                Opaque(c), Opaque(c), LinearGradientModeVertical);
            b.SetGammaCorrection(true);
            // The upper half runs the other way, from the brightest shade at the top down to the
            // plain face colour. The first fifth holds the steepest change and reads as a
            // highlight.
            const ARGB colors[3]
                = { Opaque(ChangeBrightness(c, 220)), Opaque(ChangeBrightness(c, 100)), Opaque(c) };
            const float positions[3] = { 0.0f, 0.2f, 1.0f };
            b.SetInterpolationColors(colors, positions, 3);
            g->FillPath(&b, &upper);
        }
    }

    // 8. bevel ring
    if (Bevel) {
        const TGPRectF outer(float(x + HS), float(y + VS + 1), float(W - 1 - 2 * HS), float(H - 2 - 2 * VS));
        const TGPRectF inner(outer.X + 2, outer.Y + 2, outer.Width - 4, outer.Height - 4);
        auto ring = CreateRoundRectangle(outer, 7, RoundingType);
        auto hole = CreateRoundRectangle(inner, 7, RoundingType);
        // Both outlines go into one path, so that a single fill paints the 2 pixel ring between
        // them and the glass inside stays visible.
        ring->AddPath(hole.get(), false);
        TGPSolidBrush b(MakeColor(160, BevelColor));
        g->FillPath(&b, ring.get());
    }

    // 9.-10. content rectangle
    const bool hasPicture = Picture && !Picture->Empty();
    // One offset is applied to both text and picture, so the content moves as a unit while the
    // button is down.
    const int s = Down ? FShiftDown : 0;
    TGPRectF R(float(x + HS + s), float(y + VS + s), float(W - 2 * HS), float(H - 2 * VS));
    if (hasPicture)
        R.X += 2;
    R.Width -= 4;
    int PW = 0, PH = 0;
    if (hasPicture) {
        Picture->GetImageSizes();
        PW = Picture->Width();
        PH = Picture->Height();
        // The room for the picture and its gap is taken off before the caption is measured, so the
        // text wraps in what is left. With W = 100, HS = 5, a picture 16 wide and spacing 4, the
        // width goes from 90 to 86 and then to 66.
        if (L == blPictureLeft || L == blPictureRight)
            R.Width -= float(PW + FSpacing);
        else if (L == blPictureBottom || L == blPictureTop)
            R.Height -= float(PH + FSpacing);
        if (FSpacing % 2 != 0)
            R.Width -= 1;
    }

    // 11. font, format and measure
    std::unique_ptr<TGPFont> font;
    std::unique_ptr<TGPStringFormat> format;
    std::unique_ptr<TGPSolidBrush> textBrush;
    TGPRectF B;
    // For vertical text the font, format and brush stay null, so each later use must sit behind
    // the same test.
    if (!VerticalText) {
        font = MakeGPFont(g, FFont.get());
        format = std::make_unique<TGPStringFormat>(0);
        const StringAlignment a = FAlignment == taLeftJustify ? StringAlignmentNear
            : FAlignment == taRightJustify                    ? StringAlignmentFar
                                                              : StringAlignmentCenter;
        format->SetAlignment(a);
        format->SetLineAlignment(a);
        g->SetTextRenderingHint(TextRenderingHintClearTypeGridFit);
        g->MeasureString(Caption, -1, font.get(), R, format.get(), B);
        textBrush = std::make_unique<TGPSolidBrush>(Opaque(FFont->Color()));
    }

    // 12.-14. text size and anchor
    float tw = VerticalText ? float(TextW) : B.Width;
    const float th = VerticalText ? float(TextH) : B.Height;
    // This anchor centres the text vertically. It stays in force without a picture or with blNone,
    // where only its Y is used for the text rectangle.
    TGPPointF P = MakePoint(float(x + s), float(y) + (float(H) - th) / 2 + float(s));
    if (hasPicture) {
        // Q centres the text in the space left beside or above the picture. Moving it by picture
        // and gap then centres the pair: with x = 0, R.X = 7, R.Width = 66 and text 40 wide, Q.X
        // is 20, blPictureLeft puts the text at 40, and the picture returns to 20. The pair covers
        // 20 to 80 of 100.
        const TGPPointF Q = MakePoint(R.X + (R.Width - tw) / 2, R.Y + (R.Height - th) / 2);
        switch (L) {
        case blPictureLeft:
            P = Q;
            if (float(FSpacing) > P.X)
                P.X = float(FSpacing);
            P.X += float(PW + FSpacing);
            break;
        case blPictureRight:
            P = Q;
            if (float(FSpacing) > P.X) {
                P.X = float(FSpacing);
                // The caption is too wide for the space, so tw becomes the room that remains after
                // the picture and two gaps. The picture is placed from tw below: with x = 0, W =
                // 100, PW = 16 and spacing 4, tw is 76 and the picture starts at 84, ending at the
                // right edge.
                tw = float(W - PW - 2 * FSpacing);
                R.Width = tw;
            }
            break;
        case blPictureBottom:
            P = Q;
            break;
        case blPictureTop:
            P = Q;
            P.Y += float(PH + FSpacing);
            break;
        case blNone:
            break;
        }
    }

    // 15. text rectangle
    if (!VerticalText) {
        if (hasPicture && L == blPictureLeft)
            R = TGPRectF(P.X, P.Y, float(W - 8 - HS) - (P.X - float(x)), B.Height);
        else if (hasPicture && L == blPictureRight)
            R = TGPRectF(float(x + 4 + HS), P.Y, float(W - 8 - PW - FSpacing) - (P.X - float(x)) - float(HS),
                B.Height);
        else
            R = TGPRectF(float(x + 4 + HS), P.Y, float(W - 8 - 2 * HS), B.Height);
    }

    // 16. picture
    if (hasPicture) {
        // The centred position is the default and is kept when there is no caption to stand beside
        // or the layout is blNone.
        const int px = (W - PW) / 2 + s, py = (H - PH) / 2 + s;
        int left = x + px, top = y + py;
        if (!Caption.isEmpty() && L != blNone) {
            switch (L) {
            case blPictureLeft:
                // Takes back the offset that was added to P above, so picture and text keep
                // exactly one gap between them, and rounds to whole pixels.
                left = RoundEven(P.X - float(PW) - float(FSpacing));
                break;
            case blPictureRight:
                left = RoundEven(P.X + tw + float(FSpacing));
                break;
            case blPictureBottom:
                top = RoundEven(P.Y + th + float(FSpacing));
                break;
            case blPictureTop:
                top = RoundEven(P.Y - float(PH) - float(FSpacing));
                break;
            case blNone:
                break;
            }
        }
        Picture->GDIPDraw(g, Bounds(left, top, PW, PH));
    }

    // 17. caption
    if (!Caption.isEmpty() && !VerticalText) {
        // The mark is drawn as an underline: "&Save" shows "Save" with the S underlined.
        format->SetHotkeyPrefix(HotkeyPrefixShow);
        // With WW the text may wrap across the whole text rectangle; otherwise it gets a box of
        // just the measured size.
        const TGPRectF layout = WW ? R : TGPRectF(R.X, R.Y, B.Width, B.Height);
        g->DrawString(Caption, -1, font.get(), layout, format.get(), textBrush.get());
    }
}

// ---------------------------------------------------------------- TGDIPStatus

TGDIPStatus::TGDIPStatus()
    : FFill(std::make_unique<TGDIPFill>())
    , FFont(std::make_unique<TFont>())
{
    // Edits made directly on the fill or the font reach the owner through the same notice as the
    // setters.
    FFill->OnChange = [this](TObject*) { DoChange(); };
    FFont->OnChange = [this](TObject*) { DoChange(); };
}

TGDIPStatus::~TGDIPStatus()
{
    // Both handlers capture this, so they are cut before the members go.
    FFill->OnChange = nullptr;
    FFont->OnChange = nullptr;
}

void TGDIPStatus::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TGDIPStatus::Assign(const TPersistent* Source)
{
    const auto* s = dynamic_cast<const TGDIPStatus*>(Source);
    if (!s || s == this)
        return;
    FFill->Assign(s->FFill.get());
    FFont->Assign(s->FFont.get());
    FGlow = s->FGlow;
    FSpacing = s->FSpacing;
    DoChange();
}

void TGDIPStatus::SetFill(const TGDIPFill* Value)
{
    if (Value && Value != FFill.get())
        FFill->Assign(Value);
    // The notice goes out even when Value is null or is the fill already held.
    DoChange();
}

void TGDIPStatus::SetFont(const TFont* Value)
{
    if (Value && Value != FFont.get())
        FFont->Assign(Value);
    DoChange();
}

void TGDIPStatus::SetSpacing(int Value)
{
    if (FSpacing != Value) {
        FSpacing = Value;
        DoChange();
    }
}

void TGDIPStatus::SetGlow(bool Value)
{
    if (FGlow != Value) {
        FGlow = Value;
        DoChange();
    }
}

void TGDIPStatus::MeasureCaption(TGPGraphics* g, const QString& Caption, float& W, float& H) const
{
    // Callers get zero sizes for an empty caption and need no check of their own before using
    // them.
    W = H = 0;
    if (Caption.isEmpty())
        return;
    auto font = MakeGPFont(g, FFont.get());
    TGPStringFormat format(0);
    TGPRectF bounds;
    // The huge layout area keeps the caption from wrapping, so the result is its natural size.
    g->MeasureString(Caption, -1, font.get(), TGPRectF(0, 0, 10000, 10000), &format, bounds);
    W = bounds.Width;
    H = bounds.Height;
}

// Stores the size that Draw uses when AutoSize is on, so it has to run before such a Draw and
// again after a change of caption, font, spacing or picture.
void TGDIPStatus::CalculateSize(TGPGraphics* g, const QString& Caption)
{
    if (!g)
        return;
    if (!Caption.isEmpty()) {
        float w, h;
        MeasureCaption(g, Caption, w, h);
        FHeight = RoundEven(h + 4);
        // The text part is never narrower than it is high, which keeps a single digit from giving
        // a thin badge. Text of 7 by 14 with spacing 2 gives a height of 18 and a width of max(18,
        // 11) + 4 = 22.
        FWidth = std::max(FHeight, RoundEven(w + 4)) + 2 * FSpacing;
    }
    TLuxGDIPPicture* pic = FFill->Picture();
    if (!pic->Empty()) {
        int pw, ph;
        if (FFill->PictureSize() == TFillPictureSize::psCustom) {
            pw = FFill->PictureWidth();
            ph = FFill->PictureHeight();
        } else {
            pic->GetImageSizes();
            pw = pic->Width();
            ph = pic->Height();
        }
        // The picture can only enlarge the badge; a smaller one leaves the text size alone.
        FWidth = std::max(FWidth, pw);
        FHeight = std::max(FHeight, ph);
    }
}

void TGDIPStatus::Draw(
    TGPGraphics* g, int x, int y, int Width, int Height, bool AutoSize, const QString& Caption)
{
    if (!g)
        return;
    const int w = AutoSize ? FWidth : Width;
    const int h = AutoSize ? FHeight : Height;
    float tw, th;
    MeasureCaption(g, Caption, tw, th);

    // The rounding is set in the middle of painting, so the write is bracketed as an update to
    // hold back a change notice that could ask for another paint.
    FFill->BeginUpdate();
    const float b = FFill->BorderColor() != clNone ? float(FFill->BorderWidth()) / 2 : 0.0f;
    const TGPRectF R(float(x), float(y), float(w) - 2 * b, float(h) - 2 * b);
    // Half the height as radius gives fully round ends, and it is worked out at each draw because
    // the height may differ.
    FFill->SetRounding(RoundEven(R.Height / 2));
    FFill->Fill(g, R);
    FFill->EndUpdate();

    if (!Caption.isEmpty()) {
        auto font = MakeGPFont(g, FFont.get());
        TGPStringFormat format(0);
        TGPSolidBrush brush(Opaque(FFont->Color()));
        // The text is centred in the width that remains after the spacing on both sides, using the
        // size measured at the top.
        g->DrawString(Caption, -1, font.get(),
            MakePoint(
                float(x + FSpacing) + (float(w - 2 * FSpacing) - tw) / 2, float(y) + (float(h) - th) / 2),
            &format, &brush);
    }

    if (FGlow) {
        // The gloss is a temporary fill, so the user's own fill settings are untouched. It covers
        // the upper half, rounds only the top corners with the radius just set, and fades from
        // opacity 170 to 30.
        TGDIPFill glow;
        glow.SetColor(clWhite);
        glow.SetColorTo(clWhite);
        glow.SetGradientType(TLuxGradientType::gtVertical);
        glow.SetOpacity(170);
        glow.SetOpacityTo(30);
        glow.SetRoundingType(rtTop);
        glow.SetRounding(FFill->Rounding());
        glow.Fill(g, TGPRectF(R.X, R.Y, R.Width, R.Height / 2));
    }
}

// ---------------------------------------------------------------- TGDIPProgress

TGDIPProgress::TGDIPProgress()
    : FBackGroundFill(std::make_unique<TGDIPFill>())
    , FProgressFill(std::make_unique<TGDIPFill>())
    , FFont(std::make_unique<TFont>())
    , FProgressFont(std::make_unique<TFont>())
{
    // Two fills and two fonts share one relay, so a change in any of them arrives as a change of
    // the whole progress object.
    auto relay = [this](TObject*) { DoChange(); };
    FBackGroundFill->OnChange = relay;
    FProgressFill->OnChange = relay;
    FFont->OnChange = relay;
    FProgressFont->OnChange = relay;
}

TGDIPProgress::~TGDIPProgress()
{
    FBackGroundFill->OnChange = nullptr;
    FProgressFill->OnChange = nullptr;
    FFont->OnChange = nullptr;
    FProgressFont->OnChange = nullptr;
}

void TGDIPProgress::DoChange()
{
    if (OnChange && !FQuiet)
        OnChange(this);
}

void TGDIPProgress::Assign(const TPersistent* Source)
{
    const auto* s = dynamic_cast<const TGDIPProgress*>(Source);
    if (!s || s == this)
        return;
    // Each part would otherwise report its own change while the copy is half done. No notice
    // follows at the end either, so the caller has to repaint.
    FQuiet = true;
    FBackGroundFill->Assign(s->FBackGroundFill.get());
    FProgressFill->Assign(s->FProgressFill.get());
    FValueFormat = s->FValueFormat;
    FValueType = s->FValueType;
    FValuePositionTop = s->FValuePositionTop;
    FValuePositionLeft = s->FValuePositionLeft;
    FValuePosition = s->FValuePosition;
    FValueVisible = s->FValueVisible;
    FFont->Assign(s->FFont.get());
    FProgressFont->Assign(s->FProgressFont.get());
    FTransparent = s->FTransparent;
    FQuiet = false;
}

void TGDIPProgress::SetBackGroundFill(const TGDIPFill* Value)
{
    if (Value && Value != FBackGroundFill.get())
        FBackGroundFill->Assign(Value);
}

void TGDIPProgress::SetProgressFill(const TGDIPFill* Value)
{
    if (Value && Value != FProgressFill.get())
        FProgressFill->Assign(Value);
}

void TGDIPProgress::SetFont(const TFont* Value)
{
    if (Value && Value != FFont.get())
        FFont->Assign(Value);
}

void TGDIPProgress::SetProgressFont(const TFont* Value)
{
    if (Value && Value != FProgressFont.get())
        FProgressFont->Assign(Value);
}

// The area inside the border, from which bar, value and gloss are all placed. Right and bottom are
// lowered by 1 to match the rectangle Draw fills. A 100 by 20 rectangle at the origin with a
// border of 1 gives position 1, 1 and size 97 by 17.
TGPRectF TGDIPProgress::GetInsideRectF(const TRect& r) const
{
    int l = r.Left, t = r.Top, rr = r.Right - 1, b = r.Bottom - 1;
    if (FBackGroundFill->BorderColor() != clNone) {
        const int bw = FBackGroundFill->BorderWidth();
        // Half the border rounded up lies inside the outline: a width of 3 moves each edge in by
        // 2.
        const int i = bw == 1 ? 1 : (bw + 1) / 2;
        l += i;
        t += i;
        rr -= i;
        b -= i;
    }
    return TGPRectF(float(l), float(t), float(rr - l), float(b - t));
}

// Maps Pos onto the inside width. With 97 pixels, no border and a range of 0 to 200, 50 gives
// 24.25. The result is capped at the full width but not at zero, so callers must not pass a Pos
// below Min: Draw tests for it and DrawValue clamps first.
TGPRectF TGDIPProgress::CalculateProgressRectangle(const TRect& r, double Min, double Max, double Pos) const
{
    const TGPRectF I = GetInsideRectF(r);
    const float bw = (FProgressFill->BorderColor() != clNone && FProgressFill->BorderWidth() != 0)
        ? float(FProgressFill->BorderWidth())
        : 0.0f;
    // Half of the bar's border falls on either side of its outline, so a whole border width is
    // taken off and the origin moves in by half.
    const double total = double(I.Width) - bw;
    double pw = 0;
    // An empty or reversed range leaves the width at zero, which also avoids a division by zero.
    if (Max - Min > 0)
        pw = std::min(total, (Pos - Min) / (Max - Min) * total);
    return TGPRectF(I.X + bw / 2, I.Y + bw / 2, float(pw), I.Height - bw);
}

void TGDIPProgress::DrawEdgeShadows(TGPGraphics* g, const TGPRectF& E)
{
    const ARGB shade = MakeColor(30, 0, 0, 0), clear = MakeColor(0, 0, 0, 0);
    // Both bands are darkest at the outer edge and fade inwards, so the ends look curved.
    FillBand(g, TGPRectF(E.X, E.Y, 10, E.Height), shade, clear, LinearGradientModeHorizontal);
    FillBand(g, TGPRectF(E.X + E.Width - 10, E.Y, 10, E.Height), clear, shade, LinearGradientModeHorizontal);
}

void TGDIPProgress::DrawOverlay(TGPGraphics* g, const TRect& r)
{
    const TGPRectF I = GetInsideRectF(r);
    // White gloss over the upper 40 percent fades downwards, and a second band brightens the last
    // fifth. For an inside height of 20 they cover 0 to 8 and 16 to 20.
    FillBand(g, TGPRectF(I.X, I.Y, I.Width, I.Height / 2.5f), MakeColor(180, 255, 255, 255),
        MakeColor(0, 255, 255, 255), LinearGradientModeVertical);
    FillBand(g, TGPRectF(I.X, I.Y + I.Height - I.Height / 5, I.Width, I.Height / 5),
        MakeColor(0, 255, 255, 255), MakeColor(255, 255, 255, 255), LinearGradientModeVertical);
}

QString TGDIPProgress::ValueText(double Min, double Max, double Position) const
{
    // The limits are put in order first because std::clamp needs the lower one first, and Min may
    // be above Max.
    const double pos = std::clamp(Position, std::min(Min, Max), std::max(Min, Max));
    double v;
    // 50 in a range of 0 to 200 gives 25. Without a positive range there is nothing to divide by,
    // and Max itself is shown.
    if (FValueType == vtPercentage)
        v = Max > Min ? (pos - Min) / (Max - Min) * 100 : Max;
    else
        v = pos;
    return FormatFloatValue(FValueFormat, v);
}

void TGDIPProgress::DrawValue(TGPGraphics* g, const TRect& r, double Min, double Max, double Position)
{
    const double pos = std::clamp(Position, std::min(Min, Max), std::max(Min, Max));
    const QString text = ValueText(Min, Max, Position);
    const TGPRectF I = GetInsideRectF(r);
    float tw = 0, th = 0;
    {
        // The text is measured with FFont even if FProgressFont draws it, because the choice of
        // font depends on the position and the position depends on this width.
        auto font = MakeGPFont(g, FFont.get());
        TGPStringFormat format(0);
        TGPRectF bounds;
        g->MeasureString(text, -1, font.get(), I, &format, bounds);
        tw = bounds.Width;
        th = bounds.Height;
    }
    const TGPRectF P = CalculateProgressRectangle(r, Min, Max, pos);
    float y = (I.Height - th) / 2;
    float x = 0;
    switch (FValuePosition) {
    case vpProgressCenter:
        // When the bar is shorter than the text, the text starts at the inside left edge instead
        // of sticking out before it.
        x = P.Width < tw ? I.X : I.X + (P.Width - tw) / 2;
        break;
    case vpProgressRight:
        x = P.Width < tw ? I.X : I.X + P.Width - tw;
        break;
    case vpCenter:
        x = float(r.Left) + (I.Width - tw) / 2;
        break;
    case vpLeft:
        x = I.X;
        break;
    case vpRight:
        x = float(r.Left) + I.Width - tw;
        break;
    case vpCustom:
        // Custom offsets count from the corner of r, not from the inside area, and replace the
        // vertical centring too.
        x = float(r.Left + FValuePositionLeft);
        y = float(FValuePositionTop);
        break;
    }
    // The font follows what lies under the middle of the text: with x = 40 and a width of 30 the
    // middle is 55, so a bar ending at 60 selects FProgressFont and one ending at 50 selects
    // FFont.
    const TFont* chosen = P.X + P.Width > x + tw / 2 ? FProgressFont.get() : FFont.get();
    auto font = MakeGPFont(g, chosen);
    TGPStringFormat format(0);
    TGPSolidBrush brush(Opaque(chosen->Color()));
    g->DrawString(text, -1, font.get(), MakePoint(x, float(r.Top) + y), &format, &brush);
}

// The order matters: the bar covers the background, the value lies on the bar, and the gloss goes
// over everything, the value included. Transparent mode leaves out the background, its edge
// shadows and the gloss, but still draws bar and value.
void TGDIPProgress::Draw(TGPGraphics* g, const TRect& r, double Min, double Max, double Position)
{
    if (!g)
        return;
    // One pixel less in each direction keeps the right and bottom outline within r.
    const TGPRectF F(float(r.Left), float(r.Top), float(r.Right - r.Left - 1), float(r.Bottom - r.Top - 1));
    if (!FTransparent)
        FBackGroundFill->Fill(g, F);
    if (Position > Min) {
        const TGPRectF P = CalculateProgressRectangle(r, Min, Max, Position);
        FProgressFill->Fill(g, P);
        // The width is zero when Max does not exceed Min, and the fixed-width edge shadows would
        // then be painted without a bar.
        if (P.Width > 0)
            DrawEdgeShadows(g, P);
    }
    if (!FTransparent)
        DrawEdgeShadows(g, GetInsideRectF(r));
    if (FValueVisible)
        DrawValue(g, r, Min, Max, Position);
    if (!FTransparent)
        DrawOverlay(g, r);
}
