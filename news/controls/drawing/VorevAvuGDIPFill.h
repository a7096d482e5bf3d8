#pragma once
// TGDIPFill: the description of a painted area that every control of the
// news window paints with (main part, optional mirror lower half, border,
// drop shadow, rounded corners, pictures, focus outline), its two storage
// forms (an INI section and the "GDI+ Fill" clipboard format) and its
// painting. The glass button, badge and progress painters that build on it
// are declared in VorevAvuGDIPDrawHelpers.h, included at the end.

#include "drawing/VorevAvuLuxSmoothGDIP.h"

#include "classlib/Classes.h"
#include "classlib/Graphics.h"
#include "classlib/SysUtils.h"

#include <QString>

#include <cstdint>
#include <memory>

class TCustomIniFile;
struct TStreamProperty;
struct TStreamValue;
struct TStreamComponent;

// ---------------------------------------------------------------- enumerations
// Ordinals are stored in INI sections and names in the clipboard form, so
// neither order nor names may change.

enum class TLuxGradientType : int32_t {
    gtSolid,
    gtRadial,
    gtVertical,
    gtHorizontal,
    gtForwardDiagonal,
    gtBackwardDiagonal,
    gtAngle,
    gtHatch,
    gtPath,
    gtTexture,
    gtNone
};

enum class TFillPictureMode : uint8_t { pmInsideFill, pmOutsideFill };

enum class TFillPicturePosition : uint8_t {
    ppTopLeft,
    ppTopCenter,
    ppTopRight,
    ppBottomLeft,
    ppBottomCenter,
    ppBottomRight,
    ppTiled,
    ppStretched,
    ppCenterLeft,
    ppCenterCenter,
    ppCenterRight,
    ppCustom
};

enum class TFillPictureSize : uint8_t { psOriginal, psCustom };

enum class TFillRoundingType : uint8_t { rtNone, rtTop, rtBottom, rtBoth, rtLeft, rtRight };

// The member names of each enumeration, in ordinal order (the clipboard
// form stores enumerations by these names).
const QStringList& LuxGradientTypeNames();
const QStringList& HatchStyleNames();
const QStringList& FillPictureModeNames();
const QStringList& FillPicturePositionNames();
const QStringList& FillPictureSizeNames();
const QStringList& FillRoundingTypeNames();

// Raised by HSVtoRGB.
class EColorError : public Exception {
public:
    using Exception::Exception;
};

// ---------------------------------------------------------------- plain area fill

// One area painted by FillGDIP.
struct TGDIPFillParameters {
    TGPGraphics* Graphics = nullptr;
    TGPGraphicsPath* Path = nullptr; // filled when Fillpath is set
    bool Fillpath = false; // false fills the rectangle R
    TGPRectF R;
    TLuxGradientType GT = TLuxGradientType::gtSolid;
    TColor ColorFrom = clNone;
    TColor ColorTo = clNone;
    int OpacityFrom = 255;
    int OpacityTo = 255;
    ::HatchStyle HatchStyle = HatchStyleHorizontal;
    int Angle = 0;
    TLuxGDIPPicture* Image = nullptr; // texture for gtTexture; may be absent
    TColor BorderColor = clNone;
    int BorderWidth = 0;
    DashStyle BorderStyle = DashStyleSolid;
    bool Mirror = false; // the area is a mirror (lower) half
};

// Paints one area with a solid, linear-gradient, angled, hatch or texture
// brush; radial, path and none paint nothing. Then outlines it when the
// border colour is not clNone.
void FillGDIP(const TGDIPFillParameters& P);

// A closed outline of R with the corners named by RoundingType rounded with
// Radius (arcs of a 2*Radius square, joined by straight lines). The radius is
// not limited to the rectangle's size.
std::unique_ptr<TGPGraphicsPath> CreateRoundRectangle(
    const TGPRectF& R, int Radius, TFillRoundingType RoundingType);

// ---------------------------------------------------------------- colour routines
// Red, green, blue and value in 0..255; hue in degrees (NaN when there is no
// hue), saturation 0..1.

void RGBtoHSV(double R, double G, double B, double& H, double& S, double& V);
// Raises EColorError "HSVtoRGB: S = 0 and H has a value" for S = 0 with a hue.
void HSVtoRGB(double H, double S, double V, double& R, double& G, double& B);

// ---------------------------------------------------------------- the fill

class TGDIPFill : public TPersistent {
public:
    TGDIPFill();
    ~TGDIPFill() override;
    TGDIPFill(const TGDIPFill&) = delete;
    TGDIPFill& operator=(const TGDIPFill&) = delete;

    // Only from another TGDIPFill (EInvalidCast otherwise), property by
    // property through the setters, so each differing value raises OnChange.
    void Assign(const TPersistent* Source) override;

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate()
    {
        if (FUpdateCount > 0)
            --FUpdateCount;
    }
    int UpdateCount() const { return FUpdateCount; }

