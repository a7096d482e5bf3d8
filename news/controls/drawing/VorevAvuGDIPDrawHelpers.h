#pragma once
// Reusable looks that paint on request: the glass button face
// (TGDIPButton), the rounded count badge (TGDIPStatus) and the progress bar
// (TGDIPProgress). Each is owned by a control, reports changes through
// OnChange, and paints on a graphics object the caller creates and frees.
// Included by VorevAvuGDIPFill.h; include that one.

#include "drawing/VorevAvuGDIPFill.h"

#include <functional>

enum class TGDIPButtonLayout : uint8_t {
    blPictureLeft,
    blPictureRight,
    blPictureBottom,
    blPictureTop,
    blNone
};
enum class TGDIPProgressValueType : uint8_t { vtPercentage, vtAbsolute };
enum class TGDIPProgressValuePosition : uint8_t {
    vpProgressCenter,
    vpProgressRight,
    vpCenter,
    vpLeft,
    vpRight,
    vpCustom
};

// The colour resolved to RGB with Delta added to each channel, clamped to 0..255.
TColor ChangeBrightness(TColor Color, int Delta);

// printf-style formatting of one floating-point value. Only the first
// floating-point conversion (%f %e %g %a, with flags, width and precision)
// takes the value and "%%" is a percent sign; any other conversion is
// copied as text, so a format from a form file can never read arguments
// that are not there.
QString FormatFloatValue(const QString& Format, double Value);

// ---------------------------------------------------------------- glass button face

class TGDIPButton : public TPersistent {
public:
    TGDIPButton();
    ~TGDIPButton() override;
    TGDIPButton(const TGDIPButton&) = delete;
    TGDIPButton& operator=(const TGDIPButton&) = delete;

    // From another TGDIPButton only; other sources are ignored.
    void Assign(const TPersistent* Source) override;
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate()
    {
        if (FUpdateCount > 0)
            --FUpdateCount;
    }

    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* Value);
    TGDIPButtonLayout Layout() const { return FLayout; }
    void SetLayout(TGDIPButtonLayout Value) { SetProp(FLayout, Value); }
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value) { SetProp(FSpacing, Value); }
    int ShiftDown() const { return FShiftDown; }
    void SetShiftDown(int Value) { SetProp(FShiftDown, Value); }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { SetProp(FAlignment, Value); }

    TNotifyEvent OnChange;
    // Raised after a change of Font (after OnChange).
    TNotifyEvent OnFontChange;
    // Decides whether Font is written with the owner; unassigned means yes.
    std::function<void(TObject* Sender, bool& IsStored)> OnIsFontStored;
    bool IsFontStored();

    // Paints a glass face at (x, y) of Width by Height with its caption and
    // picture. With Shadow the face is 6 pixels narrower and 4 lower and a
    // shadow shows right and below. With VerticalText no caption is drawn;
    // the picture is placed by the remapped layout around TextW by TextH.
    void Draw(TGPGraphics* g, const QString& Caption, int x, int y, int Width, int Height,
        int VerticalSpacing, int HorizontalSpacing, TColor Color, TColor ColorDown, TColor BevelColor,
        bool Shadow, bool Down, bool Bevel, bool VerticalText, bool RightToLeft,
        TFillRoundingType RoundingType, TLuxGDIPPicture* Picture, int TextW, int TextH, bool WW);

    // The face colour of a pressed button without a colour of its own: the
    // value (brightness) of Color times 0.8, hue kept.
    static TColor PressedColor(TColor Color);
    // The layout used for vertical text.
    static TGDIPButtonLayout VerticalLayout(TGDIPButtonLayout Layout, bool RightToLeft);

protected:
    virtual void Changed();

private:
    template <typename T> void SetProp(T& Field, T Value)
    {
        if (Field != Value) {
            Field = Value;
            Changed();
        }
    }
    void FontChanged(TObject* Sender);

    int FUpdateCount = 0;
    std::unique_ptr<TFont> FFont;
    TGDIPButtonLayout FLayout = TGDIPButtonLayout::blPictureLeft;
    int FSpacing = 3;
    int FShiftDown = 1;
    TAlignment FAlignment = taCenter;
};

// ---------------------------------------------------------------- count badge

class TGDIPStatus : public TPersistent {
public:
    TGDIPStatus();
    ~TGDIPStatus() override;
    TGDIPStatus(const TGDIPStatus&) = delete;
    TGDIPStatus& operator=(const TGDIPStatus&) = delete;

    void Assign(const TPersistent* Source) override;

