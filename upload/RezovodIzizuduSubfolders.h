#pragma once
// Which subfolders of a project "Include subfolders" enters: not the
// repository's own folder, not build output, not what the project's
// .gitignore lists, and never a folder reached through a link.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// The patterns of a .gitignore file, matched as git does for the common
// forms: "name", "*.o", "dir/", "/top-only", "a/**/b", and "!" to take a
// pattern back; the last pattern that matches decides.
class TIgnoreList {
public:
    // Reads folder/.gitignore (nothing when there is none).
    static TIgnoreList Read(const QString& folder);
    void Add(const QString& line);
    // relPath: relative to the folder, "/"-separated.
    bool Ignored(const QString& relPath, bool isDir) const;

private:
    struct TRule {
        QString Regex;
        bool Negated = false;
        bool DirOnly = false;
    };
    std::vector<TRule> FRules;
};

// Folders that hold what a build made rather than sources.
bool IsBuildFolderName(const QString& name);

// The subfolders of folder to enter, relative and "/"-separated, parents
// before children; staging (absolute) and the folders above are left out.
QStringList ProjectSubfolders(const QString& folder, const QString& staging = {});