    // ---- published properties (defaults in the constructor)
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { SetProp(FColor, Value); }
    TColor ColorTo() const { return FColorTo; }
    void SetColorTo(TColor Value) { SetProp(FColorTo, Value); }
    TColor ColorMirror() const { return FColorMirror; }
    void SetColorMirror(TColor Value) { SetProp(FColorMirror, Value); }
    TColor ColorMirrorTo() const { return FColorMirrorTo; }
    void SetColorMirrorTo(TColor Value) { SetProp(FColorMirrorTo, Value); }
    TLuxGradientType GradientType() const { return FGradientType; }
    void SetGradientType(TLuxGradientType Value) { SetProp(FGradientType, Value); }
    TLuxGradientType GradientMirrorType() const { return FGradientMirrorType; }
    void SetGradientMirrorType(TLuxGradientType Value) { SetProp(FGradientMirrorType, Value); }
    ::HatchStyle HatchStyle() const { return FHatchStyle; }
    void SetHatchStyle(::HatchStyle Value) { SetProp(FHatchStyle, Value); }
    ::HatchStyle HatchStyleMirror() const { return FHatchStyleMirror; }
    void SetHatchStyleMirror(::HatchStyle Value) { SetProp(FHatchStyleMirror, Value); }
    TFillPictureMode BackGroundPictureMode() const { return FBackGroundPictureMode; }
    void SetBackGroundPictureMode(TFillPictureMode Value) { SetProp(FBackGroundPictureMode, Value); }
    TLuxGDIPPicture* BackGroundPicture() const { return FBackGroundPicture.get(); }
    // Copies the given picture into the fill's own one.
    void SetBackGroundPicture(const TLuxGDIPPicture* Value);
    TFillPicturePosition BackGroundPicturePosition() const { return FBackGroundPicturePosition; }
    void SetBackGroundPicturePosition(TFillPicturePosition Value)
    {
        SetProp(FBackGroundPicturePosition, Value);
    }
    int BackGroundPictureLeft() const { return FBackGroundPictureLeft; }
    void SetBackGroundPictureLeft(int Value) { SetProp(FBackGroundPictureLeft, Value); }
    int BackGroundPictureTop() const { return FBackGroundPictureTop; }
    void SetBackGroundPictureTop(int Value) { SetProp(FBackGroundPictureTop, Value); }
    TLuxGDIPPicture* Picture() const { return FPicture.get(); }
    void SetPicture(const TLuxGDIPPicture* Value);
    TFillPicturePosition PicturePosition() const { return FPicturePosition; }
    void SetPicturePosition(TFillPicturePosition Value) { SetProp(FPicturePosition, Value); }
    int PictureLeft() const { return FPictureLeft; }
    void SetPictureLeft(int Value) { SetProp(FPictureLeft, Value); }
    int PictureTop() const { return FPictureTop; }
    void SetPictureTop(int Value) { SetProp(FPictureTop, Value); }
    TFillPictureSize PictureSize() const { return FPictureSize; }
    void SetPictureSize(TFillPictureSize Value) { SetProp(FPictureSize, Value); }
    int PictureWidth() const { return FPictureWidth; }
    void SetPictureWidth(int Value) { SetProp(FPictureWidth, Value); }
    int PictureHeight() const { return FPictureHeight; }
    void SetPictureHeight(int Value) { SetProp(FPictureHeight, Value); }
    uint8_t Opacity() const { return FOpacity; }
    void SetOpacity(uint8_t Value) { SetProp(FOpacity, Value); }
    uint8_t OpacityTo() const { return FOpacityTo; }
    void SetOpacityTo(uint8_t Value) { SetProp(FOpacityTo, Value); }
    uint8_t OpacityMirror() const { return FOpacityMirror; }
    void SetOpacityMirror(uint8_t Value) { SetProp(FOpacityMirror, Value); }
    uint8_t OpacityMirrorTo() const { return FOpacityMirrorTo; }
    void SetOpacityMirrorTo(uint8_t Value) { SetProp(FOpacityMirrorTo, Value); }
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value) { SetProp(FBorderColor, Value); }
    uint8_t BorderOpacity() const { return FBorderOpacity; }
    void SetBorderOpacity(uint8_t Value) { SetProp(FBorderOpacity, Value); }
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value) { SetProp(FBorderWidth, Value); }
    int Rounding() const { return FRounding; }
    void SetRounding(int Value) { SetProp(FRounding, Value); }
    TFillRoundingType RoundingType() const { return FRoundingType; }
    void SetRoundingType(TFillRoundingType Value) { SetProp(FRoundingType, Value); }
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor Value) { SetProp(FShadowColor, Value); }
    int ShadowOffset() const { return FShadowOffset; }
    void SetShadowOffset(int Value) { SetProp(FShadowOffset, Value); }
    int Angle() const { return FAngle; }
    void SetAngle(int Value) { SetProp(FAngle, Value); }

    // ---- public, neither streamed nor copied
    bool Focus() const { return FFocus; }
    void SetFocus(bool Value) { SetProp(FFocus, Value); }
    TColor FocusColor() const { return FFocusColor; }
    void SetFocusColor(TColor Value) { SetProp(FFocusColor, Value); }
    // Every paint stores here the painted rectangle shrunk by BorderWidth.
    TGPRectF FocusRect;

    TNotifyEvent OnChange;

    // ---- INI form
    void SaveToFile(const QString& FileName, const QString& Section);
    void SaveToFile(TCustomIniFile* Ini, const QString& Section);
    // Raises EConvertError "No Hex-Number" for a damaged picture text.
    void LoadFromFile(const QString& FileName, const QString& Section);
    void LoadFromFile(TCustomIniFile* Ini, const QString& Section);

    // ---- clipboard form "GDI+ Fill"
    void SaveToClipBoard();
    // Does nothing when the clipboard holds no "GDI+ Fill" data.
    void LoadFromClipBoard();

    // ---- component stream form
    // The published properties that differ from their defaults (those
    // without a default always), named Prefix + property. With a Base the
    // defaults are Base's values (an owner's fill that starts other than a
    // fresh one), pictures included.
    void WriteStreamProperties(
        QList<TStreamProperty>& Out, const QString& Prefix, const TGDIPFill* Base = nullptr) const;
    // Sets the fill from the properties named Prefix + property through the
    // setters; published properties missing from the list go back to their
    // defaults (Base's values when given), so the fill ends up equal to the
    // one that was written.
    // Raises EReadError for unknown properties or values of the wrong kind;
    // nothing is changed then.
    void ReadStreamProperties(
        const QList<TStreamProperty>& In, const QString& Prefix, const TGDIPFill* Base = nullptr);

    // ---- painting
    // Paints R (shadow, main part or halves, background picture, border,
    // focus outline, picture) and returns the rectangle the fill occupies
    // (R less the shadow). The opacity arguments override the properties
    // when below 255.
    TGPRectF Fill(TGPGraphics* Graphics, const TGPRectF& R, int ABorderOpacity = 255, int AOpacity = 255,
        int AOpacityTo = 255, int AOpacityMirror = 255, int AOpacityMirrorTo = 255);

