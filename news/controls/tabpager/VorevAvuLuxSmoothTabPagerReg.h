#pragma once
// Makes the pager and its page known by class name, so that stored form
// layouts holding them can be read back.

namespace VorevAvuLuxSmoothTabPagerReg {
void Register();
} // namespace VorevAvuLuxSmoothTabPagerReg
