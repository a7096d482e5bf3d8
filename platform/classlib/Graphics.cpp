/*
 * Translates the class library's colours, fonts and drawing calls into Qt. An integer colour
 * either holds its channels or names a palette entry, which is looked up at conversion, so a
 * palette change shows at the next drawing. TFont keeps the requested name and height and builds a
 * QFont on demand; its setters report changes through Changed. TCanvas applies its Font, Brush and
 * Pen to a borrowed QPainter at each drawing call and wraps changes to the painter's state in save
 * and restore. Without a painter nothing is drawn, though text can still be measured.
 */
#include "classlib/Graphics.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <cmath>

// ---------------------------------------------------------------- colours

namespace {

// One palette lookup. The group matters as much as the role: grey text is the ordinary Text role
// taken from the Disabled group.
struct SysColor {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Palette entry standing for each system colour index 0..30.
const SysColor kSysColors[31] = {
    { QPalette::Active, QPalette::Button }, // 0 scroll bar
    { QPalette::Active, QPalette::Dark }, // 1 desktop background
    { QPalette::Active, QPalette::Highlight }, // 2 active caption
    { QPalette::Inactive, QPalette::Mid }, // 3 inactive caption
    { QPalette::Active, QPalette::Window }, // 4 menu
    { QPalette::Active, QPalette::Base }, // 5 window
    { QPalette::Active, QPalette::Shadow }, // 6 window frame
    { QPalette::Active, QPalette::WindowText }, // 7 menu text
    { QPalette::Active, QPalette::Text }, // 8 window text
    { QPalette::Active, QPalette::HighlightedText }, // 9 caption text
    { QPalette::Active, QPalette::Window }, // 10 active border
    { QPalette::Active, QPalette::Window }, // 11 inactive border
    { QPalette::Active, QPalette::Mid }, // 12 application work space
    { QPalette::Active, QPalette::Highlight }, // 13 highlight
    { QPalette::Active, QPalette::HighlightedText }, // 14 highlight text
    { QPalette::Active, QPalette::Button }, // 15 button face
    { QPalette::Active, QPalette::Dark }, // 16 button shadow
    { QPalette::Disabled, QPalette::Text }, // 17 grey text
    { QPalette::Active, QPalette::ButtonText }, // 18 button text
    { QPalette::Disabled, QPalette::WindowText }, // 19 inactive caption text
    { QPalette::Active, QPalette::Light }, // 20 button highlight
    { QPalette::Active, QPalette::Shadow }, // 21 3D dark shadow
    { QPalette::Active, QPalette::Midlight }, // 22 3D light
    { QPalette::Active, QPalette::ToolTipText }, // 23 info text
    { QPalette::Active, QPalette::ToolTipBase }, // 24 info background
    { QPalette::Active, QPalette::Window }, // 25 (unused)
    { QPalette::Active, QPalette::Link }, // 26 hot light
    { QPalette::Active, QPalette::Highlight }, // 27 gradient active caption
    { QPalette::Inactive, QPalette::Midlight }, // 28 gradient inactive caption
    { QPalette::Active, QPalette::Highlight }, // 29 menu highlight
    { QPalette::Active, QPalette::Window }, // 30 menu bar
};

struct NamedColor {
    TColor color;
    const char* name;
};

// Serves both directions, name to colour and colour to name. No value occurs twice, so the order
// of the rows does not affect the result.
const NamedColor kNamedColors[] = {
    { clBlack, "clBlack" },
    { clMaroon, "clMaroon" },
    { clGreen, "clGreen" },
    { clOlive, "clOlive" },
    { clNavy, "clNavy" },
    { clPurple, "clPurple" },
    { clTeal, "clTeal" },
    { clGray, "clGray" },
    { clSilver, "clSilver" },
    { clRed, "clRed" },
    { clLime, "clLime" },
    { clYellow, "clYellow" },
    { clBlue, "clBlue" },
    { clFuchsia, "clFuchsia" },
    { clAqua, "clAqua" },
    { clWhite, "clWhite" },
    { clMoneyGreen, "clMoneyGreen" },
    { clSkyBlue, "clSkyBlue" },
    { clCream, "clCream" },
    { clMedGray, "clMedGray" },
    { clScrollBar, "clScrollBar" },
    { clBackground, "clBackground" },
    { clActiveCaption, "clActiveCaption" },
    { clInactiveCaption, "clInactiveCaption" },
    { clMenu, "clMenu" },
    { clWindow, "clWindow" },
    { clWindowFrame, "clWindowFrame" },
    { clMenuText, "clMenuText" },
    { clWindowText, "clWindowText" },
    { clCaptionText, "clCaptionText" },
    { clActiveBorder, "clActiveBorder" },
    { clInactiveBorder, "clInactiveBorder" },
    { clAppWorkSpace, "clAppWorkSpace" },
    { clHighlight, "clHighlight" },
    { clHighlightText, "clHighlightText" },
    { clBtnFace, "clBtnFace" },
    { clBtnShadow, "clBtnShadow" },
    { clGrayText, "clGrayText" },
    { clBtnText, "clBtnText" },
    { clInactiveCaptionText, "clInactiveCaptionText" },
    { clBtnHighlight, "clBtnHighlight" },
    { cl3DDkShadow, "cl3DDkShadow" },
    { cl3DLight, "cl3DLight" },
    { clInfoText, "clInfoText" },
    { clInfoBk, "clInfoBk" },
    { clHotLight, "clHotLight" },
    { clGradientActiveCaption, "clGradientActiveCaption" },
    { clGradientInactiveCaption, "clGradientInactiveCaption" },
    { clMenuHighlight, "clMenuHighlight" },
    { clMenuBar, "clMenuBar" },
    { clNone, "clNone" },
    { clDefault, "clDefault" },
};

} // namespace

// Expects Palette to supply system colours only; a plain colour, clNone or clDefault returns
// before it is used. For example, clBtnFace is 0xFF00000F, so index 15 selects the Active group's
// Button role.
TColor ColorToRGB(TColor Color, const QPalette& Palette)
{
    if (!IsSystemColor(Color))
        return Color;
    const int index = Color & 0xFF;
    // The low byte can reach 255 while the table ends at 30, so this test keeps the lookup inside
    // the array.
    if (index > 30)
        return clBlack;
    const SysColor& sc = kSysColors[index];
    return QColorToTColor(Palette.color(sc.group, sc.role));
}

TColor ColorToRGB(TColor Color)
{
    // Tested here as well, so that plain colours do not fetch the application palette.
    if (!IsSystemColor(Color))
        return Color;
    return ColorToRGB(Color, QGuiApplication::palette());
}

QColor TColorToQColor(TColor Color)
{
    // These two must be caught first: ColorToRGB returns them unchanged, and their low 24 bits
    // would then be read as white for clNone and black for clDefault.
    if (Color == clNone || Color == clDefault)
        return QColor(Qt::transparent);
    const TColor rgb = ColorToRGB(Color);
    // Red sits in the lowest byte, the reverse of the usual RRGGBB order: clSkyBlue, 0xF0CAA6,
    // becomes red A6, green CA, blue F0.
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// Alpha is dropped, so the conversion does not round-trip for clNone: it becomes Qt::transparent,
// which comes back as clBlack.
TColor QColorToTColor(const QColor& Color)
{
    // Converts colours held in another model, such as HSV, before the channels are read.
    const QColor c = Color.toRgb();
    return RGB(c.red(), c.green(), c.blue());
}

QString ColorToString(TColor Color)
{
    for (const NamedColor& n : kNamedColors)
        if (n.color == Color)
            return QString::fromLatin1(n.name);
    // The unsigned cast keeps system colours, which are negative as TColor, from printing with a
    // minus sign. Padding gives eight digits: 0x123456 becomes "$00123456".
    return QLatin1Char('$') + QString::number(uint32_t(Color), 16).toUpper().rightJustified(8, '0');
}

// Names are tried before numbers, ignoring case and surrounding spaces. The error quotes S as it
// was passed, untrimmed.
TColor StringToColor(const QString& S)
{
    const QString t = S.trimmed();
    for (const NamedColor& n : kNamedColors)
        if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.color;
    int v;
    if (TryStrToInt(t, v))
        return v;
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(S));
}

// ---------------------------------------------------------------- fonts

QString MapFontName(const QString& Name)
{
    static const struct {
        const char* from;
        const char* to;
    } kMap[] = {
        { "Tahoma", "DejaVu Sans" },
        { "MS Sans Serif", "DejaVu Sans" },
        { "Microsoft Sans Serif", "DejaVu Sans" },
        { "MS Shell Dlg", "DejaVu Sans" },
        { "MS Shell Dlg 2", "DejaVu Sans" },
        { "Segoe UI", "DejaVu Sans" },
        { "Verdana", "DejaVu Sans" },
        { "Arial", "Liberation Sans" },
        { "Helvetica", "Liberation Sans" },
        { "Times New Roman", "Liberation Serif" },
        { "Times", "Liberation Serif" },
        { "Courier New", "Liberation Mono" },
        { "Courier", "Liberation Mono" },
        { "Consolas", "DejaVu Sans Mono" },
        { "Lucida Console", "DejaVu Sans Mono" },
    };
    // The whole name must match, ignoring case. A name outside the table is returned trimmed, and
    // a blank one gets the default sans family, so the result is never empty.
    const QString n = Name.trimmed();
    for (const auto& m : kMap)
        if (n.compare(QLatin1String(m.from), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(m.to);
    return n.isEmpty() ? QStringLiteral("DejaVu Sans") : n;
}

namespace {

// Turns points into a negative height, which TFont reads as character height rather than cell
// height. Size 8 gives 8 * 96 / 72 = 10.67, rounded to -11.
int SizeToHeight(int Size)
{
    return -int(std::lround(Size * double(ScreenPixelsPerInch) / 72.0));
}

} // namespace

TFont::TFont()
    : FName(QStringLiteral("Tahoma"))
    , FHeight(SizeToHeight(8))
    , FColor(clWindowText)
{
}

TFont::~TFont() = default;

// Runs after the new value is stored, so a listener sees the font's new state. Being virtual, it
// lets a subclass react to changes or hold back the event.
void TFont::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TFont::SetName(const QString& Value)
{
    // An empty name is ignored rather than stored. As in the setters below, an equal value raises
    // no event, so a listener that writes the same value back does not cause endless
    // notifications.
    if (Value.isEmpty() || FName == Value)
        return;
    FName = Value;
    Changed();
}

// Rounding makes several heights share a size: -11 gives 8.25 and -10 gives 7.5, and both report
// 8. A positive cell height gives a negative size, for example 16 gives -12.
int TFont::Size() const
{
    return -int(std::lround(FHeight * 72.0 / ScreenPixelsPerInch));
}

void TFont::SetSize(int Value)
{
    // Going through SetHeight leaves the change test and notification in one place. The test
    // compares heights, so setting size 8 on a font of height -10 still changes it to -11.
    SetHeight(SizeToHeight(Value));
}

void TFont::SetHeight(int Value)
{
    if (FHeight == Value)
        return;
    FHeight = Value;
    Changed();
}

void TFont::SetStyle(TFontStyles Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    Changed();
}

void TFont::SetColor(TColor Value)
{
    if (FColor == Value)
        return;
    FColor = Value;
    Changed();
}

void TFont::SetPitch(TFontPitch Value)
{
    if (FPitch == Value)
        return;
    FPitch = Value;
    Changed();
}

void TFont::SetCharset(int Value)
{
    if (FCharset == Value)
        return;
    FCharset = Value;
    Changed();
}

// Compares the stored names, not the mapped families: Tahoma and Verdana differ here although both
// map to DejaVu Sans. OnChange takes no part.
bool TFont::Equals(const TFont& Other) const
{
    return FName == Other.FName && FHeight == Other.FHeight && FStyle == Other.FStyle
        && FColor == Other.FColor && FPitch == Other.FPitch && FCharset == Other.FCharset;
}

void TFont::Assign(const TPersistent* Source)
{
    // A null Source or one that is not a TFont fails the cast and is left to the base class.
    const auto* src = dynamic_cast<const TFont*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    if (src == this || Equals(*src))
        return;
    // The fields are set directly, not through the setters, so that listeners get one event for
    // the whole copy and never see a half-copied font. OnChange stays that of this object.
    FName = src->FName;
    FHeight = src->FHeight;
    FStyle = src->FStyle;
    FColor = src->FColor;
    FPitch = src->FPitch;
    FCharset = src->FCharset;
    Changed();
}

// Colour and charset are not carried into the QFont; TextOut applies the colour through the
// painter's pen.
QFont TFont::ToQFont() const
{
    QFont f(MapFontName(FName));
    if (FPitch == fpFixed)
        f.setFixedPitch(true);
    int pixels = FHeight < 0 ? -FHeight : FHeight;
    if (FHeight > 0) {
        // A positive height is the cell height: take the em size that gives it.
        QFont probe(f);
        // Measuring at 100 pixels gives the ratio of cell to em size with little rounding. If the
        // cell measures 125 there, a height of 20 gives 20 * 100 / 125 = 16 pixels.
        probe.setPixelSize(100);
        const QFontMetricsF fm(probe);
        const double cell = fm.ascent() + fm.descent();
        if (cell > 0)
            pixels = int(std::lround(FHeight * 100.0 / cell));
    }
    // Qt rejects pixel sizes of zero or less, and FHeight may be 0 or scale down to it.
    f.setPixelSize(std::max(1, pixels));
    f.setBold(FStyle.Contains(fsBold));
    f.setItalic(FStyle.Contains(fsItalic));
    f.setUnderline(FStyle.Contains(fsUnderline));
    f.setStrikeOut(FStyle.Contains(fsStrikeOut));
    return f;
}

// Colour, pitch and charset keep their old values. Unlike the setters, this raises the change
// event even if nothing differs.
void TFont::AssignQFont(const QFont& F)
{
    FName = F.family();
    // pixelSize() is -1 for a font specified in points. Such a font is converted instead: 12
    // points give a height of -16.
    if (F.pixelSize() > 0)
        FHeight = -F.pixelSize();
    else
        FHeight = -int(std::lround(F.pointSizeF() * ScreenPixelsPerInch / 72.0));
    TFontStyles st;
    if (F.bold())
        st.Include(fsBold);
    if (F.italic())
        st.Include(fsItalic);
    if (F.underline())
        st.Include(fsUnderline);
    if (F.strikeOut())
        st.Include(fsStrikeOut);
    FStyle = st;
    Changed();
}

// ---------------------------------------------------------------- canvas

TCanvas::TCanvas() = default;

TCanvas::TCanvas(QPainter* Painter)
    : FPainter(Painter)
{
}

TCanvas::~TCanvas() = default;

namespace {

// The return after the switch covers values outside the enumeration, which would otherwise run off
// the end of the function. QtPenStyle does the same.
Qt::BrushStyle QtBrushStyle(TBrushStyle s)
{
    switch (s) {
    case bsSolid:
        return Qt::SolidPattern;
    case bsClear:
        return Qt::NoBrush;
    case bsHorizontal:
        return Qt::HorPattern;
    case bsVertical:
        return Qt::VerPattern;
    case bsFDiagonal:
        return Qt::FDiagPattern;
    case bsBDiagonal:
        return Qt::BDiagPattern;
    case bsCross:
        return Qt::CrossPattern;
    case bsDiagCross:
        return Qt::DiagCrossPattern;
    }
    return Qt::SolidPattern;
}

Qt::PenStyle QtPenStyle(TPenStyle s)
{
    switch (s) {
    case psSolid:
    // Drawn as an ordinary solid line; the pen's geometry is not moved inward for it.
    case psInsideFrame:
        return Qt::SolidLine;
    case psDash:
        return Qt::DashLine;
    case psDot:
        return Qt::DotLine;
    case psDashDot:
        return Qt::DashDotLine;
    case psDashDotDot:
        return Qt::DashDotDotLine;
    case psClear:
        return Qt::NoPen;
    }
    return Qt::SolidLine;
}

QBrush MakeBrush(const TBrush& b)
{
    // Without this test clNone would make a patterned brush with a transparent colour instead of
    // no brush.
    if (b.Color == clNone)
        return Qt::NoBrush;
    return QBrush(TColorToQColor(b.Color), QtBrushStyle(b.Style));
}

QPen MakePen(const TPen& p)
{
    if (p.Color == clNone || p.Style == psClear)
        return Qt::NoPen;
    QPen pen(TColorToQColor(p.Color));
    // Qt treats width 0 as a cosmetic pen that stays one pixel wide under any scaling. A minimum
    // of 1 lets thin lines scale with the painter.
    pen.setWidth(std::max(1, p.Width));
    pen.setStyle(QtPenStyle(p.Style));
    return pen;
}

} // namespace

void TCanvas::FillRect(const TRect& R)
{
    if (!FPainter || Brush.Style == bsClear || Brush.Color == clNone)
        return;
    // The brush is passed with the call, so the painter's own state is untouched and needs no
    // save.
    FPainter->fillRect(R.ToQRect(), MakeBrush(Brush));
}

// Uses Brush.Color whatever Brush.Style says, and ignores Pen. For R from (10, 10) to (20, 15) the
// last row is y = 14 and the last column x = 19, because right and bottom are exclusive.
void TCanvas::FrameRect(const TRect& R)
{
    if (!FPainter || R.IsEmpty())
        return;
    // One-pixel frame in the brush colour, inside R, as the class library draws it.
    const QColor c = TColorToQColor(Brush.Color);
    FPainter->fillRect(QRect(R.Left, R.Top, R.Width(), 1), c);
    FPainter->fillRect(QRect(R.Left, R.Bottom - 1, R.Width(), 1), c);
    FPainter->fillRect(QRect(R.Left, R.Top, 1, R.Height()), c);
    FPainter->fillRect(QRect(R.Right - 1, R.Top, 1, R.Height()), c);
}

// Qt's outline reaches one pixel beyond the given width and height, hence the subtraction: with a
// one-pixel pen, a 10 by 5 R becomes a 9 by 4 QRect whose outline covers columns 0 to 9 and rows 0
// to 4. Ellipse relies on the same adjustment.
void TCanvas::Rectangle(const TRect& R)
{
    if (!FPainter)
        return;
    FPainter->save();
    FPainter->setBrush(Brush.Style == bsClear ? QBrush(Qt::NoBrush) : MakeBrush(Brush));
    FPainter->setPen(MakePen(Pen));
    // The outline lies inside R (right/bottom exclusive).
    FPainter->drawRect(QRect(R.Left, R.Top, R.Width() - 1, R.Height() - 1));
    FPainter->restore();
}

void TCanvas::Ellipse(const TRect& R)
{
    if (!FPainter)
        return;
    FPainter->save();
    FPainter->setBrush(Brush.Style == bsClear ? QBrush(Qt::NoBrush) : MakeBrush(Brush));
    FPainter->setPen(MakePen(Pen));
    FPainter->drawEllipse(QRect(R.Left, R.Top, R.Width() - 1, R.Height() - 1));
    FPainter->restore();
}

void TCanvas::MoveTo(int X, int Y)
{
    FPenPos = TPoint(X, Y);
}

void TCanvas::LineTo(int X, int Y)
{
    if (FPainter) {
        FPainter->save();
        FPainter->setPen(MakePen(Pen));
        FPainter->drawLine(FPenPos.X, FPenPos.Y, X, Y);
        FPainter->restore();
    }
    // Moves even without a painter, so a chain of LineTo calls continues from the right point.
    FPenPos = TPoint(X, Y);
}

void TCanvas::TextOut(int X, int Y, const QString& Text)
{
    if (!FPainter)
        return;
    const QFont f = Font.ToQFont();
    const QFontMetrics fm(f);
    const QRect r(X, Y, fm.horizontalAdvance(Text), fm.height());
    // Filled before the text is drawn, or it would cover the glyphs. The fill is plain
    // Brush.Color, even for a hatched style.
    if (Brush.Style != bsClear && Brush.Color != clNone)
        FPainter->fillRect(r, TColorToQColor(Brush.Color));
    FPainter->save();
    FPainter->setFont(f);
    FPainter->setPen(TColorToQColor(Font.Color()));
    // drawText takes the baseline, so the ascent is added to make Y the top of the text: Y = 20
    // with an ascent of 12 draws at 32.
    FPainter->drawText(QPoint(X, Y + fm.ascent()), Text);
    FPainter->restore();
}

void TCanvas::TextRect(const TRect& R, int X, int Y, const QString& Text)
{
    if (!FPainter)
        return;
    FPainter->save();
    // Intersecting keeps a clip already set on the painter, so text cannot spill outside it even
    // if R is larger. The surrounding save and restore remove the narrower clip afterwards.
    FPainter->setClipRect(R.ToQRect(), Qt::IntersectClip);
    TextOut(X, Y, Text);
    FPainter->restore();
}

// Uses the same QFont as TextOut, so the result matches the background width filled there. No
// painter is needed, which lets layout code measure before painting.
int TCanvas::TextWidth(const QString& Text) const
{
    return QFontMetrics(Font.ToQFont()).horizontalAdvance(Text);
}

// The height belongs to the font and not to Text: an empty string gives the full line height, and
// line breaks add nothing.
int TCanvas::TextHeight(const QString& Text) const
{
    return QFontMetrics(Font.ToQFont()).height();
}

TSize TCanvas::TextExtent(const QString& Text) const
{
    const QFontMetrics fm(Font.ToQFont());
    return TSize { fm.horizontalAdvance(Text), fm.height() };
}

void TCanvas::Draw(int X, int Y, const QImage& Image)
{
    if (FPainter)
        FPainter->drawImage(QPoint(X, Y), Image);
}

// Scales the image to fill R, without keeping its proportions.
void TCanvas::StretchDraw(const TRect& R, const QImage& Image)
{
    if (FPainter)
        FPainter->drawImage(R.ToQRect(), Image);
}
