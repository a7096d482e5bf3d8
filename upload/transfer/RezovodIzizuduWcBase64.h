#pragma once
// Base64 (standard alphabet, "=" padding) over the low byte of each character.

#include <QString>

QString Base64Encode(const QString& S);
// Each group of four characters gives up to three characters (codes 0-255);
// characters outside the alphabet are skipped.
QString Base64Decode(const QString& S);
