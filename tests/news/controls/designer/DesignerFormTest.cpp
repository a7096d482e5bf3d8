// The plugin inside the form designer's own editor: a pager dropped on a
// form makes its pages there, the pages' context menu adds, removes and
// moves pages, and each of those steps is undone and redone through the
// form's command history, as the designer's own edits are.
#include "drawing/VorevAvuGDIPPictureContainerControl.h"
#include "tabpager/VorevAvuLuxSmoothTabPager.h"

#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowCursorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerFormWindowManagerInterface>
#include <QtDesigner/QDesignerIntegration>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionManager>
#include <QtDesigner/qdesigner_components.h>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

QString PagerForm()
{
    // What the widget box hands the form when the pager is dropped.
    return QStringLiteral(
        "<ui version=\"4.0\"><class>Form</class>"
        "<widget class=\"QWidget\" name=\"Form\">"
        "<property "
        "name=\"geometry\"><rect><x>0</x><y>0</y><width>560</width><height>320</height></rect></property>"
        "<widget class=\"TVorevAvuLuxSmoothTabPager\" name=\"Pager\">"
        "<property "
        "name=\"geometry\"><rect><x>10</x><y>10</y><width>500</width><height>250</height></rect></property>"
        "<property name=\"DesignerPlaced\"><bool>true</bool></property>"
        "</widget></widget>"
        "<customwidgets><customwidget><class>TVorevAvuLuxSmoothTabPager</class><extends>QWidget</extends>"
        "<header>tabpager/VorevAvuLuxSmoothTabPager.h</header><container>1</container>"
        "<addpagemethod>AddPage</addpagemethod></customwidget></customwidgets></ui>");
}

class DesignerForm : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The editor finds plugins in a "designer" folder below the library paths.
        QCoreApplication::addLibraryPath(QFileInfo(QStringLiteral(KELVO_DESIGNER_PLUGIN_DIR)).absolutePath());
        // The action texts the tests pick are the English ones.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QDesignerComponents::initializeResources();
        Core = QDesignerComponents::createFormEditor(nullptr);
        // What the designer's own window sets up before it opens a form.
        Core->setWidgetBox(QDesignerComponents::createWidgetBox(Core, nullptr));
        Core->setObjectInspector(QDesignerComponents::createObjectInspector(Core, nullptr));
        Core->setPropertyEditor(QDesignerComponents::createPropertyEditor(Core, nullptr));
        new QDesignerIntegration(Core, Core);
        QDesignerComponents::createTaskMenu(Core, Core);
        QDesignerComponents::initializePlugins(Core);
    }
    static void TearDownTestSuite()
    {
        delete Core;
        Core = nullptr;
    }
    void SetUp() override
    {
        // A form window lives inside a window of the designer's, as here.
        Window = std::make_unique<QWidget>();
        Window->resize(620, 380);
        Form = Core->formWindowManager()->createFormWindow(Window.get());
        Form->setGeometry(0, 0, 620, 380);
        Core->formWindowManager()->setActiveFormWindow(Form);
        Form->setContents(PagerForm());
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        Pager = Form->mainContainer()->findChild<TVorevAvuLuxSmoothTabPager*>(QStringLiteral("Pager"));
        ASSERT_TRUE(Pager) << "the plugin was not loaded from " KELVO_DESIGNER_PLUGIN_DIR;
        // The pages join the form once the pager is on it.
        QTest::qWait(10);
    }
    void TearDown() override { Window.reset(); }

    QStringList Captions() const
    {
        QStringList out;
        for (int i = 0; i < Pager->GeTVorevAvuLuxSmoothTabPageCount(); ++i)
            out << Pager->GeTVorevAvuLuxSmoothTabPages(i)->Caption();
        return out;
    }
    QStringList Managed() const
    {
        QStringList out;
        for (int i = 0; i < Pager->GeTVorevAvuLuxSmoothTabPageCount(); ++i) {
            auto* page = Pager->GeTVorevAvuLuxSmoothTabPages(i);
            if (Form->isManaged(page))
                out << page->objectName();
        }
        return out;
    }
    void Run(const QString& Text)
    {
        auto* menu = qt_extension<QDesignerTaskMenuExtension*>(Core->extensionManager(), Pager);
        ASSERT_TRUE(menu);
        for (QAction* a : menu->taskActions())
            if (a->text() == Text) {
                ASSERT_TRUE(a->isEnabled()) << Text.toStdString();
                a->trigger();
                return;
            }
        FAIL() << "no action " << Text.toStdString();
    }
    // What the form would write, with every page where it is.
    QString Saved() const { return Form->contents(); }

    static inline QDesignerFormEditorInterface* Core = nullptr;
    std::unique_ptr<QWidget> Window;
    QDesignerFormWindowInterface* Form = nullptr;
    TVorevAvuLuxSmoothTabPager* Pager = nullptr;
};

} // namespace

