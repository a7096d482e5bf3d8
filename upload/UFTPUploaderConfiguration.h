#pragma once
// The options dialog of the upload add-in: FTP server and login, the file
// filters of the archive, the default e-mail fields and the mail server of
// the send-without-asking route.

#include "classlib/Controls.h"
#include "ui_UFTPUploaderConfiguration.h"

#include <vector>

class TDialogValues;
struct TDialogValue;

// The layout is UFTPUploaderConfiguration.ui; its widgets are members by
// their names there (host, userid, ListBox1, GroupBox4 the mail server of the
// send-without-asking route, GroupBox5 the trust in the FTP server, ...).
class TFTPUploaderConfigurationFrm : public TForm, public Ui_TFTPUploaderConfigurationFrm {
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

private:
    // Every value the dialog stores, as its fields hold it now.
    void CollectValues(TDialogValues& reg) const;
    // The values as the dialog showed them: Ok writes only the ones the
    // user changed, so a setting another program changed meanwhile stays.
    std::vector<TDialogValue> FShown;
};
