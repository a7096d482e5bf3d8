#pragma once
// Pieces of the component shared by its implementation files only.

#include "RezovodIzizuduFtpList.h"
#include "RezovodIzizuduWebCopy.h"

#include "classlib/Controls.h"

#include <QThread>

// What the run's root handle stands for with libcurl: the settings every
// request of the run is made with.
struct TRezovodIzizuduWebCopy::TWcInternet {
    QString Agent;
    QString Proxy;
};

// Names an FTP folder's listing gives, as the uploads and downloads use
// them afterwards.
// A hidden name beside the target an upload of `name` writes to first,
// unlikely to meet anything else there.
QString TemporaryRemoteName(const QString& name);
// Whether `entry` is a name TemporaryRemoteName(name) gives.
bool IsTemporaryOf(const QString& entry, const QString& name);
// The temporary files of uploads of `name` that were left behind in the
// listed folder: untouched for over an hour before `name` itself was
// written (an empty list when the listing does not hold `name`).
QStringList AbandonedTemporaries(const QList<TFtpListEntry>& entries, const QString& name);
// The files of a listing a download of several files fetches: those whose
// names are safe as local file names.
QStringList DownloadableNames(const QList<TFtpListEntry>& found);

// Hands DoCopy to the GUI thread and waits until it ran; frees itself.
class TWCopyThread : public QThread {
public:
    explicit TWCopyThread(TRezovodIzizuduWebCopy* Copy);
    TRezovodIzizuduWebCopy* RezovodIzizuduWebCopy;

protected:
    void run() override;

private:
    std::shared_ptr<bool> FAlive;
};

// The progress dialog's form: asks the component before it closes.
class TWcProgressForm : public TForm {
public:
    explicit TWcProgressForm(TRezovodIzizuduWebCopy* Copy);
    TRezovodIzizuduWebCopy* Copy;

protected:
    void closeEvent(QCloseEvent* Event) override;
    void reject() override;
};

// What two FTP logins must share for one connection to serve both. Neither
// a usable host nor a login holds a line break, so the parts cannot run into
// each other ("bob" + "secret" is not "bo" + "bsecret").
inline QString FtpLoginKey(const QString& Host, int32_t Port, const QString& UserID, const QString& Password)
{
    return Host + QLatin1Char('\n') + QString::number(Port) + QLatin1Char('\n') + UserID + QLatin1Char('\n')
        + Password;
}

// The reason of a download stopped at MaxUnsizedDownload.
inline QString UnsizedTooLargeSuffix(uint64_t limit)
{
    return QStringLiteral(" (more than %1 arrived without an announced size)").arg(FileSizeFmt(limit));
}

// Texts of the error events (followed by the path, host or status).
namespace wcmsg {
inline const QString IdenticalFiles = QStringLiteral("Cannot copy identical files ");
inline const QString OpenSource = QStringLiteral("Cannot open source file ");
inline const QString ZeroLength = QStringLiteral("Zero length source file ");
inline const QString CreateTarget = QStringLiteral("Cannot create target file ");
inline const QString CreateFile = QStringLiteral("Cannot create file ");
inline const QString ReadSource = QStringLiteral("Error reading source file ");
inline const QString WriteTarget = QStringLiteral("Error writing to destination file ");
inline const QString ConnectFtp = QStringLiteral("Cannot connect to FTP server ");
inline const QString ConnectServer = QStringLiteral("Cannot connect to server ");
inline const QString HttpStatus = QStringLiteral("Returned http error code ");
inline const QString RemoteFull = QStringLiteral("Not enough space on the server for ");
inline const QString LocalFull = QStringLiteral("Not enough space on the local disk for ");
} // namespace wcmsg
