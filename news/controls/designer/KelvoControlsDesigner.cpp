/*
 * Supplies the form designer with the Kelvo controls: a collection of entries that create them and
 * describe how they are dropped on a form, and the extensions that edit them there. An entry only
 * switches a new control to design mode once the designer has called initialize. The pager's entry
 * also registers the one extension factory behind the container and context menu extensions. Page
 * edits become commands on the form's undo stack, which attach or detach a page and then tell the
 * form about it. Changes a control makes to itself go through MarkChangedProperties, as the
 * designer does not see them and would leave them out of the saved form.
 */
#include "KelvoControlsDesigner.h"
#include "PictureContainerEditor.h"

#include "button/VorevAvuLuxSmoothButton.h"
#include "drawing/VorevAvuGDIPPictureContainerControl.h"
#include "listbox/VorevAvuLuxSmoothListBox.h"
#include "tabpager/VorevAvuLuxSmoothTabPager.h"

#include <QtDesigner/QDesignerContainerExtension>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowCursorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerObjectInspectorInterface>
#include <QtDesigner/QDesignerPropertySheetExtension>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QDesignerWidgetFactoryInterface>
#include <QtDesigner/QExtensionFactory>
#include <QtDesigner/QExtensionManager>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QMetaProperty>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <QUndoCommand>
#include <QUndoStack>

#include <dlfcn.h>

namespace {

// The collection registers the page under this name and CreateDesignPage asks the widget factory
// for it, so both have to use the same text.
const QString PageClass = QStringLiteral("TVorevAvuLuxSmoothTabPage");

// ---------------------------------------------------------------- icons, drawn here

QIcon DrawnIcon(const std::function<void(QPainter&)>& Draw)
{
    // The drawing routines work on a 32 by 32 grid and the painter is scaled to each size: a line
    // at x = 26 lands at 13 in the 16 pixel picture and at 39 in the 48 pixel one.
    QIcon icon;
    for (int size : { 16, 22, 32, 48 }) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 32.0, size / 32.0);
        Draw(p);
        // The painter has to finish before the pixmap is handed to the icon, as it would otherwise
        // still be active on it.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon ListBoxIcon()
{
    return DrawnIcon([](QPainter& p) {
        p.setPen(QPen(QColor(0x55, 0x6b, 0x8d), 1.5));
        p.setBrush(QColor(0xf4, 0xf7, 0xfb));
        p.drawRoundedRect(QRectF(3, 2, 26, 28), 3, 3);
        p.setBrush(QColor(0xa9, 0xc4, 0xeb));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(4, 9, 24, 6));
        p.setPen(QPen(QColor(0x33, 0x33, 0x33), 1.5));
        // The second line, at y = 12, lies inside the bar drawn from 9 to 15 and is a little
        // longer than the others.
        for (int y : { 6, 12, 18, 24 })
            p.drawLine(QPointF(7, y), QPointF(y == 12 ? 22 : 20, y));
        p.setPen(QPen(QColor(0x55, 0x6b, 0x8d), 2));
        p.drawLine(QPointF(26, 6), QPointF(26, 14));
    });
}

QIcon ButtonIcon()
{
    return DrawnIcon([](QPainter& p) {
        // The gradient runs from 9 to 25, so that its stops span the face, which is drawn from 10
        // to 25.
        QLinearGradient glass(0, 9, 0, 25);
        glass.setColorAt(0, QColor(0xe8, 0xe8, 0xe8));
        glass.setColorAt(0.5, QColor(0x90, 0x90, 0x90));
        glass.setColorAt(1, QColor(0x60, 0x60, 0x60));
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(glass);
        p.drawRoundedRect(QRectF(2, 10, 26, 15), 6, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe0, 0x10, 0x10));
        p.drawEllipse(QRectF(20, 4, 10, 10));
    });
}

QIcon PagerIcon()
{
    return DrawnIcon([](QPainter& p) {
        p.setPen(QPen(QColor(0x55, 0x6b, 0x8d), 1.5));
        p.setBrush(QColor(0xf4, 0xf7, 0xfb));
        p.drawRect(QRectF(2, 11, 28, 19));
        p.setBrush(QColor(0xaa, 0xd9, 0xff));
        p.drawRoundedRect(QRectF(3, 4, 12, 8), 2, 2);
        p.setBrush(QColor(0xc0, 0xc0, 0xc0));
        p.drawRoundedRect(QRectF(16, 5, 11, 7), 2, 2);
    });
}

