#pragma once
// The tab pager as assistive technology sees it: a page tab list whose
// children are its shown tabs (page tabs named by their captions, selected
// for the active page, disabled when the tab is, with a press action that
// shows the page), followed by the pages themselves (property pages).

#include <QAccessibleWidget>
#include <QPointer>

class TVorevAvuLuxSmoothTabPage;
class TVorevAvuLuxSmoothTabPager;

class TVorevAvuLuxSmoothTabPagerAccessible : public QAccessibleWidget {
public:
    explicit TVorevAvuLuxSmoothTabPagerAccessible(TVorevAvuLuxSmoothTabPager* Pager);

    int childCount() const override;
    QAccessibleInterface* child(int Index) const override;
    int indexOfChild(const QAccessibleInterface* Child) const override;
    QAccessibleInterface* childAt(int X, int Y) const override;
    QAccessibleInterface* focusChild() const override;

    TVorevAvuLuxSmoothTabPager* Pager() const;
    // The shown tabs' pages in tab order.
    QList<TVorevAvuLuxSmoothTabPage*> Tabs() const;
    // The one interface of a page's tab.
    static QAccessibleInterface* TabOf(TVorevAvuLuxSmoothTabPager* Pager, TVorevAvuLuxSmoothTabPage* Page);
};

class TVorevAvuLuxSmoothTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TVorevAvuLuxSmoothTabAccessible(TVorevAvuLuxSmoothTabPager* Pager, TVorevAvuLuxSmoothTabPage* Page);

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
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType Type) override;

    QStringList actionNames() const override;
    void doAction(const QString& ActionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    TVorevAvuLuxSmoothTabPage* Page() const { return FPage; }

private:
    int Index() const;

    QPointer<TVorevAvuLuxSmoothTabPager> FPager;
    QPointer<TVorevAvuLuxSmoothTabPage> FPage;
};

// Makes tab pagers and their pages known to Qt's accessibility (once per
// process).
void InstallTabPagerAccessibility();
