#pragma once
// The line-by-line layout of one DrawMarkup call: the drawing state, the
// measuring / drawing / hit-testing pass over one line, and the painting
// and picture seams it calls.

#include "markup/VorevAvuLuxSmoothMarkupPrivate.h"

#include <QColor>
#include <QPointF>

#include <vector>

class QPainter;

namespace markup {

enum class TAlign : uint8_t { Left, Right, Center };

// The drawing state; one copy for the measuring passes and one for the
// drawing passes, each carried from line to line.
struct TState {
    TFontState Font;
    TColor Bk = clNone;
    bool InAnchor = false;
    QString Link;
    QString Title;
    int AnchorCounter = 0;
    int ImageCounter = 0;
    bool Shadow = false;
    bool Sub = false;
    bool Sup = false;
    bool Hidden = false;
    bool Error = false;
    int ListDepth = 0;
    int LineOffset = 0;
    TAlign Align = TAlign::Left;
    int Indent = 0;

    // Values saved for closing tags.
    TColor HiSavedColor = clNone;
    TColor HiSavedBk = clNone;
    TColor FontSavedBk = clNone; // by the last font or body background
    TColor ParaSavedBk = clNone;
    TColor AnchorSavedBk = clNone;
    TColor AnchorSavedColor = clNone;
    bool AnchorBkApplied = false;
    bool AnchorColorApplied = false;

    // Resolved font of Font; null when Font changed since.
    TFontEntry* Entry = nullptr;
    TFontEntry* font()
    {
        if (!Entry)
            Entry = FontFor(Font);
        return Entry;
    }
    void fontChanged() { Entry = nullptr; }
};

enum class TMode : uint8_t { Measure, Draw, HitTest };

// Vertical values of one line, found by the measuring pass.
struct TLineMetrics {
    int Height = 0;
    int SubExtra = 0;
    int SupExtra = 0;
    int TextOffset = 0;
};

// What an image source resolves to.
struct TImageRef {
    enum Kind : uint8_t { None, ListImage, SystemIcon, Picture } K = None;
    int Index = 0;
    bool Large = false;
    QString Name; // system icon path / number text, or picture name
    int W = 0;
    int H = 0;
};

// Text runs drawn one after another in one font and colour on one line,
// drawn together when something else is to be drawn or the line ends: one
// glyph run for all of them instead of a shaping per word.
class TTextBatch {
public:
    QPainter* Painter = nullptr;

    void Begin(QPainter* P);

    // Text with its top-left corner at (X, Y), Width pixels wide as measured.
    void Add(TFontEntry* F, const QString& Text, int X, int Y, int Width, const QColor& Color);
    void Flush();
    // Before the painter is used for anything else: draws what is pending
    // and forgets the pen and font set on the painter.
    QPainter* Interrupt()
    {
        Flush();
        FPenSet = false;
        FFontSet = nullptr;
        return Painter;
    }

private:
    struct TItem {
        QString Text;
        int X;
        int Width;
    };
    void PaintItem(const TItem& Item);
    // The glyphs gathered in FIndexes and FPositions, from (X, FY).
    void PaintGlyphs(int X);
    void PaintLines(int X, qreal Width);

    // Glyphs placed by the engine land on the device's pixels as the
    // painter's own text does only when the painter does not scale.
    bool FPlaced = false;
    TFontEntry* FFont = nullptr;
    QColor FColor;
    int FY = 0;
    int FNextX = 0;
    std::vector<TItem> FItems;
    // Reused from batch to batch.
    QList<quint32> FIndexes;
    QList<QPointF> FPositions;
    QColor FPen;
    bool FPenSet = false;
    TFontEntry* FFontSet = nullptr;
};

// Everything DrawMarkup passes in and out, and the prepared text.
struct TCall {
    TGPGraphics* Graphics = nullptr;
    QPainter* Painter = nullptr; // of Graphics, null when not drawing
    TTextBatch Text; // the text on its way to Painter
    const TCustomImageList* Images = nullptr;
    TGDIPPictureContainer* Pictures = nullptr;
    int HitX = 0, HitY = 0;
    int FocusAnchor = -1, HoverAnchor = -1;
    int ShadowOffset = 0;
    bool Printing = false, Selected = false, Blink = false, HoverEffects = false, WordWrap = false;
    double Scale = 1.0;
    TColor AnchorColor = clBlue, HoverColor = clNone, HoverTextColor = clNone, ShadowColor = clGray;

