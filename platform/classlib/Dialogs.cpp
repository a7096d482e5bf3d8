/*
 * Shows modal message, input and error boxes through Qt, each behind a replaceable global handler.
 * ShowMessage ends in MessageDlg and InputBox in InputQuery, so one installed handler catches both
 * forms. A handler replaces the Qt box entirely; without one, the box gets DialogParent as its
 * parent. The handlers and the parent are plain globals without locking, and Qt widgets belong to
 * the GUI thread, so call these functions from there.
 */
#include "classlib/Dialogs.h"

#include "classlib/Controls.h"

#include <QApplication>
#include <QCoreApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

namespace {

// QPointer turns null when the widget is destroyed, so DialogParent then falls back to the active
// window instead of handing out a deleted one.
QPointer<QWidget> g_parent;
TMessageDlgHandler g_messageHandler;
TInputQueryHandler g_inputHandler;
TExceptionHandler g_exceptionHandler;

QString Title()
{
    const QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QApplication::applicationName() : name;
}

struct ButtonMap {
    TMsgDlgBtn btn;
    QMessageBox::StandardButton qt;
    int result;
};

// Read in both directions: set to Qt buttons, then clicked button to result. mbAll and mbYesToAll
// share one Qt button, so the order of the rows matters: with both in the set a single button
// appears and the earlier row gives mrAll.
const ButtonMap kButtons[] = {
    { mbYes, QMessageBox::Yes, mrYes },
    { mbNo, QMessageBox::No, mrNo },
    { mbOK, QMessageBox::Ok, mrOk },
    { mbCancel, QMessageBox::Cancel, mrCancel },
    { mbAbort, QMessageBox::Abort, mrAbort },
    { mbRetry, QMessageBox::Retry, mrRetry },
    { mbIgnore, QMessageBox::Ignore, mrIgnore },
    { mbAll, QMessageBox::YesToAll, mrAll },
    { mbNoToAll, QMessageBox::NoToAll, mrNoToAll },
    { mbYesToAll, QMessageBox::YesToAll, mrYesToAll },
    { mbHelp, QMessageBox::Help, mrHelp },
    { mbClose, QMessageBox::Close, mrClose },
};

int DefaultMessageDlg(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons)
{
    QMessageBox box(DialogParent());
    QString caption = Title();
    switch (DlgType) {
    case mtWarning:
        box.setIcon(QMessageBox::Warning);
        caption = QCoreApplication::translate("Dialogs", "Warning");
        break;
    case mtError:
        box.setIcon(QMessageBox::Critical);
        caption = QCoreApplication::translate("Dialogs", "Error");
        break;
    case mtInformation:
        box.setIcon(QMessageBox::Information);
        caption = QCoreApplication::translate("Dialogs", "Information");
        break;
    case mtConfirmation:
        box.setIcon(QMessageBox::Question);
        caption = QCoreApplication::translate("Dialogs", "Confirm");
        break;
    case mtCustom:
        break;
    }
    box.setWindowTitle(caption);
    box.setText(Msg);
    QMessageBox::StandardButtons qtButtons;
    for (const ButtonMap& b : kButtons)
        if (Buttons.Contains(b.btn))
            qtButtons |= b.qt;
    if (!qtButtons)
        qtButtons = QMessageBox::Ok;
    box.setStandardButtons(qtButtons);
    box.exec();
    // When the box is dismissed without a button, clickedButton is null and standardButton gives
    // NoButton, which matches no row and ends in mrCancel.
    const auto clicked = box.standardButton(box.clickedButton());
    // The Contains test tells rows with the same Qt button apart: with only mbYesToAll in the set,
    // the mbAll row is passed over and mrYesToAll comes back.
    for (const ButtonMap& b : kButtons)
        if (b.qt == clicked && Buttons.Contains(b.btn))
            return b.result;
    // Needed for an empty set: the OK button was added above, but mbOK is not in Buttons, so the
    // loop finds no row.
    if (clicked == QMessageBox::Ok)
        return mrOk;
    return mrCancel;
}

} // namespace

void SetDialogParent(QWidget* Parent)
{
    g_parent = Parent;
}

QWidget* DialogParent()
{
    if (g_parent)
        return g_parent;
    return QApplication::activeWindow();
}

int MessageDlg(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int)
{
    if (g_messageHandler)
        return g_messageHandler(Msg, DlgType, Buttons);
    return DefaultMessageDlg(Msg, DlgType, Buttons);
}

void ShowMessage(const QString& Msg)
{
    // mtCustom sets no icon and leaves the application's name as the caption.
    MessageDlg(Msg, mtCustom, TMsgDlgButtons { mbOK });
}

bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value)
{
    if (g_inputHandler)
        return g_inputHandler(Caption, Prompt, Value);
    bool ok = false;
    const QString text
        = QInputDialog::getText(DialogParent(), Caption, Prompt, QLineEdit::Normal, Value, &ok);
    // Only ok tells a cancelled box from an accepted empty text; the latter does overwrite Value.
    if (ok)
        Value = text;
    return ok;
}

QString InputBox(const QString& Caption, const QString& Prompt, const QString& Default)
{
    QString value = Default;
    // Default comes back on false even if a handler has changed the working copy.
    return InputQuery(Caption, Prompt, value) ? value : Default;
}

void ShowException(const Exception& E)
{
    if (g_exceptionHandler) {
        g_exceptionHandler(E);
        return;
    }
    // A full stop closes the sentence unless it already ends in punctuation.
    QString msg = E.Message().trimmed();
    if (!msg.isEmpty() && msg.back() > QChar('.'))
        msg += '.';
    QMessageBox::critical(DialogParent(), Title(), msg);
}

void ShowException(const std::exception& E)
{
    // *e has the static type Exception, so the call picks the other overload and does not recurse.
    if (const auto* e = dynamic_cast<const Exception*>(&E)) {
        ShowException(*e);
        return;
    }
    // Wrapped in an Exception so that an installed handler sees foreign exceptions too; what() is
    // read as UTF-8.
    ShowException(Exception(QString::fromUtf8(E.what())));
}

// Keep the returned handler and pass it back later to restore it. The global is assigned right
// after the move because a moved-from std::function has unspecified content.
TMessageDlgHandler SetMessageDlgHandler(TMessageDlgHandler Handler)
{
    TMessageDlgHandler old = std::move(g_messageHandler);
    g_messageHandler = std::move(Handler);
    return old;
}

TInputQueryHandler SetInputQueryHandler(TInputQueryHandler Handler)
{
    TInputQueryHandler old = std::move(g_inputHandler);
    g_inputHandler = std::move(Handler);
    return old;
}

TExceptionHandler SetExceptionHandler(TExceptionHandler Handler)
{
    TExceptionHandler old = std::move(g_exceptionHandler);
    g_exceptionHandler = std::move(Handler);
    return old;
}