TEST_F(DesignerForm, ADroppedPagerHasThreeManagedPagesWrittenWithTheForm)
{
    const QStringList three { "Pager1", "Pager2", "Pager3" };
    EXPECT_EQ(Captions(), three);
    EXPECT_EQ(Managed(), three);
    const QString saved = Saved();
    for (const QString& name : three)
        EXPECT_TRUE(saved.contains(QStringLiteral("name=\"%1\"").arg(name))) << name.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("<number>60</number>"))) << saved.toStdString();
}

// Each page action is one step of the form's history: undone, the pager is as
// it was before (pages, order, page on show, what the form writes); redone,
// as it was after.
TEST_F(DesignerForm, PageActionsAreUndoneAndRedone)
{
    QUndoStack* history = Form->commandHistory();
    struct TStep {
        const char* Action;
        QStringList After;
        int ActiveAfter;
    };
    Pager->SetActivePageIndex(1);
    const TStep steps[] = {
        { "Add Page", { "Pager1", "Pager2", "Pager3", "Pager4" }, 3 },
        { "Move Page Left", { "Pager1", "Pager2", "Pager4", "Pager3" }, 2 },
        { "Remove Page", { "Pager1", "Pager2", "Pager3" }, 2 },
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Action);
        const QStringList before = Captions();
        const int activeBefore = Pager->ActivePageIndex();
        const QString savedBefore = Saved();
        const int depth = history->count();
        Run(QString::fromLatin1(step.Action));
        ASSERT_EQ(history->count(), depth + 1);
        EXPECT_EQ(Captions(), step.After);
        EXPECT_EQ(Managed(), step.After);
        EXPECT_EQ(Pager->ActivePageIndex(), step.ActiveAfter);
        const QString savedAfter = Saved();

        history->undo();
        EXPECT_EQ(Captions(), before);
        EXPECT_EQ(Managed(), before);
        EXPECT_EQ(Pager->ActivePageIndex(), activeBefore);
        EXPECT_EQ(Saved().toStdString(), savedBefore.toStdString());

        history->redo();
        EXPECT_EQ(Captions(), step.After);
        EXPECT_EQ(Managed(), step.After);
        EXPECT_EQ(Pager->ActivePageIndex(), step.ActiveAfter);
        EXPECT_EQ(Saved().toStdString(), savedAfter.toStdString());
    }
    // All the way back to the dropped pager.
    while (history->canUndo())
        history->undo();
    EXPECT_EQ(Captions(), (QStringList { "Pager1", "Pager2", "Pager3" }));
}

// A removed page lives in the history until the history lets it go; closing
// the form then frees it (the sanitizer run sees a leak or a double free).
TEST_F(DesignerForm, ARemovedPageIsFreedWithTheHistory)
{
    QPointer<TVorevAvuLuxSmoothTabPage> removed = Pager->ActivePage();
    Run(QStringLiteral("Remove Page"));
    ASSERT_TRUE(removed);
    EXPECT_FALSE(removed->isVisible());
    EXPECT_EQ(Pager->IndexOfPage(removed), -1);
    Form->commandHistory()->clear();
    EXPECT_FALSE(removed);
}

// The designer keeps presses from the controls on its forms; a click on a tab
// still switches the pager's page, and the form then writes the page on show.
TEST_F(DesignerForm, AClickOnATabSwitchesThePageTheFormWrites)
{
    ASSERT_EQ(Pager->ActivePageIndex(), 0);
    Form->setDirty(false);
    QTest::mouseClick(Pager, Qt::LeftButton, {}, Pager->GetTabRect(1).ToQRect().center());
    EXPECT_EQ(Pager->ActivePageIndex(), 1);
    EXPECT_TRUE(Form->isDirty());
    const QString saved = Saved();
    const qsizetype at = saved.indexOf(QStringLiteral("name=\"ActivePageIndex\""));
    ASSERT_GE(at, 0) << saved.toStdString();
    EXPECT_TRUE(saved.mid(at, 80).contains(QStringLiteral("<number>1</number>"))) << saved.toStdString();
}

