#pragma once

#include <QIcon>
#include <QString>

#include <map>

namespace kelvo::host {

// An icon made of picture files of several sizes (side in pixels -> file),
// each file read only when a window first asks for a size it serves.
// Reading them all up front cost a fifth of the host's start.
QIcon LazyFileIcon(std::map<int, QString> FilesBySide);

} // namespace kelvo::host
