/*
 * Ties the list box's class name to a factory lambda; nothing is registered here until Register()
 * runs.
 */
#include "listbox/VorevAvuLuxSmoothListBoxReg.h"

#include "listbox/VorevAvuLuxSmoothListBox.h"

namespace VorevAvuLuxSmoothListBoxReg {

void Register()
{
    RegisterControlClass(QStringLiteral("TVorevAvuLuxSmoothListBox"),
        [](QWidget* Parent) -> QWidget* { return new TVorevAvuLuxSmoothListBox(Parent); });
}

} // namespace VorevAvuLuxSmoothListBoxReg
