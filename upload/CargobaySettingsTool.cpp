// cargobay-settings: writes the upload add-in's settings from the command
// line, the way its options dialog stores them (scripts and the demo use it
// to point the add-in at a server without clicking through the dialog).

#include "RezovodIzizuduSettings.h"
#include "RezovodIzizuduTrust.h"
#include "UFTPUploaderConfiguration.h"

#include "classlib/Registry.h"
#include "classlib/SysUtils.h"
#include "classlib/Translations.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

// Turns command line options into values under one settings key. The Options table serves twice:
// it registers its options with the parser and then drives the writing loop, where a row's Kind
// selects the check and the way the value is stored. Options with rules of their own follow after
// that loop. Values are checked and written one at a time, so a bad one ends the program with 2
// after earlier ones were written. The trusted fingerprint comes last because it is filed under
// the stored host and port. A store that cannot be opened, or an exception from it, gives 1.
enum class Kind { Text, Scrambled, Integer, Count, Flag };

// One row ties an option, spelled without its dashes, to the name its value is stored under. The
// help text is kept untranslated and looked up when the option is registered.
struct ValueOption {
    const char* option;
    const char* valueName;
    Kind kind;
    const char* help;
};

// A new option of an existing Kind needs only a row here. QT_TRANSLATE_NOOP just marks the text
// for extraction, so its context must stay the one main passes to translate. The rows are written
// in this order.
const ValueOption Options[] = {
    { "ftp-host", "FTPHost", Kind::Text, QT_TRANSLATE_NOOP("CargobaySettings", "FTP server host name.") },
    { "ftp-port", "FTPPort", Kind::Integer, QT_TRANSLATE_NOOP("CargobaySettings", "FTP server port.") },
    { "ftp-user", "FTPUserName", Kind::Scrambled, QT_TRANSLATE_NOOP("CargobaySettings", "FTP login name.") },
    { "ftp-password", "FTPpwd", Kind::Scrambled, QT_TRANSLATE_NOOP("CargobaySettings", "FTP password.") },
    { "ftp-dir", "FTPDirectory", Kind::Text,
        QT_TRANSLATE_NOOP("CargobaySettings", "Remote folder the archives go to.") },
    { "ftp-passive", "FTPPassive", Kind::Flag, QT_TRANSLATE_NOOP("CargobaySettings", "Use passive FTP.") },
    { "base-url", "FTPBaseUrl", Kind::Text,
        QT_TRANSLATE_NOOP("CargobaySettings", "Web address the uploaded archives are reached at.") },
    { "zip-filter", "ZIPFilter", Kind::Text,
        QT_TRANSLATE_NOOP("CargobaySettings", "File masks to pack, separated by ';'.") },
    { "email-to", "EMAILTo", Kind::Text, QT_TRANSLATE_NOOP("CargobaySettings", "Mail recipients.") },
    { "email-cc", "EMAILCC", Kind::Text, QT_TRANSLATE_NOOP("CargobaySettings", "Copy recipients.") },
    { "email-bcc", "EMAILBCC", Kind::Text, QT_TRANSLATE_NOOP("CargobaySettings", "Blind copy recipients.") },
    { "email-subject", "EMAILSubject", Kind::Text, QT_TRANSLATE_NOOP("CargobaySettings", "Mail subject.") },
    { "email-body", "EMAILBody", Kind::Text, QT_TRANSLATE_NOOP("CargobaySettings", "Mail text.") },
    { "email-auto", "EMAILAuto", Kind::Flag,
        QT_TRANSLATE_NOOP("CargobaySettings", "Send mail without asking (through the SMTP server).") },
    { "smtp-host", "SMTPHost", Kind::Text, QT_TRANSLATE_NOOP("CargobaySettings", "SMTP server host name.") },
    { "smtp-port", "SMTPPort", Kind::Integer, QT_TRANSLATE_NOOP("CargobaySettings", "SMTP server port.") },
    { "smtp-security", "SMTPSecurity", Kind::Integer,
        QT_TRANSLATE_NOOP("CargobaySettings", "none, starttls or tls.") },
    { "smtp-user", "SMTPUserName", Kind::Scrambled,
        QT_TRANSLATE_NOOP("CargobaySettings", "SMTP login name.") },
    { "smtp-password", "SMTPpwd", Kind::Scrambled, QT_TRANSLATE_NOOP("CargobaySettings", "SMTP password.") },
    { "smtp-sender", "SMTPSender", Kind::Text, QT_TRANSLATE_NOOP("CargobaySettings", "Sender address.") },
    { "ftp-list-max-mb", "FTPListMaxMB", Kind::Count,
        QT_TRANSLATE_NOOP("CargobaySettings", "Largest folder listing read before an upload, in MiB.") },
    { "ftp-list-max-names", "FTPListMaxNames", Kind::Count,
        QT_TRANSLATE_NOOP("CargobaySettings", "Most names a folder listing may hold.") },
    { "ftp-list-seconds", "FTPListSeconds", Kind::Count,
        QT_TRANSLATE_NOOP("CargobaySettings", "Longest time a folder listing may take, in seconds.") },
};

