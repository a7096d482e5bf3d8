#pragma once
// The login dialog of HTTP downloads that need a user name and password.

#include "classlib/Controls.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class TWcLoginForm : public TForm {
public:
    explicit TWcLoginForm(QWidget* Parent = nullptr);

    QLabel* Image1;
    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QPushButton* Button1;
    QPushButton* Button2;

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
