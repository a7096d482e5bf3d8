#pragma once
// The add-in's side of trust in a server: the fingerprints the user trusted,
// kept per host and port in the settings, the question that shows an
// untrusted certificate or host key, and the words a scripted run fails with.

#include "transfer/RezovodIzizuduWcTrust.h"

#include <QDialog>
#include <QString>

#include <functional>

class QPushButton;
class QWidget;

// The fingerprint trusted for host:port in a stored list (empty: none).
QString TrustedFingerprintFor(const QString& List, const QString& Host, int Port);
// The list with Fingerprint trusted for host:port (replacing an earlier one).
QString WithTrustedFingerprint(
    const QString& List, const QString& Host, int Port, const QString& Fingerprint);

// Why a run stopped at an identity nobody trusted, and how to trust it
// without the dialog (the settings and the settings tool's options).
QString UntrustedPeerWords(const TWcPeerIdentity& Peer);

// The question: the identity in full, "Trust" or "Do Not Trust".
class TTrustQuestion : public QDialog {
    Q_OBJECT
public:
    TTrustQuestion(const TWcPeerIdentity& Peer, QWidget* Parent = nullptr);
    QPushButton* TrustButton;
    QPushButton* RefuseButton;
};

// True when the private key in File is protected by a passphrase (PEM with
// an encryption header, or OpenSSH's own format with a cipher).
bool KeyFileIsEncrypted(const QString& File);
// Asks for the passphrase of a key file, masked; false when cancelled.
// Tests answer through the handler.
bool AskPassphrase(const QString& KeyFile, QString& Passphrase, QWidget* Parent);
using TPassphraseHandler = std::function<bool(const QString& KeyFile, QString& Passphrase)>;
TPassphraseHandler SetPassphraseHandler(TPassphraseHandler Handler);

// Shows the question; true when the user trusts the identity. Tests answer
// through the handler (none: the dialog is shown).
bool AskToTrust(const TWcPeerIdentity& Peer, QWidget* Parent);
using TTrustQuestionHandler = std::function<bool(const TWcPeerIdentity&)>;
TTrustQuestionHandler SetTrustQuestionHandler(TTrustQuestionHandler Handler);