// A picture container shows on the design surface, and one without pictures
// writes none.
TEST_F(DesignerForm, APictureContainerIsSeenThereAndWritesNoEmptyItems)
{
    Form->setContents(QStringLiteral(
        "<ui version=\"4.0\"><class>Form</class><widget class=\"QWidget\" name=\"Form\">"
        "<widget class=\"TGDIPPictureContainerControl\" name=\"Pictures\">"
        "<property name=\"DesignerPlaced\"><bool>true</bool></property></widget></widget>"
        "<customwidgets><customwidget><class>TGDIPPictureContainerControl</class><extends>QWidget</extends>"
        "<header>drawing/VorevAvuGDIPPictureContainerControl.h</header></customwidget></customwidgets></"
        "ui>"));
    QWidget* pictures = Form->mainContainer()->findChild<QWidget*>(QStringLiteral("Pictures"));
    ASSERT_TRUE(pictures);
    EXPECT_STREQ(pictures->metaObject()->className(), "TGDIPPictureContainerControl");
    EXPECT_TRUE(pictures->isVisible());
    EXPECT_FALSE(Saved().contains(QStringLiteral("name=\"Items\""))) << Saved().toStdString();
}

namespace {

QString PictureFile(const QString& Folder, const QString& Name, QColor Color)
{
    QImage image(10, 6, QImage::Format_ARGB32);
    image.fill(Color);
    const QString path = Folder + QLatin1Char('/') + Name;
    image.save(path);
    return path;
}

} // namespace

// Pictures added in the editor (the dialog of the container's context menu)
// go into the form as one step of its history; a file that is no picture is
// named in a message and left out.
TEST_F(DesignerForm, PicturesEditedInTheEditorAreOneStepOfTheForm)
{
    Form->setContents(QStringLiteral(
        "<ui version=\"4.0\"><class>Form</class><widget class=\"QWidget\" name=\"Form\">"
        "<widget class=\"TGDIPPictureContainerControl\" name=\"Pictures\"/></widget>"
        "<customwidgets><customwidget><class>TGDIPPictureContainerControl</class><extends>QWidget</extends>"
        "<header>drawing/VorevAvuGDIPPictureContainerControl.h</header></customwidget></customwidgets></"
        "ui>"));
    auto* pictures
        = Form->mainContainer()->findChild<TGDIPPictureContainerControl*>(QStringLiteral("Pictures"));
    ASSERT_TRUE(pictures);
    QTemporaryDir dir;
    const QString logo = PictureFile(dir.path(), "logo.png", Qt::red);
    const QString flag = PictureFile(dir.path(), "flag.bmp", Qt::blue);
    QFile text(dir.path() + "/notes.png");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();

    auto* menu = qt_extension<QDesignerTaskMenuExtension*>(Core->extensionManager(), pictures);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->preferredEditAction());
    QString warned;
    const int depth = Form->commandHistory()->count();
    // The dialog runs modally; the user's part is played once it shows.
    QTimer::singleShot(0, [&] {
        // The plugin's own dialog, met as a user meets it.
        auto* editor = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(editor);
        // A failed step closes the dialog rather than leave the test waiting on it.
        auto giveUp = qScopeGuard([editor] { editor->reject(); });
        ASSERT_EQ(editor->objectName(), "PictureContainerEditor");
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            warned = box->text();
            box->accept();
        });
        // As the file dialog of "Add Pictures..." hands them over.
        QMetaObject::invokeMethod(
            editor, "AddFiles", Q_ARG(QStringList, QStringList({ logo, text.fileName(), flag })));
        auto* list = editor->findChild<QListWidget*>("Pictures");
        ASSERT_EQ(list->count(), 2);
        // The second one is renamed, tagged and moved first.
        list->setCurrentRow(1);
        list->item(1)->setText("Flag");
        editor->findChild<QSpinBox*>("Tag")->setValue(5);
        QTest::mouseClick(editor->findChild<QPushButton*>("Up"), Qt::LeftButton);
        giveUp.dismiss();
        editor->accept();
    });
    menu->preferredEditAction()->trigger();
    EXPECT_TRUE(warned.contains("notes.png")) << warned.toStdString();
    TPictureCollection* items = pictures->Container()->Items();
    ASSERT_EQ(items->Count(), 2);
    EXPECT_EQ(items->Items(0)->Name(), "Flag");
    EXPECT_EQ(items->Items(0)->Tag(), 5);
    EXPECT_EQ(QImage::fromData(items->Items(0)->Picture()->Data()).pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(items->Items(1)->Name(), "logo");
    EXPECT_EQ(Form->commandHistory()->count(), depth + 1);
    EXPECT_TRUE(Saved().contains("Items[0].Name = 'Flag'")) << Saved().toStdString();
    Form->commandHistory()->undo();
    EXPECT_EQ(items->Count(), 0);
}

