// The FTP items over SFTP against OpenSSH's own sshd, started for each case
// on loopback with its own host key and authorized_keys: key login, the
// host key checked against a known_hosts file or a trusted fingerprint.

#include "TransferTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using namespace tt;
using enum TRezovodIzizuduWebCopyProtocol;

namespace {

// Drives the copy component through SFTP uploads and listings, then checks what it reports and
// what is left in the served folder. SetUp creates a client key, starts the server with it and
// then builds the fingerprint and known_hosts texts, which need the server's host key and port.
// Add switches the component to SFTP and queues one item; the tests run the queue with Execute.
// The served folder is a plain local directory, so the tests prepare and inspect it directly
// instead of through the connection.
QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // Waits at most 20 seconds. It also returns when the tool could not be started, and the output
    // is then empty.
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString UserName()
{
    // The login name is the account that runs the test, looked up by user id; an id without an
    // entry gives a null string.
    const passwd* pw = getpwuid(getuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

class SftpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can rely on
        // the server and the client key.
        ASSERT_TRUE(dir.isValid());
        root = dir.filePath("root");
        ASSERT_TRUE(QDir().mkpath(root));
        key = dir.filePath("client_key");
        RunTool("ssh-keygen", { "-q", "-t", "ed25519", "-N", "", "-f", key });
        ASSERT_TRUE(QFile::exists(key + ".pub"));
        server = std::make_unique<kelvotest::FixtureServer>(
            kelvotest::sourcePath("tests/fixtures/real_servers.py"),
            QStringList { "sshd", "--root", root, "--authorized-key", key + ".pub" });
        ASSERT_TRUE(server->ok()) << qPrintable(server->errorText());
        // This path is beside root, in "root.server", so a test can wipe the served folder and the
        // host key stays.
        const QString hostKey = root + ".server/host_key.pub";
        // "256 SHA256:... comment (ED25519)", as OpenSSH shows it.
        fingerprint = RunTool("ssh-keygen", { "-lf", hostKey }).section(' ', 1, 1);
        RunTool("ssh-keygen", { "-q", "-t", "ed25519", "-N", "", "-f", dir.filePath("other_key") });
        otherKey = QString::fromUtf8(ReadFile(dir.filePath("other_key.pub"))).section(' ', 0, 1);
        knownLine = QStringLiteral("[127.0.0.1]:%1 ").arg(server->port())
            + QString::fromUtf8(ReadFile(hostKey)).section(' ', 0, 1);
    }

    TRezovodIzizuduWebCopyItem* Add(TRezovodIzizuduWebCopy& copy, TRezovodIzizuduWebCopyProtocol protocol)
    {
        copy.SetSFTP(true);
        copy.SetSSHKeyFile(key);
        auto* item = copy.Items()->Add();
        item->SetProtocol(protocol);
        item->SetFTPHost("127.0.0.1");
        item->SetFTPPort(server->port());
        item->SetFTPUserID(UserName());
        return item;
    }

    QTemporaryDir dir;
    QString root;
    QString key;
    QString fingerprint;
    QString knownLine;
    QString otherKey; // "ssh-ed25519 AAAA..." of a key the server does not have
    // Declared after dir and therefore destroyed before it, while the temporary folder still
    // exists.
    std::unique_ptr<kelvotest::FixtureServer> server;
};

TEST_F(SftpTest, TheHostKeyIsKnownOrTrustedOrTheConnectionIsRefusedSayingWhy)
{
    // 32 bytes take 43 characters in base64 without padding, so this has the form of a real
    // SHA-256 fingerprint.
    const QString other = "SHA256:" + QString(43, 'A');
    const struct {
        const char* name;
        const char* known; // known_hosts: "this" key, an "other" one, or nothing
        const char* trust; // fingerprint trusted: "this", "other" or none
        bool ok;
        const char* error;
        bool changed;
    } cases[] = {
        { "unknown host", nullptr, nullptr, false, "(the host key of 127.0.0.1 is not known)", false },
        { "in known_hosts", "this", nullptr, true, nullptr, false },
        { "trusted fingerprint", nullptr, "this", true, nullptr, false },
        { "another key trusted", nullptr, "other", false,
            "(the host key of 127.0.0.1 changed since it was trusted)", true },
        { "known_hosts has another key", "other", nullptr, false,
            "(the host key of 127.0.0.1 changed since it was trusted)", true },
    };
    WriteFile(dir.filePath("up.bin"), Pattern(700000));
    for (const auto& c : cases) {
        // Each case starts from an empty folder and no known_hosts file, so nothing uploaded or
        // trusted by the case before can decide its result.
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        const QString known = dir.filePath("known_hosts");
        QFile::remove(known);
        // The "other" entry keeps the address from knownLine and swaps the key. The host is then
        // found with a different key, which must count as changed, not as unknown.
        if (c.known)
            WriteFile(known,
                (QLatin1String(c.known) == QLatin1String("this")
                        ? knownLine
                        : knownLine.section(' ', 0, 0) + ' ' + otherKey)
                        .toUtf8()
                    + "\n");
        TRezovodIzizuduWebCopy copy;
        copy.SetKnownHostsFile(known);
        if (c.trust)
            copy.SetFTPTrustedFingerprint(
                QLatin1String(c.trust) == QLatin1String("this") ? fingerprint : other);
        auto* up = Add(copy, wpFtpUpload);
        up->SetURL(dir.filePath("up.bin"));
        up->SetTargetDir("in");
        auto* list = Add(copy, wpFtpList);
        list->SetURL("in/*.bin");
        Recorder r(copy);
        QDir(root).mkdir("in");
        copy.Execute();
        EXPECT_EQ(up->Success(), c.ok) << c.name << ": " << qPrintable(r.errors().join('\n'));
        if (c.ok) {
            EXPECT_EQ(ReadFile(root + "/in/up.bin"), Pattern(700000)) << c.name;
            // Hidden files are listed too, so a temporary file left by the upload would fail the
            // comparison.
            EXPECT_EQ(QDir(root + "/in").entryList(QDir::Files | QDir::Hidden), QStringList { "up.bin" })
                << c.name;
            ASSERT_NE(list->FileList(), nullptr) << c.name;
            EXPECT_EQ(list->FileList()->Count(), 1) << c.name;
            EXPECT_TRUE(copy.UntrustedPeer().IsEmpty()) << c.name;
            continue;
        }
        EXPECT_TRUE(r.errors().join('\n').contains(QString::fromLatin1(c.error)))
            << c.name << ": " << qPrintable(r.errors().join('\n'));
        const TWcPeerIdentity& peer = copy.UntrustedPeer();
        EXPECT_EQ(peer.Kind, QStringLiteral("host key")) << c.name;
        // The fingerprint reported is that of the key the server presented, even where a different
        // one was trusted.
        EXPECT_EQ(peer.Fingerprint, fingerprint) << c.name;
        EXPECT_EQ(peer.Subject, QStringLiteral("ssh-ed25519")) << c.name;
        EXPECT_EQ(peer.Changed, c.changed) << c.name;
        EXPECT_EQ(QDir(root + "/in").entryList(QDir::Files | QDir::Hidden), QStringList {}) << c.name;
    }
}

TEST_F(SftpTest, CancelDuringTheUploadLeavesTheServerAsItWas)
{
    QDir(root).mkdir("in");
    WriteFile(root + "/in/up.bin", "the good copy");
    // 64 << 20 is 67108864 bytes, enough for progress to be reported well before the upload ends.
    WriteFile(dir.filePath("up.bin"), Pattern(64 << 20));
    TRezovodIzizuduWebCopy copy;
    copy.SetFTPTrustedFingerprint(fingerprint);
    auto* up = Add(copy, wpFtpUpload);
    up->SetURL(dir.filePath("up.bin"));
    up->SetTargetDir("in");
    uint64_t sentAtCancel = 0;
    copy.OnCopyProgress = [&](TObject*, int, uint64_t size, uint64_t) {
        // The first progress call with a size above zero cancels; the recorded size then stops
        // later calls from cancelling again.
        if (size > 0 && !sentAtCancel) {
            sentAtCancel = size;
            copy.CancelCopy();
        }
    };
    copy.Execute();
    EXPECT_GT(sentAtCancel, 0u);
    EXPECT_TRUE(up->Cancelled());
    EXPECT_FALSE(up->Success());
    EXPECT_EQ(ReadFile(root + "/in/up.bin"), QByteArray("the good copy"));
    EXPECT_EQ(QDir(root + "/in").entryList(QDir::Files | QDir::Hidden), QStringList { "up.bin" })
        << "the temporary file is removed";
}

} // namespace
