// The package's entry points.

#include "RezovodIzizuduIDE.h"

#include "classlib/Translations.h"
#include "toolsapi/PluginABI.h"

namespace {
// The package's own texts, for the host's language; gone with the package.
QTranslator* g_catalogue = nullptr;
} // namespace

KELVO_PLUGIN_REGISTER()
{
    g_catalogue = kelvo::LoadCatalogue(QStringLiteral("cargobay"));
    RezovodIzizuduIDE::Register();
}

KELVO_PLUGIN_FINALIZE()
{
    RezovodIzizuduIDE::Finalize();
    kelvo::RemoveCatalogue(g_catalogue);
    g_catalogue = nullptr;
}
