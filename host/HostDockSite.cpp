/*
 * Wraps each dockable form in a QDockWidget when the form is created and lets go of it when the
 * form is destroyed, with FForms recording the pairing, the package that made the form and its
 * last floating place. The event filter carries a show or hide of the form over to its dock, and a
 * close of the dock back to the form. GetDockState and SetDockState turn a form's place into a
 * value and back. Forms reach this object through TDockableForm's dock host, so Install has to
 * come before they are created.
 */
#include "HostDockSite.h"

#include "HostErrors.h"

#include <QDockWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace kelvo::host {

THostDockSite::THostDockSite(QMainWindow* Window, THostServices& Services)
    : QObject(Window)
    , FWindow(Window)
    , FServices(Services)
{
}

THostDockSite::~THostDockSite()
{
    Uninstall();
}

void THostDockSite::Install()
{
    TDockableForm::SetDockHost(this);
    FInstalled = true;
}

void THostDockSite::Uninstall()
{
    // Another host may have been set since Install; only this object's own registration is taken
    // back.
    if (FInstalled && TDockableForm::DockHost() == this)
        TDockableForm::SetDockHost(nullptr);
    FInstalled = false;
}

void THostDockSite::FormCreated(TDockableForm* Form)
{
    // Runs inside TDockableForm's constructor: only QWidget calls here.
    auto* dock = new QDockWidget(FWindow);
    dock->setAllowedAreas(Qt::AllDockWidgetAreas);
    dock->setWidget(Form);
    // Placed before its entry is added to FForms, so PlaceNewDock cannot choose the new dock as
    // its own tab partner.
    PlaceNewDock(dock);
    dock->hide();
    // Hidden explicitly, after the dock took it in: the form's Show is what
    // shows the dock (see eventFilter).
    Form->hide();
    FForms[Form] = Entry { dock, FServices.CurrentPackage(), {} };
    Form->installEventFilter(this);
    dock->installEventFilter(this);

    // Names and captions are set by the derived constructor, after this.
    connect(Form, &QObject::objectNameChanged, dock,
        [dock](const QString& name) { dock->setObjectName(QStringLiteral("Dock_") + name); });
    // The title is copied: a tab bar keeps showing it while the dock goes.
    connect(Form, &QWidget::windowTitleChanged, dock,
        [dock](const QString& title) { dock->setWindowTitle(OwnedCopy(title)); });
    connect(dock, &QDockWidget::topLevelChanged, this, [this, Form](bool floating) {
        // Once FormDestroying has erased the entry, a late signal from the dock must not reach the
        // form.
        if (FForms.count(Form))
            Form->DoEndDock(floating);
    });
}

void THostDockSite::PlaceNewDock(QDockWidget* Dock)
{
    // New forms go to the right, as tabs beside the forms already there.
    QDockWidget* tabWith = nullptr;
    for (auto& [form, e] : FForms)
        if (e.Dock && !e.Dock->isFloating() && FWindow->dockWidgetArea(e.Dock) == Qt::RightDockWidgetArea)
            tabWith = e.Dock;
    FWindow->addDockWidget(Qt::RightDockWidgetArea, Dock);
    if (tabWith)
        FWindow->tabifyDockWidget(tabWith, Dock);
}

void THostDockSite::FormDestroying(TDockableForm* Form)
{
    auto it = FForms.find(Form);
    if (it == FForms.end())
        return;
    // Done while the entry still exists: without it GetDockState would report the form as
    // floating, with its own geometry instead of the dock's.
    if (Form->SaveStateNecessary() && OnFormStateToSave)
        OnFormStateToSave(Form);
    QPointer<QDockWidget> dock = it->second.Dock;
    FForms.erase(it);
    Form->removeEventFilter(this);
    if (dock && dock->widget() == Form) {
        dock->hide();
        // Deferred, because the form is still the dock's child while it is being destroyed.
        dock->deleteLater();
    }
}

