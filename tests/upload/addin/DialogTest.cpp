// The options dialog driven like a user would: fields, buttons, the store.

#include "AddinTestSupport.h"
#include "RezovodIzizuduSettings.h"
#include "RezovodIzizuduTrust.h"
#include "TestSupport.h"
#include "UFTPUploaderConfiguration.h"

#include "classlib/Dialogs.h"
#include "classlib/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives each test an empty settings key and collects what would otherwise pop up: message boxes go
// to messages and reported exceptions to exceptions. Tests open the dialog with Open(), work it by
// keys and clicks, and read the result back from the store with Stored() and StoredInt().
class OptionsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Values left by an earlier test would be loaded as the user's own, so the key goes before
        // the dialog can read it.
        TRegistry().DeleteKey(RegistryKeyPath);
        previousInput = SetInputQueryHandler({});
        // This handler and the next capture the fixture, so TearDown has to take them out before
        // the fixture is destroyed.
        previousException = SetExceptionHandler([this](const Exception& e) { exceptions << e.Message(); });
        // Returning at once stands for a click on OK; a real box would wait for a user who isn't
        // there.
        previousMessage = SetMessageDlgHandler([this](const QString& msg, TMsgDlgType, TMsgDlgButtons) {
            messages << msg;
            return mrOk;
        });
    }
    void TearDown() override
    {
        // The handlers are global to the process, so the ones found in SetUp are put back for the
        // next test.
        SetInputQueryHandler(previousInput);
        SetExceptionHandler(previousException);
        SetMessageDlgHandler(previousMessage);
        TRegistry().DeleteKey(RegistryKeyPath);
    }

    // A freshly created dialog, shown (which loads it) but not modal.
    std::unique_ptr<TFTPUploaderConfigurationFrm> Open()
    {
        // show() returns at once, where a modal run would keep the test from reaching the
        // controls. The caller owns the dialog, and its end closes the window.
        auto dlg = std::make_unique<TFTPUploaderConfigurationFrm>();
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        return dlg;
    }
    static void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Ok, with the server that saving needs.
    static void Save(TFTPUploaderConfigurationFrm* dlg)
    {
        // A host that was typed or loaded before is kept.
        if (dlg->host->text().isEmpty())
            Type(dlg->host, "ftp.kelvo.test");
        Click(dlg->Button1);
    }
    static void Type(QLineEdit* edit, const QString& text)
    {
        // Replaces the old text, and an empty text just clears the field. Real key events are used
        // so that the field's length limit and edit signals act as they do for a user.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        for (const QChar c : text) {
            // keyClick() takes a plain char, so other characters are sent as the text of a key
            // event with no key code. In "jörg" only the second letter goes that way.
            if (c.unicode() < 0x80)
                QTest::keyClick(edit, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    static QString Stored(const char* name)
    {
        TRegistry reg;
        reg.OpenKey(RegistryKeyPath, false);
        // The marker tells a value that was not written from one written as an empty string;
        // several tests depend on that difference.
        return reg.ValueExists(name) ? reg.ReadString(name) : QStringLiteral("<absent>");
    }
    static int StoredInt(const char* name)
    {
        TRegistry reg;
        reg.OpenKey(RegistryKeyPath, false);
        return reg.ReadInteger(name);
    }
    static QStringList Items(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    // The handlers in force before the test, held from SetUp to TearDown.
    TInputQueryHandler previousInput;
    TExceptionHandler previousException;
    TMessageDlgHandler previousMessage;
    // Text of the exceptions reported since SetUp, in order.
    QStringList exceptions;
    // Text of the message boxes since SetUp, in order; tests clear it between steps to see only
    // what the next click adds.
    QStringList messages;
};

TEST_F(OptionsDialogTest, FreshUserSeesDefaultsAndOkWritesEveryValue)
{
    auto dlg = Open();
    EXPECT_TRUE(TRegistry().KeyExists(RegistryKeyPath)) << "opening creates the key";
    EXPECT_EQ(dlg->ftpportspin->value(), 21);
    EXPECT_EQ(Items(dlg->ListBox1), (QStringList { "*.pas", "*.dpk", "*.dpr", "*.res", "*.dfm" }));
    EXPECT_TRUE(dlg->host->text().isEmpty());
    EXPECT_FALSE(dlg->CheckBox1->isChecked());

    // A user who only zips or mails saves without a server; testing the
    // connection still asks for one.
    Click(dlg->Button5);
    // Comparing the whole list also shows that the click raised one message and no second one
    // about a failed connection.
    EXPECT_EQ(
        messages, (QStringList { "Enter the FTP server's host name or address to test the connection." }));
    EXPECT_EQ(QApplication::focusWidget(), dlg->host);
    // Otherwise the message of the connection test would count against the save below.
    messages.clear();

    Click(dlg->Button1);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join('|'));
    EXPECT_EQ(dlg->ModalResult(), mrOk);
    EXPECT_FALSE(dlg->isVisible());
    // The list shows the default filters in lower case, but they are stored in upper case and
    // joined by semicolons.
    EXPECT_EQ(Stored("ZIPFilter"), QStringLiteral("*.PAS;*.DPK;*.DPR;*.RES;*.DFM"));
    EXPECT_EQ(StoredInt("FTPPort"), 21);
    // The field was left empty; the slash is added on saving.
    EXPECT_EQ(Stored("FTPBaseUrl"), QStringLiteral("/"));
    for (const char* name : { "FTPHost", "FTPUserName", "FTPpwd", "FTPDirectory", "EMAILTo", "EMAILCC",
             "EMAILBCC", "EMAILSubject", "EMAILBody", "SMTPHost", "SMTPSender" })
        EXPECT_EQ(Stored(name), QString()) << name;
    EXPECT_EQ(StoredInt("FTPPassive"), 0);
    EXPECT_EQ(StoredInt("EMAILAuto"), 0);
    EXPECT_TRUE(exceptions.isEmpty());
}

// Another program changes settings while the dialog is open: Ok keeps
// them, and stores what the user changed (a value that program also
// changed takes the user's).
TEST_F(OptionsDialogTest, OkWritesOnlyWhatTheUserChanged)
{
    {
        // ZIPFilter and SMTPPort are left out on purpose: the end of the test checks that saving
        // fills in values the store lacks.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(RegistryKeyPath, true));
        reg.WriteString("FTPHost", "ftp.before.test");
        reg.WriteString("EMAILTo", "before@kelvo.test");
        reg.WriteString("SMTPHost", "smtp.before.test");
        reg.WriteInteger("FTPPort", 21);
        // Logins are stored scrambled, so the dialog could not read a plain WriteString here as
        // the same name.
        WriteScrambled(reg, "FTPUserName", "alice");
    }
    auto dlg = Open();
    ASSERT_EQ(dlg->host->text(), "ftp.before.test");
    // A separate process changes five values behind the open dialog, which still shows the old
    // ones. The user then edits two of the five, EMAILTo and SMTPHost.
    QProcess other;
    other.start(kelvotest::binaryPath("bin/cargobay-settings"),
        { "--ftp-host", "ftp.other.test", "--ftp-port", "2121", "--ftp-user", "bob", "--smtp-host",
            "smtp.other.test", "--email-to", "other@kelvo.test" });
    // The other program must have finished writing before Ok is clicked, or the order of the two
    // writes would be left to chance.
    ASSERT_TRUE(other.waitForFinished(30000));
    ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    Type(dlg->Edit1, "mine@kelvo.test");
    Type(dlg->smtphost, "smtp.mine.test");
    Click(dlg->Button1);
    ASSERT_EQ(dlg->ModalResult(), mrOk) << qPrintable(messages.join('\n'));
    // The dialog still held ftp.before.test and port 21 here. Writing all its fields would have
    // put those back over the newer values.
    EXPECT_EQ(Stored("FTPHost"), "ftp.other.test");
    EXPECT_EQ(StoredInt("FTPPort"), 2121);
    // The user name is read through the settings code, because the raw stored string is scrambled.
    TRezovodIzizuduSettings s;
    ReadRegistryValues(s);
    EXPECT_EQ(s.FTPUserName, "bob");
    EXPECT_EQ(Stored("EMAILTo"), "mine@kelvo.test");
    EXPECT_EQ(Stored("SMTPHost"), "smtp.mine.test");
    // Values the store lacked still get the dialog's defaults.
    EXPECT_EQ(Stored("ZIPFilter"), "*.PAS;*.DPK;*.DPR;*.RES;*.DFM");
    EXPECT_EQ(StoredInt("SMTPPort"), DefaultSMTPPort);
    EXPECT_TRUE(exceptions.isEmpty()) << qPrintable(exceptions.join('\n'));
}

TEST_F(OptionsDialogTest, BaseUrlGainsExactlyOneSlash)
{
    // One address without the closing slash and one with it; both must end up the same, so the
    // slash is added only where it is missing.
    const std::pair<const char*, const char*> cases[] = {
        { "http://dl.test/files", "http://dl.test/files/" },
        { "http://dl.test/files/", "http://dl.test/files/" },
    };
    for (const auto& [typed, stored] : cases) {
        // A new dialog for each case loads what the previous case stored, and Type() replaces it.
        auto dlg = Open();
        Type(dlg->baseurl, typed);
        Save(dlg.get());
        EXPECT_EQ(Stored("FTPBaseUrl"), QString::fromUtf8(stored));
        // A second dialog shows that loading the stored address does not add another slash.
        EXPECT_EQ(Open()->baseurl->text(), QString::fromUtf8(stored));
    }
    // An empty address becomes a single slash, which is what a save with an empty field stores.
    EXPECT_EQ(TFTPUploaderConfigurationFrm::ApplyForwardSlash(QString()), QStringLiteral("/"));
}

TEST_F(OptionsDialogTest, FieldsRoundTripThroughTheStore)
{
    // A letter outside ASCII, a semicolon, quotes and a blank: characters that an encoding or a
    // delimited list could damage on the way to the store and back.
    const QString user = QString::fromUtf8("j\u00f6rg;\"x\" y");
    // As long as the field allows, so the text typed below tests the limit and the longest stored
    // value at once.
    const QString pwd = QString(255, QLatin1Char('p'));
    {
        auto dlg = Open();
        Type(dlg->host, "ftp.kelvo.test");
        dlg->ftpportspin->setValue(2121);
        Type(dlg->userid, user);
        Type(dlg->passwd, pwd + "overflow"); // the field stops at 255 characters
        Type(dlg->ftpdir, "releases");
        // The box sits right of its caption, so the click goes 8 pixels in from the right edge.
        QTest::mouseClick(dlg->CheckBox1, Qt::LeftButton, {}, QPoint(dlg->CheckBox1->width() - 8, 8));
        Type(dlg->Edit1, "a@x; b@y");
        Type(dlg->Edit4, "New build");
        // The body is typed as two lines with a real Return key, to test how line breaks are
        // stored.
        dlg->Memo1->setFocus();
        QTest::keyClicks(dlg->Memo1, "first");
        QTest::keyClick(dlg->Memo1, Qt::Key_Return);
        QTest::keyClicks(dlg->Memo1, "second");
        dlg->CheckBox2->setChecked(true);
        QTest::mouseClick(dlg->zipsubfolders, Qt::LeftButton, {}, QPoint(dlg->zipsubfolders->width() - 8, 8));
        Type(dlg->smtphost, "mail.kelvo.test");
        // Index 2 has to come back as TSmtpSecurity::ssTls from the settings code at the end of
        // the test.
        dlg->smtpsecurity->setCurrentIndex(2);
        Type(dlg->smtpuser, "mailer");
        Type(dlg->smtppasswd, "mailpw");
        Click(dlg->Button1);
    }
    // Each line is stored with a closing CR LF, the last one included. On loading the final break
    // goes away, so the memo below shows "first\nsecond" again.
    EXPECT_EQ(Stored("EMAILBody"), QStringLiteral("first\r\nsecond\r\n"));
    EXPECT_NE(Stored("FTPpwd"), pwd) << "logins are not stored in the clear";
    EXPECT_NE(Stored("FTPUserName"), user);

    auto dlg = Open();
    EXPECT_EQ(dlg->userid->text(), user);
    EXPECT_EQ(dlg->passwd->text(), pwd);
    // One asterisk for each character: 255 here, and six for "mailpw" below.
    EXPECT_EQ(dlg->passwd->displayText(), QString(255, QLatin1Char('*')));
    EXPECT_EQ(dlg->smtppasswd->displayText(), QStringLiteral("******"));
    kelvotest::saveScreenshot(kelvotest::renderWidget(dlg.get()), "upload_options_dialog_filled");
    EXPECT_EQ(dlg->host->text(), QStringLiteral("ftp.kelvo.test"));
    EXPECT_EQ(dlg->ftpportspin->value(), 2121);
    EXPECT_EQ(dlg->ftpdir->text(), QStringLiteral("releases"));
    EXPECT_TRUE(dlg->CheckBox1->isChecked());
    EXPECT_EQ(dlg->Edit1->text(), QStringLiteral("a@x; b@y"));
    EXPECT_EQ(dlg->Memo1->toPlainText(), QStringLiteral("first\nsecond"));
    EXPECT_TRUE(dlg->CheckBox2->isChecked());
    EXPECT_TRUE(dlg->zipsubfolders->isChecked()) << "Include subfolders";
    EXPECT_EQ(dlg->smtpsecurity->currentIndex(), 2);
    EXPECT_EQ(dlg->smtpuser->text(), QStringLiteral("mailer"));
    EXPECT_EQ(dlg->smtppasswd->text(), QStringLiteral("mailpw"));

    // Reads the same store without the dialog, so a mistake that the dialog makes alike in saving
    // and loading would still show.
    TRezovodIzizuduSettings s;
    ReadRegistryValues(s);
    EXPECT_EQ(s.FTPUserName, user);
    EXPECT_EQ(s.FTPPwd, pwd);
    EXPECT_EQ(s.SMTPSecurity, TSmtpSecurity::ssTls);
    EXPECT_TRUE(s.ZipSubfolders);
}

TEST_F(OptionsDialogTest, CancelWritesNothing)
{
    {
        TRegistry reg;
        reg.OpenKey(RegistryKeyPath, true);
        // One value exists beforehand, to tell keeping a stored value from not creating a new one.
        reg.WriteString("FTPHost", "kept.test");
    }
    auto dlg = Open();
    EXPECT_EQ(dlg->host->text(), QStringLiteral("kept.test"));
    Type(dlg->host, "changed.test");
    Type(dlg->Edit1, "someone@x");
    Click(dlg->Button2);
    EXPECT_EQ(dlg->ModalResult(), mrCancel);
    EXPECT_EQ(Stored("FTPHost"), QStringLiteral("kept.test"));
    // The recipient was typed and the filters were shown as defaults, yet neither may reach the
    // store.
    EXPECT_EQ(Stored("EMAILTo"), QStringLiteral("<absent>"));
    EXPECT_EQ(Stored("ZIPFilter"), QStringLiteral("<absent>"));
}

TEST_F(OptionsDialogTest, NewAndRemoveEditTheFilterList)
{
    QStringList asked;
    // The handler below captures this by reference, so changing it between clicks changes the next
    // answer.
    QString answer = QStringLiteral("*.inc");
    SetInputQueryHandler([&](const QString& caption, const QString& prompt, QString& value) {
        // The third part is the text the input box would start with; the expected entry ends in
        // "|" because it is empty.
        asked << caption + "|" + prompt + "|" + value;
        value = answer;
        // True stands for Ok in the input box, so the empty answer below is a confirmed one and
        // not a cancel.
        return true;
    });
    auto dlg = Open();
    Click(dlg->Button3);
    EXPECT_EQ(asked, (QStringList { "New Filter|Please insert a new filter|" }));
    answer.clear();
    Click(dlg->Button3); // an empty answer adds nothing
    EXPECT_EQ(Items(dlg->ListBox1), (QStringList { "*.pas", "*.dpk", "*.dpr", "*.res", "*.dfm", "*.inc" }));

    // Select "*.dpk" and "*.res" with real clicks, then remove them.
    auto clickItem = [&](int row, Qt::KeyboardModifiers mods) {
        // visualItemRect() is in viewport coordinates, so the click has to go to the viewport and
        // not to the list widget.
        const QRect r = dlg->ListBox1->visualItemRect(dlg->ListBox1->item(row));
        QTest::mouseClick(dlg->ListBox1->viewport(), Qt::LeftButton, mods, r.center());
    };
    // The plain click starts a new selection and the one with Control adds to it. Once row 1 is
    // gone, "*.res" moves from row 3 to row 2 and "*.dfm" takes row 3, so the check below also
    // catches removal by outdated row numbers.
    clickItem(1, {});
    clickItem(3, Qt::ControlModifier);
    Click(dlg->Button4);
    EXPECT_EQ(Items(dlg->ListBox1), (QStringList { "*.pas", "*.dpr", "*.dfm", "*.inc" }));
    Save(dlg.get());
    EXPECT_EQ(Stored("ZIPFilter"), QStringLiteral("*.PAS;*.DPR;*.DFM;*.INC"));

    // The stored list loads by the delimited-text rules; emptied and saved,
    // the stored filters stay.
    dlg = Open();
    EXPECT_EQ(Items(dlg->ListBox1), (QStringList { "*.PAS", "*.DPR", "*.DFM", "*.INC" }));
    dlg->ListBox1->selectAll();
    Click(dlg->Button4);
    EXPECT_EQ(dlg->ListBox1->count(), 0);
    Save(dlg.get());
    // Saving an empty list leaves the four filters from the previous save in the store.
    EXPECT_EQ(Stored("ZIPFilter"), QStringLiteral("*.PAS;*.DPR;*.DFM;*.INC"));
}

TEST_F(OptionsDialogTest, WrongHostOrPortIsRefusedWithAMessageAndNothingIsSaved)
{
    // What is typed into the three fields and the one message that must follow. In each row a
    // single field is wrong, so the message can be tied to it.
    struct Case {
        const char* host;
        const char* ftpPort; // typed, digit by digit
        const char* smtpPort;
        const char* message;
    };
    // The rows cover a folder, a blank and a scheme in the host, then ports below and above the
    // range. The row with an empty host shows that a missing server is accepted but the port is
    // still checked.
    const Case cases[] = {
        { "ftp.kelvo.test/pub", "21", "587",
            "Enter only the FTP server's host name or address (such as ftp.example.com), without blanks, "
            "\"ftp://\" or a folder." },
        { "ftp kelvo.test", "21", "587",
            "Enter only the FTP server's host name or address (such as ftp.example.com), without blanks, "
            "\"ftp://\" or a folder." },
        { "", "0", "587", "The FTP port must be a number from 1 to 65535; 0 is not." },
        { "ftp://ftp.kelvo.test", "21", "587",
            "Enter only the FTP server's host name or address (such as ftp.example.com), without blanks, "
            "\"ftp://\" or a folder." },
        { "ftp.kelvo.test", "0", "587", "The FTP port must be a number from 1 to 65535; 0 is not." },
        { "ftp.kelvo.test", "99999", "587", "The FTP port must be a number from 1 to 65535; 99999 is not." },
        { "ftp.kelvo.test", "21", "70000",
            "The mail server (SMTP) port must be a number from 1 to 65535; 70000 is not." },
    };
    // Types the digits instead of calling setValue(), which would pull a number outside the spin
    // box's range back into it before the dialog could refuse it.
    auto typeNumber = [](QSpinBox* spin, const char* digits) {
        spin->setFocus();
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, QString::fromLatin1(digits));
    };
    for (const Case& c : cases) {
        // Each case starts with an empty list, so the comparison below also fails on a second
        // message.
        messages.clear();
        auto dlg = Open();
        Type(dlg->host, QString::fromLatin1(c.host));
        typeNumber(dlg->ftpportspin, c.ftpPort);
        typeNumber(dlg->smtpportspin, c.smtpPort);
        Click(dlg->Button1);
        EXPECT_EQ(messages, QStringList { QString::fromLatin1(c.message) }) << c.message;
        // The refused dialog stays open for the user to correct the entry.
        EXPECT_TRUE(dlg->isVisible()) << c.message;
        // Nothing from this case or an earlier one has been saved, as the store is not cleared
        // inside the loop.
        EXPECT_EQ(Stored("FTPHost"), QStringLiteral("<absent>")) << c.message;
    }
    // The largest port is taken as typed.
    auto dlg = Open();
    Type(dlg->host, "ftp.kelvo.test");
    typeNumber(dlg->ftpportspin, "65535");
    messages.clear();
    Click(dlg->Button1);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join('|'));
    EXPECT_EQ(StoredInt("FTPPort"), 65535);
}

