#pragma once
// Helpers for tests: fixture servers run by Debian's own Python 3, paths of
// the source and build trees, and rendering widgets to images.

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace kelvotest {

// Absolute path of a file in the source tree ("tests/fixtures/x.py").
QString sourcePath(const QString& relative);
// Absolute path in the build tree.
QString binaryPath(const QString& relative);
// Debian's interpreter, never one that comes first on PATH (pyenv & co.).
QString systemPython();

// A fixture server process. The script must print "PORT <n>" on its first
// stdout line once it listens (on 127.0.0.1, port 0 = a free one); the
// server is killed when this object is destroyed.
class FixtureServer {
public:
    FixtureServer(const QString& script, const QStringList& args = {});
    ~FixtureServer();
    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;

    bool ok() const { return m_port > 0; }
    int port() const { return m_port; }
    QString errorText() const { return m_error; }
    // Everything the server wrote to stdout/stderr so far (for diagnostics).
    QString output();

private:
    std::unique_ptr<QProcess> m_proc;
    int m_port = 0;
    QString m_error;
    QString m_log;
};

// SHA-256 of the first certificate in a PEM file, "AB:CD:..." (empty when
// there is none).
QString certificateFingerprint(const QString& pemFile);

// Renders a widget (and children) as it would be painted, at 1:1 scale.
QImage renderWidget(QWidget* w);
// Saves an image under <build>/screenshots/<name>.png for a person to look at.
QString saveScreenshot(const QImage& img, const QString& name);

} // namespace kelvotest
