#include "RezovodIzizuduWcSmb.h"

#include <QRegularExpression>

#ifdef KELVO_HAVE_SMBCLIENT
#include <libsmbclient.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#endif

struct TWcSmbShare::Impl {
#ifdef KELVO_HAVE_SMBCLIENT
    SMBCCTX* ctx = nullptr;
    SMBCFILE* file = nullptr;
    QByteArray user;
    QByteArray password;

    static void auth(SMBCCTX* c, const char*, const char*, char* workgroup, int wgLen, char* username, int unLen,
                     char* password, int pwLen)
    {
        auto* self = static_cast<Impl*>(smbc_getOptionUserData(c));
        auto copy = [](char* dst, int len, const QByteArray& src) {
            if (len <= 0)
                return;
            const int n = std::min<int>(len - 1, int(src.size()));
            std::memcpy(dst, src.constData(), size_t(n));
            dst[n] = 0;
        };
        copy(workgroup, wgLen, QByteArray("WORKGROUP"));
        copy(username, unLen, self->user);
        copy(password, pwLen, self->password);
    }
#endif
};

TWcSmbShare::TWcSmbShare()
    : d(std::make_unique<Impl>())
{
}

TWcSmbShare::~TWcSmbShare()
{
    Disconnect();
}

bool TWcSmbShare::Available()
{
#ifdef KELVO_HAVE_SMBCLIENT
    return true;
#else
    return false;
#endif
}

QString TWcSmbShare::SmbUrl(const QString& Share, const QString& Path)
{
    QString s = Share;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (s.startsWith(QLatin1Char('/')))
        s.remove(0, 1);
    if (s.startsWith(QLatin1String("smb:"), Qt::CaseInsensitive))
        s = s.mid(4).remove(QRegularExpression(QStringLiteral("^/+")));
    QString p = Path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    while (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    return QStringLiteral("smb://") + s + (p.isEmpty() ? QString() : QLatin1Char('/') + p);
}

bool TWcSmbShare::Connect(const QString& Share, const QString& UserID, const QString& Password)
{
#ifdef KELVO_HAVE_SMBCLIENT
    Disconnect();
    d->user = UserID.toUtf8();
    d->password = Password.toUtf8();
    SMBCCTX* ctx = smbc_new_context();
    if (!ctx)
        return false;
    smbc_setOptionUserData(ctx, d.get());
    smbc_setFunctionAuthDataWithContext(ctx, &Impl::auth);
    smbc_setOptionNoAutoAnonymousLogin(ctx, 1);
    if (!smbc_init_context(ctx)) {
        smbc_free_context(ctx, 1);
        return false;
    }
    // Listing the share's root proves the server is there and takes the login.
    const QByteArray url = SmbUrl(Share).toUtf8();
    SMBCFILE* dir = smbc_getFunctionOpendir(ctx)(ctx, url.constData());
    if (!dir) {
        smbc_free_context(ctx, 1);
        return false;
    }
    smbc_getFunctionClosedir(ctx)(ctx, dir);
    d->ctx = ctx;
    FShare = Share;
    return true;
#else
    Q_UNUSED(Share);
    Q_UNUSED(UserID);
    Q_UNUSED(Password);
    return false;
#endif
}

bool TWcSmbShare::Disconnect()
{
#ifdef KELVO_HAVE_SMBCLIENT
    Close();
    if (!d->ctx)
        return false;
    const bool ok = smbc_free_context(d->ctx, 1) == 0;
    d->ctx = nullptr;
    return ok;
#else
    return false;
#endif
}

bool TWcSmbShare::Open(const QString& Path)
{
#ifdef KELVO_HAVE_SMBCLIENT
    Close();
    if (!d->ctx)
        return false;
    const QByteArray url = SmbUrl(FShare, Path).toUtf8();
    d->file = smbc_getFunctionOpen(d->ctx)(d->ctx, url.constData(), O_RDONLY, 0);
    if (!d->file)
        return false;
    struct stat st {};
    if (smbc_getFunctionFstat(d->ctx)(d->ctx, d->file, &st) == 0) {
        FSize = int64_t(st.st_size);
        FModified = QDateTime::fromSecsSinceEpoch(st.st_mtime);
    }
    return true;
#else
    Q_UNUSED(Path);
    return false;
#endif
}

int64_t TWcSmbShare::Read(char* Buffer, int64_t Size)
{
#ifdef KELVO_HAVE_SMBCLIENT
    if (!d->file)
        return -1;
    const ssize_t n = smbc_getFunctionRead(d->ctx)(d->ctx, d->file, Buffer, size_t(Size));
    return n < 0 ? -1 : int64_t(n);
#else
    Q_UNUSED(Buffer);
    Q_UNUSED(Size);
    return -1;
#endif
}

void TWcSmbShare::Close()
{
#ifdef KELVO_HAVE_SMBCLIENT
    if (d->file && d->ctx)
        smbc_getFunctionClose(d->ctx)(d->ctx, d->file);
    d->file = nullptr;
#endif
    FSize = -1;
    FModified = QDateTime();
}
