/*
 * Picks an unused name by putting a counter before the last extension: if "a.tar.gz" is taken,
 * "a.tar_1.gz" is tried next.
 */
#include "RezovodIzizuduFreeName.h"

#include <QSet>

QString FreeRemoteName(const QString& fileName, const QStringList& taken)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A leading dot starts no extension: ".zip" becomes ".zip_1".
    const QString base = dot > 0 ? fileName.left(dot) : fileName;
    const QString ext = dot > 0 ? fileName.mid(dot) : QString();
    const QSet<QString> names(taken.begin(), taken.end());
    QString name = fileName;
    for (qint64 counter = 1; names.contains(name); ++counter)
        name = base + QLatin1Char('_') + QString::number(counter) + ext;
    return name;
}