QIcon PictureContainerIcon()
{
    return DrawnIcon([](QPainter& p) {
        p.setPen(QPen(QColor(0x55, 0x6b, 0x8d), 1.5));
        p.setBrush(QColor(0xf4, 0xf7, 0xfb));
        p.drawRoundedRect(QRectF(3, 5, 26, 22), 2, 2);
        QPainterPath hill;
        hill.moveTo(5, 25);
        hill.lineTo(13, 13);
        hill.lineTo(19, 20);
        hill.lineTo(27, 25);
        hill.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x7d, 0xa9, 0x5a));
        p.drawPath(hill);
        p.setBrush(QColor(0xf2, 0xb6, 0x32));
        p.drawEllipse(QPointF(22, 11), 3, 3);
    });
}

// ---------------------------------------------------------------- the pager as a container

// The pager's pages in the form designer: the pages it holds, in order.
class TPagerContainer : public QObject, public QDesignerContainerExtension {
    Q_OBJECT
    Q_INTERFACES(QDesignerContainerExtension)
public:
    TPagerContainer(TVorevAvuLuxSmoothTabPager* Pager, QObject* Parent)
        : QObject(Parent)
        , FPager(Pager)
    {
    }
    int count() const override { return FPager->GeTVorevAvuLuxSmoothTabPageCount(); }
    QWidget* widget(int Index) const override
    {
        // An index out of range gives null, which remove() relies on to do nothing for such an
        // index.
        return Index >= 0 && Index < count() ? FPager->GeTVorevAvuLuxSmoothTabPages(Index) : nullptr;
    }
    int currentIndex() const override { return FPager->ActivePageIndex(); }
    void setCurrentIndex(int Index) override { FPager->SetActivePageIndex(Index); }
    // The designer's own "insert page" makes plain widgets; pages come from
    // the pager's task menu instead (TPagerTaskMenu).
    bool canAddWidget() const override { return false; }
    void addWidget(QWidget* Page) override { FPager->AddPage(Page); }
    void insertWidget(int Index, QWidget* Page) override
    {
        // The page is added first and then moved from wherever it landed. If it lands at 3 and
        // Index is 1, it moves from 3 to 1; an Index outside the pages leaves it where it was
        // added.
        FPager->AddPage(Page);
        const int at = FPager->IndexOfPage(qobject_cast<TVorevAvuLuxSmoothTabPage*>(Page));
        if (at >= 0 && Index >= 0 && Index < count() && at != Index)
            FPager->MoveLuxSmoothTabPage(at, Index);
    }
    bool canRemove(int Index) const override { return Index >= 0 && Index < count(); }
    void remove(int Index) override
    {
        // The cast needs no check of the type, as widget() hands out nothing but the pager's own
        // pages or null.
        if (TVorevAvuLuxSmoothTabPage* page = static_cast<TVorevAvuLuxSmoothTabPage*>(widget(Index)))
            FPager->RemoveLuxSmoothTabPage(page);
    }

private:
    TVorevAvuLuxSmoothTabPager* FPager;
};

// A control of the same class as nobody has changed it: what its published
// properties are compared with.
std::unique_ptr<QWidget> FreshControl(const QObject* Control)
{
    // A control of a class not listed here gets null, and MarkChangedProperties then marks nothing
    // on it. A new control whose own changes are to be saved needs a line here.
    if (qobject_cast<const TVorevAvuLuxSmoothListBox*>(Control))
        return std::make_unique<TVorevAvuLuxSmoothListBox>();
    if (qobject_cast<const TVorevAvuLuxSmoothButton*>(Control))
        return std::make_unique<TVorevAvuLuxSmoothButton>();
    if (qobject_cast<const TVorevAvuLuxSmoothTabPager*>(Control))
        return std::make_unique<TVorevAvuLuxSmoothTabPager>();
    if (qobject_cast<const TVorevAvuLuxSmoothTabPage*>(Control))
        return std::make_unique<TVorevAvuLuxSmoothTabPage>();
    return nullptr;
}

