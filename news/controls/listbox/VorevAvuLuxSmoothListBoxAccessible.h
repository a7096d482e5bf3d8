#pragma once
// The list box as assistive technology sees it: a list whose children are
// its item rows (list items named by their captions, with selected,
// focused, checked and disabled states, and press and toggle actions),
// followed by the list's child controls (the detail control when shown).

#include <QAccessibleWidget>
#include <QPointer>

class TVorevAvuLuxSmoothListBox;
class TVorevAvuLuxSmoothListBoxItem;

class TVorevAvuLuxSmoothListBoxAccessible : public QAccessibleWidget {
public:
    explicit TVorevAvuLuxSmoothListBoxAccessible(TVorevAvuLuxSmoothListBox* ListBox);

    int childCount() const override;
    QAccessibleInterface* child(int Index) const override;
    int indexOfChild(const QAccessibleInterface* Child) const override;
    QAccessibleInterface* childAt(int X, int Y) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text T) const override;

private:
    TVorevAvuLuxSmoothListBox* List() const;
};

class TVorevAvuLuxSmoothListBoxItemAccessible : public QAccessibleInterface,
                                                public QAccessibleActionInterface {
public:
    TVorevAvuLuxSmoothListBoxItemAccessible(
        TVorevAvuLuxSmoothListBox* ListBox, TVorevAvuLuxSmoothListBoxItem* Item);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text T) const override;
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType Type) override;

    QStringList actionNames() const override;
    void doAction(const QString& ActionName) override;
    QStringList keyBindingsForAction(const QString& ActionName) const override;

    TVorevAvuLuxSmoothListBoxItem* Item() const { return FItem; }

private:
    int Index() const;
    bool Checkable() const;

    QPointer<TVorevAvuLuxSmoothListBox> FList;
    TVorevAvuLuxSmoothListBoxItem* FItem;
};

// Makes list boxes known to Qt's accessibility (once per process).
void InstallListBoxAccessibility();
