#pragma once
// Pieces of the component shared by its implementation files only.

#include "RezovodIzizuduFtpList.h"
#include "RezovodIzizuduWebCopy.h"

#include "classlib/Controls.h"

#include <QCoreApplication>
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
    return QCoreApplication::translate(
        "TRezovodIzizuduWebCopy", " (more than %1 arrived without an announced size)")
        .arg(FileSizeFmt(limit));
}

// Texts of the error events (followed by the path, host or status).
namespace wcmsg {
inline QString IdenticalFiles()
{
    return QCoreApplication::translate("TRezovodIzizuduWebCopy", "Cannot copy identical files ");
}
inline QString OpenSource()
{
    return QCoreApplication::translate("TRezovodIzizuduWebCopy", "Cannot open source file ");
}
inline QString ZeroLength()
{
    return QCoreApplication::translate("TRezovodIzizuduWebCopy", "Zero length source file ");
}
inline QString CreateTarget()
{
    return QCoreApplication::translate("TRezovodIzizuduWebCopy", "Cannot create target file ");
}
inline QString CreateFile()
{
    return QCoreApplication::translate("TRezovodIzizuduWebCopy", "Cannot create file ");
}
inline QString ReadSource()
{
    return QCoreApplication::translate("TRezovodIzizuduWebCopy", "Error reading source file ");
}
inline QString WriteTarget()
{
    return QCoreApplication::translate("TRezovodIzizuduWebCopy", "Error writing to destination file ");
}
inline QString ConnectFtp()
{
    return QCoreApplication::translate("TRezovodIzizuduWebCopy", "Cannot connect to FTP server ");
}
inline QString ConnectServer()
{
    return QCoreApplication::translate("TRezovodIzizuduWebCopy", "Cannot connect to server ");
}
inline QString HttpStatus()
{
    return QCoreApplication::translate("TRezovodIzizuduWebCopy", "Returned http error code ");
}
inline QString RemoteFull()
{
    return QCoreApplication::translate("TRezovodIzizuduWebCopy", "Not enough space on the server for ");
}
inline QString LocalFull()
{
    return QCoreApplication::translate("TRezovodIzizuduWebCopy", "Not enough space on the local disk for ");
}
} // namespace wcmsg
