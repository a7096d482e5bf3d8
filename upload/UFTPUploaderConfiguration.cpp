#include "UFTPUploaderConfiguration.h"

#include "RezovodIzizuduMail.h"
#include "RezovodIzizuduSettings.h"
#include "RezovodIzizuduTrust.h"
#include "transfer/RezovodIzizuduWebCopy.h"

#include "classlib/Dialogs.h"
#include "classlib/Graphics.h"
#include "classlib/Registry.h"
#include "classlib/SysUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include <QSpinBox>
#include <QStyle>
#include <algorithm>

namespace {
// Logins are scrambled in 8-bit position steps; longer ones are refused at
// the field.
constexpr int LoginMaxLength = 255;
// The largest row of nines that fits a 32-bit int, which is what QSpinBox counts in.
constexpr int PortFieldMax = 999999999;

// The mapped fonts run wider than the ones the layout was drawn for. A
// label's width in the form is its room: the text ends before the field
// beside it.
void FitLabel(QLabel* label)
{
    FitCaption(label, label->text(), label->width());
    label->adjustSize();
}

// A check box with its text left of the box.
void FitLeftCheckBox(QCheckBox* box)
{
    const QStyle* st = box->style();
    FitCaption(box, box->text(),
        box->width() - st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box)
            - st->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box) - 2);
}

// The memo's text in the form it is stored in: "a" and "b" on two lines become "a", CR LF, "b", CR
// LF. SetMemoText is the way back, so the two must be changed together.
QString MemoText(const QPlainTextEdit* memo)
{
    // Each line followed by CR LF; an empty memo has no lines.
    const QString text = memo->toPlainText();
    // Splitting an empty text still yields one empty line, which would be stored as a lone CR LF.
    if (text.isEmpty())
        return {};
    QString out;
    for (const QString& line : text.split(QLatin1Char('\n')))
        out += line + QLatin1String("\r\n");
    return out;
}

// Takes CR LF, lone CR or lone LF as line ends. CR LF has to be replaced first, otherwise its CR
// would turn into a second line break.
void SetMemoText(QPlainTextEdit* memo, QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Removes the line end that MemoText puts after the last line; without this the body would
    // grow by one empty line with each load and save. Just one is removed, so empty lines the user
    // left at the end survive.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    memo->setPlainText(text);
}
} // namespace

TFTPUploaderConfigurationFrm::TFTPUploaderConfigurationFrm(QWidget* Owner)
    : TForm(Owner)
{
    setupUi(this);
    // The form holds the font the layout was drawn for, in points; mapped to
    // what is installed here, at the pixel size of those points.
    TFont font;
    font.SetName(this->font().family());
    font.SetSize(this->font().pointSize());
    setFont(font.ToQFont());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    for (QLabel* label : findChildren<QLabel*>())
        FitLabel(label);
    for (QCheckBox* box : { CheckBox1, zipsubfolders, CheckBox2 })
        FitLeftCheckBox(box);
    FitButtonText(Button5);
    for (QLineEdit* login : { userid, passwd, smtpuser, smtppasswd })
        login->setMaxLength(LoginMaxLength);
    // One "*" for each character of a secret, whatever the style's default.
    // Set here, after the font: a style sheet fixes the font its widget has.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        if (edit->echoMode() == QLineEdit::Password)
            edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

    // Wider than any port, so what is typed stays as typed and a wrong
    // number is refused at Ok with a message instead of losing a digit.
    for (QSpinBox* port : { ftpportspin, smtpportspin })
        port->setRange(0, PortFieldMax);
    ftpportspin->setValue(DefaultFTPPort);
    smtpportspin->setValue(DefaultSMTPPort);
    smtpsecurity->setCurrentIndex(int(TSmtpSecurity::ssStartTls));
    // The choices are in the order of the stored values.
    ftptls->setCurrentIndex(int(TRezovodIzizuduWebCopyFtpTls::ftWhenOffered));

    // TLS is FTP's; the key file is SFTP's.
    auto protocolShown = [this](int index) {
        ftptls->setEnabled(index == 0);
        ftpcafile->setEnabled(index == 0);
        sshkeyfile->setEnabled(index == 1);
    };
    connect(ftpprotocol, &QComboBox::currentIndexChanged, this, protocolShown);
    protocolShown(0);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(this); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(this); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(this); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(this); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(this); });
    OnShow = [this](TObject* Sender) { FormShow(Sender); };

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Has nothing to delete: the widgets have the form or one of its group boxes as parent, and Qt
// deletes children with their parent.
TFTPUploaderConfigurationFrm::~TFTPUploaderConfigurationFrm() = default;

