#pragma once
// The news add-in's settings file VorevAvu.ini in "KelvoSoftware" under the
// user's application-data folder (the XDG config home):
//
//   [Application Settings]
//   LastUpdate=<date of the last complete refresh, yyyy-MM-dd; files of
//              earlier versions hold it in the short date format, still read>
//
//   [Endpoints]                 (optional; the defaults below apply when absent)
//   SiteUrl=http://www.kelvo.example        the maker's web site
//   MessagesUrl=https://api.messages.example  the short-message service's API host

#include "classlib/SysUtils.h"

#include <QString>

// The user's application-data folder; empty when it cannot be found.
QString GetAppDataFolder();

inline constexpr const char* DefaultSiteUrl = "http://www.kelvo.example";
inline constexpr const char* DefaultMessagesUrl = "https://api.messages.example";

class TVorevAvuSettings {
public:
    // Folder "KelvoSoftware" and the file in it.
    static QString FolderName();
    static QString FileName();

    // lastupdate := the stored date; today when absent or unreadable.
    void LoadSettings();
    // lastupdate := today, and stored.
    void SaveSettings();

    TDateTime lastupdate = 0;

    // Base addresses, read fresh on every call so edits take effect.
    QString SiteUrl() const;
    QString MessagesUrl() const;
};
