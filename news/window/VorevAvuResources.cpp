/*
 * Looks a name up among the files of the package's embedded folder and its subfolders, and hands
 * the file found on as a picture or an icon. Both loaders share one lookup, so a name means the
 * same file to each.
 */
#include "VorevAvuResources.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {
// The package's own folder in the process's resources: other packages'
// pictures never answer for ours.
const QString ResourceRoot = QStringLiteral(":/heraldpane");
} // namespace

QString FindPackageResource(const QString& Name)
{
    if (Name.isEmpty())
        return {};
    QString ByBase;
    QDirIterator It(ResourceRoot, QDir::Files, QDirIterator::Subdirectories);
    while (It.hasNext()) {
        const QString Path = It.next();
        const QFileInfo Info(Path);
        if (Info.fileName().compare(Name, Qt::CaseInsensitive) == 0)
            return Path;
        // The first such match is only remembered, since a full name found later still wins:
        // "a.png" beats an earlier "a.png.bak".
        if (ByBase.isEmpty() && Info.completeBaseName().compare(Name, Qt::CaseInsensitive) == 0)
            ByBase = Path;
    }
    return ByBase;
}

std::unique_ptr<TLuxGDIPPicture> LoadPictureResource(const QString& Name)
{
    auto Picture = std::make_unique<TLuxGDIPPicture>();
    const QString Path = FindPackageResource(Name);
    QFile File(Path);
    if (!Path.isEmpty() && File.open(QIODevice::ReadOnly))
        Picture->SetData(File.readAll());
    return Picture;
}

QIcon LoadIconResource(const QString& Name)
{
    const QString Path = FindPackageResource(Name);
    return Path.isEmpty() ? QIcon() : QIcon(Path);
}
