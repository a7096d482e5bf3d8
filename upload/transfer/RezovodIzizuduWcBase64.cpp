/*
 * Converts text to Base64 and back, taking one byte per character. Encoding packs three bytes into
 * four 6-bit digits, and decoding collects digits until a byte is full.
 */
#include "RezovodIzizuduWcBase64.h"

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int decodeChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 'A' && u <= 'Z')
        return u - 'A';
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 26;
    if (u >= '0' && u <= '9')
        return u - '0' + 52;
    if (u == '+')
        return 62;
    if (u == '/')
        return 63;
    return -1;
}
} // namespace

QString Base64Encode(const QString& S)
{
    QString out;
    out.reserve((S.size() + 2) / 3 * 4);
    for (qsizetype i = 0; i < S.size(); i += 3) {
        const int n = int(std::min<qsizetype>(3, S.size() - i));
        // A short last group is filled with zero bits: "A" gives 0x410000 and so "QQ==". Codes
        // above 255 lose their high byte.
        uint32_t v = 0;
        for (int k = 0; k < 3; ++k)
            v = (v << 8) | (k < n ? (S[i + k].unicode() & 0xFF) : 0);
        out += QLatin1Char(kAlphabet[(v >> 18) & 63]);
        out += QLatin1Char(kAlphabet[(v >> 12) & 63]);
        out += n > 1 ? QLatin1Char(kAlphabet[(v >> 6) & 63]) : QLatin1Char('=');
        out += n > 2 ? QLatin1Char(kAlphabet[v & 63]) : QLatin1Char('=');
    }
    return out;
}

QString Base64Decode(const QString& S)
{
    QString out;
    uint32_t acc = 0;
    int bits = 0;
    for (const QChar c : S) {
        if (c == QLatin1Char('='))
            break;
        const int d = decodeChar(c);
        if (d < 0)
            continue;
        acc = (acc << 6) | uint32_t(d);
        bits += 6;
        // Fewer than 8 bits stay pending, so old bits shifted out of acc do no harm. "QQ==" yields
        // "A", and its 4 spare bits are dropped.
        if (bits >= 8) {
            bits -= 8;
            out += QChar(char16_t((acc >> bits) & 0xFF));
        }
    }
    return out;
}
