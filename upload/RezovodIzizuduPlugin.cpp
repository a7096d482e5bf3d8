// The package's entry points.

#include "RezovodIzizuduIDE.h"

#include "toolsapi/PluginABI.h"

KELVO_PLUGIN_REGISTER()
{
    RezovodIzizuduIDE::Register();
}

KELVO_PLUGIN_FINALIZE()
{
    RezovodIzizuduIDE::Finalize();
}
