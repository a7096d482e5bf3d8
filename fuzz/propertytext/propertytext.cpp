// Arbitrary bytes as the text form of a property list (UTF-8, one property
// a line): read, and when it reads, written and read again, which must give
// the same lines; and the whole input as one value.
#include "classlib/ComponentStreamText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        StreamValueFromText(text);
    } catch (const EReadError&) {
    }

    QList<TStreamProperty> props;
    try {
        props = ReadPropertyText(text.split(u'\n'));
    } catch (const EReadError&) {
        return 0;
    }
    // What was read is always writable, and its text is a fixed point.
    const QStringList once = WritePropertyText(props);
    const QStringList twice = WritePropertyText(ReadPropertyText(once));
    if (once != twice || once.size() != props.size())
        std::abort();
    return 0;
}
