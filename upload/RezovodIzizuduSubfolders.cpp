#include "RezovodIzizuduSubfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

// A gitignore glob as a regular expression over a relative path.
QString GlobExpression(const QString& glob)
{
    QString rx;
    for (qsizetype i = 0; i < glob.size(); ++i) {
        const QChar c = glob[i];
        if (c == QLatin1Char('*') && i + 1 < glob.size() && glob[i + 1] == QLatin1Char('*')) {
            const bool slash = i + 2 < glob.size() && glob[i + 2] == QLatin1Char('/');
            rx += slash ? QStringLiteral("(?:.*/)?") : QStringLiteral(".*");
            i += slash ? 2 : 1;
        } else if (c == QLatin1Char('*')) {
            rx += QStringLiteral("[^/]*");
        } else if (c == QLatin1Char('?')) {
            rx += QStringLiteral("[^/]");
        } else {
            rx += QRegularExpression::escape(QString(c));
        }
    }
    return rx;
}

} // namespace

TIgnoreList TIgnoreList::Read(const QString& folder)
{
    TIgnoreList list;
    QFile f(QDir(folder).filePath(QStringLiteral(".gitignore")));
    // A .gitignore is text of a few lines; a huge one is not read whole.
    if (!f.open(QIODevice::ReadOnly))
        return list;
    const QByteArray text = f.read(1 << 20);
    for (const QByteArray& line : text.split('\n'))
        list.Add(QString::fromUtf8(line));
    return list;
}

void TIgnoreList::Add(const QString& line)
{
    QString p = line;
    if (p.endsWith(QLatin1Char('\r')))
        p.chop(1);
    while (p.endsWith(QLatin1Char(' ')) && !p.endsWith(QLatin1String("\\ ")))
        p.chop(1);
    if (p.isEmpty() || p.startsWith(QLatin1Char('#')))
        return;
    TRule rule;
    if (p.startsWith(QLatin1Char('!'))) {
        rule.Negated = true;
        p.remove(0, 1);
    }
    if (p.endsWith(QLatin1Char('/'))) {
        rule.DirOnly = true;
        p.chop(1);
    }
    if (p.isEmpty())
        return;
    // A pattern with a slash in it (other than at its end) is anchored to
    // the folder; one without matches a name at any depth.
    const bool anchored = p.contains(QLatin1Char('/'));
    if (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    rule.Regex = QStringLiteral("^") + (anchored ? QString() : QStringLiteral("(?:.*/)?")) + GlobExpression(p)
        + QStringLiteral("$");
    FRules.push_back(rule);
}

bool TIgnoreList::Ignored(const QString& relPath, bool isDir) const
{
    bool ignored = false;
    for (const TRule& r : FRules) {
        if (r.DirOnly && !isDir)
            continue;
        if (QRegularExpression(r.Regex).match(relPath).hasMatch())
            ignored = !r.Negated;
    }
    return ignored;
}

bool IsBuildFolderName(const QString& name)
{
    static const QStringList names { QStringLiteral("build"), QStringLiteral("out"), QStringLiteral("bin"),
        QStringLiteral("obj"), QStringLiteral("debug"), QStringLiteral("release"), QStringLiteral("win32"),
        QStringLiteral("win64"), QStringLiteral("__history"), QStringLiteral("__recovery"),
        QStringLiteral("node_modules") };
    const QString n = name.toLower();
    return names.contains(n) || n.startsWith(QLatin1String("build-"))
        || n.startsWith(QLatin1String("cmake-build"));
}

QStringList ProjectSubfolders(const QString& folder, const QString& staging)
{
    const TIgnoreList ignore = TIgnoreList::Read(folder);
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString stagingPath
        = staging.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(staging).absoluteFilePath());
    QStringList out;
    // Breadth first, with a bound: a project is not a whole disk.
    QStringList pending { QString() };
    constexpr int kMaxFolders = 20000;
    while (!pending.isEmpty() && out.size() < kMaxFolders) {
        const QString rel = pending.takeFirst();
        const QByteArray dir = QFile::encodeName(rel.isEmpty() ? root : root + QLatin1Char('/') + rel);
        DIR* d = ::opendir(dir.constData());
        if (!d)
            continue;
        QStringList found;
        while (const dirent* e = ::readdir(d)) {
            const QByteArray name(e->d_name);
            if (name == "." || name == "..")
                continue;
            struct stat st { };
            // lstat: a link to a folder is never entered.
            if (::lstat((dir + '/' + name).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
                continue;
            const QString text = QString::fromUtf8(name);
            const QString child = rel.isEmpty() ? text : rel + QLatin1Char('/') + text;
            if (text == QLatin1String(".git") || IsBuildFolderName(text) || ignore.Ignored(child, true)
                || root + QLatin1Char('/') + child == stagingPath)
                continue;
            found << child;
        }
        ::closedir(d);
        std::sort(found.begin(), found.end());
        out += found;
        pending += found;
    }
    return out;
}
