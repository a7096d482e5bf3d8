#include "RezovodIzizuduSettings.h"

#include "classlib/Registry.h"

#include <QCoreApplication>
#include <algorithm>

namespace {
constexpr char16_t StoredZero = 0x0100;

// One step of the running key, fed with a scrambled character.
uint16_t NextKey(uint16_t key, QChar scrambled)
{
    // The product is computed as int and cannot overflow: at most (65535 + 255) * 28205 + 6807 =
    // 1855613757. The cast then keeps the low 16 bits.
    return static_cast<uint16_t>((key + (scrambled.unicode() & 0xFF)) * ScrambleMultiplier + ScrambleAddend);
}
} // namespace

QString Encrypt(const QString& S, uint16_t Key)
{
    QString out(S.size(), QChar(0));
    for (qsizetype i = 0; i < S.size(); ++i) {
        // Only the key's high byte is used: with the start key 0x5B3C, "A" (0x41) becomes 0x41 ^
        // 0x5B = 0x1A, and "[" (0x5B) becomes 0.
        out[i] = QChar(static_cast<char16_t>((S[i].unicode() & 0xFF) ^ (Key >> 8)));
        Key = NextKey(Key, out[i]);
    }
    return out;
}

QString Decrypt(const QString& S, uint16_t Key)
{
    QString out(S.size(), QChar(0));
    for (qsizetype i = 0; i < S.size(); ++i) {
        out[i] = QChar(static_cast<char16_t>((S[i].unicode() & 0xFF) ^ (Key >> 8)));
        // The key is fed with the scrambled input, as Encrypt feeds it with its scrambled output.
        // Feeding it the plain character would garble everything after the first one.
        Key = NextKey(Key, S[i]);
    }
    return out;
}

void WriteScrambled(TRegistry& reg, const QString& name, const QString& plain)
{
    QString stored = Encrypt(plain);
    stored.replace(QChar(0), QChar(StoredZero));
    reg.WriteString(name, stored);
}

QString ReadScrambled(TRegistry& reg, const QString& name)
{
    QString stored = reg.ReadString(name);
    stored.replace(QChar(StoredZero), QChar(0));
    return Decrypt(stored);
}

TRezovodIzizuduSettings& UploadSettings()
{
    static TRezovodIzizuduSettings settings;
    return settings;
}

void ReadRegistryValues(TRezovodIzizuduSettings& s)
{
    TRegistry reg;
    // Settings that cannot be read must never pass for empty ones.
    if (!reg.OpenKey(RegistryKeyPath, true))
        throw ERegistryException(
            QCoreApplication::translate("RezovodIzizuduSettings", "Cannot open registry store: %1")
                .arg(reg.RootFolder()));
    auto has = [&](const char* name) { return reg.ValueExists(QString::fromLatin1(name)); };
    auto text = [&](const char* name, QString& field) {
        if (has(name))
            field = reg.ReadString(QString::fromLatin1(name));
    };
    auto flag = [&](const char* name, bool& field) {
        if (has(name))
            field = reg.ReadInteger(QString::fromLatin1(name)) != 0;
    };
    if (has("FTPUserName"))
        s.FTPUserName = ReadScrambled(reg, QStringLiteral("FTPUserName"));
    if (has("FTPpwd"))
        s.FTPPwd = ReadScrambled(reg, QStringLiteral("FTPpwd"));
    s.FTPprt = has("FTPPort") ? reg.ReadInteger(QStringLiteral("FTPPort")) : DefaultFTPPort;
    text("FTPHost", s.FTPHt);
    text("FTPDirectory", s.FTPDir);
    flag("FTPPassive", s.FTPPas);
    // Value names are case-insensitive: both spellings name one value.
    if (has("FTPBaseURL"))
        s.FTPBaseUrl = reg.ReadString(QStringLiteral("FTPBaseUrl"));
    if (has("FTPTls"))
        s.FTPTls = qBound(0, reg.ReadInteger(QStringLiteral("FTPTls")), 2);
    text("FTPCAFile", s.FTPCAFile);
    text("FTPTrusted", s.FTPTrusted);
    if (has("FTPProtocol"))
        s.FTPProtocol = qBound(0, reg.ReadInteger(QStringLiteral("FTPProtocol")), 1);
    text("SSHKeyFile", s.SSHKeyFile);
    text("ZIPFilter", s.ZipStr);
    flag("ZIPSubfolders", s.ZipSubfolders);
    text("EMAILTo", s.EmailTo);
    text("EMAILCC", s.EmailCC);
    text("EMAILBCC", s.EmailBCC);
    text("EMAILSubject", s.EmailSubject);
    text("EMAILBody", s.EmailBody);
    flag("EMAILAuto", s.EmailAuto);
    text("SMTPHost", s.SMTPHost);
    s.SMTPPort = has("SMTPPort") ? reg.ReadInteger(QStringLiteral("SMTPPort")) : DefaultSMTPPort;
    if (has("SMTPSecurity")) {
        const int v = reg.ReadInteger(QStringLiteral("SMTPSecurity"));
        s.SMTPSecurity = v == 0 ? TSmtpSecurity::ssNone
            : v == 2            ? TSmtpSecurity::ssTls
                                : TSmtpSecurity::ssStartTls;
    }
    if (has("SMTPUserName"))
        s.SMTPUserName = ReadScrambled(reg, QStringLiteral("SMTPUserName"));
    if (has("SMTPpwd"))
        s.SMTPPwd = ReadScrambled(reg, QStringLiteral("SMTPpwd"));
    text("SMTPSender", s.SMTPSender);
    // Not in the options dialog: set where a server's folders are unusual.
    auto bound = [&](const char* name, int32_t& field) {
        if (has(name))
            field = std::max(1, reg.ReadInteger(QString::fromLatin1(name)));
    };
    bound("FTPListMaxMB", s.FTPListMaxMB);
    bound("FTPListMaxNames", s.FTPListMaxNames);
    bound("FTPListSeconds", s.FTPListSeconds);
    reg.CloseKey();
}