// The designer takes the focus from the controls on its surface; a form it
// saves still leaves a control's Tab stop as it was.
TEST_F(DesignerForm, TheSurfaceTakingFocusIsNotWrittenAsTabStop)
{
    Form->setContents(QStringLiteral(
        "<ui version=\"4.0\"><class>Form</class><widget class=\"QWidget\" name=\"Form\">"
        "<widget class=\"TVorevAvuLuxSmoothButton\" name=\"Button\">"
        "<property name=\"DesignerPlaced\"><bool>true</bool></property></widget>"
        "<widget class=\"TVorevAvuLuxSmoothListBox\" name=\"List\"/></widget>"
        "<customwidgets><customwidget><class>TVorevAvuLuxSmoothButton</class><extends>QWidget</extends>"
        "<header>button/VorevAvuLuxSmoothButton.h</header></customwidget>"
        "<customwidget><class>TVorevAvuLuxSmoothListBox</class><extends>QWidget</extends>"
        "<header>listbox/VorevAvuLuxSmoothListBox.h</header></customwidget></customwidgets></ui>"));
    QTest::qWait(10);
    ASSERT_TRUE(Form->mainContainer()->findChild<QWidget*>(QStringLiteral("Button")));
    const QString saved = Saved();
    EXPECT_FALSE(saved.contains(QStringLiteral("TabStop"))) << saved.toStdString();
    // What the button took on the surface is still written.
    EXPECT_TRUE(saved.contains(QStringLiteral("StatusCaption"))) << saved.toStdString();
}

// The settings objects as the designer writes them: what a list box dropped
// from the widget box took on the surface (its preview items, the design
// style's fills and fonts) is written, an untouched list box writes none of
// them, and a value set in the property editor is written as set.
TEST_F(DesignerForm, SettingsObjectsTheSurfaceGaveAreWritten)
{
    Form->setContents(QStringLiteral(
        "<ui version=\"4.0\"><class>Form</class><widget class=\"QWidget\" name=\"Form\">"
        "<widget class=\"TVorevAvuLuxSmoothListBox\" name=\"Placed\">"
        "<property name=\"DesignerPlaced\"><bool>true</bool></property></widget>"
        "<widget class=\"TVorevAvuLuxSmoothListBox\" name=\"Untouched\"/>"
        "<widget class=\"TVorevAvuLuxSmoothButton\" name=\"Button\"/></widget>"
        "<customwidgets><customwidget><class>TVorevAvuLuxSmoothButton</class><extends>QWidget</extends>"
        "<header>button/VorevAvuLuxSmoothButton.h</header></customwidget>"
        "<customwidget><class>TVorevAvuLuxSmoothListBox</class><extends>QWidget</extends>"
        "<header>listbox/VorevAvuLuxSmoothListBox.h</header></customwidget></customwidgets></ui>"));
    QTest::qWait(10);
    QWidget* button = Form->mainContainer()->findChild<QWidget*>(QStringLiteral("Button"));
    ASSERT_TRUE(button);
    Form->clearSelection();
    Form->selectWidget(button);
    Form->cursor()->setProperty(
        QStringLiteral("Appearance"), QStringList { "Layout = blNone", "Spacing = 7" });

    const QString saved = Saved();
    const auto widget = [&](const QString& Name) {
        const qsizetype from = saved.indexOf(QStringLiteral("name=\"%1\"").arg(Name));
        return saved.mid(from, saved.indexOf(QStringLiteral("</widget>"), from) - from);
    };
    const QString placed = widget("Placed");
    EXPECT_TRUE(placed.contains(QStringLiteral("<property name=\"Items\" stdset=\"0\">")))
        << placed.toStdString();
    EXPECT_TRUE(placed.contains(QStringLiteral("<string>Items.Count = 21</string>"))) << placed.toStdString();
    EXPECT_TRUE(placed.contains(QStringLiteral("<property name=\"Header\" stdset=\"0\">")))
        << placed.toStdString();
    EXPECT_TRUE(placed.contains(QStringLiteral("<property name=\"ItemAppearance\" stdset=\"0\">")))
        << placed.toStdString();
    const QString untouched = widget("Untouched");
    EXPECT_FALSE(untouched.contains(QStringLiteral("<stringlist"))) << untouched.toStdString();
    const QString face = widget("Button");
    EXPECT_TRUE(face.contains(QStringLiteral("<string>Layout = blNone</string>"))) << face.toStdString();
    EXPECT_TRUE(face.contains(QStringLiteral("<string>Spacing = 7</string>"))) << face.toStdString();
}