// The form designer writes only the properties it has seen change; what the
// control changed by itself on the design surface (the designer defaults, a
// page switched by a click on its tab) is marked here, so that the form keeps
// it. A value equal to a fresh control's is never marked.
void MarkChangedProperties(QDesignerFormWindowInterface* Form, QWidget* Control)
{
    // The sheet is the designer's record of the control's properties and holds the changed flags
    // that decide what is written to the form.
    auto* sheet = qt_extension<QDesignerPropertySheetExtension*>(Form->core()->extensionManager(), Control);
    // The fresh control has no parent and lives only for this call. It is never put in design
    // mode, so the designer's defaults show up as differences.
    const std::unique_ptr<QWidget> fresh = FreshControl(Control);
    if (!sheet || !fresh)
        return;
    const QMetaObject* meta = Control->metaObject();
    // The controls' own properties: those of QWidget the designer tracks.
    for (int i = TCustomControl::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        // Qt numbers inherited properties first, so starting at TCustomControl's count skips that
        // class and everything above it.
        const QMetaProperty prop = meta->property(i);
        // The designer takes the focus from every control on its surface,
        // which reads as a Tab stop turned off; a user's change of it is
        // tracked by the designer itself.
        if (!prop.isWritable() || !prop.isDesignable() || qstrcmp(prop.name(), "TabStop") == 0)
            continue;
        // The sheet has a numbering of its own, so the property is looked up by name; a negative
        // index means the sheet does not know it.
        const int index = sheet->indexOf(QString::fromLatin1(prop.name()));
        if (index >= 0 && prop.read(Control) != prop.read(fresh.get()))
            sheet->setChanged(index, true);
    }
}

// Once the control is on the form: what it took on the design surface is
// kept.
void MarkWhenManaged(QWidget* Control)
{
    // The zero timer runs once control returns to the event loop, when the designer has had the
    // chance to place the control. With the control as its context, the call is dropped if the
    // control is destroyed first. A widget that is not managed by a form by then is left alone.
    QTimer::singleShot(0, Control, [Control] {
        QDesignerFormWindowInterface* form = QDesignerFormWindowInterface::findFormWindow(Control);
        if (form && form->isManaged(Control))
            MarkChangedProperties(form, Control);
    });
}

// Makes a form designer's own page for a pager on a design surface.
TVorevAvuLuxSmoothTabPage* CreateDesignPage(
    QDesignerFormEditorInterface* Core, TVorevAvuLuxSmoothTabPager* Pager)
{
    // The designer's factory comes first, so that the page is made like any other widget of the
    // form; a page made directly is the fallback when the factory gives none of this class.
    auto* page
        = qobject_cast<TVorevAvuLuxSmoothTabPage*>(Core->widgetFactory()->createWidget(PageClass, Pager));
    if (!page)
        page = new TVorevAvuLuxSmoothTabPage(Pager);
    page->SetDesignerPlaced(true);
    return page;
}

// Makes a page of a pager known to the form it is on: selectable, in the
// object inspector, and written with the form.
void ManagePage(QDesignerFormWindowInterface* Form, TVorevAvuLuxSmoothTabPage* Page)
{
    // A page that is already managed is not entered a second time, so this may be called again for
    // the same page. The name is made unique before the form takes the page on.
    if (!Form->isManaged(Page)) {
        Form->ensureUniqueObjectName(Page);
        Form->manageWidget(Page);
    }
    // Marking follows managing and also covers a page that was managed before. The pager is marked
    // as well, since gaining a page can change its own properties, such as the page on show.
    MarkChangedProperties(Form, Page);
    if (auto* pager = Page->LuxSmoothTabPager())
        MarkChangedProperties(Form, pager);
    // Setting the same form again makes the inspector rebuild its tree, so that the page appears
    // in it.
    if (QDesignerObjectInspectorInterface* inspector = Form->core()->objectInspector())
        inspector->setFormWindow(Form);
}

// A page made for a pager that is still being put on its form.
TVorevAvuLuxSmoothTabPage* CreateManagedPage(
    QDesignerFormEditorInterface* Core, TVorevAvuLuxSmoothTabPager* Pager)
{
    // The page is returned to the pager at once and made known to the form later, as neither may
    // be on a form yet. The form is therefore looked up inside the timer call, which is dropped if
    // the page is gone by then.
    TVorevAvuLuxSmoothTabPage* page = CreateDesignPage(Core, Pager);
    // Once the pager has named and attached it.
    QTimer::singleShot(0, page, [page] {
        if (QDesignerFormWindowInterface* form = QDesignerFormWindowInterface::findFormWindow(page)) {
            ManagePage(form, page);
            form->setDirty(true);
        }
    });
    return page;
}

