// A server's replies to a login, as the connection reads them: the lines
// that answer FEAT decide whether folders are read with MLSD, and the path
// of the PWD reply becomes the folder every later command names. The first
// byte picks which of the two the rest is.

#include "RezovodIzizuduWcFtp.h"
#include "RezovodIzizuduWebCopyUtils.h"

#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char* what, const QString& text)
{
    std::fprintf(stderr, "%s: \"%s\"\n", what, text.toUtf8().constData());
    std::abort();
}

// The reply lines as the header callback hands them on: split at line
// feeds, without the line ends.
QStringList replyLines(const QByteArray& bytes)
{
    QStringList lines;
    for (QByteArray line : bytes.split('\n')) {
        while (line.endsWith('\r'))
            line.chop(1);
        lines.append(QString::fromUtf8(line));
    }
    return lines;
}

void checkFeatures(const QByteArray& bytes)
{
    const QStringList lines = replyLines(bytes);
    // Only a FEAT reply (211) lists features: a banner or a login reply
    // that mentions MLST does not make the server speak MLSD.
    bool featReply = false;
    for (const QString& line : lines)
        featReply = featReply || line.startsWith(QLatin1String("211"));
    if (FtpFeaturesOfferMlst(lines) && !featReply)
        fail("MLSD taken from lines without a FEAT reply", lines.join(QLatin1Char('|')));
}

void checkStartFolder(const QByteArray& bytes)
{
    const QString path = QString::fromUtf8(bytes);
    const QString folder = FtpStartFolder(path);
    if (!folder.startsWith(QLatin1Char('/')))
        fail("start folder not absolute", folder);
    // Every later command names paths under it.
    if (!IsSafeFtpArgument(folder))
        fail("start folder cannot go into a command", folder);
    if (folder.size() > 1) {
        for (const QString& part : folder.mid(1).split(QLatin1Char('/')))
            if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
                fail("start folder with an empty, . or .. part", folder);
    }
    if (FtpStartFolder(folder) != folder)
        fail("start folder changes when read again", folder);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] & 1)
        checkStartFolder(body);
    else
        checkFeatures(body);
    return 0;
}
