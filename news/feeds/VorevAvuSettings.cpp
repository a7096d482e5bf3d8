// VorevAvu.ini: the date of the last refresh and the two base addresses.

#include "VorevAvuSettings.h"

#include "classlib/IniFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

const QString AppSection = QStringLiteral("Application Settings");
const QString LastUpdateKey = QStringLiteral("LastUpdate");
const QString EndpointSection = QStringLiteral("Endpoints");

QString ReadEndpoint(const QString& Key, const char* Default)
{
    const QString File = TVorevAvuSettings::FileName();
    if (File.isEmpty())
        return QLatin1String(Default);
    const QString Value = TIniFile(File).ReadString(EndpointSection, Key, QString()).trimmed();
    return Value.isEmpty() ? QLatin1String(Default) : Value;
}

// The stored date is ISO 8601 (yyyy-MM-dd), the same whatever the user's
// locale. Files written before were in the short date format of their day;
// those are still read that way.
QString StoredDateText(TDateTime Day)
{
    return DateTimeToQDate(Day).toString(Qt::ISODate);
}

bool ReadStoredDate(const QString& Text, TDateTime& Day)
{
    const QString T = Text.trimmed();
    static const QRegularExpression Iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (Iso.match(T).hasMatch()) {
        const QDate D = QDate::fromString(T, Qt::ISODate);
        if (!D.isValid())
            return false;
        Day = QDateToDateTime(D);
        return true;
    }
    return TryStrToDate(T, Day);
}

} // namespace

QString GetAppDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString TVorevAvuSettings::FolderName()
{
    const QString AppData = GetAppDataFolder();
    if (AppData.isEmpty())
        return {};
    return QDir(AppData).filePath(QStringLiteral("KelvoSoftware"));
}

QString TVorevAvuSettings::FileName()
{
    const QString Folder = FolderName();
    if (Folder.isEmpty())
        return {};
    return QDir(Folder).filePath(QStringLiteral("VorevAvu.ini"));
}

void TVorevAvuSettings::LoadSettings()
{
    lastupdate = Date();
    // Without an application-data folder there is nowhere to keep the date;
    // the refresh still works, marking what is dated today.
    const QString Folder = FolderName();
    if (Folder.isEmpty())
        return;
    ForceDirectories(Folder);
    TIniFile Ini(FileName());
    TDateTime Stored = 0;
    if (ReadStoredDate(Ini.ReadString(AppSection, LastUpdateKey, QString()), Stored))
        lastupdate = Stored;
}

void TVorevAvuSettings::SaveSettings()
{
    lastupdate = Date();
    const QString Folder = FolderName();
    if (Folder.isEmpty())
        return;
    if (!ForceDirectories(Folder))
        throw EIniFileException(
            QCoreApplication::translate("VorevAvuSettings", "Unable to create the folder %1").arg(Folder));
    TIniFile Ini(FileName());
    Ini.WriteString(AppSection, LastUpdateKey, StoredDateText(lastupdate));
}

QString TVorevAvuSettings::SiteUrl() const
{
    return ReadEndpoint(QStringLiteral("SiteUrl"), DefaultSiteUrl);
}

QString TVorevAvuSettings::MessagesUrl() const
{
    return ReadEndpoint(QStringLiteral("MessagesUrl"), DefaultMessagesUrl);
}