// A page action on a design surface, kept in the form's command history so
// that it is undone and redone like the designer's own edits. A page taken
// off its pager is kept by the command, hidden, until it is put back or the
// command is dropped.
class TPageCommand : public QUndoCommand {
public:
    ~TPageCommand() override
    {
        // A page with a parent belongs to that parent and is left alone. One without a parent is
        // held by this command only and would leak. If the page was destroyed elsewhere, the
        // QPointer is null and nothing is deleted.
        if (FPage && !FPage->parentWidget())
            delete FPage.data();
    }

protected:
    TPageCommand(const QString& Text, QDesignerFormWindowInterface* Form, TVorevAvuLuxSmoothTabPager* Pager)
        : QUndoCommand(Text)
        , FForm(Form)
        , FPager(Pager)
    {
    }
    // The three are QPointers, which turn null when their object is destroyed. A command can stay
    // in the history longer than they live, so this is asked before Attach or Detach.
    bool Valid() const { return FForm && FPager && FPage; }
    // The page joins the pager at FIndex with the look it had, on show.
    void Attach()
    {
        // FIndex is the place Detach noted. If the page was at 1 of three and is added back at 2,
        // it moves from 2 to 1. When the pager now has too few pages for FIndex, the page stays
        // where it was added.
        FPager->AddPage(FPage);
        const int at = FPager->IndexOfPage(FPage);
        if (at >= 0 && at != FIndex && FIndex < FPager->GeTVorevAvuLuxSmoothTabPageCount())
            FPager->MoveLuxSmoothTabPage(at, FIndex);
        // The page is put on show before ManagePage, which compares the pager's properties with a
        // fresh pager's and so has to see the final state.
        FPager->SetActivePage(FPage);
        ManagePage(FForm, FPage);
        FForm->emitSelectionChanged();
    }
    void Detach()
    {
        // The place has to be read while the page is still in the pager; Attach needs it to put
        // the page back.
        FIndex = FPager->IndexOfPage(FPage);
        // The selection is dropped and the form lets go of the page before it leaves the pager, so
        // that the form does not keep handles or entries for a widget that is no longer on it.
        FForm->clearSelection();
        FForm->unmanageWidget(FPage);
        FPage->Setwhatsnewluxsmoothtabpager(nullptr);
        FPage->hide();
        // If taking the page off left none on show, the first of the remaining pages is shown.
        // This comes before the marking below, which records the pager's state.
        if (FPager->ActivePageIndex() < 0 && FPager->GeTVorevAvuLuxSmoothTabPageCount() > 0)
            FPager->SetActivePageIndex(0);
        MarkChangedProperties(FForm, FPager);
        if (QDesignerObjectInspectorInterface* inspector = FForm->core()->objectInspector())
            inspector->setFormWindow(FForm);
        FForm->emitSelectionChanged();
    }

    QPointer<QDesignerFormWindowInterface> FForm;
    QPointer<TVorevAvuLuxSmoothTabPager> FPager;
    QPointer<TVorevAvuLuxSmoothTabPage> FPage;
    // Stays -1 until a page is added or detached.
    int FIndex = -1;
};

// The first redo makes the page; later ones put the same page back. Later commands in the history
// that point to this page therefore still find it after an undo and redo.
class TAddPageCommand : public TPageCommand {
public:
    TAddPageCommand(QDesignerFormWindowInterface* Form, TVorevAvuLuxSmoothTabPager* Pager)
        : TPageCommand(QCoreApplication::translate("TPagerTaskMenu", "Add Page"), Form, Pager)
    {
    }
    void redo() override
    {
        // A page from an earlier run is reattached rather than made anew. It is null on the first
        // run, which the command history starts itself when the command is pushed.
        if (FPage) {
            if (Valid())
                Attach();
            return;
        }
        if (!FForm || !FPager)
            return;
        // Noted before the new page goes on show, as undo returns to it.
        FShownBefore = FPager->ActivePage();
        // A new page looks like the last one and is named after the pager.
        FPage = CreateDesignPage(FForm->core(), FPager);
        // The number is one more than the page count at this point: with a count of 2, a pager
        // named Tabs gives Tabs3. A clash with another name on the form is settled in ManagePage.
        FPage->SetName(FPager->Name() + QString::number(FPager->GeTVorevAvuLuxSmoothTabPageCount() + 1));
        // The page joins the pager before it is activated and its index is read, as both look for
        // it among the pager's pages.
        FPage->Setwhatsnewluxsmoothtabpager(FPager);
        FPage->SetCaption(FPage->Name());
        FPager->SetActivePage(FPage);
        FIndex = FPager->IndexOfPage(FPage);
        ManagePage(FForm, FPage);
        FForm->emitSelectionChanged();
    }
    void undo() override
    {
        if (!Valid())
            return;
        // Detach may have put the first page on show, so the page seen before is restored after
        // it, provided it still exists and is still in this pager.
        Detach();
        // The page on show before the new one came.
        if (FShownBefore && FPager->IndexOfPage(FShownBefore) >= 0)
            FPager->SetActivePage(FShownBefore);
        // Detach has already marked the pager, but before the page on show changed back, so it is
        // compared once more.
        MarkChangedProperties(FForm, FPager);
    }

private:
    QPointer<TVorevAvuLuxSmoothTabPage> FShownBefore;
};

