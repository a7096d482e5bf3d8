// libcurl, loaded on its first use. libcurl brings in some thirty libraries
// (TLS, HTTP/2, IDN, SSH, LDAP, Kerberos...) whose loading and relocation
// cost a module that links it directly about 9 ms at every start of the
// host, although a transfer may never run. Code that links this library
// calls the libcurl functions it uses as usual; each of them here loads
// libcurl once, on the first call from any thread, and forwards to it.
//
// libcurl stays loaded from then on (a name lookup left to finish on its own
// thread runs libcurl's code after the caller has moved on). When it cannot
// be loaded, every call fails the way libcurl reports a failure of its own:
// null handles, CURLE_FAILED_INIT, and a text that says what is missing.
//
// A function of libcurl that is not forwarded here fails the link of a
// plugin module (they are linked with -z defs), so add it below.

#define CURL_DISABLE_TYPECHECK
// The variadic functions are defined below with an int where the header has
// an enumeration (the same in the calling convention): va_start after a
// parameter that is promoted would be undefined.
#define curl_easy_setopt curl_easy_setopt_as_declared
#define curl_easy_getinfo curl_easy_getinfo_as_declared
#define curl_multi_setopt curl_multi_setopt_as_declared
#include <curl/curl.h>
#undef curl_easy_setopt
#undef curl_easy_getinfo
#undef curl_multi_setopt

#include <dlfcn.h>

#include <cstdarg>

namespace {

constexpr const char* kLibrary = "libcurl.so.4";
constexpr const char* kNotLoaded = "libcurl (libcurl.so.4) could not be loaded";

void* Library()
{
    static void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    return handle;
}

// The real function, or null when libcurl is not there.
void* Symbol(const char* Name)
{
    void* library = Library();
    return library ? dlsym(library, Name) : nullptr;
}

// How a variadic option's argument is passed: libcurl numbers its options in
// bands of 10000 by the type of their argument.
enum class ArgKind { Long, Pointer, Function, OffT };

ArgKind KindOf(long Option)
{
    switch (Option / 10000) {
    case 0:
        return ArgKind::Long;
    case 2:
        return ArgKind::Function;
    case 3:
        return ArgKind::OffT;
    default:
        return ArgKind::Pointer; // objects, strings, lists, callbacks' data, blobs
    }
}

using AnyFunction = void (*)();

template <typename R, typename Handle, typename Option>
R ForwardOption(R (*F)(Handle, Option, ...), Handle H, Option O, va_list Args)
{
    switch (KindOf(static_cast<long>(O))) {
    case ArgKind::Long:
        return F(H, O, va_arg(Args, long));
    case ArgKind::Function:
        return F(H, O, va_arg(Args, AnyFunction));
    case ArgKind::OffT:
        return F(H, O, va_arg(Args, curl_off_t));
    case ArgKind::Pointer:
        break;
    }
    return F(H, O, va_arg(Args, void*));
}

} // namespace

