/*
 * Reads files on SMB shares through libsmbclient, whose functions are looked up at run time;
 * without KELVO_HAVE_SMBCLIENT the operations that need the library just report failure. A session
 * goes through Connect, then Open, Read and Close for one file at a time, then Disconnect. Connect
 * leaves the login in Impl, where the library's callback fetches it, and the share name in FShare,
 * which Open joins with a path into a URL. Connect and Open first end whatever an earlier call
 * left open.
 */
#include "RezovodIzizuduWcSmb.h"

#include <QRegularExpression>

#ifdef KELVO_HAVE_SMBCLIENT
#include <libsmbclient.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace {
// libsmbclient pulls in dozens of libraries that only share copies need, so
// it is loaded on the first use of a share instead of at start-up.
struct TSmbApi {
    // decltype takes each signature from the header without using the symbol itself, so these
    // calls are type-checked but need no link to the library.
    decltype(&smbc_new_context) newContext = nullptr;
    decltype(&smbc_free_context) freeContext = nullptr;
    decltype(&smbc_init_context) initContext = nullptr;
    decltype(&smbc_setOptionUserData) setUserData = nullptr;
    decltype(&smbc_getOptionUserData) getUserData = nullptr;
    decltype(&smbc_setFunctionAuthDataWithContext) setAuth = nullptr;
    decltype(&smbc_setOptionNoAutoAnonymousLogin) setNoAnonymous = nullptr;
    decltype(&smbc_getFunctionOpendir) opendir = nullptr;
    decltype(&smbc_getFunctionClosedir) closedir = nullptr;
    decltype(&smbc_getFunctionOpen) open = nullptr;
    decltype(&smbc_getFunctionFstat) fstat = nullptr;
    decltype(&smbc_getFunctionRead) read = nullptr;
    decltype(&smbc_getFunctionClose) close = nullptr;
    bool ok = false;
};

// Kept apart from the table in smb(), so that Loaded() can ask without causing the load. It is set
// before dlopen and so records the attempt, not its outcome.
std::atomic<bool> gLoadTried { false };

const TSmbApi& smb()
{
    static TSmbApi api;
    static std::once_flag once;
    // Concurrent first callers wait here until the table is filled. A failed load returns
    // normally, so it counts as done and is not tried again.
    std::call_once(once, [] {
        gLoadTried = true;
        void* lib = dlopen("libsmbclient.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return;
        // The first missing symbol ends the && chain below: ok stays false and the pointers after
        // it stay null. Check ok before calling through the table.
        auto get = [lib](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            return fn != nullptr;
        };
        api.ok = get(api.newContext, "smbc_new_context") && get(api.freeContext, "smbc_free_context")
            && get(api.initContext, "smbc_init_context") && get(api.setUserData, "smbc_setOptionUserData")
            && get(api.getUserData, "smbc_getOptionUserData")
            && get(api.setAuth, "smbc_setFunctionAuthDataWithContext")
            && get(api.setNoAnonymous, "smbc_setOptionNoAutoAnonymousLogin")
            && get(api.opendir, "smbc_getFunctionOpendir") && get(api.closedir, "smbc_getFunctionClosedir")
            && get(api.open, "smbc_getFunctionOpen") && get(api.fstat, "smbc_getFunctionFstat")
            && get(api.read, "smbc_getFunctionRead") && get(api.close, "smbc_getFunctionClose");
        // The library stays loaded: its contexts may outlive any one share.
    });
    return api;
}
} // namespace
#endif

struct TWcSmbShare::Impl {
#ifdef KELVO_HAVE_SMBCLIENT
    SMBCCTX* ctx = nullptr;
    SMBCFILE* file = nullptr;
    QByteArray user;
    QByteArray password;

    // libsmbclient calls this when it needs a login. It is static to fit the C callback type and
    // finds its Impl through the user data set in Connect.
    static void auth(SMBCCTX* c, const char*, const char*, char* workgroup, int wgLen, char* username,
        int unLen, char* password, int pwLen)
    {
        auto* self = static_cast<Impl*>(smb().getUserData(c));
        auto copy = [](char* dst, int len, const QByteArray& src) {
            if (len <= 0)
                return;
            // One byte is kept for the terminator: a 10-byte name in an 8-byte buffer gives n = 7,
            // and dst[7] becomes 0.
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
    // The context holds a raw pointer to Impl, so it has to be freed before d is.
    Disconnect();
}

bool TWcSmbShare::Loaded()
{
#ifdef KELVO_HAVE_SMBCLIENT
    return gLoadTried;
#else
    return false;
#endif
}

bool TWcSmbShare::Available()
{
#ifdef KELVO_HAVE_SMBCLIENT
    return smb().ok;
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
    const TSmbApi& api = smb();
    if (!api.ok)
        return false;
    // Stored before the context is used, because opendir below can already call auth.
    d->user = UserID.toUtf8();
    d->password = Password.toUtf8();
    SMBCCTX* ctx = api.newContext();
    if (!ctx)
        return false;
    api.setUserData(ctx, d.get());
    api.setAuth(ctx, &Impl::auth);
    // Keeps a refused login from turning into an anonymous one.
    api.setNoAnonymous(ctx, 1);
    if (!api.initContext(ctx)) {
        api.freeContext(ctx, 1);
        return false;
    }
    // Listing the share's root proves the server is there and takes the login.
    const QByteArray url = SmbUrl(Share).toUtf8();
    // The getter returns the context's function pointer, which then takes the context again as its
    // first argument.
    SMBCFILE* dir = api.opendir(ctx)(ctx, url.constData());
    if (!dir) {
        api.freeContext(ctx, 1);
        return false;
    }
    api.closedir(ctx)(ctx, dir);
    // Set only after the listing worked, so after a failed Connect ctx is null and Open refuses.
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
    // Closing a file needs its context, so the file goes first.
    Close();
    if (!d->ctx)
        return false;
    const bool ok = smb().freeContext(d->ctx, 1) == 0;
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
    d->file = smb().open(d->ctx)(d->ctx, url.constData(), O_RDONLY, 0);
    if (!d->file)
        return false;
    struct stat st { };
    // When fstat fails the file still opens, with the size -1 and the invalid date that Close()
    // left.
    if (smb().fstat(d->ctx)(d->ctx, d->file, &st) == 0) {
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
    const ssize_t n = smb().read(d->ctx)(d->ctx, d->file, Buffer, size_t(Size));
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
        smb().close(d->ctx)(d->ctx, d->file);
    d->file = nullptr;
#endif
    // Reset even when no file was open, so the size and date of an earlier file never show up for
    // the next one.
    FSize = -1;
    FModified = QDateTime();
}
