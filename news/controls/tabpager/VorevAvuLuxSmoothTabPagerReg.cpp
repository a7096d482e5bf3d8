#include "tabpager/VorevAvuLuxSmoothTabPagerReg.h"

#include "tabpager/VorevAvuLuxSmoothTabPager.h"

namespace VorevAvuLuxSmoothTabPagerReg {

void Register()
{
    // Form files know the pager by its lower-case class name.
    RegisterControlClass(QString::fromLatin1(TVorevAvuLuxSmoothTabPager::StreamClassName),
        [](QWidget* Parent) -> QWidget* { return new TVorevAvuLuxSmoothTabPager(Parent); });
    RegisterControlClass(QStringLiteral("TVorevAvuLuxSmoothTabPage"),
        [](QWidget* Parent) -> QWidget* { return new TVorevAvuLuxSmoothTabPage(Parent); });
}

} // namespace VorevAvuLuxSmoothTabPagerReg
