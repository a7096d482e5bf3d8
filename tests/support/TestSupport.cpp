/*
 * Gives tests their paths, a Python server run as a child process, certificate fingerprints and
 * pictures of widgets. A FixtureServer starts its script in the constructor and blocks until the
 * port line arrives or the wait fails, so a test checks ok() before it uses port(). What is read
 * from the process collects in one log, and the destructor stops the process.
 */
#include "TestSupport.h"

#include <QCryptographicHash>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace kelvotest {

QString sourcePath(const QString& relative)
{
    return QDir(QStringLiteral(KELVO_SOURCE_DIR)).filePath(relative);
}

QString binaryPath(const QString& relative)
{
    return QDir(QStringLiteral(KELVO_BINARY_DIR)).filePath(relative);
}

QString systemPython()
{
    // Fixed paths come first; the bare name, which is looked up on PATH, is the last resort.
    for (const char* p : { "/usr/bin/python3", "/bin/python3" })
        if (QFileInfo::exists(QString::fromLatin1(p)))
            return QString::fromLatin1(p);
    return QStringLiteral("python3");
}

FixtureServer::FixtureServer(const QString& script, const QStringList& args)
    : m_proc(std::make_unique<QProcess>())
{
    m_proc->setProcessChannelMode(QProcess::SeparateChannels);
    // Unbuffered output: written to a pipe, the port line could otherwise stay in Python's buffer
    // until the wait below runs out.
    QStringList all { QStringLiteral("-u"), script };
    all += args;
    m_proc->start(systemPython(), all);
    // On this early return the port stays 0, so ok() is false.
    if (!m_proc->waitForStarted(10000)) {
        m_error = QStringLiteral("could not start %1").arg(script);
        return;
    }
    // Wait for the "PORT n" line; servers bind before printing it.
    QByteArray buf;
    // The line may come in pieces, so they are gathered until a line break. The 15 seconds apply
    // to each wait, not to the whole loop.
    while (m_proc->state() == QProcess::Running) {
        if (!m_proc->waitForReadyRead(15000))
            break;
        buf += m_proc->readAllStandardOutput();
        int nl = buf.indexOf('\n');
        if (nl >= 0) {
            QByteArray line = buf.left(nl).trimmed();
            // The whole buffer is logged, since what was read here can't be read from the process
            // again.
            m_log += QString::fromUtf8(buf);
            if (line.startsWith("PORT "))
                m_port = line.mid(5).toInt();
            break;
        }
    }
    // Also reached when the first line is something else or its number doesn't parse, as toInt()
    // then gives 0.
    if (m_port <= 0)
        m_error = QStringLiteral("server %1 gave no port: %2 %3")
                      .arg(script, QString::fromUtf8(buf), QString::fromUtf8(m_proc->readAllStandardError()));
}

FixtureServer::~FixtureServer()
{
    if (m_proc->state() != QProcess::NotRunning) {
        m_proc->terminate();
        // A script that ignores the polite request for two seconds is killed; waiting again lets
        // QProcess see the end before it is destroyed.
        if (!m_proc->waitForFinished(2000)) {
            m_proc->kill();
            m_proc->waitForFinished(2000);
        }
    }
}

QString FixtureServer::output()
{
    // Each read empties the channel, so the log grows from call to call. Within one call stdout
    // comes before stderr, whatever the order of writing.
    m_log += QString::fromUtf8(m_proc->readAllStandardOutput());
    m_log += QString::fromUtf8(m_proc->readAllStandardError());
    return m_log;
}

QString certificateFingerprint(const QString& pemFile)
{
    QFile f(pemFile);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pem = f.readAll();
    const QByteArray begin = "-----BEGIN CERTIFICATE-----";
    const qsizetype from = pem.indexOf(begin);
    const qsizetype to = pem.indexOf("-----END CERTIFICATE-----");
    // A missing end marker gives -1, which is also less than from.
    if (from < 0 || to < from)
        return {};
    // simplified() turns line breaks into blanks, which the Base64 decoder skips. The hash is over
    // the decoded bytes, as certificate tools compute it.
    const QByteArray der
        = QByteArray::fromBase64(pem.mid(from + begin.size(), to - from - begin.size()).simplified());
    return QString::fromLatin1(
        QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex(':').toUpper());
}

QImage renderWidget(QWidget* w)
{
    QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, which would show wherever the widget paints nothing.
    img.fill(Qt::transparent);
    w->render(&img);
    return img;
}

QString saveScreenshot(const QImage& img, const QString& name)
{
    QDir().mkpath(binaryPath(QStringLiteral("screenshots")));
    QString path = binaryPath(QStringLiteral("screenshots/%1.png").arg(name));
    img.save(path);
    return path;
}

} // namespace kelvotest