// Maps a word to its TSmtpSecurity number, ignoring case and surrounding spaces: " StartTLS "
// gives ssStartTls. Anything else, including an empty text or a digit such as "1", gives -1, which
// the caller treats as a bad value.
int SecurityIndex(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("none"))
        return static_cast<int>(TSmtpSecurity::ssNone);
    if (t == QLatin1String("starttls"))
        return static_cast<int>(TSmtpSecurity::ssStartTls);
    if (t == QLatin1String("tls"))
        return static_cast<int>(TSmtpSecurity::ssTls);
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("cargobay-settings"));
    // The catalogues are loaded before the options are built, because translate looks a text up at
    // the moment it is called.
    kelvo::LoadQtCatalogue();
    kelvo::LoadCatalogue(QStringLiteral("cargobay"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate("CargobaySettings",
        "Writes the settings of the project upload add-in (what its options dialog stores)."));
    parser.addHelpOption();
    const QCommandLineOption ifUnset(QStringLiteral("if-unset"),
        QCoreApplication::translate("CargobaySettings", "Writes only values not stored yet."));
    parser.addOption(ifUnset);
    for (const ValueOption& o : Options) {
        // Without a value name the parser takes the option as a plain switch. The other kinds pass
        // VALUE, which makes an argument compulsory.
        if (o.kind == Kind::Flag)
            parser.addOption(QCommandLineOption(
                QString::fromLatin1(o.option), QCoreApplication::translate("CargobaySettings", o.help)));
        else
            parser.addOption(QCommandLineOption(QString::fromLatin1(o.option),
                QCoreApplication::translate("CargobaySettings", o.help), QStringLiteral("VALUE")));
    }
    // Trust in the FTP server: "Use TLS", the authorities, a certificate.
    const QCommandLineOption tls(QStringLiteral("tls"),
        QCoreApplication::translate(
            "CargobaySettings", "Use TLS: when-offered (the default), always or never."),
        QStringLiteral("CHOICE"));
    const QCommandLineOption caFile(QStringLiteral("ca-file"),
        QCoreApplication::translate("CargobaySettings",
            "File of the authorities that vouch for the server's certificate (empty: the system's)."),
        QStringLiteral("FILE"));
    const QCommandLineOption trustFingerprint(QStringLiteral("trust-fingerprint"),
        QCoreApplication::translate("CargobaySettings",
            "Trust the certificate with this SHA-256 fingerprint for the FTP host and port (as given "
            "here or stored); empty: trust none."),
        QStringLiteral("SHA256"));
    const QCommandLineOption protocol(QStringLiteral("protocol"),
        QCoreApplication::translate(
            "CargobaySettings", "How uploads reach the server: ftp (the default) or sftp."),
        QStringLiteral("PROTOCOL"));
    const QCommandLineOption sshKey(QStringLiteral("ssh-key"),
        QCoreApplication::translate("CargobaySettings",
            "SFTP: the private key file to log in with (empty: the password or the ssh-agent)."),
        QStringLiteral("FILE"));
    const QCommandLineOption subfolders(QStringLiteral("zip-subfolders"),
        QCoreApplication::translate("CargobaySettings",
            "Include subfolders: yes packs matching files of every subfolder (but .git, build folders "
            "and what .gitignore lists), no only those of the project folder (the default)."),
        QStringLiteral("yes|no"));
    // These are kept as named objects because the code below asks the parser about each of them
    // directly. They must be added before process, which rejects options it does not know.
    parser.addOptions({ tls, caFile, trustFingerprint, protocol, sshKey, subfolders });
    // On --help or a command line it cannot parse, process ends the program itself, so the
    // settings are not touched.
    parser.process(app);

    try {
        TRegistry reg;
        if (!reg.OpenKey(RegistryKeyPath, true)) {
            std::fprintf(stderr, "cargobay-settings: %s\n",
                qPrintable(
                    QCoreApplication::translate("CargobaySettings", "cannot open the settings store")));
            return 1;
        }
        for (const ValueOption& o : Options) {
            const QString option = QString::fromLatin1(o.option);
            const QString name = QString::fromLatin1(o.valueName);
            // An option that was not given leaves its stored value alone. With --if-unset a value
            // that exists is kept whatever it holds, even an empty text, since only its presence
            // is tested.
            if (!parser.isSet(option) || (parser.isSet(ifUnset) && reg.ValueExists(name)))
                continue;
            // If an option is repeated, the parser returns the last value given.
            QString value = o.kind == Kind::Flag ? QString() : parser.value(option);
            // Links are the base followed directly by the file name: the
            // base ends with "/" as the options dialog stores it.
            if (name == QLatin1String("FTPBaseUrl") && !value.isEmpty())
                value = TFTPUploaderConfigurationFrm::ApplyForwardSlash(value);
            switch (o.kind) {
            case Kind::Text:
                reg.WriteString(name, value);
                break;
            case Kind::Scrambled:
                WriteScrambled(reg, name, value);
                break;
            case Kind::Flag:
                // Giving the switch stores 1. Leaving it out skips the row above and does not
                // store 0.
                reg.WriteInteger(name, 1);
                break;
            case Kind::Count: {
                bool ok = false;
                const int number = value.toInt(&ok);
                // A count must be a whole number of at least 1: "0", "-5", "2.5" and a number too
                // large for int are all refused, the last two because toInt clears ok.
                if (!ok || number < 1) {
                    std::fprintf(stderr, "cargobay-settings: %s\n",
                        qPrintable(QCoreApplication::translate("CargobaySettings", "bad value for --%1: %2")
                                       .arg(QString::fromLatin1(o.option), value)));
                    return 2;
                }
                reg.WriteInteger(name, number);
                break;
            }
            case Kind::Integer: {
                bool ok = false;
                // SMTPSecurity is stored as a number but typed as a word, so it goes through
                // SecurityIndex. That function has no ok flag, so ok is set from the sign of its
                // result below.
                int number = name == QLatin1String("SMTPSecurity") ? SecurityIndex(value) : value.toInt(&ok);
                if (name == QLatin1String("SMTPSecurity"))
                    ok = number >= 0;
                // The upper limit is the highest port number: 65535 is stored, 65536 is refused.
                // Zero passes, which SMTPSecurity needs if one of its enum values is 0.
                if (!ok || number < 0 || number > 65535) {
                    std::fprintf(stderr, "cargobay-settings: %s\n",
                        qPrintable(QCoreApplication::translate("CargobaySettings", "bad value for --%1: %2")
                                       .arg(QString::fromLatin1(o.option), value)));
                    return 2;
                }
                reg.WriteInteger(name, number);
                break;
            }
            }
        }
        // A setting written as one of a few words: the word's place is the
        // stored value ("when-offered" also for "Use TLS" 1, its default).
        struct TChoice {
            // A reference is enough, as the options are locals of main and outlive the array.
            const QCommandLineOption& Option;
            const char* ValueName;
            // The order is part of the stored format: moving a word changes the meaning of values
            // already stored. The words must be in lower case, because the input is lowered before
            // the search.
            QStringList Words;
        };
        const TChoice choices[] = {
            { tls, "FTPTls",
                { QStringLiteral("never"), QStringLiteral("when-offered"), QStringLiteral("always") } },
            { protocol, "FTPProtocol", { QStringLiteral("ftp"), QStringLiteral("sftp") } },
            { subfolders, "ZIPSubfolders", { QStringLiteral("no"), QStringLiteral("yes") } },
        };
        for (const TChoice& c : choices) {
            if (!parser.isSet(c.Option))
                continue;
            const QString given = parser.value(c.Option);
            // For --tls, " Always " becomes "always", found at place 2, so FTPTls is set to 2. A
            // word not in the list gives -1 and is reported with the accepted ones.
            const int value = c.Words.indexOf(given.trimmed().toLower());
            if (value < 0) {
                std::fprintf(stderr, "cargobay-settings: %s\n",
                    qPrintable(
                        QCoreApplication::translate("CargobaySettings", "bad value for --%1: %2 (%3)")
                            .arg(c.Option.names().constFirst(), given, c.Words.join(QStringLiteral(", ")))));
                return 2;
            }
            reg.WriteInteger(QString::fromLatin1(c.ValueName), value);
        }
        // The path is stored as typed, and an empty one is written too: that is how a key file set
        // earlier is dropped again.
        if (parser.isSet(sshKey))
            reg.WriteString(QStringLiteral("SSHKeyFile"), parser.value(sshKey));
        if (parser.isSet(caFile))
            reg.WriteString(QStringLiteral("FTPCAFile"), parser.value(caFile));
        if (parser.isSet(trustFingerprint)) {
            const QString given = parser.value(trustFingerprint);
            const QString fingerprint = NormalFingerprint(given);
            // An empty result has two meanings here. For blank input it is the request to trust
            // none and goes on; for any other input it means the text was not a readable
            // fingerprint.
            if (!given.trimmed().isEmpty() && fingerprint.isEmpty()) {
                std::fprintf(stderr, "cargobay-settings: %s\n",
                    qPrintable(QCoreApplication::translate("CargobaySettings",
                        "bad value for --trust-fingerprint: %1 (a certificate's 32 bytes in hex, such as "
                        "AB:CD:..., or a host key's SHA256:...)")
                                   .arg(given)));
                return 2;
            }
            // The values above are written already: the host and port are the stored ones.
            auto stored = [&](const char* name) {
                // Asking ValueExists first makes a value that was never stored read as an empty
                // text.
                return reg.ValueExists(QString::fromLatin1(name)) ? reg.ReadString(QString::fromLatin1(name))
                                                                  : QString();
            };
            // With --if-unset and a host already stored, a different --ftp-host was skipped above.
            // The fingerprint then belongs to the stored host, not to the one on the command line.
            const QString host = stored("FTPHost");
            const int port = reg.ValueExists(QStringLiteral("FTPPort"))
                ? reg.ReadInteger(QStringLiteral("FTPPort"))
                : DefaultFTPPort;
            // Trust is recorded per host and port, so without a host there is nothing to file the
            // fingerprint under. This also applies when the fingerprint is empty.
            if (host.trimmed().isEmpty()) {
                std::fprintf(stderr, "cargobay-settings: %s\n",
                    qPrintable(QCoreApplication::translate(
                        "CargobaySettings", "--trust-fingerprint needs the FTP host (--ftp-host)")));
                return 2;
            }
            // The existing FTPTrusted text is passed in and the result replaces it, so the update
            // builds on what was stored. An empty fingerprint is handed on as the request to trust
            // none.
            reg.WriteString(QStringLiteral("FTPTrusted"),
                WithTrustedFingerprint(stored("FTPTrusted"), host, port, fingerprint));
        }
        reg.CloseKey();
    } catch (const Exception& e) {
        // Failures of the settings store end here with 1, which lets a script tell them from a bad
        // value, reported with 2.
        std::fprintf(stderr, "cargobay-settings: %s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
