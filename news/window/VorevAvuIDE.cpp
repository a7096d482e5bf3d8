/*
 * Forwards the host's wizard and package calls to the news window's static methods.
 */
#include "VorevAvuIDE.h"

#include "VorevAvuMain.h"
#include "VorevAvuResources.h"

void TVorevAvuIDE::Execute()
{
    TFrmVorevAvuMain::ShowVorevAvu();
}

void TVorevAvuIDE::Destroyed()
{
    TFrmVorevAvuMain::RemoveVorevAvu();
}

QIcon TVorevAvuIDE::GetGlyph()
{
    return LoadIconResource(QStringLiteral("ICON_NEW"));
}

namespace VorevAvuIDE {

void Register()
{
    TFrmVorevAvuMain::CreateVorevAvu();
    RegisterPackageWizard(new TVorevAvuIDE);
}

void Finalize()
{
    TFrmVorevAvuMain::RemoveVorevAvu();
    // The package-wide flags outlive the window; once they are cleared, the next show refreshes
    // automatically.
    TFrmVorevAvuMain::ResetPackageState();
}

} // namespace VorevAvuIDE