// Redo takes the page off and notes its place, undo puts it back there. In between the page object
// is kept alive by the command, so its contents and settings return with it.
class TRemovePageCommand : public TPageCommand {
public:
    TRemovePageCommand(QDesignerFormWindowInterface* Form, TVorevAvuLuxSmoothTabPager* Pager,
        TVorevAvuLuxSmoothTabPage* Page)
        : TPageCommand(QCoreApplication::translate("TPagerTaskMenu", "Remove Page"), Form, Pager)
    {
        FPage = Page;
    }
    void redo() override
    {
        if (Valid())
            Detach();
    }
    void undo() override
    {
        if (Valid())
            Attach();
    }
};

// Undo is the same move with the ends swapped: a page moved from 2 to 1 goes back from 1 to 2.
// FPage is not used and stays null, so Move checks the form and the pager itself instead of
// calling Valid(), which would always be false here.
class TMovePageCommand : public TPageCommand {
public:
    TMovePageCommand(QDesignerFormWindowInterface* Form, TVorevAvuLuxSmoothTabPager* Pager, int From, int To)
        : TPageCommand(QCoreApplication::translate("TPagerTaskMenu", "Move Page"), Form, Pager)
        , FFrom(From)
        , FTo(To)
    {
    }
    void redo() override { Move(FFrom, FTo); }
    void undo() override { Move(FTo, FFrom); }

private:
    void Move(int From, int To)
    {
        if (!FForm || !FPager)
            return;
        FPager->MoveLuxSmoothTabPage(From, To);
        // A move can change the index of the page on show, which is a property of the pager.
        MarkChangedProperties(FForm, FPager);
    }
    int FFrom;
    int FTo;
};

// Add, remove and move pages from the pager's context menu.
class TPagerTaskMenu : public QObject, public QDesignerTaskMenuExtension {
    Q_OBJECT
    Q_INTERFACES(QDesignerTaskMenuExtension)
public:
    TPagerTaskMenu(TVorevAvuLuxSmoothTabPager* Pager, QObject* Parent)
        : QObject(Parent)
        , FPager(Pager)
    {
        // The menu object owns the actions. Their order in FActions matters, as taskActions()
        // reaches them by position: 0 adds, 1 removes, 2 moves left and 3 moves right.
        auto add = [this](const QString& Text, std::function<void()> Run) {
            auto* a = new QAction(Text, this);
            connect(a, &QAction::triggered, this, std::move(Run));
            FActions.append(a);
        };
        add(tr("Add Page"), [this] { AddPage(); });
        add(tr("Remove Page"), [this] { RemovePage(); });
        add(tr("Move Page Left"), [this] { MovePage(-1); });
        add(tr("Move Page Right"), [this] { MovePage(+1); });
    }
    QList<QAction*> taskActions() const override
    {
        // The states are worked out each time the actions are asked for. With three pages and the
        // last one active, active + 1 is 3, so moving right is off while moving left is on.
        // Without an active page, or once the pager is gone, active is -1 and only adding stays
        // enabled.
        const int active = FPager ? FPager->ActivePageIndex() : -1;
        const int count = FPager ? FPager->GeTVorevAvuLuxSmoothTabPageCount() : 0;
        FActions[1]->setEnabled(active >= 0);
        FActions[2]->setEnabled(active > 0);
        FActions[3]->setEnabled(active >= 0 && active + 1 < count);
        return FActions;
    }

private:
    QDesignerFormWindowInterface* Form() const
    {
        return FPager ? QDesignerFormWindowInterface::findFormWindow(FPager) : nullptr;
    }
    void AddPage()
    {
        // Pushing runs the command's redo at once and gives the command to the history, so the
        // page is not added here directly.
        if (QDesignerFormWindowInterface* form = Form())
            form->commandHistory()->push(new TAddPageCommand(form, FPager));
    }
    void RemovePage()
    {
        QDesignerFormWindowInterface* form = Form();
        // The page removed is the one on show, also when the menu was opened on a page rather than
        // on the pager.
        if (TVorevAvuLuxSmoothTabPage* page = FPager ? FPager->ActivePage() : nullptr; form && page)
            form->commandHistory()->push(new TRemovePageCommand(form, FPager, page));
    }
    void MovePage(int By)
    {
        QDesignerFormWindowInterface* form = Form();
        // Both ends are checked: without an active page from is -1, and moving right would then
        // give a target of 0 that looks valid on its own.
        const int from = FPager ? FPager->ActivePageIndex() : -1;
        const int to = from + By;
        if (form && from >= 0 && to >= 0 && to < FPager->GeTVorevAvuLuxSmoothTabPageCount())
            form->commandHistory()->push(new TMovePageCommand(form, FPager, from, to));
    }

