#pragma once
// A component's property list as text: one property a line, "Name = value",
// the form in which settings objects are kept in places that hold text (a
// form file's string lists, a settings file) rather than stream bytes.
//
// Names are identifiers joined by dots for nested objects ("Fill.Opacity");
// an item of a collection is named by its index ("Items[0].Caption"), so the
// items' order and their own properties survive. Values, by kind:
//   Integer  12, -3                      Double  0.5, 1e-07, +INF, -INF, +NAN
//   Ident    gtSolid, clNone             Boolean True, False
//   String   'it''s'#13#10'next'         Binary  {89504E47}
//   Set      [fsBold, fsItalic], []      Nil     nil
// A string is quoted runs and #N characters in a row: inside quotes a quote
// is doubled; a character that does not print (controls, lone surrogates,
// non-characters) goes outside them as #N, its Unicode code point in
// decimal. Other text, non-Latin included, is written as it is.
//
// Reading parses every line before it returns, so a damaged list never
// leaves half of its values applied, and raises EReadError naming the first
// bad line. Blank lines are skipped.

#include "classlib/ComponentStream.h"

#include <QList>
#include <QString>
#include <QStringList>

// Caps on what reading accepts; a list beyond them is refused, not parsed.
inline constexpr qsizetype kMaxPropertyTextLines = 100000;
inline constexpr qsizetype kMaxPropertyTextChars = 64 * 1024 * 1024; // all lines together
inline constexpr qsizetype kMaxPropertyNameLength = 255; // as the binary stream's names

// One line per property, in the list's order.
QStringList WritePropertyText(const QList<TStreamProperty>& properties);
// The properties of those lines, in their order; a name given twice
// (compared without case, as names match) is an error.
QList<TStreamProperty> ReadPropertyText(const QStringList& lines);

// One value in the text form and back; the reader raises EReadError.
QString StreamValueToText(const TStreamValue& value);
TStreamValue StreamValueFromText(const QString& text);
