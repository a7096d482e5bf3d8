#pragma once
// Makes the list box known by its class name, so that stored form layouts
// naming it can be read back.

#include <QString>

class QWidget;

namespace VorevAvuLuxSmoothListBoxReg {
void Register();
bool IsRegistered(const QString& ClassName);
// A new control of a registered class, or null for an unknown name.
QWidget* CreateRegistered(const QString& ClassName, QWidget* Parent);
} // namespace VorevAvuLuxSmoothListBoxReg
