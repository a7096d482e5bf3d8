// The package's entry points: the registration routines in unit order, and
// the unit finalization on unload.

#include "VorevAvuIDE.h"

#include "button/VorevAvuLuxSmoothButtonReg.h"
#include "drawing/VorevAvuLuxSmoothTheme.h"
#include "listbox/VorevAvuLuxSmoothListBoxReg.h"
#include "tabpager/VorevAvuLuxSmoothTabPagerReg.h"

#include "toolsapi/PluginABI.h"

KELVO_PLUGIN_REGISTER()
{
    VorevAvuIDE::Register();
    VorevAvuLuxSmoothListBoxReg::Register();
    VorevAvuLuxSmoothTabPagerReg::Register();
    VorevAvuLuxSmoothButtonReg::Register();
}

KELVO_PLUGIN_FINALIZE()
{
    VorevAvuIDE::Finalize();
    FreeThemeLibrary();
}
