// Accessibility of the smooth button.
#include "button/VorevAvuLuxSmoothButtonAccessible.h"
#include "button/VorevAvuLuxSmoothButton.h"

#include <QApplication>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPointer>

namespace {

// Qt offers a factory objects of other classes as well, so null for a failed cast tells it to look
// elsewhere for an interface.
QAccessibleInterface* ButtonFactory(const QString&, QObject* Object)
{
    if (auto* b = qobject_cast<TVorevAvuLuxSmoothButton*>(Object))
        return new TVorevAvuLuxSmoothButtonAccessible(b);
    return nullptr;
}

} // namespace

QString AccessibleCaption(const QString& Caption)
{
    QString out;
    out.reserve(Caption.size());
    for (qsizetype i = 0; i < Caption.size(); ++i) {
        // A lone "&" at the very end marks nothing and is kept: "R&&D" reads "R&D", while "Save &"
        // stays as it is.
        if (Caption.at(i) == QLatin1Char('&') && i + 1 < Caption.size())
            ++i; // "&x" reads "x", "&&" reads "&"
        out.append(Caption.at(i));
    }
    return out;
}

void InstallSmoothButtonAccessibility()
{
    // The static local runs its initialiser on the first call only, so further calls do not add
    // the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(ButtonFactory);
        return true;
    }();
    (void)installed;
}

TVorevAvuLuxSmoothButtonAccessible::TVorevAvuLuxSmoothButtonAccessible(TVorevAvuLuxSmoothButton* B)
    : QAccessibleWidget(B, QAccessible::PushButton)
{
}

TVorevAvuLuxSmoothButton* TVorevAvuLuxSmoothButtonAccessible::Button() const
{
    // The cast needs no check because the constructor accepts no other widget class.
    return static_cast<TVorevAvuLuxSmoothButton*>(widget());
}

QString TVorevAvuLuxSmoothButtonAccessible::text(QAccessible::Text T) const
{
    switch (T) {
    case QAccessible::Name: {
        // A name set explicitly on the widget wins; the caption is only the fallback.
        const QString own = QAccessibleWidget::text(T);
        return own.isEmpty() ? AccessibleCaption(Button()->Caption()) : own;
    }
    case QAccessible::Accelerator: {
        // The mnemonic is read from the raw caption, since AccessibleCaption drops the mark it
        // depends on.
        const QKeySequence mnemonic = QKeySequence::mnemonic(Button()->Caption());
        return mnemonic.toString(QKeySequence::NativeText);
    }
    case QAccessible::Help:
        return Button()->Hint();
    default:
        return QAccessibleWidget::text(T);
    }
}

QAccessible::State TVorevAvuLuxSmoothButtonAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.pressed = Button()->Down();
    return s;
}

QStringList TVorevAvuLuxSmoothButtonAccessible::actionNames() const
{
    // A disabled button offers no action, and doAction refuses one by the same test.
    if (!Button()->isEnabled())
        return {};
    return { pressAction() };
}

void TVorevAvuLuxSmoothButtonAccessible::doAction(const QString& ActionName)
{
    if (ActionName != pressAction() || !Button()->isEnabled())
        return;
    // A click in the middle of the face, as the pointer would make it: the
    // button's own press, release and click handling runs.
    QPointer<TVorevAvuLuxSmoothButton> b(Button());
    const QPointF c(b->width() / 2.0, b->height() / 2.0);
    const QPointF g = b->mapToGlobal(c);
    QMouseEvent press(QEvent::MouseButtonPress, c, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b, &press);
    // Handlers run by the press may delete the button; the guarded pointer is then null and no
    // release may be sent.
    if (!b)
        return;
    // The left button caused this event but is no longer held, hence NoButton for the held
    // buttons.
    QMouseEvent release(QEvent::MouseButtonRelease, c, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &release);
}

QStringList TVorevAvuLuxSmoothButtonAccessible::keyBindingsForAction(const QString& ActionName) const
{
    if (ActionName != pressAction())
        return {};
    QStringList keys { QStringLiteral("Space") };
    const QString accel = text(QAccessible::Accelerator);
    if (!accel.isEmpty())
        keys << accel;
    return keys;
}
