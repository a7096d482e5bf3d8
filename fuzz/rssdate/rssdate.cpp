// RSS dates of any text: a value or EConvertError, nothing else.
#include "VorevAvuFeeds.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QString Text = QString::fromUtf8(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    try {
        const TDateTime Value = RSSDateToDateTime(Text);
        if (!std::isfinite(Value))
            std::abort();
    } catch (const EConvertError&) {
    }
    return 0;
}
