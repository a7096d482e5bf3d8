#pragma once
// The login dialog of HTTP downloads that need a user name and password.

#include "classlib/Controls.h"
#include "ui_RezovodIzizuduWcLogin.h"

#include <functional>

// The layout is RezovodIzizuduWcLogin.ui: Image1, the labels, Edit1 (user
// name), Edit2 (password), Button1 (OK) and Button2 (Cancel) come from it.
class TWcLoginForm : public TForm, public Ui_TWcLoginForm {
public:
    explicit TWcLoginForm(QWidget* Parent = nullptr);

    // The 320 x 60 banner at the top, drawn in code.
    static QImage Banner();
};

// Shows the dialog modally; true with the entered values on OK. User name
// and password are left unchanged on Cancel.
bool GetLogin(const QString& Caption, QString& UserID, QString& Password);

// Replaces the dialog (tests answer it without a window); returns the
// handler replaced. An empty handler restores the dialog.
using TWcLoginHandler = std::function<bool(const QString& Caption, QString& UserID, QString& Password)>;
TWcLoginHandler SetLoginHandler(TWcLoginHandler Handler);
