#pragma once
// The free remote name of an upload: the archive's own name, or the first of
// "App_1.zip", "App_2.zip", ... that the server's folder does not hold.

#include <QString>
#include <QStringList>

// Names are compared exactly (case-sensitive), as the server stores them.
// One pass over taken into a set, then one look-up per candidate: linear
// however many names the folder holds.
QString FreeRemoteName(const QString& fileName, const QStringList& taken);
