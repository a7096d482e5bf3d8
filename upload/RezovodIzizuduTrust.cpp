#include "RezovodIzizuduTrust.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString HostKey(const QString& Host, int Port)
{
    return Host.trimmed().toLower() + QLatin1Char(':') + QString::number(Port);
}

TTrustQuestionHandler& Handler()
{
    static TTrustQuestionHandler handler;
    return handler;
}

TPassphraseHandler& PassphraseHandler()
{
    static TPassphraseHandler handler;
    return handler;
}

bool IsHostKey(const TWcPeerIdentity& Peer)
{
    return Peer.Kind == QLatin1String("host key");
}

} // namespace

QString TrustedFingerprintFor(const QString& List, const QString& Host, int Port)
{
    const QString key = HostKey(Host, Port) + QLatin1Char('=');
    for (const QString& entry : List.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (entry.trimmed().startsWith(key, Qt::CaseInsensitive))
            return entry.trimmed().mid(key.size());
    return {};
}

QString WithTrustedFingerprint(const QString& List, const QString& Host, int Port, const QString& Fingerprint)
{
    const QString key = HostKey(Host, Port) + QLatin1Char('=');
    QStringList kept;
    for (const QString& entry : List.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!entry.trimmed().startsWith(key, Qt::CaseInsensitive))
            kept << entry.trimmed();
    if (!Fingerprint.isEmpty())
        kept << key + Fingerprint;
    return kept.join(QLatin1Char(';'));
}

QString UntrustedPeerWords(const TWcPeerIdentity& Peer)
{
    const QString server
        = QCoreApplication::translate("TTrustQuestion", "%1 (port %2)").arg(Peer.Host).arg(Peer.Port);
    if (IsHostKey(Peer))
        return QCoreApplication::translate("TTrustQuestion",
            "The host key of the SFTP server %1 is not known (SHA-256 fingerprint %2). If it is "
            "the server's, add it to ~/.ssh/known_hosts or trust it with cargobay-settings "
            "--trust-fingerprint %2.")
            .arg(server, Peer.Fingerprint);
    const QString what = Peer.Changed ? QCoreApplication::translate("TTrustQuestion",
                             "The certificate of the FTP server %1 changed since it was trusted")
                                            .arg(server)
                                      : QCoreApplication::translate("TTrustQuestion",
                                          "The certificate of the FTP server %1 is not trusted (%2)")
                                            .arg(server, Peer.Problem);
    return what
        + QCoreApplication::translate("TTrustQuestion",
            ": subject %1, issued by %2, valid from %3 until %4, SHA-256 fingerprint %5. If it is the "
            "server's, trust it in Tools > Kelvo Project Manager Options (\"Use TLS\", \"Trusted "
            "certificate\") or with cargobay-settings --trust-fingerprint %5; or name the authority "
            "that signed it with --ca-file FILE, or turn TLS off with --tls never.")
              .arg(Peer.Subject, Peer.Issuer, Peer.ValidFrom, Peer.ValidUntil, Peer.Fingerprint);
}

TTrustQuestion::TTrustQuestion(const TWcPeerIdentity& Peer, QWidget* Parent)
    : QDialog(Parent)
{
    const bool hostKey = IsHostKey(Peer);
    setWindowTitle(hostKey ? QCoreApplication::translate("TTrustQuestion", "Unknown Host Key")
                           : QCoreApplication::translate("TTrustQuestion", "Untrusted Certificate"));
    auto* layout = new QVBoxLayout(this);
    const QString server
        = QCoreApplication::translate("TTrustQuestion", "%1 (port %2)").arg(Peer.Host).arg(Peer.Port);
    QString intro;
    if (hostKey)
        intro = QCoreApplication::translate(
            "TTrustQuestion", "The SFTP server %1 showed a host key that is not in ~/.ssh/known_hosts.")
                    .arg(server);
    else if (Peer.Changed)
        intro = QCoreApplication::translate("TTrustQuestion",
            "The certificate of the FTP server %1 changed since you trusted it. Trust the new "
            "one only if you know why it changed.")
                    .arg(server);
    else
        intro = QCoreApplication::translate(
            "TTrustQuestion", "The certificate of the FTP server %1 is not trusted: %2.")
                    .arg(server, Peer.Problem);
    auto* heading = new QLabel(intro, this);
    heading->setWordWrap(true);
    layout->addWidget(heading);

    auto* grid = new QGridLayout;
    int row = 0;
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto add = [&](const QString& caption, const QString& value, bool monospace = false) {
        if (value.isEmpty())
            return;
        grid->addWidget(new QLabel(caption, this), row, 0, Qt::AlignTop);
        auto* v = new QLabel(value, this);
        // A fingerprint keeps its lines as they are: breaks of its own would
        // hide where a byte ends.
        v->setWordWrap(!monospace);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (monospace)
            v->setFont(fixed);
        grid->addWidget(v, row++, 1);
    };
    add(hostKey ? QCoreApplication::translate("TTrustQuestion", "Key type:")
                : QCoreApplication::translate("TTrustQuestion", "Subject:"),
        Peer.Subject);
    add(QCoreApplication::translate("TTrustQuestion", "Issuer:"), Peer.Issuer);
    add(QCoreApplication::translate("TTrustQuestion", "Valid from:"), Peer.ValidFrom);
    add(QCoreApplication::translate("TTrustQuestion", "Valid until:"), Peer.ValidUntil);
    QString fingerprint = Peer.Fingerprint;
    // Sixteen bytes a line: the whole fingerprint is seen, never cut off.
    if (!hostKey && fingerprint.size() > 48)
        fingerprint.insert(48, QLatin1Char('\n'));
    add(QCoreApplication::translate("TTrustQuestion", "SHA-256 fingerprint:"), fingerprint, true);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    auto* ask = new QLabel(QCoreApplication::translate("TTrustQuestion",
                               "Compare the fingerprint with the one the server's administrator gives "
                               "you. Trust it for %1 from now on?")
                               .arg(server),
        this);
    ask->setWordWrap(true);
    layout->addWidget(ask);
    auto* buttons = new QDialogButtonBox(this);
    TrustButton = buttons->addButton(
        QCoreApplication::translate("TTrustQuestion", "Trust for This Host"), QDialogButtonBox::AcceptRole);
    RefuseButton = buttons->addButton(
        QCoreApplication::translate("TTrustQuestion", "Do Not Trust"), QDialogButtonBox::RejectRole);
    RefuseButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // At least as wide as the fingerprint needs and as high as the wrapped
    // texts need at that width, so a longer language never cuts one or lays
    // them over each other.
    const int width = std::max(560, layout->totalMinimumSize().width());
    setMinimumSize(width, layout->totalHeightForWidth(width));
}

bool KeyFileIsEncrypted(const QString& File)
{
    QFile f(File);
    // A private key is a few kilobytes; more is not a key.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = f.read(64 * 1024);
    if (text.contains("ENCRYPTED"))
        return true;
    const QByteArray begin = "-----BEGIN OPENSSH PRIVATE KEY-----";
    const qsizetype from = text.indexOf(begin);
    const qsizetype to = text.indexOf("-----END OPENSSH PRIVATE KEY-----");
    if (from < 0 || to < from)
        return false;
    // "openssh-key-v1\0", then the cipher's name as a length and its bytes.
    const QByteArray blob
        = QByteArray::fromBase64(text.mid(from + begin.size(), to - from - begin.size()).simplified());
    const QByteArray magic("openssh-key-v1\0", 15);
    if (!blob.startsWith(magic) || blob.size() < 19)
        return false;
    const int n
        = (uchar(blob[15]) << 24) | (uchar(blob[16]) << 16) | (uchar(blob[17]) << 8) | uchar(blob[18]);
    return n > 0 && blob.mid(19, n) != "none";
}

bool AskPassphrase(const QString& KeyFile, QString& Passphrase, QWidget* Parent)
{
    if (PassphraseHandler())
        return PassphraseHandler()(KeyFile, Passphrase);
    bool ok = false;
    Passphrase
        = QInputDialog::getText(Parent, QCoreApplication::translate("TTrustQuestion", "Key Passphrase"),
            QCoreApplication::translate("TTrustQuestion", "The passphrase of the key %1:").arg(KeyFile),
            QLineEdit::Password, QString(), &ok);
    return ok;
}

TPassphraseHandler SetPassphraseHandler(TPassphraseHandler NewHandler)
{
    TPassphraseHandler previous = std::move(PassphraseHandler());
    PassphraseHandler() = std::move(NewHandler);
    return previous;
}

bool AskToTrust(const TWcPeerIdentity& Peer, QWidget* Parent)
{
    if (Handler())
        return Handler()(Peer);
    TTrustQuestion question(Peer, Parent);
    return question.exec() == QDialog::Accepted;
}

TTrustQuestionHandler SetTrustQuestionHandler(TTrustQuestionHandler NewHandler)
{
    TTrustQuestionHandler previous = std::move(Handler());
    Handler() = std::move(NewHandler);
    return previous;
}