// Adds the slash only where it is missing, so repeated saves leave the text as it is: "files"
// becomes "files/", and "files/" stays.
QString TFTPUploaderConfigurationFrm::ApplyForwardSlash(const QString& Text)
{
    return Text.endsWith(QLatin1Char('/')) ? Text : Text + QLatin1Char('/');
}

// What the dialog stores, collected before it is written: name, kind and
// the value as stored.
struct TDialogValue {
    QString Name;
    char Kind; // 's' text, 'x' scrambled text, 'i' integer
    QString Text;
    int Number = 0;
    bool Stored = false; // in the store when the dialog showed it
    bool SameAs(const TDialogValue& o) const
    {
        return Name == o.Name && Kind == o.Kind && Text == o.Text && Number == o.Number;
    }
    void WriteTo(TRegistry& reg) const
    {
        if (Kind == 'i')
            reg.WriteInteger(Name, Number);
        else if (Kind == 'x')
            WriteScrambled(reg, Name, Text);
        else
            reg.WriteString(Name, Text);
    }
};

class TDialogValues {
public:
    void WriteString(const QString& name, const QString& text) { Values.push_back({ name, 's', text }); }
    void WriteInteger(const QString& name, int number) { Values.push_back({ name, 'i', {}, number }); }
    std::vector<TDialogValue> Values;
};

static void WriteScrambled(TDialogValues& reg, const QString& name, const QString& plain)
{
    reg.Values.push_back({ name, 'x', plain });
}

void TFTPUploaderConfigurationFrm::CollectValues(TDialogValues& reg) const
{
    WriteScrambled(reg, QStringLiteral("FTPUserName"), userid->text());
    WriteScrambled(reg, QStringLiteral("FTPpwd"), passwd->text());
    reg.WriteInteger(QStringLiteral("FTPPort"), ftpportspin->value());
    reg.WriteString(QStringLiteral("FTPHost"), host->text());
    reg.WriteString(QStringLiteral("FTPDirectory"), ftpdir->text());
    reg.WriteInteger(QStringLiteral("FTPPassive"), CheckBox1->isChecked() ? 1 : 0);
    reg.WriteString(QStringLiteral("FTPBaseUrl"), baseurl->text());
    QStringList filters;
    for (int i = 0; i < ListBox1->count(); ++i)
        filters << ListBox1->item(i)->text().toUpper();
    const QString filterText = filters.join(QLatin1Char(';'));
    if (!filterText.isEmpty())
        reg.WriteString(QStringLiteral("ZIPFilter"), filterText);
    reg.WriteString(QStringLiteral("EMAILTo"), Edit1->text());
    reg.WriteString(QStringLiteral("EMAILCC"), Edit2->text());
    reg.WriteString(QStringLiteral("EMAILBCC"), Edit3->text());
    reg.WriteString(QStringLiteral("EMAILSubject"), Edit4->text());
    reg.WriteString(QStringLiteral("EMAILBody"), MemoText(Memo1));
    reg.WriteInteger(QStringLiteral("EMAILAuto"), CheckBox2->isChecked() ? 1 : 0);
    reg.WriteString(QStringLiteral("SMTPHost"), smtphost->text());
    reg.WriteInteger(QStringLiteral("SMTPPort"), smtpportspin->value());
    reg.WriteInteger(QStringLiteral("SMTPSecurity"), smtpsecurity->currentIndex());
    WriteScrambled(reg, QStringLiteral("SMTPUserName"), smtpuser->text());
    WriteScrambled(reg, QStringLiteral("SMTPpwd"), smtppasswd->text());
    reg.WriteString(QStringLiteral("SMTPSender"), smtpsender->text());
    reg.WriteInteger(QStringLiteral("FTPTls"), ftptls->currentIndex());
    reg.WriteString(QStringLiteral("FTPCAFile"), ftpcafile->text().trimmed());
    reg.WriteInteger(QStringLiteral("FTPProtocol"), ftpprotocol->currentIndex());
    reg.WriteString(QStringLiteral("SSHKeyFile"), sshkeyfile->text().trimmed());
    reg.WriteInteger(QStringLiteral("ZIPSubfolders"), zipsubfolders->isChecked() ? 1 : 0);
}