protected:
    virtual void Changed();
    void DrawGradientBackGround(TGPGraphics* Graphics, const TGPRectF& R, bool Mirror, int Opacity,
        int OpacityTo, int OpacityMirror, int OpacityMirrorTo);

private:
    friend struct TGDIPFillProps;

    template <typename T> void SetProp(T& Field, T Value)
    {
        if (Field != Value) {
            Field = Value;
            Changed();
        }
    }
    void PictureChanged(TObject* Sender);

    TColor FColor = clSilver;
    TColor FColorTo = clGray;
    TColor FColorMirror = clNone;
    TColor FColorMirrorTo = clNone;
    TLuxGradientType FGradientType = TLuxGradientType::gtVertical;
    TLuxGradientType FGradientMirrorType = TLuxGradientType::gtSolid;
    ::HatchStyle FHatchStyle = HatchStyleHorizontal;
    ::HatchStyle FHatchStyleMirror = HatchStyleHorizontal;
    TFillPictureMode FBackGroundPictureMode = TFillPictureMode::pmOutsideFill;
    std::unique_ptr<TLuxGDIPPicture> FBackGroundPicture;
    TFillPicturePosition FBackGroundPicturePosition = TFillPicturePosition::ppTopLeft;
    int FBackGroundPictureLeft = 0;
    int FBackGroundPictureTop = 0;
    std::unique_ptr<TLuxGDIPPicture> FPicture;
    TFillPicturePosition FPicturePosition = TFillPicturePosition::ppTopLeft;
    int FPictureLeft = 0;
    int FPictureTop = 0;
    TFillPictureSize FPictureSize = TFillPictureSize::psOriginal;
    int FPictureWidth = 50;
    int FPictureHeight = 50;
    uint8_t FOpacity = 255;
    uint8_t FOpacityTo = 255;
    uint8_t FOpacityMirror = 255;
    uint8_t FOpacityMirrorTo = 255;
    TColor FBorderColor = clNone;
    uint8_t FBorderOpacity = 255;
    int FBorderWidth = 1;
    int FRounding = 0;
    TFillRoundingType FRoundingType = TFillRoundingType::rtBoth;
    TColor FShadowColor = clGray;
    int FShadowOffset = 0;
    int FAngle = 0;
    bool FFocus = false;
    TColor FFocusColor = clBlack;
    int FUpdateCount = 0;
};

// The format number of "GDI+ Fill", registered when the library starts.
unsigned GDIPFillClipboardFormat();

// A picture's stream form as hex text (two upper-case digits per byte) and
// back; the reader raises EConvertError "No Hex-Number" for anything but
// hex digit pairs (either case).
QString PictureToHex(const TLuxGDIPPicture* Picture);
QByteArray HexToBytes(const QString& Text);

#include "drawing/VorevAvuGDIPDrawHelpers.h"
