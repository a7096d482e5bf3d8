// The package's entry points: the registration routines in unit order, and
// the unit finalization on unload.

#include "VorevAvuIDE.h"

#include "button/VorevAvuLuxSmoothButtonReg.h"
#include "drawing/VorevAvuLuxSmoothTheme.h"
#include "listbox/VorevAvuLuxSmoothListBoxReg.h"
#include "tabpager/VorevAvuLuxSmoothTabPagerReg.h"

#include "classlib/Translations.h"
#include "toolsapi/PluginABI.h"

namespace {
// The package's own texts, for the host's language; gone with the package.
QTranslator* g_catalogue = nullptr;
} // namespace

KELVO_PLUGIN_REGISTER()
{
    g_catalogue = kelvo::LoadCatalogue(QStringLiteral("heraldpane"));
    VorevAvuIDE::Register();
    VorevAvuLuxSmoothListBoxReg::Register();
    VorevAvuLuxSmoothTabPagerReg::Register();
    VorevAvuLuxSmoothButtonReg::Register();
}

KELVO_PLUGIN_FINALIZE()
{
    VorevAvuIDE::Finalize();
    FreeThemeLibrary();
    kelvo::RemoveCatalogue(g_catalogue);
    g_catalogue = nullptr;
}
