/*
 * Asks for a user name and password, either through a modal dialog or through a handler set in its
 * place. GetLogin looks at the process-wide handler first and builds the form only when none is
 * set. The caller's strings change only on OK in the dialog, while a handler writes to them
 * directly.
 */
#include "RezovodIzizuduWcLogin.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {
// A local static exists from its first use, so the handler can be set or asked for during the
// start-up of other files too.
TWcLoginHandler& loginHandler()
{
    static TWcLoginHandler handler;
    return handler;
}
} // namespace

QImage TWcLoginForm::Banner()
{
    QImage img(320, 60, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 320, 0);
    g.setColorAt(0, QColor(24, 60, 120));
    g.setColorAt(1, QColor(90, 150, 210));
    p.fillRect(img.rect(), g);
    // A key: ring and bit.
    p.setPen(QPen(QColor(250, 210, 80), 4));
    p.setBrush(Qt::NoBrush);
    // The ring's centre is x = 34 and its radius 11, so it ends at x = 45, where the bit's line
    // begins.
    p.drawEllipse(QPointF(34, 30), 11, 11);
    p.drawLine(QPointF(45, 30), QPointF(78, 30));
    p.drawLine(QPointF(70, 30), QPointF(70, 40));
    p.drawLine(QPointF(62, 30), QPointF(62, 38));
    p.setPen(Qt::white);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(96, 0, 220, 60), Qt::AlignVCenter | Qt::AlignLeft,
        QCoreApplication::translate("TWcLoginForm", "Login"));
    return img;
}

TWcLoginForm::TWcLoginForm(QWidget* Parent)
    : TForm(Parent)
{
    // CustomizeWindowHint turns off the default title bar buttons; just those listed here appear.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);
    setupUi(this);
    Image1->setPixmap(QPixmap::fromImage(Banner()));
    // A label's width in the form is its room before the field; the caption
    // as translated decides its size.
    for (QLabel* label : { Label1, Label2 }) {
        FitCaption(label, label->text(), label->width());
        label->adjustSize();
    }
    SetButtonModalResult(Button1, mrOk);
    SetButtonModalResult(Button2, mrCancel);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(156, 92));
}

bool GetLogin(const QString& Caption, QString& UserID, QString& Password)
{
    if (loginHandler())
        return loginHandler()(Caption, UserID, Password);
    TWcLoginForm form;
    form.SetCaption(Caption);
    if (form.ShowModal() != mrOk)
        return false;
    UserID = form.Edit1->text();
    Password = form.Edit2->text();
    return true;
}

TWcLoginHandler SetLoginHandler(TWcLoginHandler Handler)
{
    // The old handler is moved out before the new one goes in, so a caller can put it back later
    // by passing the returned value in again.
    TWcLoginHandler old = std::move(loginHandler());
    loginHandler() = std::move(Handler);
    return old;
}