    QPointer<TVorevAvuLuxSmoothTabPager> FPager;
    QList<QAction*> FActions;
};

// Edits a picture container's pictures in a dialog, from its context menu or
// by a double click.
class TPictureContainerTaskMenu : public QObject, public QDesignerTaskMenuExtension {
    Q_OBJECT
    Q_INTERFACES(QDesignerTaskMenuExtension)
public:
    TPictureContainerTaskMenu(TGDIPPictureContainerControl* Control, QObject* Parent)
        : QObject(Parent)
        , FControl(Control)
        , FEdit(new QAction(tr("Edit Pictures..."), this))
    {
        connect(FEdit, &QAction::triggered, this, &TPictureContainerTaskMenu::Edit);
    }
    QAction* preferredEditAction() const override { return FEdit; }
    QList<QAction*> taskActions() const override { return { FEdit }; }

private:
    void Edit()
    {
        QDesignerFormWindowInterface* form
            = FControl ? QDesignerFormWindowInterface::findFormWindow(FControl) : nullptr;
        if (!form)
            return;
        // The dialog runs its own event loop, during which the control could be destroyed; that is
        // why FControl is tested again once it closes.
        TPictureContainerEditor editor(FControl, form);
        if (editor.exec() != QDialog::Accepted || !FControl)
            return;
        // Text equal to what the container already holds is not written, so accepting the dialog
        // without a change adds no step to the undo history.
        const QStringList text = editor.ItemsText();
        // Through the form, so that the edit can be undone.
        if (text != FControl->ItemsText())
            form->cursor()->setWidgetProperty(FControl, QStringLiteral("Items"), text);
    }

    QPointer<TGDIPPictureContainerControl> FControl;
    QAction* FEdit;
};

class TControlExtensions : public QExtensionFactory {
public:
    using QExtensionFactory::QExtensionFactory;

protected:
    // Null tells the designer that the object has no extension of the kind asked for. A picture
    // container has a context menu only, a page has one only while it belongs to a pager, and a
    // pager has both a menu and the container extension. Each extension is handed Parent as its
    // owner.
    QObject* createExtension(QObject* Object, const QString& Iid, QObject* Parent) const override
    {
        if (auto* pictures = qobject_cast<TGDIPPictureContainerControl*>(Object))
            return Iid == Q_TYPEID(QDesignerTaskMenuExtension)
                ? new TPictureContainerTaskMenu(pictures, Parent)
                : nullptr;
        // A page's context menu manages the pages of its pager too.
        if (auto* page = qobject_cast<TVorevAvuLuxSmoothTabPage*>(Object))
            return Iid == Q_TYPEID(QDesignerTaskMenuExtension) && page->LuxSmoothTabPager()
                ? new TPagerTaskMenu(page->LuxSmoothTabPager(), Parent)
                : nullptr;
        auto* pager = qobject_cast<TVorevAvuLuxSmoothTabPager*>(Object);
        if (!pager)
            return nullptr;
        if (Iid == Q_TYPEID(QDesignerContainerExtension))
            return new TPagerContainer(pager, Parent);
        if (Iid == Q_TYPEID(QDesignerTaskMenuExtension))
            return new TPagerTaskMenu(pager, Parent);
        return nullptr;
    }
};

