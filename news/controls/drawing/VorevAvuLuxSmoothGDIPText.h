#pragma once
// Font families, fonts and string formats.

#include "drawing/VorevAvuLuxSmoothGDIPBase.h"

// ---------------------------------------------------------------- fonts and text

class TGPFontCollection : public TGdiplusBase {
public:
    TGPFontCollection();
    int GetFamilyCount() const;
    // Installed family names.
    QStringList FamilyNames() const;
};

class TGPInstalledFontCollection : public TGPFontCollection { };

class TGPFontFamily : public TGdiplusBase {
public:
    TGPFontFamily();
    // The name goes through the font substitution of the class library;
    // an unknown family sets FontFamilyNotFound.
    explicit TGPFontFamily(const QString& Name, const TGPFontCollection* Collection = nullptr);
    TGPFontFamily* Clone() const;
    static TGPFontFamily* GenericSansSerif();
    static TGPFontFamily* GenericSerif();
    static TGPFontFamily* GenericMonospace();

    TStatus GetFamilyName(QString& Name) const;
    QString FamilyName() const { return FName; }
    bool IsAvailable() const { return FAvailable; }
    bool IsStyleAvailable(int Style) const;
    // Design units of the family (the em square is 2048 units).
    uint16_t GetEmHeight(int Style) const;
    uint16_t GetCellAscent(int Style) const;
    uint16_t GetCellDescent(int Style) const;
    uint16_t GetLineSpacing(int Style) const;

private:
    QString FName;
    bool FAvailable = false;
};

class TGPFont : public TGdiplusBase {
public:
    TGPFont(const TGPFontFamily* Family, float EmSize, int Style = FontStyleRegular, Unit_ Unit = UnitPoint);
    TGPFont(const QString& FamilyName, float EmSize, int Style = FontStyleRegular, Unit_ Unit = UnitPoint,
        const TGPFontCollection* Collection = nullptr);
    TGPFont* Clone() const;

    TStatus GetFamily(TGPFontFamily& Family) const;
    QString FamilyName() const { return FFamily; }
    int GetStyle() const { return FStyle; }
    float GetSize() const { return FSize; }
    Unit_ GetUnit() const { return FUnit; }
    bool IsAvailable() const { return FAvailable; }
    // Line spacing in pixels at 96 dots per inch.
    float GetHeight(float Dpi = 96) const;
    // Em size in pixels at 96 dots per inch.
    float PixelSize() const;
    // The Qt font for drawing on Device (pixel size kept at 96 dpi whatever
    // the device's own resolution); null device means the screen.
    QFont ToQFont(const QPaintDevice* Device = nullptr) const;

private:
    QString FFamily;
    float FSize;
    int FStyle;
    Unit_ FUnit;
    bool FAvailable = false;
};

class TGPStringFormat : public TGdiplusBase {
public:
    explicit TGPStringFormat(int FormatFlags = 0, int Language = 0);
    explicit TGPStringFormat(const TGPStringFormat* Format);
    TGPStringFormat* Clone() const;
    void Assign(const TGPStringFormat* Source);
    // The two stock formats: default has padding and character trimming;
    // typographic measures tightly (no padding, no trimming, no clip).
    static TGPStringFormat* GenericDefault();
    static TGPStringFormat* GenericTypographic();

    TStatus SetFormatFlags(int Flags);
    int GetFormatFlags() const { return FFlags; }
    TStatus SetAlignment(StringAlignment Align);
    StringAlignment GetAlignment() const { return FAlignment; }
    TStatus SetLineAlignment(StringAlignment Align);
    StringAlignment GetLineAlignment() const { return FLineAlignment; }
    TStatus SetHotkeyPrefix(HotkeyPrefix Prefix);
    HotkeyPrefix GetHotkeyPrefix() const { return FHotkeyPrefix; }
    TStatus SetTrimming(StringTrimming Trimming);
    StringTrimming GetTrimming() const { return FTrimming; }
    // The first offset, then the distances between further stops (pixels).
    TStatus SetTabStops(float FirstTabOffset, int Count, const float* TabStops);
    const std::vector<float>& TabStops() const { return FTabStops; }
    bool IsTypographic() const { return FTypographic; }

private:
    friend class TGPGraphics;
    int FFlags = 0;
    StringAlignment FAlignment = StringAlignmentNear;
    StringAlignment FLineAlignment = StringAlignmentNear;
    HotkeyPrefix FHotkeyPrefix = HotkeyPrefixNone;
    StringTrimming FTrimming = StringTrimmingCharacter;
    std::vector<float> FTabStops;
    bool FTypographic = false;
};

