/*
 * Supplies an empty registration routine, so calling it changes nothing.
 */
#include "button/VorevAvuLuxSmoothButtonReg.h"

namespace VorevAvuLuxSmoothButtonReg {

void Register() { }

} // namespace VorevAvuLuxSmoothButtonReg
