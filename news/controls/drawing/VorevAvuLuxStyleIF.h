#pragma once
// The predefined colour styles and the interface through which a control
// takes one on.

#include <QString>

#include <cstdint>

// Ordinals are stored; keep the order.
enum class TKelvoStyle : uint8_t {
    tsOffice2003Blue,
    tsOffice2003Silver,
    tsOffice2003Olive,
    tsOffice2003Classic,
    tsOffice2007Luna,
    tsOffice2007Obsidian,
    tsWindowsXP,
    tsWhidbey,
    tsCustom, // keeps the current colours
    tsOffice2007Silver,
    tsWindowsVista,
    tsWindows7,
    tsTerminal,
};

constexpr int KelvoStyleCount = int(TKelvoStyle::tsTerminal) + 1;

// The member's name ("tsWindows7"), and back (false for an unknown name).
QString KelvoStyleName(TKelvoStyle Style);
bool KelvoStyleFromName(const QString& Name, TKelvoStyle& Style);

// Implemented by the list box, the smooth button and the tab pager.
class IKelvoStyle {
public:
    // The interface identifier, for looking the interface up by name.
    static constexpr const char* IID = "{3F9C2B71-5A0E-4D8B-9E61-7C24A1D0B5E3}";

    virtual ~IKelvoStyle() = default;
    virtual void SetComponentStyle(TKelvoStyle AStyle) = 0;
};

// The style interface of an object, or null when it has none.
template <typename T> IKelvoStyle* SupportsKelvoStyle(T* Object)
{
    return dynamic_cast<IKelvoStyle*>(Object);
}