    // The badge background; its Rounding is set from the badge height on
    // every paint.
    TGDIPFill* Fill() const { return FFill.get(); }
    void SetFill(const TGDIPFill* Value);
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);
    bool Glow() const { return FGlow; }
    void SetGlow(bool Value);
    // The size found by the last CalculateSize.
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int GetWidth() const { return FWidth; }
    int GetHeight() const { return FHeight; }

    TNotifyEvent OnChange;

    // Text height + 4 high, at least as wide as high (a one-digit badge is a
    // circle) plus Spacing on each side; grown to the fill's picture.
    void CalculateSize(TGPGraphics* g, const QString& Caption);
    // The badge with its upper left corner at (x, y); with AutoSize the size
    // of the last CalculateSize is used instead of Width by Height.
    void Draw(TGPGraphics* g, int x, int y, int Width, int Height, bool AutoSize, const QString& Caption);

private:
    void DoChange();
    void MeasureCaption(TGPGraphics* g, const QString& Caption, float& W, float& H) const;

    int FWidth = 0;
    int FHeight = 0;
    std::unique_ptr<TGDIPFill> FFill;
    std::unique_ptr<TFont> FFont;
    int FSpacing = 0;
    bool FGlow = true;
};

// ---------------------------------------------------------------- progress bar

class TGDIPProgress : public TPersistent {
public:
    TGDIPProgress();
    ~TGDIPProgress() override;
    TGDIPProgress(const TGDIPProgress&) = delete;
    TGDIPProgress& operator=(const TGDIPProgress&) = delete;

    // From another TGDIPProgress only; raises no OnChange.
    void Assign(const TPersistent* Source) override;

    TGDIPFill* BackGroundFill() const { return FBackGroundFill.get(); }
    void SetBackGroundFill(const TGDIPFill* Value);
    TGDIPFill* ProgressFill() const { return FProgressFill.get(); }
    void SetProgressFill(const TGDIPFill* Value);
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* Value);
    TFont* ProgressFont() const { return FProgressFont.get(); }
    void SetProgressFont(const TFont* Value);
    QString ValueFormat() const { return FValueFormat; }
    void SetValueFormat(const QString& Value) { SetProp(FValueFormat, Value); }
    TGDIPProgressValueType ValueType() const { return FValueType; }
    void SetValueType(TGDIPProgressValueType Value) { SetProp(FValueType, Value); }
    TGDIPProgressValuePosition ValuePosition() const { return FValuePosition; }
    void SetValuePosition(TGDIPProgressValuePosition Value) { SetProp(FValuePosition, Value); }
    int ValuePositionLeft() const { return FValuePositionLeft; }
    void SetValuePositionLeft(int Value) { SetProp(FValuePositionLeft, Value); }
    int ValuePositionTop() const { return FValuePositionTop; }
    void SetValuePositionTop(int Value) { SetProp(FValuePositionTop, Value); }
    bool ValueVisible() const { return FValueVisible; }
    void SetValueVisible(bool Value) { SetProp(FValueVisible, Value); }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value) { SetProp(FTransparent, Value); }

    TNotifyEvent OnChange;

    // r is (left, top, right, bottom); min, max and position are values.
    void Draw(TGPGraphics* g, const TRect& r, double Min, double Max, double Position);
    // The track inside the background border.
    TGPRectF GetInsideRectF(const TRect& r) const;
    // The filled part for a position (clamped to the track width).
    TGPRectF CalculateProgressRectangle(const TRect& r, double Min, double Max, double Pos) const;
    // The value text Draw shows for a position.
    QString ValueText(double Min, double Max, double Position) const;

private:
    template <typename T> void SetProp(T& Field, const T& Value)
    {
        if (Field != Value) {
            Field = Value;
            DoChange();
        }
    }
    void DoChange();
    void DrawEdgeShadows(TGPGraphics* g, const TGPRectF& E);
    void DrawOverlay(TGPGraphics* g, const TRect& r);
    void DrawValue(TGPGraphics* g, const TRect& r, double Min, double Max, double Position);

    std::unique_ptr<TGDIPFill> FBackGroundFill;
    QString FValueFormat = QStringLiteral("%.0f%%");
    TGDIPProgressValueType FValueType = TGDIPProgressValueType::vtAbsolute;
    std::unique_ptr<TGDIPFill> FProgressFill;
    int FValuePositionTop = 0;
    int FValuePositionLeft = 0;
    std::unique_ptr<TFont> FFont;
    TGDIPProgressValuePosition FValuePosition = TGDIPProgressValuePosition::vpCenter;
    bool FValueVisible = false;
    std::unique_ptr<TFont> FProgressFont;
    bool FTransparent = false;
    bool FQuiet = false; // set while Assign copies, which raises nothing
};
