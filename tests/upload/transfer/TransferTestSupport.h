#pragma once
// Shared pieces of the transfer tests: fixture servers with their own
// folders and logs, and a recorder of the component's events.

#include "RezovodIzizuduWebCopy.h"

#include "TestSupport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Readable test messages for texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace tt {

// Bytes that differ at every offset, so a shifted or cut copy shows.
QByteArray Pattern(qsizetype size);
void WriteFile(const QString& path, const QByteArray& data);
QByteArray ReadFile(const QString& path);

// A fixture server (ftp_server.py or http_server.py) with a served folder and
// a log of what it was asked. The folder is a fresh one, or `root` (a server
// started again where another one served).
class Server {
public:
    Server(const QString& script, QStringList args, const QString& root = {});
    bool ok() const { return FServer && FServer->ok(); }
    QString error() const;
    int port() const { return FServer->port(); }
    QString root(const QString& rel = {}) const { return rel.isEmpty() ? FRootPath : FRootPath + u'/' + rel; }
    QStringList log() const;
    int count(const QString& prefix) const;

private:
    QTemporaryDir FRoot;
    QString FRootPath;
    QTemporaryDir FLogDir;
    QString FLog;
    std::unique_ptr<kelvotest::FixtureServer> FServer;
};

std::unique_ptr<Server> StartFtp(const QStringList& extra = {});
std::unique_ptr<Server> StartHttp(const QStringList& extra = {});

// Records every event of a component as one line of text.
class Recorder {
public:
    explicit Recorder(TRezovodIzizuduWebCopy& copy);
    QStringList events;
    int progressCalls = 0;
    QStringList errors() const; // the "Error..." and "ErrorInfo..." lines
    bool has(const QString& line) const { return events.contains(line); }
};

// A 64 KiB file system mounted for one test (needs root); unmounted when done.
class SmallDisk {
public:
    SmallDisk();
    ~SmallDisk();
    bool ok() const { return FMounted; }
    QString path() const { return FDir.path(); }
    // What is left on it (hidden files included).
    QStringList files() const;

private:
    QTemporaryDir FDir;
    bool FMounted = false;
};

TRezovodIzizuduWebCopyItem* AddFtpItem(TRezovodIzizuduWebCopy& copy, TRezovodIzizuduWebCopyProtocol protocol,
    const Server& server, const QString& user = QStringLiteral("bob"),
    const QString& password = QStringLiteral("secret"));

} // namespace tt
