/*
 * Maps class names to functions that build the control; Register fills the map and the two lookups
 * read it, so a name stays unknown until Register has run.
 */
#include "VorevAvuLuxSmoothListBoxReg.h"

#include "VorevAvuLuxSmoothListBox.h"

#include <functional>
#include <map>

namespace {
std::map<QString, std::function<QWidget*(QWidget*)>>& Classes()
{
    static std::map<QString, std::function<QWidget*(QWidget*)>> classes;
    return classes;
}
} // namespace

namespace VorevAvuLuxSmoothListBoxReg {

void Register()
{
    // Registering again replaces the entry under the same key.
    Classes()[QStringLiteral("TVorevAvuLuxSmoothListBox")]
        = [](QWidget* Parent) -> QWidget* { return new TVorevAvuLuxSmoothListBox(Parent); };
}

bool IsRegistered(const QString& ClassName)
{
    return Classes().count(ClassName) > 0;
}

QWidget* CreateRegistered(const QString& ClassName, QWidget* Parent)
{
    // One search serves both the test and the call.
    const auto it = Classes().find(ClassName);
    return it == Classes().end() ? nullptr : it->second(Parent);
}

} // namespace VorevAvuLuxSmoothListBoxReg