    QString* AnchorAtPoint = nullptr;
    QString* PlainText = nullptr;
    QString* AnchorInfo = nullptr;
    int MarkupWidth = 0;
    int AnchorNumberAtPoint = -1;
    TRect* AnchorRectAtPoint = nullptr;

    QString S; // the prepared text
    TFontState Base;
};

// A position search that stays valid while the queries move forward, so a
// pass over the text stays linear.
struct TNextFinder {
    qsizetype From = -1;
    qsizetype Found = -1;
    template <typename F> qsizetype next(qsizetype Pos, F Search)
    {
        if (From < 0 || Pos < From || (Found >= 0 && Pos > Found)) {
            From = Pos;
            Found = Search(Pos);
        }
        return Found;
    }
};

class TLineEngine {
public:
    TLineEngine(TCall& Call);

    // One pass over the line starting at Pos (measure mode takes the line
    // out of the text, up to End; the other modes work on exactly [Pos, End)).
    // Returns the position after the line.
    qsizetype Line(TMode Mode, TState& St, qsizetype Pos, qsizetype End, const TRect& R, TLineMetrics& M);

    int LineWidth() const { return FLineWidth; }
    bool HitOnText() const { return FHitText; }
    bool HitOnImage() const { return FHitImage; }

private:
    enum class TTagResult : uint8_t { Consumed, EndsLine, EndsLineBefore };

    TTagResult ApplyTag(TState& St, QStringView Tag, const TRect& R, TLineMetrics& M);
    TTagResult ApplyImage(TState& St, QStringView Tag, int AttrStart, const TRect& R, TLineMetrics& M);
    TTagResult ApplyListItem(TState& St, QStringView Tag, int AttrStart, const TRect& R);
    void DrawRun(TState& St, const QString& Run, qsizetype RunEnd, qsizetype RunStart, int Width,
        const TRect& R, const TLineMetrics& M);
    void EndTracking(TState& St, const TRect& R);
    bool ContinueUnderline(qsizetype RunStart, qsizetype RunEnd);

    TCall& C;
    TMode FMode = TMode::Measure;
    bool FDrawing = false;
    qsizetype FLineEnd = 0;
    int FX = 0;
    int FLineWidth = 0;
    int FRunBottom = 0;
    int FListItems = 0;
    bool FLineEndsBlank = false;
    bool FHitText = false;
    bool FHitImage = false;
    bool FTracking = false;
    int FAnchorStartX = 0;
    qsizetype FLastNonBlank = -1;
    TNextFinder FNextBlank;
    TNextFinder FNextCloseA;
};

// ---------------------------------------------------------------- painting

// The painter of a drawing surface, set up for drawing in the surface's
// coordinates until EndSurface; null when there is none.
QPainter* BeginSurface(TGPGraphics* Graphics);
void EndSurface(QPainter* Painter);
// Text with its top-left corner at (X, Y), Width pixels wide as measured;
// Bk (unless clNone) fills those pixels behind it.
void PaintText(
    TTextBatch& B, TFontEntry* F, const QString& Text, int X, int Y, TColor Color, TColor Bk, int Width);
void PaintZigzag(QPainter* P, int Left, int Right, int Bottom);
void PaintLine(QPainter* P, int X1, int Y1, int X2, int Y2, TColor Color);
void PaintSquare(QPainter* P, int X, int Y, TColor Color, bool Round);

// Resolves an IMG SRC value (case kept) to what it names and its size.
TImageRef ResolveImage(const TCall& C, const QString& Src);
void PaintImage(const TCall& C, const TImageRef& Img, int X, int Y);
// The size of a named container picture (0 by 0 when missing or empty).
bool PictureSize(TGDIPPictureContainer* Pictures, const QString& Name, int& W, int& H);
void PaintPicture(const TCall& C, const QString& Name, const TRect& R);

} // namespace markup
