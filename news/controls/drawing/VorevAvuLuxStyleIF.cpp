// Names of the predefined colour styles.
#include "drawing/VorevAvuLuxStyleIF.h"

#include <array>

namespace {

// Indexed by the ordinal of TKelvoStyle, so the order must match the enum; a list that is too
// short still compiles and leaves null entries at its end.
constexpr std::array<const char*, KelvoStyleCount> Names = {
    "tsOffice2003Blue",
    "tsOffice2003Silver",
    "tsOffice2003Olive",
    "tsOffice2003Classic",
    "tsOffice2007Luna",
    "tsOffice2007Obsidian",
    "tsWindowsXP",
    "tsWhidbey",
    "tsCustom",
    "tsOffice2007Silver",
    "tsWindowsVista",
    "tsWindows7",
    "tsTerminal",
};

} // namespace

QString KelvoStyleName(TKelvoStyle Style)
{
    const int i = int(Style);
    return i >= 0 && i < KelvoStyleCount ? QString::fromLatin1(Names[size_t(i)]) : QString();
}

// Ignores case, and leaves Style untouched when no name matches, so a caller can preset a default.
bool KelvoStyleFromName(const QString& Name, TKelvoStyle& Style)
{
    for (int i = 0; i < KelvoStyleCount; ++i)
        if (Name.compare(QLatin1String(Names[size_t(i)]), Qt::CaseInsensitive) == 0) {
            Style = TKelvoStyle(i);
            return true;
        }
    return false;
}
