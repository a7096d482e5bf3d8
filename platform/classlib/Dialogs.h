#pragma once
// Message boxes, input boxes and the host's standard error message box.

#include "classlib/Controls.h" // modal results
#include "classlib/SysUtils.h"
#include "classlib/Types.h"

#include <QString>

#include <functional>

class QWidget;

enum TMsgDlgType : uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : uint8_t {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;
KELVO_SET_OPERATORS(TMsgDlgBtn)
inline const TMsgDlgButtons mbYesNo { mbYes, mbNo };
inline const TMsgDlgButtons mbYesNoCancel { mbYes, mbNo, mbCancel };
inline const TMsgDlgButtons mbOKCancel { mbOK, mbCancel };
inline const TMsgDlgButtons mbAbortRetryIgnore { mbAbort, mbRetry, mbIgnore };

// The parent of the boxes below (the host's main window); nullptr = none.
void SetDialogParent(QWidget* Parent);
QWidget* DialogParent();

// An information box with an OK button; the caption is the application's name.
void ShowMessage(const QString& Msg);
// A box of the given type with the given buttons; returns the modal result
// (mrYes, mrOk, ...) of the button pressed, mrCancel when closed.
int MessageDlg(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx = 0);
// A one-line input box; true with the entered text in Value on OK.
bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value);
// InputQuery that returns Default when cancelled.
QString InputBox(const QString& Caption, const QString& Prompt, const QString& Default);

// The host's standard error message box for an exception that reached it.
void ShowException(const Exception& E);
// Whatever std::exception reached the host: Exception's Message(), or what().
void ShowException(const std::exception& E);

// Seams through which the boxes are shown. Each setter returns the handler it
// replaces; an empty handler restores the default (a real modal box). Tests
// install recorders; the host may route errors into its own window.
using TMessageDlgHandler
    = std::function<int(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons)>;
using TInputQueryHandler = std::function<bool(const QString& Caption, const QString& Prompt, QString& Value)>;
using TExceptionHandler = std::function<void(const Exception& E)>;
TMessageDlgHandler SetMessageDlgHandler(TMessageDlgHandler Handler);
TInputQueryHandler SetInputQueryHandler(TInputQueryHandler Handler);
TExceptionHandler SetExceptionHandler(TExceptionHandler Handler);
