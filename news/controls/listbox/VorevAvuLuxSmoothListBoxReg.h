#pragma once
// Makes the list box known to the class library by its class name, so that
// stored form layouts naming it can be read back.

namespace VorevAvuLuxSmoothListBoxReg {
void Register();
} // namespace VorevAvuLuxSmoothListBoxReg
