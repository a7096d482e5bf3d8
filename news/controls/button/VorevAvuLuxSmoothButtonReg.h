#pragma once
// The smooth button's registration: it is created in code only and
// registers nothing; the routine is here so the package registers every
// control unit in the same way.

namespace VorevAvuLuxSmoothButtonReg {
void Register();
} // namespace VorevAvuLuxSmoothButtonReg
