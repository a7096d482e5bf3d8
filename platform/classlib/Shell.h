#pragma once
// The one seam through which links, files and folders are opened, and the trash.

#include <QString>

#include <functional>

// Opens a link, file or folder with the desktop's handler (xdg-open, run
// directly with the target as its only argument, never through a shell).
// False when nothing could be started; for a local folder also when the
// desktop has no program to show it (xdg-open fails within 1.5 s; events
// are processed meanwhile).
bool ShellOpen(const QString& Target);

// Replaces how ShellOpen opens targets (tests record the calls); returns the
// handler replaced. An empty handler restores xdg-open.
using TShellOpenHandler = std::function<bool(const QString& Target)>;
TShellOpenHandler SetShellOpenHandler(TShellOpenHandler Handler);

// Moves a file or folder to the user's trash. Where there is no trash and
// RemoveIfNoTrash is set, it is removed instead (folders with their
// content). False when the path is still there afterwards.
bool MoveToTrash(const QString& Path, bool RemoveIfNoTrash = false);