// The plugin's texts in the user's language. The catalogue is found from
// the plugin's own file: where the controls' files are installed, or in the
// build tree.
void LoadCatalogue(QObject* Owner)
{
    // Asking for the address of this very function gives the path of the library it was loaded
    // from, and not that of the designer's executable.
    Dl_info info {};
    if (!dladdr(reinterpret_cast<void*>(&LoadCatalogue), &info) || !info.dli_fname)
        return;
    // The folders below are resolved against the plugin's own folder, while an absolute path is
    // taken as it is. From /x/lib/designer the second one becomes /x/share/kelvo/translations.
    const QDir here = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir();
    auto* catalogue = new QTranslator(Owner);
    for (const char* folder : { KELVO_DESIGNER_CATALOGUE_DIR, "../../share/kelvo/translations" })
        if (catalogue->load(QLocale(), QStringLiteral("kelvocontrols-designer"), QStringLiteral("_"),
                here.filePath(QString::fromLatin1(folder)))) {
            // The first folder with a fitting catalogue wins. The translator has to outlive this
            // call while it is installed, which is why it belongs to Owner.
            QCoreApplication::installTranslator(catalogue);
            return;
        }
    // Neither folder had a catalogue for the locale; the texts stay as they are written in the
    // code.
    delete catalogue;
}

QString Xml(
    const QString& Class, const QString& Name, int Width, int Height, const QString& Extra = QString())
{
    // The geometry is the size the control gets when it is dropped, and DesignerPlaced switches on
    // the designer's defaults for a placed control but not for one loaded from a form. Extra is
    // filled in last and goes after the widget element, beside it and not inside it.
    return QStringLiteral(
        "<ui language=\"c++\">\n"
        " <widget class=\"%1\" name=\"%2\">\n"
        "  <property "
        "name=\"geometry\"><rect><x>0</x><y>0</y><width>%3</width><height>%4</height></rect></property>\n"
        "  <property name=\"DesignerPlaced\"><bool>true</bool></property>\n"
        " </widget>\n%5"
        "</ui>\n")
        .arg(Class, Name)
        .arg(Width)
        .arg(Height)
        .arg(Extra);
}

} // namespace

// ---------------------------------------------------------------- the collection

TKelvoDesignerWidget::TKelvoDesignerWidget(TInfo Info, QObject* Parent)
    : QObject(Parent)
    , FInfo(std::move(Info))
{
}

QString TKelvoDesignerWidget::group() const
{
    return QStringLiteral("Kelvo Controls");
}

// The header named in code generated from a form. The pager and its page share one header, so both
// reach the last line; a new control needs a test of its own above it.
QString TKelvoDesignerWidget::includeFile() const
{
    if (FInfo.ClassName == QLatin1String("TVorevAvuLuxSmoothListBox"))
        return QStringLiteral("listbox/VorevAvuLuxSmoothListBox.h");
    if (FInfo.ClassName == QLatin1String("TVorevAvuLuxSmoothButton"))
        return QStringLiteral("button/VorevAvuLuxSmoothButton.h");
    if (FInfo.ClassName == QLatin1String("TGDIPPictureContainerControl"))
        return QStringLiteral("drawing/VorevAvuGDIPPictureContainerControl.h");
    return QStringLiteral("tabpager/VorevAvuLuxSmoothTabPager.h");
}

void TKelvoDesignerWidget::initialize(QDesignerFormEditorInterface* Core)
{
    // Only the first call counts, so the extensions are not registered twice.
    if (FCore)
        return;
    FCore = Core;
    // One factory serves every control of the collection; the pager's entry
    // registers it.
    if (FInfo.ClassName == QLatin1String("TVorevAvuLuxSmoothTabPager") && Core) {
        // The manager is the factory's parent and so frees it. The same factory is registered for
        // both kinds of extension and tells them apart by the id it is asked for.
        QExtensionManager* manager = Core->extensionManager();
        auto* factory = new TControlExtensions(manager);
        manager->registerExtensions(factory, Q_TYPEID(QDesignerContainerExtension));
        manager->registerExtensions(factory, Q_TYPEID(QDesignerTaskMenuExtension));
    }
}