QRect FitToScreen(const QRect& Geometry, const QMargins& Frame)
{
    const QScreen* screen = QGuiApplication::screenAt(Geometry.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return Geometry;
    const QRect area = screen->availableGeometry();
    // The frame is added first and taken off at the end, so that borders and title bar fit too.
    // With an area of 1920x1080 at 0,0 and no frame, a 400x300 window at 1700,100 has its right
    // edge at 2099; it moves to 1919, which puts the window at 1520,100. Since the size is bounded
    // first, moving the right or bottom edge in cannot push the left or top edge out.
    const QRect framed = Geometry + Frame;
    QRect g(framed.topLeft(), framed.size().boundedTo(area.size()));
    g.moveRight(std::min(g.right(), area.right()));
    g.moveBottom(std::min(g.bottom(), area.bottom()));
    g.moveLeft(std::max(g.left(), area.left()));
    g.moveTop(std::max(g.top(), area.top()));
    return g - Frame;
}

void FitWindowToScreen(QWidget* Window)
{
    const QRect g = Window->geometry(), f = Window->frameGeometry();
    // Each margin is the gap between client area and frame, so a client top of 130 in a frame
    // starting at 100 gives 30. Before the window has a frame the margins are zero, which is why
    // callers fit again after showing.
    const QMargins frame(
        g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    const QRect fitted = FitToScreen(g, frame);
    if (fitted != g)
        Window->setGeometry(fitted);
}

void THostDockSite::ShowForm(TDockableForm* Form)
{
    QDockWidget* dock = DockOf(Form);
    // A form without an entry, such as one created before Install, is shown as a plain window.
    if (!dock) {
        Form->show();
        Form->raise();
        return;
    }
    Form->show();
    // Needed when only the dock was hidden: the form then counts as shown already, and showing it
    // again sends the event filter nothing.
    dock->show();
    dock->raise();
}

void THostDockSite::FitFloatingToScreen()
{
    for (auto& [form, e] : FForms)
        if (e.Dock && e.Dock->isFloating()) {
            FitWindowToScreen(e.Dock);
            e.LastFloatingGeometry = e.Dock->geometry();
            QWindow* own = e.Dock->windowHandle();
            QWindow* main = FWindow->windowHandle();
            // A dock or main window without a native window cannot be linked yet; the main
            // window's showEvent leads here again.
            if (!own || !main)
                continue;
            own->setTransientParent(main);
            // Window managers take the owner when a window is mapped, and
            // only an owner that was mapped before it: shown again.
            if (e.ShownBeforeOwner && FWindow->isVisible() && e.Dock->isVisible()) {
                e.ShownBeforeOwner = false;
                e.Dock->hide();
                e.Dock->show();
            }
        }
}

QDockWidget* THostDockSite::DockOf(const TDockableForm* Form) const
{
    auto it = FForms.find(Form);
    return it == FForms.end() ? nullptr : it->second.Dock.data();
}

std::vector<TDockableForm*> THostDockSite::Forms() const
{
    std::vector<TDockableForm*> forms;
    for (auto& [form, e] : FForms)
        forms.push_back(const_cast<TDockableForm*>(form));
    return forms;
}

TDockState THostDockSite::GetDockState(const TDockableForm* Form) const
{
    TDockState st;
    auto it = FForms.find(Form);
    QDockWidget* dock = it == FForms.end() ? nullptr : it->second.Dock.data();
    if (!dock) {
        st.Visible = !Form->isHidden();
        st.Floating = true;
        st.FloatingGeometry = Form->geometry();
        return st;
    }
    // Tests the explicit hide flag rather than isVisible, so a dock tabbed behind another, or one
    // in a main window that is not on the screen yet, still counts as visible.
    st.Visible = !dock->isHidden();
    st.Floating = dock->isFloating();
    const Qt::DockWidgetArea area = FWindow->dockWidgetArea(dock);
    st.Area = area == Qt::NoDockWidgetArea ? Qt::RightDockWidgetArea : area;
    st.FloatingGeometry = st.Floating ? dock->geometry() : it->second.LastFloatingGeometry;
    if (!st.Floating)
        st.DockedSize = Form->size();
    return st;
}

void THostDockSite::SetDockState(TDockableForm* Form, const TDockState& State)
{
    auto it = FForms.find(Form);
    QDockWidget* dock = it == FForms.end() ? nullptr : it->second.Dock.data();
    if (!dock)
        return;
    // Set before the form is shown below, or the event filter would take it for the first showing
    // and resize the dock to the designed size.
    it->second.Sized = true;
    if (State.Floating) {
        dock->setFloating(true);
        // Uses the requested place, else the last floating one, else the middle of the main
        // window: a 300x200 form over a window centred at 512,350 goes to 362,250.
        QRect g = State.FloatingGeometry.isValid() ? State.FloatingGeometry : it->second.LastFloatingGeometry;
        if (!g.isValid())
            g = QRect(
                FWindow->geometry().center() - QPoint(Form->width() / 2, Form->height() / 2), Form->size());
        dock->setGeometry(FitToScreen(g));
        FitWindowToScreen(dock);
        it->second.LastFloatingGeometry = dock->geometry();
    } else {
        if (dock->isFloating())
            it->second.LastFloatingGeometry = dock->geometry();
        // A dock already in the right area is left alone, since adding it again would take it out
        // of its tabs or splits.
        if (FWindow->dockWidgetArea(dock) != State.Area || dock->isFloating()) {
            dock->setFloating(false);
            FWindow->addDockWidget(State.Area, dock);
        }
    }
    if (State.Visible) {
        Form->show();
        dock->show();
        if (State.Floating) {
            FitWindowToScreen(dock); // with the frame it has now
            it->second.LastFloatingGeometry = dock->geometry();
            it->second.ShownBeforeOwner = !FWindow->isVisible();
        }
        if (!State.Floating && State.DockedSize.isValid())
            ResizeDocked(dock, State.DockedSize);
    } else {
        Form->hide();
        dock->hide();
    }
}

void THostDockSite::ResizeDocked(QDockWidget* Dock, QSize Size)
{
    const Qt::DockWidgetArea area = FWindow->dockWidgetArea(Dock);
    // Side docks share their height with their neighbours, so only the width is set there; top and
    // bottom docks take only the height. A size of 300x500 means 300 wide on the right, but 500
    // high at the bottom.
    const bool vertical = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
    FWindow->resizeDocks(
        { Dock }, { vertical ? Size.width() : Size.height() }, vertical ? Qt::Horizontal : Qt::Vertical);
}

int THostDockSite::DeleteFormsOf(PackageId Package)
{
    // Collected first, because deleting a form leads to FormDestroying, which erases from the map
    // this loop walks.
    std::vector<TDockableForm*> left;
    for (auto& [form, e] : FForms)
        if (e.Package == Package)
            left.push_back(const_cast<TDockableForm*>(form));
    for (TDockableForm* f : left) {
        std::fprintf(stderr, "idehost: freeing the form \"%s\" its package left behind\n",
            qPrintable(f->objectName()));
        delete f;
    }
    return int(left.size());
}

bool THostDockSite::eventFilter(QObject* Watched, QEvent* Event)
{
    if (auto* form = qobject_cast<TDockableForm*>(Watched)) {
        auto it = FForms.find(form);
        QDockWidget* dock = it == FForms.end() ? nullptr : it->second.Dock.data();
        if (dock && Event->type() == QEvent::ShowToParent) {
            // The first showing gives the dock the size the form was made
            // with; later ones keep what the user made of it.
            const bool firstShow = !it->second.Sized;
            // Read before the dock is shown, as the dock's layout then gives the form another
            // size.
            const QSize designed = form->size();
            it->second.Sized = true;
            dock->show();
            if (firstShow && !dock->isFloating() && designed.isValid())
                ResizeDocked(dock, designed);
        } else if (dock && Event->type() == QEvent::HideToParent)
            dock->hide();
    } else if (auto* dock = qobject_cast<QDockWidget*>(Watched)) {
        // Closing the dock hides the form, so a later Show shows it again.
        if (Event->type() == QEvent::Close) {
            // The hide comes back through this filter as HideToParent, which hides the dock as
            // well.
            if (auto* form = qobject_cast<TDockableForm*>(dock->widget()))
                form->hide();
        }
    }
    return QObject::eventFilter(Watched, Event);
}

} // namespace kelvo::host