// Each forwarder: the real function, looked up once, or the failure.
#define KELVO_CURL_FORWARD(Ret, Name, Failure, Params, Args)                                                  \
    extern "C" Ret Name Params                                                                                \
    {                                                                                                         \
        static const auto real = reinterpret_cast<decltype(&::Name)>(Symbol(#Name));                         \
        if (real)                                                                                             \
            return real Args;                                                                                 \
        return Failure;                                                                                       \
    }
#define KELVO_CURL_FORWARD_VOID(Name, Params, Args)                                                           \
    extern "C" void Name Params                                                                               \
    {                                                                                                         \
        static const auto real = reinterpret_cast<decltype(&::Name)>(Symbol(#Name));                         \
        if (real)                                                                                             \
            real Args;                                                                                        \
    }

// ---------------------------------------------------------------- global

KELVO_CURL_FORWARD(CURLcode, curl_global_init, CURLE_FAILED_INIT, (long flags), (flags))
KELVO_CURL_FORWARD_VOID(curl_global_cleanup, (void), ())
KELVO_CURL_FORWARD(char*, curl_version, const_cast<char*>(kNotLoaded), (void), ())
KELVO_CURL_FORWARD(curl_version_info_data*, curl_version_info, nullptr, (CURLversion age), (age))
KELVO_CURL_FORWARD_VOID(curl_free, (void* p), (p))

// ---------------------------------------------------------------- easy

KELVO_CURL_FORWARD(CURL*, curl_easy_init, nullptr, (void), ())
KELVO_CURL_FORWARD_VOID(curl_easy_cleanup, (CURL * curl), (curl))
KELVO_CURL_FORWARD(CURL*, curl_easy_duphandle, nullptr, (CURL * curl), (curl))
KELVO_CURL_FORWARD_VOID(curl_easy_reset, (CURL * curl), (curl))
KELVO_CURL_FORWARD(CURLcode, curl_easy_perform, CURLE_FAILED_INIT, (CURL * curl), (curl))
KELVO_CURL_FORWARD(CURLcode, curl_easy_pause, CURLE_FAILED_INIT, (CURL * curl, int bitmask), (curl, bitmask))
KELVO_CURL_FORWARD(CURLcode, curl_easy_upkeep, CURLE_FAILED_INIT, (CURL * curl), (curl))
KELVO_CURL_FORWARD(const char*, curl_easy_strerror, kNotLoaded, (CURLcode code), (code))
KELVO_CURL_FORWARD(char*, curl_easy_escape, nullptr, (CURL * curl, const char* s, int n), (curl, s, n))
KELVO_CURL_FORWARD(char*, curl_easy_unescape, nullptr, (CURL * curl, const char* s, int n, int* out),
    (curl, s, n, out))
KELVO_CURL_FORWARD(CURLcode, curl_easy_recv, CURLE_FAILED_INIT,
    (CURL * curl, void* buffer, size_t length, size_t* n), (curl, buffer, length, n))
KELVO_CURL_FORWARD(CURLcode, curl_easy_send, CURLE_FAILED_INIT,
    (CURL * curl, const void* buffer, size_t length, size_t* n), (curl, buffer, length, n))

extern "C" CURLcode curl_easy_setopt(CURL* curl, int option, ...)
{
    static const auto f = reinterpret_cast<decltype(&curl_easy_setopt_as_declared)>(Symbol("curl_easy_setopt"));
    if (!f)
        return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    const CURLcode result = ForwardOption(f, curl, static_cast<CURLoption>(option), args);
    va_end(args);
    return result;
}

extern "C" CURLcode curl_easy_getinfo(CURL* curl, int info, ...)
{
    static const auto f = reinterpret_cast<decltype(&curl_easy_getinfo_as_declared)>(Symbol("curl_easy_getinfo"));
    if (!f)
        return CURLE_FAILED_INIT;
    // Every piece of information is written through a pointer.
    va_list args;
    va_start(args, info);
    void* out = va_arg(args, void*);
    va_end(args);
    return f(curl, static_cast<CURLINFO>(info), out);
}

// ---------------------------------------------------------------- multi

KELVO_CURL_FORWARD(CURLM*, curl_multi_init, nullptr, (void), ())
KELVO_CURL_FORWARD(CURLMcode, curl_multi_cleanup, CURLM_INTERNAL_ERROR, (CURLM * multi), (multi))
KELVO_CURL_FORWARD(CURLMcode, curl_multi_add_handle, CURLM_INTERNAL_ERROR, (CURLM * multi, CURL* curl),
    (multi, curl))
KELVO_CURL_FORWARD(CURLMcode, curl_multi_remove_handle, CURLM_INTERNAL_ERROR, (CURLM * multi, CURL* curl),
    (multi, curl))
KELVO_CURL_FORWARD(CURLMcode, curl_multi_perform, CURLM_INTERNAL_ERROR, (CURLM * multi, int* running),
    (multi, running))
KELVO_CURL_FORWARD(CURLMcode, curl_multi_poll, CURLM_INTERNAL_ERROR,
    (CURLM * multi, struct curl_waitfd* extra, unsigned int count, int timeout, int* ready),
    (multi, extra, count, timeout, ready))
KELVO_CURL_FORWARD(CURLMcode, curl_multi_wait, CURLM_INTERNAL_ERROR,
    (CURLM * multi, struct curl_waitfd* extra, unsigned int count, int timeout, int* ready),
    (multi, extra, count, timeout, ready))
KELVO_CURL_FORWARD(CURLMcode, curl_multi_wakeup, CURLM_INTERNAL_ERROR, (CURLM * multi), (multi))
KELVO_CURL_FORWARD(CURLMsg*, curl_multi_info_read, nullptr, (CURLM * multi, int* left), (multi, left))
KELVO_CURL_FORWARD(CURLMcode, curl_multi_timeout, CURLM_INTERNAL_ERROR, (CURLM * multi, long* ms), (multi, ms))
KELVO_CURL_FORWARD(const char*, curl_multi_strerror, kNotLoaded, (CURLMcode code), (code))

extern "C" CURLMcode curl_multi_setopt(CURLM* multi, int option, ...)
{
    static const auto f = reinterpret_cast<decltype(&curl_multi_setopt_as_declared)>(Symbol("curl_multi_setopt"));
    if (!f)
        return CURLM_INTERNAL_ERROR;
    va_list args;
    va_start(args, option);
    const CURLMcode result = ForwardOption(f, multi, static_cast<CURLMoption>(option), args);
    va_end(args);
    return result;
}

// ---------------------------------------------------------------- lists and MIME parts

KELVO_CURL_FORWARD(struct curl_slist*, curl_slist_append, nullptr, (struct curl_slist * list, const char* s),
    (list, s))
KELVO_CURL_FORWARD_VOID(curl_slist_free_all, (struct curl_slist * list), (list))
KELVO_CURL_FORWARD(curl_mime*, curl_mime_init, nullptr, (CURL * curl), (curl))
KELVO_CURL_FORWARD_VOID(curl_mime_free, (curl_mime * mime), (mime))
KELVO_CURL_FORWARD(curl_mimepart*, curl_mime_addpart, nullptr, (curl_mime * mime), (mime))
KELVO_CURL_FORWARD(CURLcode, curl_mime_name, CURLE_FAILED_INIT, (curl_mimepart * part, const char* name),
    (part, name))
KELVO_CURL_FORWARD(CURLcode, curl_mime_filename, CURLE_FAILED_INIT, (curl_mimepart * part, const char* name),
    (part, name))
KELVO_CURL_FORWARD(CURLcode, curl_mime_type, CURLE_FAILED_INIT, (curl_mimepart * part, const char* type),
    (part, type))
KELVO_CURL_FORWARD(CURLcode, curl_mime_encoder, CURLE_FAILED_INIT, (curl_mimepart * part, const char* encoding),
    (part, encoding))
KELVO_CURL_FORWARD(CURLcode, curl_mime_data, CURLE_FAILED_INIT,
    (curl_mimepart * part, const char* data, size_t size), (part, data, size))
KELVO_CURL_FORWARD(CURLcode, curl_mime_filedata, CURLE_FAILED_INIT, (curl_mimepart * part, const char* file),
    (part, file))
KELVO_CURL_FORWARD(CURLcode, curl_mime_data_cb, CURLE_FAILED_INIT,
    (curl_mimepart * part, curl_off_t size, curl_read_callback read, curl_seek_callback seek,
        curl_free_callback free, void* arg),
    (part, size, read, seek, free, arg))
KELVO_CURL_FORWARD(CURLcode, curl_mime_subparts, CURLE_FAILED_INIT, (curl_mimepart * part, curl_mime* parts),
    (part, parts))
KELVO_CURL_FORWARD(CURLcode, curl_mime_headers, CURLE_FAILED_INIT,
    (curl_mimepart * part, struct curl_slist* headers, int take), (part, headers, take))

// ---------------------------------------------------------------- URLs

KELVO_CURL_FORWARD(CURLU*, curl_url, nullptr, (void), ())
KELVO_CURL_FORWARD_VOID(curl_url_cleanup, (CURLU * url), (url))
KELVO_CURL_FORWARD(CURLU*, curl_url_dup, nullptr, (CURLU * url), (url))
KELVO_CURL_FORWARD(CURLUcode, curl_url_get, CURLUE_OUT_OF_MEMORY,
    (CURLU * url, CURLUPart what, char** part, unsigned int flags), (url, what, part, flags))
KELVO_CURL_FORWARD(CURLUcode, curl_url_set, CURLUE_OUT_OF_MEMORY,
    (CURLU * url, CURLUPart what, const char* part, unsigned int flags), (url, what, part, flags))
KELVO_CURL_FORWARD(const char*, curl_url_strerror, kNotLoaded, (CURLUcode code), (code))
