#pragma once
// Helpers shared by the feed units, not for the window.

#include <QString>

// A whole decimal number: leading blanks, an optional sign, digits only.
bool ParseWholeNumber(const QString& Text, int& Value);