void TFTPUploaderConfigurationFrm::FormShow(TObject*)
{
    try {
        TRegistry reg;
        reg.OpenKey(RegistryKeyPath, true);
        auto has = [&](const char* name) { return reg.ValueExists(QString::fromLatin1(name)); };
        auto text = [&](const char* name, QLineEdit* edit) {
            if (has(name))
                edit->setText(reg.ReadString(QString::fromLatin1(name)));
        };
        auto flag = [&](const char* name, QCheckBox* box) {
            if (has(name))
                box->setChecked(reg.ReadInteger(QString::fromLatin1(name)) != 0);
        };
        auto number = [&](const char* name, QSpinBox* spin) {
            if (has(name))
                spin->setValue(reg.ReadInteger(QString::fromLatin1(name)));
        };
        if (has("FTPUserName"))
            userid->setText(ReadScrambled(reg, QStringLiteral("FTPUserName")));
        if (has("FTPpwd"))
            passwd->setText(ReadScrambled(reg, QStringLiteral("FTPpwd")));
        number("FTPPort", ftpportspin);
        text("FTPHost", host);
        text("FTPDirectory", ftpdir);
        flag("FTPPassive", CheckBox1);
        flag("ZIPSubfolders", zipsubfolders);
        text("FTPBaseURL", baseurl);
        if (has("ZIPFilter")) {
            ListBox1->clear();
            ListBox1->addItems(SplitFilters(reg.ReadString(QStringLiteral("ZIPFilter"))));
        }
        text("EMAILTo", Edit1);
        text("EMAILCC", Edit2);
        text("EMAILBCC", Edit3);
        text("EMAILSubject", Edit4);
        if (has("EMAILBody"))
            SetMemoText(Memo1, reg.ReadString(QStringLiteral("EMAILBody")));
        flag("EMAILAuto", CheckBox2);
        text("SMTPHost", smtphost);
        number("SMTPPort", smtpportspin);
        if (has("SMTPSecurity"))
            smtpsecurity->setCurrentIndex(qBound(0, reg.ReadInteger(QStringLiteral("SMTPSecurity")), 2));
        if (has("SMTPUserName"))
            smtpuser->setText(ReadScrambled(reg, QStringLiteral("SMTPUserName")));
        if (has("SMTPpwd"))
            smtppasswd->setText(ReadScrambled(reg, QStringLiteral("SMTPpwd")));
        text("SMTPSender", smtpsender);
        if (has("FTPTls"))
            ftptls->setCurrentIndex(qBound(0, reg.ReadInteger(QStringLiteral("FTPTls")), 2));
        text("FTPCAFile", ftpcafile);
        if (has("FTPProtocol"))
            ftpprotocol->setCurrentIndex(qBound(0, reg.ReadInteger(QStringLiteral("FTPProtocol")), 1));
        text("SSHKeyFile", sshkeyfile);
        if (has("FTPTrusted"))
            ftptrusted->setText(TrustedFingerprintFor(
                reg.ReadString(QStringLiteral("FTPTrusted")), host->text(), ftpportspin->value()));
        reg.CloseKey();
    } catch (const Exception& e) {
        ShowException(e);
    }
    TDialogValues shown;
    CollectValues(shown);
    FShown = std::move(shown.Values);
    try {
        TRegistry reg;
        if (reg.OpenKeyReadOnly(RegistryKeyPath))
            for (TDialogValue& v : FShown)
                v.Stored = reg.ValueExists(v.Name);
    } catch (const Exception&) {
        // Already shown above; nothing counts as stored.
    }
}

QString TFTPUploaderConfigurationFrm::Problem(QWidget** Field) const
{
    // No host is a choice (a user who only zips or mails); the upload says
    // what is missing when it runs.
    const QString h = host->text().trimmed();
    if (h.contains(QLatin1Char(' ')) || h.contains(QLatin1Char('/'))) {
        *Field = host;
        return tr("Enter only the FTP server's host name or address (such as ftp.example.com), "
                  "without blanks, \"ftp://\" or a folder.");
    }
    if (!ftptrusted->text().trimmed().isEmpty() && NormalFingerprint(ftptrusted->text()).isEmpty()) {
        *Field = ftptrusted;
        return tr("The trusted certificate is its SHA-256 fingerprint: 32 bytes in hex, such as "
                  "AB:CD:EF:... (a host key's: SHA256:...); leave it empty to trust none.");
    }
    const struct {
        QSpinBox* spin;
        const char* what;
    } ports[] = { { ftpportspin, QT_TR_NOOP("FTP") }, { smtpportspin, QT_TR_NOOP("mail server (SMTP)") } };
    for (const auto& p : ports) {
        if (p.spin->value() < 1 || p.spin->value() > 65535) {
            *Field = p.spin;
            return tr("The %1 port must be a number from 1 to 65535; %2 is not.")
                .arg(tr(p.what))
                .arg(p.spin->value());
        }
    }
    return {};
}

