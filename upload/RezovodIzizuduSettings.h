#pragma once
// The add-in's settings: the registry key they live in, the stored form of
// the logins, and the copy of the values every project command works from.

#include <QString>

#include <cstdint>

class TRegistry;

// Key under the current user's registry store.
inline const QString RegistryKeyPath = QStringLiteral("\\Software\\KelvoSoftware\\ROZOrarurovIRURiziro");

// The scrambler's constants; writer and readers must agree on them.
inline constexpr uint16_t ScrambleStartKey = 0x5B3C;
inline constexpr uint16_t ScrambleMultiplier = 0x6E2D;
inline constexpr uint16_t ScrambleAddend = 0x1A97;

// The scrambler of the stored logins. Every output character lies in 0..255
// (the high byte of an input character is dropped). Texts of any length are
// processed completely; the options dialog limits logins to 255 characters,
// so stored values never depend on how longer texts would be treated.
QString Encrypt(const QString& S, uint16_t Key = ScrambleStartKey);
QString Decrypt(const QString& S, uint16_t Key = ScrambleStartKey);

// A scrambled character can be 0, which a registry string cannot hold. It is
// stored as U+0100 instead: scrambled text never contains that character,
// so a value without a 0 keeps exactly the scrambled form.
void WriteScrambled(TRegistry& reg, const QString& name, const QString& plain);
QString ReadScrambled(TRegistry& reg, const QString& name);

// How the send-without-asking route talks to its server.
enum class TSmtpSecurity { ssNone, ssStartTls, ssTls };

// The settings of the add-in, refreshed from the registry before every
// project command. Names follow the stored values.
struct TRezovodIzizuduSettings {
    QString FTPUserName;
    QString FTPPwd;
    int32_t FTPprt = 0;
    QString FTPHt;
    QString FTPDir;
    bool FTPPas = false;
    QString FTPBaseUrl;
    // "Use TLS": 0 never, 1 when the server offers it, 2 always (the
    // engine's TRezovodIzizuduWebCopyFtpTls).
    int32_t FTPTls = 1;
    // Authorities that vouch for the server's certificate (empty: the system's).
    QString FTPCAFile;
    // Certificates and host keys the user trusted: "host:port=AB:CD:.." or
    // "host:port=SHA256:...", separated by ";".
    QString FTPTrusted;
    // 0 FTP, 1 SFTP (login by password, by this key file or the ssh-agent).
    int32_t FTPProtocol = 0;
    QString SSHKeyFile;
    QString ZipStr;
    // "Include subfolders": the filters apply in the project's subfolders too.
    bool ZipSubfolders = false;
    QString EmailTo;
    QString EmailCC;
    QString EmailBCC;
    QString EmailSubject;
    QString EmailBody;
    bool EmailAuto = false;
    // The mail server of the send-without-asking route.
    QString SMTPHost;
    int32_t SMTPPort = 0;
    TSmtpSecurity SMTPSecurity = TSmtpSecurity::ssStartTls;
    QString SMTPUserName;
    QString SMTPPwd;
    QString SMTPSender;
    // Bounds of the server's folder listing before an upload: its size in
    // MiB, the names it may hold, and the seconds it may take.
    int32_t FTPListMaxMB = 64;
    int32_t FTPListMaxNames = 1000000;
    int32_t FTPListSeconds = 120;

    void Clear() { *this = TRezovodIzizuduSettings(); }
};

// Defaults of values that are not stored yet.
inline constexpr int32_t DefaultFTPPort = 21;
inline constexpr int32_t DefaultSMTPPort = 587;

// The settings the project commands use (empty while the package loads,
// cleared when it unloads).
TRezovodIzizuduSettings& UploadSettings();

// Fills settings from the key (created when missing). Values that are not
// stored leave their field as it was, except the ports, which get their
// defaults. A value of the wrong type raises the registry's error.
void ReadRegistryValues(TRezovodIzizuduSettings& settings);
