#pragma once
// The smooth button as assistive technology sees it: a push button named
// by its caption, pressed while down, with a press action that clicks it.

#include <QAccessibleWidget>

class TVorevAvuLuxSmoothButton;

class TVorevAvuLuxSmoothButtonAccessible : public QAccessibleWidget {
public:
    explicit TVorevAvuLuxSmoothButtonAccessible(TVorevAvuLuxSmoothButton* Button);

    QString text(QAccessible::Text T) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& ActionName) override;
    QStringList keyBindingsForAction(const QString& ActionName) const override;

private:
    TVorevAvuLuxSmoothButton* Button() const;
};

// Makes smooth buttons known to Qt's accessibility (once per process).
void InstallSmoothButtonAccessibility();

// A caption as words: the accelerator marks dropped ("&&" stays one "&").
QString AccessibleCaption(const QString& Caption);