void TFTPUploaderConfigurationFrm::Button1Click(TObject*)
{
    QWidget* field = nullptr;
    const QString problem = Problem(&field);
    if (!problem.isEmpty()) {
        // Nothing is saved; the dialog stays open at the field to mend.
        MessageDlg(problem, mtError, TMsgDlgButtons { mbOK });
        field->setFocus();
        if (auto* spin = qobject_cast<QSpinBox*>(field))
            spin->selectAll();
        return;
    }
    host->setText(host->text().trimmed());
    baseurl->setText(ApplyForwardSlash(baseurl->text()));
    try {
        TDialogValues now;
        CollectValues(now);
        TRegistry reg;
        if (!reg.OpenKey(RegistryKeyPath, true))
            throw ERegistryException(tr("Cannot open registry store: %1").arg(reg.RootFolder()));
        for (const TDialogValue& v : now.Values) {
            const auto shown = std::find_if(
                FShown.begin(), FShown.end(), [&](const TDialogValue& s) { return s.Name == v.Name; });
            // A default the store lacked is stored too, unless another
            // program has stored that value meanwhile.
            const bool changed = shown == FShown.end() || !shown->SameAs(v);
            if (changed || (!shown->Stored && !reg.ValueExists(v.Name)))
                v.WriteTo(reg);
        }
        // The certificate trusted for this host and port; other hosts keep
        // what was trusted for them.
        const QString trusted = reg.ValueExists(QStringLiteral("FTPTrusted"))
            ? reg.ReadString(QStringLiteral("FTPTrusted"))
            : QString();
        const QString fingerprint = NormalFingerprint(ftptrusted->text());
        if (TrustedFingerprintFor(trusted, host->text(), ftpportspin->value()) != fingerprint)
            reg.WriteString(QStringLiteral("FTPTrusted"),
                WithTrustedFingerprint(trusted, host->text(), ftpportspin->value(), fingerprint));
        reg.CloseKey();
    } catch (const Exception& e) {
        // Nothing was lost: the dialog stays open with what the user typed.
        ShowException(e);
        return;
    }
    SetModalResult(mrOk);
}

// Leaves the registry as it was; what was typed is overwritten by stored values at the next
// showing.
void TFTPUploaderConfigurationFrm::Button2Click(TObject*)
{
    SetModalResult(mrCancel);
}

void TFTPUploaderConfigurationFrm::Button3Click(TObject*)
{
    QString filter;
    if (InputQuery(tr("New Filter"), tr("Please insert a new filter"), filter) && !filter.isEmpty())
        ListBox1->addItem(filter);
}

void TFTPUploaderConfigurationFrm::Button4Click(TObject*)
{
    // Runs from the last row to the first because taking a row out moves the later ones up. Going
    // upwards with rows 1 and 2 selected, removing row 1 would bring the other to row 1 and the
    // loop would pass it by. takeItem gives the item to the caller, hence the delete.
    for (int i = ListBox1->count() - 1; i >= 0; --i)
        if (ListBox1->item(i)->isSelected())
            delete ListBox1->takeItem(i);
}

void TFTPUploaderConfigurationFrm::Button5Click(TObject*)
{
    QWidget* field = nullptr;
    QString problem = Problem(&field);
    if (problem.isEmpty() && host->text().trimmed().isEmpty()) {
        field = host;
        problem = tr("Enter the FTP server's host name or address to test the connection.");
    }
    if (!problem.isEmpty() && field != smtpportspin) {
        MessageDlg(problem, mtError, TMsgDlgButtons { mbOK });
        field->setFocus();
        return;
    }
    // The values in the dialog are tested, saved or not.
    TRezovodIzizuduWebCopy wCopy(this);
    wCopy.SetShowDialog(false);
    wCopy.Items()->Clear();
    TRezovodIzizuduWebCopyItem* item = wCopy.Items()->Add();
    item->SetProtocol(TRezovodIzizuduWebCopyProtocol::wpFtpTest);
    item->SetFTPHost(host->text());
    item->SetFTPUserID(userid->text());
    item->SetFTPPassword(passwd->text());
    item->SetFTPPort(ftpportspin->value());
    wCopy.SetFTPTls(TRezovodIzizuduWebCopyFtpTls(ftptls->currentIndex()));
    wCopy.SetCAFile(ftpcafile->text().trimmed());
    wCopy.SetFTPTrustedFingerprint(NormalFingerprint(ftptrusted->text()));
    wCopy.SetSFTP(ftpprotocol->currentIndex() == 1);
    wCopy.SetSSHKeyFile(sshkeyfile->text().trimmed());
    wCopy.Execute();
    // A certificate the user trusts here goes into the field, saved with Ok.
    if (!item->Success() && !wCopy.UntrustedPeer().IsEmpty() && AskToTrust(wCopy.UntrustedPeer(), this)) {
        ftptrusted->setText(wCopy.UntrustedPeer().Fingerprint);
        wCopy.SetFTPTrustedFingerprint(ftptrusted->text());
        wCopy.Execute();
    }
    ShowMessage(
        item->Success() ? tr("Connection succeeded") : tr("Connection failed, please verify FTP settings"));
}