TEST_F(OptionsDialogTest, ValueOfWrongTypeShowsTheErrorAndStopsLoading)
{
    {
        TRegistry reg;
        reg.OpenKey(RegistryKeyPath, true);
        // Text where a number is expected, so reading it as an integer fails while the dialog
        // loads.
        reg.WriteString("FTPPort", "abc");
        // A good value beside the bad one: the host field can stay empty only if loading ended
        // before reaching it.
        reg.WriteString("FTPHost", "after.test");
    }
    auto dlg = Open();
    // Stops the test when nothing was reported, since first() on an empty list is not allowed.
    ASSERT_EQ(exceptions.size(), 1);
    EXPECT_TRUE(exceptions.first().contains("FTPPort")) << qPrintable(exceptions.first());
    EXPECT_TRUE(dlg->host->text().isEmpty()) << "loading stops at the bad value";
}

TEST_F(OptionsDialogTest, LayoutAsDesigned)
{
    auto dlg = Open();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Project Manager Options"));
    EXPECT_EQ(dlg->size(), QSize(673, 649));
    // Equal minimum and maximum sizes are what keeps the window from being resized.
    EXPECT_EQ(dlg->minimumSize(), dlg->maximumSize()) << "no resizing";
    EXPECT_EQ(dlg->GroupBox1->geometry(), QRect(8, 8, 320, 233));
    EXPECT_EQ(dlg->GroupBox2->geometry(), QRect(8, 247, 320, 138));
    EXPECT_EQ(dlg->GroupBox3->geometry(), QRect(334, 8, 331, 377));
    EXPECT_EQ(dlg->GroupBox5->geometry(), QRect(8, 501, 657, 105));
    EXPECT_EQ(dlg->ftpprotocol->currentText(), QStringLiteral("FTP"));
    EXPECT_FALSE(dlg->sshkeyfile->isEnabled()) << "the key file is SFTP's";
    EXPECT_EQ(dlg->ftptls->currentText(), QStringLiteral("When the server offers it"));
    EXPECT_EQ(dlg->host->geometry(), QRect(95, 19, 210, 21));
    EXPECT_EQ(dlg->ListBox1->geometry(), QRect(95, 24, 210, 97));
    EXPECT_EQ(dlg->Memo1->geometry(), QRect(102, 128, 210, 153));
    EXPECT_EQ(dlg->Button5->geometry(), QRect(192, 202, 113, 25));
    EXPECT_EQ(
        dlg->ftpdir->toolTip(), QStringLiteral("The FTP/HTTP Sub directory  to use when building project"));
    EXPECT_EQ(dlg->Edit3->toolTip(), QStringLiteral("Enter"));
    EXPECT_TRUE(dlg->Button1->isDefault());
    // Every control sits inside the client area and its group.
    for (QWidget* w : dlg->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(dlg->rect().contains(w->geometry())) << qPrintable(w->objectName());
    // A child's geometry is relative to its parent, so it is compared with the group's rect(),
    // which starts at 0, 0, and not with the group's place in the dialog.
    for (QGroupBox* g : dlg->findChildren<QGroupBox*>())
        for (QWidget* w : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(g->rect().contains(w->geometry())) << qPrintable(g->title());

    const QImage shot = kelvotest::renderWidget(dlg.get());
    kelvotest::saveScreenshot(shot, "upload_options_dialog");
    // The check boxes have their text left of the box: checking changes
    // pixels only in the right part (the box), the text's ink is left of it.
    for (QCheckBox* box : { dlg->CheckBox1, dlg->CheckBox2 }) {
        box->setChecked(false);
        // Two pictures that differ only in the check mark: pixels that change belong to the box,
        // and dark pixels that stay the same are taken as caption.
        const QImage off = kelvotest::renderWidget(box);
        box->setChecked(true);
        const QImage on = kelvotest::renderWidget(box);
        // Both start at the far end of their search: the leftmost change from the full width down,
        // the rightmost ink from -1 up. A caption that was not painted leaves -1 and fails the
        // check for more than 20.
        int changedLeft = box->width(), textRight = -1;
        for (int y = 0; y < off.height(); ++y)
            for (int x = 0; x < off.width(); ++x) {
                // A pixel counts as ink only if it is the same in both pictures and its gray value
                // is below 100, which leaves the light background out.
                if (off.pixel(x, y) != on.pixel(x, y))
                    changedLeft = qMin(changedLeft, x);
                else if (qGray(off.pixel(x, y)) < 100)
                    textRight = qMax(textRight, x);
            }
        EXPECT_GT(changedLeft, box->width() / 2) << qPrintable(box->text());
        EXPECT_GT(textRight, 20) << "the caption is painted";
        EXPECT_LT(textRight, changedLeft) << qPrintable(box->text());
    }
    // Every caption fits in front of its field.
    for (QLabel* label : dlg->findChildren<QLabel*>())
        for (QWidget* sibling : label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (sibling != label && !qobject_cast<QLabel*>(sibling)) {
                // Only siblings are compared, because geometries share a coordinate system only
                // under the same parent.
                EXPECT_FALSE(label->geometry().intersects(sibling->geometry())) << qPrintable(label->text());
            }
}

TEST_F(OptionsDialogTest, TestConnectionUsesTheValuesInTheDialog)
{
    QStringList messages;
    // The handler writes to a list local to this test, so the previous one is put back before that
    // list goes out of scope.
    const TMessageDlgHandler previous
        = SetMessageDlgHandler([&](const QString& msg, TMsgDlgType, TMsgDlgButtons) {
              messages << msg;
              return mrOk;
          });
    QTemporaryDir root;
    // Kept outside the block: when the block ends the server is stopped, and the last attempt goes
    // to the port it used.
    int stoppedPort = 0;
    {
        kelvotest::FixtureServer server(kelvotest::sourcePath("tests/fixtures/ftp_server.py"),
            { "--root", root.path(), "--user", "tester:secret" });
        ASSERT_TRUE(server.ok()) << qPrintable(server.errorText());
        stoppedPort = server.port();
        auto dlg = Open();
        Type(dlg->host, "127.0.0.1");
        dlg->ftpportspin->setValue(server.port());
        Type(dlg->userid, "tester");
        Type(dlg->passwd, "secret");
        // Three attempts follow in this order: the right password, a wrong one, and a server that
        // has stopped. The messages are compared together at the end.
        Click(dlg->Button5);
        Type(dlg->passwd, "wrong");
        Click(dlg->Button5);
        EXPECT_TRUE(dlg->isVisible()) << "the test does not close the dialog";
        // The connection was tested with the typed values while the store still has no host, so
        // they can only have come from the fields.
        EXPECT_EQ(Stored("FTPHost"), QStringLiteral("<absent>")) << "nothing is saved by the test";
    }
    // A new dialog, as nothing was saved; host and port have to be entered again.
    auto dlg = Open();
    Type(dlg->host, "127.0.0.1");
    dlg->ftpportspin->setValue(stoppedPort);
    Click(dlg->Button5);
    SetMessageDlgHandler(previous);
    EXPECT_EQ(messages,
        (QStringList { "Connection succeeded", "Connection failed, please verify FTP settings",
            "Connection failed, please verify FTP settings" }));
}

// Answers the real trust question with a click: "Do Not Trust" the first
// time, "Trust for This Host" after that; records what it showed and keeps
// a picture of it.
class QuestionAnswerer {
public:
    // The question is modal and keeps the click that opened it from returning, so the answer has
    // to come from a timer that runs inside the question's own event loop. The list is held by
    // reference and must outlive this object.
    QuestionAnswerer(QStringList& asked, const char* picture)
    {
        QObject::connect(&FTimer, &QTimer::timeout, [&asked, picture] {
            // Most ticks find no question, or another window, and do nothing.
            auto* question = qobject_cast<TTrustQuestion*>(QApplication::activeModalWidget());
            if (!question)
                return;
            QStringList texts;
            for (QLabel* l : question->findChildren<QLabel*>())
                texts << l->text();
            // Title and label texts in one string, parted by "|", so a test can look for any of
            // them.
            asked << question->windowTitle() + "|" + texts.join("|");
            kelvotest::saveScreenshot(kelvotest::renderWidget(question), picture);
            // The entry was added just above, so a size of 1 means the first question. The count
            // lives in the caller's list, and a list that already has entries would get "trust" at
            // once.
            QTest::mouseClick(
                asked.size() == 1 ? question->RefuseButton : question->TrustButton, Qt::LeftButton);
        });
        // Checks every 20 milliseconds for as long as this object lives.
        FTimer.start(20);
    }

private:
    // Destroying the timer also ends its connection, so the captured list is not touched
    // afterwards.
    QTimer FTimer;
};

TEST_F(OptionsDialogTest, TestConnectionShowsAnUntrustedCertificateAndOkKeepsTheTrustForThatHost)
{
    QTemporaryDir root;
    QTemporaryDir certs;
    kelvotest::FixtureServer server(kelvotest::sourcePath("tests/fixtures/transfer_fault_ftp.py"),
        { "--root", root.path(), "--user", "tester:secret", "--tls-dir", certs.path() });
    ASSERT_TRUE(server.ok()) << qPrintable(server.errorText());
    // Read only after the server has given its port, as the test counts on the certificate being
    // written by then. An empty result ends the test, because a search for an empty string
    // succeeds in any text.
    const QString fingerprint = kelvotest::certificateFingerprint(certs.filePath("server.pem"));
    ASSERT_FALSE(fingerprint.isEmpty());
    {
        // Trust given earlier for another server stays as it is.
        TRegistry reg;
        reg.OpenKey(RegistryKeyPath, true);
        // An entry is host:port=fingerprint. Swapping A for B keeps the form of a real fingerprint
        // while giving the other server its own value.
        reg.WriteString("FTPTrusted", "ftp.other.test:21=" + QString(fingerprint).replace("A", "B"));
    }
    auto dlg = Open();
    Type(dlg->host, "127.0.0.1");
    dlg->ftpportspin->setValue(server.port());
    Type(dlg->userid, "tester");
    Type(dlg->passwd, "secret");
    QStringList asked;
    {
        // The block limits the answerer to these two clicks, so it can't answer a question that
        // turns up later in the test.
        QuestionAnswerer answer(asked, "upload_certificate_question");
        Click(dlg->Button5); // refused: nothing is trusted
        EXPECT_TRUE(dlg->ftptrusted->text().isEmpty());
        Click(dlg->Button5); // trusted: the field holds it and the test passes
    }
    EXPECT_EQ(
        messages, (QStringList { "Connection failed, please verify FTP settings", "Connection succeeded" }));
    // Two questions for two clicks: the refusal was not remembered, so the second attempt asked
    // again. The entries read below also need the list to be this long.
    ASSERT_EQ(asked.size(), 2);
    const QString port = QString::number(server.port());
    for (const char* shown : { "Untrusted Certificate|", "The certificate of the FTP server 127.0.0.1 (port ",
             "CN=127.0.0.1", "CN=Kelvo test authority", "Valid until:", "SHA-256 fingerprint:" })
        EXPECT_TRUE(asked[0].contains(QString::fromLatin1(shown))) << shown << " in " << qPrintable(asked[0]);
    // The question may break the long fingerprint over lines. The breaks are removed from a copy,
    // since remove() changes the string it is called on.
    EXPECT_TRUE(QString(asked[0]).remove('\n').contains(fingerprint)) << qPrintable(asked[0]);
    EXPECT_EQ(dlg->ftptrusted->text(), fingerprint);

    Click(dlg->Button1);
    // The new trust is added behind the older entry with a semicolon, and the other server's entry
    // is unchanged. Until Ok it was held only in the dialog's field.
    EXPECT_EQ(Stored("FTPTrusted"),
        "ftp.other.test:21=" + QString(fingerprint).replace("A", "B") + ";127.0.0.1:" + port + "="
            + fingerprint);
    EXPECT_EQ(StoredInt("FTPTls"), 1);
    // Shown again for this host and port; what is typed there is checked.
    dlg = Open();
    // The field shows the fingerprint alone: of the two stored entries, the one for this host and
    // port was picked.
    EXPECT_EQ(dlg->ftptrusted->text(), fingerprint);
    messages.clear();
    // Well-formed hex, but 2 bytes instead of the 32 of a SHA-256 fingerprint.
    Type(dlg->ftptrusted, "AB:CD");
    Click(dlg->Button1);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(messages,
        QStringList {
            "The trusted certificate is its SHA-256 fingerprint: 32 bytes in hex, such as AB:CD:EF:... (a "
            "host key's: SHA256:...); leave it empty to trust none." });
    EXPECT_EQ(QApplication::focusWidget(), dlg->ftptrusted);
}

TEST_F(OptionsDialogTest, TestConnectionOverSftpShowsAnUnknownHostKeyAndOkKeepsItsTrust)
{
    QTemporaryDir work;
    // The served folder is one level down because the server's host key is read from root +
    // ".server" beside it; both are removed together with work.
    const QString root = work.filePath("root");
    ASSERT_TRUE(QDir().mkpath(root));
    const QString key = work.filePath("key");
    QProcess keygen;
    // A new key pair for this run: the server is given the public half to accept, and the dialog
    // the path of the private one.
    keygen.start("ssh-keygen", { "-q", "-t", "ed25519", "-N", "", "-f", key });
    ASSERT_TRUE(keygen.waitForFinished(20000));
    kelvotest::FixtureServer server(kelvotest::sourcePath("tests/fixtures/real_servers.py"),
        { "sshd", "--root", root, "--authorized-key", key + ".pub" });
    ASSERT_TRUE(server.ok()) << qPrintable(server.errorText());
    QProcess show;
    // The listing has the form "256 SHA256:... comment (ED25519)", so the field at index 1 is the
    // fingerprint.
    show.start("ssh-keygen", { "-lf", root + ".server/host_key.pub" });
    ASSERT_TRUE(show.waitForFinished(20000));
    const QString fingerprint = QString::fromUtf8(show.readAllStandardOutput()).section(' ', 1, 1);
    ASSERT_TRUE(fingerprint.startsWith("SHA256:")) << qPrintable(fingerprint);

    auto dlg = Open();
    Type(dlg->host, "127.0.0.1");
    dlg->ftpportspin->setValue(server.port());
    // Logs in as the account the test runs under; where USER is unset or empty, as in some
    // containers, root is used.
    Type(dlg->userid, QString::fromLocal8Bit(qgetenv("USER").isEmpty() ? "root" : qgetenv("USER")));
    // SFTP has to be chosen before the key file is typed, because that field is disabled under FTP
    // and would take no keys.
    dlg->ftpprotocol->setCurrentIndex(1);
    EXPECT_TRUE(dlg->sshkeyfile->isEnabled());
    EXPECT_FALSE(dlg->ftptls->isEnabled()) << "TLS is FTP's";
    Type(dlg->sshkeyfile, key);
    QStringList asked;
    {
        QuestionAnswerer answer(asked, "upload_host_key_question");
        // Refused on the first click and trusted on the second, as with the certificate.
        Click(dlg->Button5);
        Click(dlg->Button5);
    }
    EXPECT_EQ(
        messages, (QStringList { "Connection failed, please verify FTP settings", "Connection succeeded" }));
    ASSERT_EQ(asked.size(), 2);
    for (const QString& shown : { QStringLiteral("Unknown Host Key|"),
             QStringLiteral(
                 "The SFTP server 127.0.0.1 (port %1) showed a host key that is not in ~/.ssh/known_hosts")
                 .arg(server.port()),
             fingerprint })
        EXPECT_TRUE(asked[0].contains(shown)) << qPrintable(shown + " in " + asked[0]);
    // The trusted key goes into the same field that holds a certificate's fingerprint under FTP.
    EXPECT_EQ(dlg->ftptrusted->text(), fingerprint);
    Click(dlg->Button1);
    EXPECT_EQ(StoredInt("FTPProtocol"), 1);
    EXPECT_EQ(Stored("SSHKeyFile"), key);
    // Host keys are stored in the same value and form as certificates, here as the only entry
    // because the store began empty.
    EXPECT_EQ(Stored("FTPTrusted"), QStringLiteral("127.0.0.1:%1=").arg(server.port()) + fingerprint);
}

} // namespace
