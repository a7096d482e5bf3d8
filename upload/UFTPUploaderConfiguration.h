#pragma once
// The options dialog of the upload add-in: FTP server and login, the file
// filters of the archive, the default e-mail fields and the mail server of
// the send-without-asking route.

#include "classlib/Controls.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TDialogValues;
struct TDialogValue;

class TFTPUploaderConfigurationFrm : public TForm {
    Q_OBJECT
public:
    explicit TFTPUploaderConfigurationFrm(QWidget* Owner = nullptr);
    ~TFTPUploaderConfigurationFrm() override;

    // The text followed by "/" unless it already ends with one.
    static QString ApplyForwardSlash(const QString& Text);

    void FormShow(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    void Button4Click(TObject* Sender);
    void Button5Click(TObject* Sender);
    // What keeps the values from being saved, in words (empty: nothing);
    // *Field is the control to mend.
    QString Problem(QWidget** Field) const;

    QGroupBox* GroupBox1;
    QLabel* Label12;
    QLineEdit* host;
    QLabel* Label52;
    QSpinBox* ftpportspin;
    QLabel* Label13;
    QLineEdit* userid;
    QLabel* Label14;
    QLineEdit* passwd;
    QLabel* Label15;
    QLineEdit* ftpdir;
    QCheckBox* CheckBox1;
    QLabel* Label41;
    QLineEdit* baseurl;
    QPushButton* Button5;

    QGroupBox* GroupBox2;
    QLabel* Label1;
    QListWidget* ListBox1;
    QPushButton* Button3;
    QPushButton* Button4;
    QCheckBox* zipsubfolders;

    QGroupBox* GroupBox3;
    QLabel* Label2;
    QLineEdit* Edit1;
    QLabel* Label3;
    QLineEdit* Edit2;
    QLabel* Label4;
    QLineEdit* Edit3;
    QLabel* Label5;
    QLineEdit* Edit4;
    QLabel* Label6;
    QPlainTextEdit* Memo1;
    QCheckBox* CheckBox2;

    // The mail server of the send-without-asking route.
    QGroupBox* GroupBox4;
    QLabel* Label7;
    QLineEdit* smtphost;
    QLabel* Label8;
    QLineEdit* smtpsender;
    QLabel* Label9;
    QLineEdit* smtpuser;
    QLabel* Label10;
    QLineEdit* smtppasswd;
    QLabel* Label11;
    QSpinBox* smtpportspin;
    QLabel* Label16;
    QComboBox* smtpsecurity;

    // Trust in the FTP server: "Use TLS", the authorities, the certificate
    // trusted for the host and port above.
    QGroupBox* GroupBox5;
    QLabel* Label20;
    QComboBox* ftpprotocol;
    QLabel* Label21;
    QLineEdit* sshkeyfile;
    QLabel* Label17;
    QComboBox* ftptls;
    QLabel* Label18;
    QLineEdit* ftpcafile;
    QLabel* Label19;
    QLineEdit* ftptrusted;

    QPushButton* Button1;
    QPushButton* Button2;

private:
    // Every value the dialog stores, as its fields hold it now.
    void CollectValues(TDialogValues& reg) const;
    // The values as the dialog showed them: Ok writes only the ones the
    // user changed, so a setting another program changed meanwhile stays.
    std::vector<TDialogValue> FShown;
};
