#pragma once
// The package's pictures and icons, kept in its Qt resources and found by
// name without regard to letter case.

#include "drawing/VorevAvuLuxSmoothGDIPPicture.h"

#include <QIcon>
#include <QString>

#include <memory>

// The resource file of that name (with or without its extension); empty
// when the package has none.
QString FindPackageResource(const QString& Name);
// A new picture holding the resource's bytes (empty when there is none).
std::unique_ptr<TLuxGDIPPicture> LoadPictureResource(const QString& Name);
// The icon resource; a null icon when there is none.
QIcon LoadIconResource(const QString& Name);
