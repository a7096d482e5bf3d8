// Feeds arbitrary bytes to the FTP listing parser, as MLSD and as LIST
// output, and checks the entries it returns are usable as they are.

#include "RezovodIzizuduFtpList.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QDate today(2026, 12, 22);
    for (bool mlsd : {false, true}) {
        for (const TFtpListEntry& e : ParseFtpListing(bytes, mlsd, today)) {
            // Every entry has a name that is not the folder itself or its parent.
            if (e.Name.isEmpty() || e.Name == QLatin1String(".") || e.Name == QLatin1String(".."))
                std::abort();
            if (e.IsDir != bool(e.Attributes & FILE_ATTRIBUTE_DIRECTORY))
                std::abort();
        }
    }
    return 0;
}
