#pragma once
// Staging and zipping of a project's files: the paths derived from the
// project file, the mask match, the flat archive and the staging clean-up.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Paths of one project command, derived from the project file name.
struct TProjectPaths {
    QString ProjectFile; // as the IDE reports it
    QString ProjectFolder; // without a trailing separator
    QString ArchiveName; // "App.zip"
    QString ArchivePath; // ProjectFolder + "/" + ArchiveName
    QString BaseName; // "App"
    QString StagingFolder; // ProjectFolder + "/" + BaseName + "output"
};

// The extension is replaced by plain text replacement of every occurrence.
// A name without an extension (or one already ending in ".zip") gains
// ".zip" instead, so the archive never is the project file itself.
TProjectPaths ProjectPaths(const QString& projectFile);

// The 24 bytes of a new, empty archive: an end-of-central-directory record
// for no entries followed by two zero bytes.
QByteArray EmptyArchiveBytes();

// A mask may only name files of the folder it is applied to: no separators,
// no "." or "..".
bool IsPlainMask(const QString& mask);
// Matches a file name against a wildcard mask ("*", "?") the way the
// desktop's file search does: without regard to case, "*.*" matching every
// name and a trailing ".*" also matching names without an extension.
bool MatchesProjectMask(const QString& fileName, const QString& mask);

// Copies the files of folder matching each mask, mask by mask, into staging
// under their own names, replacing what is there. Subfolders are not
// entered; masks that are not plain are skipped; excludeFile (an absolute
// path) is never copied. Files that cannot be copied are left out. Returns
// the names of the files staged, in copy order (a name matched by two masks
// appears twice).
QStringList StageProjectFiles(
    const QString& folder, const QStringList& masks, const QString& staging, const QString& excludeFile = {});

// Writes the files of folder matching mask (an empty mask takes all) into a
// flat archive. A missing archive first gets the empty archive, which stays
// when there is nothing to add. The archive is written by a worker thread
// while the caller keeps processing window events. On failure returns false
// with a message in *error and leaves no partial archive.
bool ZipFolder(const QString& archive, const QString& folder, const QString& mask, QString* error = nullptr);

// Moves a folder to the desktop's trash. Where there is no trash, the folder
// is deleted only when removeIfNoTrash is set (a folder the command made
// itself, holding nothing but links to or copies of project files). True
// when the folder is gone.
bool RecycleFolder(const QString& folder, bool removeIfNoTrash = true);
