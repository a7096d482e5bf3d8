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

struct TZipProgress;

// What a staging or zip run left out and why, and the failure that ended it.
struct TZipReport {
    // One sentence per file left out ("Key.pem was left out: it links to a
    // file outside the project folder.").
    QStringList LeftOut;
    QString Error; // names the file; empty when the run did not fail
    bool Cancelled = false;
};

// Copies the files of folder matching each mask, mask by mask, into staging
// under their own names, replacing what is there. Subfolders are not
// entered; masks that are not plain are skipped; excludeFile (an absolute
// path) is never copied. Names are taken as the file system spells them,
// valid UTF-8 or not. A symbolic link is staged with the file it points to
// only when that file is inside folder; other links, and entries that are
// not regular files, are left out and listed in report. A file that cannot
// be staged ends the run with report->Error naming it. Returns the names of
// the files staged, in copy order (a name matched by two masks appears
// twice).
QStringList StageProjectFiles(const QString& folder, const QStringList& masks, const QString& staging,
    const QString& excludeFile = {}, TZipReport* report = nullptr);

// Writes the files of folder matching mask (an empty mask takes all) into a
// flat archive, replacing it only once the new one is complete: on failure
// or cancel the previous archive is left as it was. Nothing to add gives
// the empty archive. Links are followed only to files inside linkRoot
// (folder when empty). The archive is written by worker threads while the
// caller keeps processing window events; progress (optional) is updated as
// it goes and its CancelRequested ends the run. On failure returns false
// with a message naming the file in *error.
bool ZipFolder(const QString& archive, const QString& folder, const QString& mask, QString* error = nullptr,
    TZipProgress* progress = nullptr, TZipReport* report = nullptr, const QString& linkRoot = {});

// The zip step of a project command: stages the project's files matching
// masks into a folder of its own (made fresh and private beside the
// archive, never one that was there before), zips exactly the staged files
// into the project's archive with a progress window that can cancel, and
// removes the staging folder by its raw names. Nothing is opened through a
// link it did not check. The previous archive is kept unless the new one is
// complete. progress (optional) lets the caller cancel too, as the host's
// Exit does. With subfolders ("Include subfolders") the masks apply in the
// subfolders ProjectSubfolders enters too: their files go in under their
// relative paths, leaving out what the project's .gitignore lists.
TZipReport ZipProject(const TProjectPaths& paths, const QStringList& masks, TZipProgress* progress = nullptr,
    bool subfolders = false);

// Moves a folder to the desktop's trash. Where there is no trash, the folder
// is deleted only when removeIfNoTrash is set (a folder the command made
// itself, holding nothing but links to or copies of project files). True
// when the folder is gone.
bool RecycleFolder(const QString& folder, bool removeIfNoTrash = true);