QWidget* TKelvoDesignerWidget::createWidget(QWidget* Parent)
{
    QWidget* w = FInfo.Create(Parent);
    // Only the form designer initialises its plugins: a form loaded at run
    // time gets ordinary controls.
    if (!FCore)
        return w;
    // The smooth button is absent from this chain: it gets its design mode through the
    // DesignerPlaced property in its drop description.
    if (auto* list = qobject_cast<TVorevAvuLuxSmoothListBox*>(w))
        list->SetDesignTime(true);
    else if (auto* page = qobject_cast<TVorevAvuLuxSmoothTabPage*>(w))
        page->SetDesignTime(true);
    else if (auto* pictures = qobject_cast<TGDIPPictureContainerControl*>(w))
        pictures->SetDesignTime(true);
    else if (auto* pager = qobject_cast<TVorevAvuLuxSmoothTabPager*>(w)) {
        pager->SetDesignTime(true);
        // A local copy of the pointer lets the callback below work without holding on to this
        // entry object.
        QDesignerFormEditorInterface* core = FCore;
        pager->OnCreateDesignPage
            = [core](TVorevAvuLuxSmoothTabPager* P) { return CreateManagedPage(core, P); };
        // The pager reports changes it made itself, such as a switched page. Before it is on a
        // form no form is found and nothing is marked; MarkWhenManaged catches up on that.
        pager->OnDesignModified = [pager](TObject*) {
            if (QDesignerFormWindowInterface* form = QDesignerFormWindowInterface::findFormWindow(pager)) {
                MarkChangedProperties(form, pager);
                form->setDirty(true);
            }
        };
    }
    // The control is not on its form yet at this point, so the marking has to wait.
    MarkWhenManaged(w);
    return w;
}

TKelvoDesignerCollection::TKelvoDesignerCollection(QObject* Parent)
    : QObject(Parent)
{
    // The catalogue has to be installed before the table below is built, as the tr() calls there
    // are evaluated once and their results kept in the entries.
    LoadCatalogue(this);
    using TInfo = TKelvoDesignerWidget::TInfo;
    const QString pagerClass = QStringLiteral("TVorevAvuLuxSmoothTabPager");
    // The class names have to match those tested in includeFile() and initialize(). The pager's
    // entry is needed even by the picture container, whose context menu comes from the factory
    // that entry registers. The pager's description also names AddPage as the method by which form
    // loaders and generated code hand it its pages.
    const TInfo infos[] = {
        { QStringLiteral("TVorevAvuLuxSmoothListBox"), tr("Smooth list box"),
            tr("An animated list that scrolls by dragging and flicking, with notes in markup, sections and a "
               "detail view that slides in."),
            Xml(QStringLiteral("TVorevAvuLuxSmoothListBox"), QStringLiteral("LuxSmoothListBox1"), 250, 350),
            false, [](QWidget* P) -> QWidget* { return new TVorevAvuLuxSmoothListBox(P); }, ListBoxIcon },
        { QStringLiteral("TVorevAvuLuxSmoothButton"), tr("Smooth button"),
            tr("A glass push button with an optional count badge."),
            Xml(QStringLiteral("TVorevAvuLuxSmoothButton"), QStringLiteral("LuxSmoothButton1"), 120, 35),
            false, [](QWidget* P) -> QWidget* { return new TVorevAvuLuxSmoothButton(P); }, ButtonIcon },
        { pagerClass, tr("Tab pager"), tr("Pages with a strip of glass tabs along one side."),
            Xml(pagerClass, QStringLiteral("LuxSmoothTabPager1"), 500, 250,
                QStringLiteral(
                    " <customwidgets>\n  <customwidget>\n   <class>%1</class>\n   "
                    "<extends>QWidget</extends>\n"
                    "   <addpagemethod>AddPage</addpagemethod>\n  </customwidget>\n </customwidgets>\n")
                    .arg(pagerClass)),
            true, [](QWidget* P) -> QWidget* { return new TVorevAvuLuxSmoothTabPager(P); }, PagerIcon },
        { PageClass, tr("Tab page"), tr("A page of a tab pager: made from the pager's context menu."),
            Xml(PageClass, QStringLiteral("LuxSmoothTabPage1"), 200, 150), true,
            [](QWidget* P) -> QWidget* { return new TVorevAvuLuxSmoothTabPage(P); }, PagerIcon },
        { QStringLiteral("TGDIPPictureContainerControl"), tr("Picture container"),
            tr("Named pictures for the markup of a list box on the same form, which names the container in "
               "its PictureContainer property. Seen only while the form is designed."),
            Xml(QStringLiteral("TGDIPPictureContainerControl"), QStringLiteral("PictureContainer1"), 32, 32),
            false, [](QWidget* P) -> QWidget* { return new TGDIPPictureContainerControl(P); },
            PictureContainerIcon },
    };
    // Each entry belongs to the collection and is freed with it.
    for (const TInfo& info : infos)
        FWidgets.append(new TKelvoDesignerWidget(info, this));
}

#include "KelvoControlsDesigner.moc"
