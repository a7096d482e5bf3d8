// Names from an FTP listing as the copy run uses them afterwards: the files
// a download of several files fetches into a local folder, and the
// temporary files of earlier uploads that an upload removes. The first byte
// picks MLSD (bit 0); the first line of the rest is the name being
// uploaded, the others are the listing.

#include "RezovodIzizuduWcFtp.h"
#include "RezovodIzizuduWebCopyInternal.h"
#include "RezovodIzizuduWebCopyUtils.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char* what, const QString& name)
{
    std::fprintf(stderr, "%s: \"%s\"\n", what, name.toUtf8().constData());
    std::abort();
}

// A name that stays one part of a path, locally and on the server.
void checkOnePart(const QString& name)
{
    static TWcFtpConnection conn { TWcFtpLogin {} };
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        fail("a listed name is empty, . or ..", name);
    if (name.contains(QLatin1Char('/')))
        fail("a listed name holds a /", name);
    if (!IsSafeFtpArgument(name))
        fail("a listed name cannot go into a command", name);
    // On the server: a name of the folder the session is in ("/").
    if (conn.Resolve(name) != QLatin1Char('/') + name)
        fail("a listed name leaves the remote folder", name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool mlsd = data[0] & 1;
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const qsizetype nl = body.indexOf('\n');
    const QString uploaded = QString::fromUtf8(nl < 0 ? body : body.left(nl));
    const QByteArray listing = nl < 0 ? QByteArray() : body.mid(nl + 1);
    const QList<TFtpListEntry> entries = ParseFtpListing(listing, mlsd, QDate(2026, 12, 22));

    const QString local = QStringLiteral("/nonexistent/downloads");
    for (const QString& name : DownloadableNames(entries)) {
        checkOnePart(name);
        if (name.contains(QLatin1Char('\\'))
            || std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20; }))
            fail("a downloaded name holds a \\ or a control character", name);
        // The local file is made where the download puts it.
        const QFileInfo path(QDir::cleanPath(JoinPath(local, name)));
        if (path.path() != local || path.fileName() != name)
            fail("a downloaded name leaves the target folder", name);
    }

    // Names the user uploads under are one plain part.
    if (!IsSafeLocalName(uploaded))
        return 0;
    const QString temporary = TemporaryRemoteName(uploaded);
    if (!IsTemporaryOf(temporary, uploaded))
        fail("an upload's own temporary name is not recognised", temporary);
    checkOnePart(temporary);
    for (const QString& name : AbandonedTemporaries(entries, uploaded)) {
        checkOnePart(name);
        if (name == uploaded || !IsTemporaryOf(name, uploaded))
            fail("an abandoned temporary that is not one of the upload's", name);
        const bool listedFile = std::any_of(entries.begin(), entries.end(),
            [&](const TFtpListEntry& e) { return e.Name == name && !e.IsDir; });
        if (!listedFile)
            fail("an abandoned temporary that is not a listed file", name);
    }
    return 0;
}
