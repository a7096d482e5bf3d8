// The news window as a user meets it: the host loads the real heraldpane
// module, the menu entry opens the window, and the feeds come from the
// sample news site on a loopback port. Input is real mouse events; links go
// to the recorder behind the class library's shell seam.

#include "FeedsTestSupport.h"
#include "HostErrors.h"
#include "HostMainWindow.h"
#include "TestSupport.h"
#include "VorevAvuFeedCache.h"
#include "VorevAvuPostBrowser.h"
#include "VorevAvuSettings.h"

#include "button/VorevAvuLuxSmoothButton.h"
#include "listbox/VorevAvuLuxSmoothListBox.h"
#include "tabpager/VorevAvuLuxSmoothTabPager.h"

#include "classlib/Dialogs.h"
#include "classlib/Shell.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <iostream>
#include <memory>
#include <ostream>

namespace {

using namespace kelvo::host;
using TListBox = TVorevAvuLuxSmoothListBox;
using TGraphicType = TVorevAvuLuxSmoothListBoxGraphicType;

// Runs the news window inside a real host and checks what it shows, requests, opens and saves.
// SetUp clears the saved files, points the settings at a local site, installs recorders for
// errors, messages and opened links, and then builds the host. A test triggers the menu entry,
// waits for the wait cursor to go, acts on controls found by name and compares the recorders and
// the site's request log. The derived fixtures add a server whose replies stall, to time how fast
// unloading or closing returns. Order matters throughout: settings are written before the read
// that uses them, and deferred deletes are flushed before windows are counted.
const QString MenuText = QStringLiteral("Kelvo What's New");

// The plugin's controls are found by their names and class names; the
// module has its own copy of the control code, built from the same headers.
template <class T> T* Control(QWidget* Root, const QString& Name, const char* ClassName)
{
    // inherits compares class names as text, whereas qobject_cast compares meta-objects and would
    // not match across two copies of a class. A missing root, an unknown name and a wrong class
    // give nullptr alike.
    QWidget* W = Root ? Root->findChild<QWidget*>(Name) : nullptr;
    return W && W->inherits(ClassName) ? static_cast<T*>(W) : nullptr;
}

class NewsWindow : public ::testing::Test {
protected:
    // One site serves the whole suite, so its request log keeps growing from test to test;
    // FirstRequest marks where the current test begins.
    static void SetUpTestSuite() { Site = new feedstest::NewsSite(); }
    static void TearDownTestSuite()
    {
        delete Site;
        Site = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(Site->ok()) << Site->error().toStdString();
        qunsetenv("KELVO_OFFLINE");
        // With a cache file left over from an earlier test, the window would have entries to show
        // before its first read.
        QFile::remove(TVorevAvuFeedCache::FileName());
        QFile::remove(TVorevAvuSettings::FileName());
        feedstest::WriteSettings(Site->base("/window"), Site->base("/window"));
        FirstRequest = int(Site->requests().size());
        // The recorders go in before MakeHost, so that errors while the package loads are caught
        // too. They capture this, so TearDown has to put the previous ones back before the fixture
        // dies.
        PreviousErrors = HostErrors::SetRecorder([this](const QString& M) { Errors << M; });
        PreviousMessages = SetMessageDlgHandler([this](const QString& M, TMsgDlgType, TMsgDlgButtons) {
            Messages << M;
            // Answering at once keeps a message from waiting for a user.
            return mrOk;
        });
        PreviousShell = SetShellOpenHandler([this](const QString& T) {
            Opened << T;
            // Reports success, so the caller takes the link as opened although nothing was
            // started.
            return true;
        });
        MakeHost();
    }

    void TearDown() override
    {
        // The host goes first, while the recorders still stand, so that whatever it reports on the
        // way out does not reach the real handlers.
        Host.reset();
        // Objects given to deleteLater are destroyed only when this event is delivered, and no
        // event loop runs here to do it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        HostErrors::SetRecorder(PreviousErrors);
        SetMessageDlgHandler(PreviousMessages);
        SetShellOpenHandler(PreviousShell);
        qunsetenv("KELVO_OFFLINE");
    }

    void MakeHost()
    {
        // Tests call MakeHost again to play a new session. The old host is destroyed before the
        // new one is built, so the two do not overlap.
        Host.reset();
        HostOptions O;
        O.NoPlugins = true;
        O.UseDesktop = false;
        Host = std::make_unique<THostMainWindow>(O);
        Host->resize(1100, 780);
        Host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Host.get()));
        ASSERT_TRUE(Host->LoadPackage(QStringLiteral(KELVO_HERALDPANE_PLUGIN)))
            << Errors.join('\n').toStdString();
    }

    // Example: if the log held 7 requests when the test began, FirstRequest is 7 and mid(7) leaves
    // just those made since.
    QStringList NewRequests() { return Site->requests().mid(FirstRequest); }

    // Gives nullptr when the package is not loaded, which the unloading test relies on.
    QAction* MenuEntry() const
    {
        for (QAction* A : Host->ToolsMenu()->actions())
            if (A->text() == MenuText)
                return A;
        return nullptr;
    }

    std::vector<QWidget*> Windows() const
    {
        std::vector<QWidget*> Found;
        for (QWidget* W : Host->findChildren<QWidget*>(QStringLiteral("FrmVorevAvuMain")))
            Found.push_back(W);
        return Found;
    }
    QWidget* Window() const
    {
        const auto W = Windows();
        // Two windows give nullptr just as none does, so a duplicate fails the callers' checks as
        // well.
        return W.size() == 1 ? W.front() : nullptr;
    }

    // Start-up work is done when the wait cursor has gone.
    static bool Idle(int TimeoutMs = 30000)
    {
        // qWaitFor runs the event loop while it waits, so the reads can go on. The override cursor
        // belongs to the whole application, so other busy work would count as well; a timeout
        // gives false.
        return QTest::qWaitFor([] { return QGuiApplication::overrideCursor() == nullptr; }, TimeoutMs);
    }

    void Open()
    {
        QAction* A = MenuEntry();
        ASSERT_TRUE(A);
        // The first trigger in a session starts the refresh, so the window is looked at only after
        // Idle, when the lists are filled.
        A->trigger();
        ASSERT_TRUE(Idle());
        ASSERT_TRUE(Window());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
    }

    TListBox* List(const QString& Name) const
    {
        return Control<TListBox>(Window(), Name, "TVorevAvuLuxSmoothListBox");
    }
    QWidget* Button(const QString& Name) const
    {
        return Control<QWidget>(Window(), Name, "TVorevAvuLuxSmoothButton");
    }
    // Needs an existing window: unlike List and Button, it does not allow for Window() being null.
    QTabWidget* Tabs() const { return Window()->findChild<QTabWidget*>("PageControl1"); }

    static void Click(QWidget* W, QPoint P)
    {
        QTest::mousePress(W, Qt::LeftButton, {}, P);
        QTest::mouseRelease(W, Qt::LeftButton, {}, P, 20);
    }
    static void ClickButton(QWidget* B)
    {
        ASSERT_TRUE(B && B->isVisible());
        Click(B, B->rect().center());
    }
    static QPoint RowPoint(const TListBox* L, int Row)
    {
        // ItemRect is in the coordinates of the scrolled content, so the scroll position is taken
        // off. A row from 100 to 140 in a list scrolled by 30 gives y = 120 - 30 = 90.
        const TRect R = L->DisplayList().GetItem(Row)->ItemRect;
        return QPoint(R.Left + 60, (R.Top + R.Bottom) / 2 - L->GetPosition());
    }
    // Clicks a row and waits until the detail has slid in.
    static void OpenRow(TListBox* L, int Row)
    {
        Click(L, RowPoint(L, Row));
        ASSERT_TRUE(
            QTest::qWaitFor([L] { return !L->DetailAnimating() && L->CurrentDetailControl(); }, 5000));
        // The control is only known to exist after the first wait, so this lambda can use it
        // without a null check. Position 0 means that it covers the list from the left edge.
        ASSERT_TRUE(QTest::qWaitFor([L] { return L->CurrentDetailControl()->x() == 0; }, 5000));
    }
    static bool DetailGone(TListBox* L)
    {
        return QTest::qWaitFor(
            [L] {
                // A control that is still set but hidden counts as gone too.
                return !L->DetailAnimating()
                    && (!L->CurrentDetailControl() || !L->CurrentDetailControl()->isVisible());
            },
            5000);
    }

    static feedstest::NewsSite* Site;
    // Length of the site's log where counting starts. A test may move it forward, as the offline
    // test does for its second session.
    int FirstRequest = 0;
    std::unique_ptr<THostMainWindow> Host;
    // Filled by the recorders of SetUp: reported errors, message texts and the targets handed to
    // the shell. Tests compare them whole, so an unexpected extra entry fails too.
    QStringList Errors, Messages, Opened;
    HostErrors::Recorder PreviousErrors;
    TMessageDlgHandler PreviousMessages;
    TShellOpenHandler PreviousShell;
};

feedstest::NewsSite* NewsWindow::Site = nullptr;

TEST_F(NewsWindow, TheMenuEntryShowsOneWindowAndTheFirstShowReadsEachFeedOnce)
{
    QAction* Entry = MenuEntry();
    ASSERT_TRUE(Entry);
    EXPECT_TRUE(Entry->isEnabled());
    EXPECT_FALSE(Entry->icon().isNull());
    // The wizard's answers to the host.
    ASSERT_EQ(Host->Services().Wizards().size(), 1u);
    IOTAWizard* Wizard = Host->Services().Wizards()[0].Wizard.get();
    ComPtr<IOTARepositoryWizard> Repository;
    ComPtr<IOTAMenuWizard> Menu;
    ASSERT_TRUE(Supports(static_cast<IInterface*>(Wizard), Repository));
    ASSERT_TRUE(Supports(static_cast<IInterface*>(Wizard), Menu));
    EXPECT_EQ(Wizard->GetIDString(), "Kelvo.VorevAvuIDE");
    EXPECT_EQ(Wizard->GetName(), "Kelvo Whats New");
    EXPECT_EQ(Wizard->GetState().Value(), 1u);
    EXPECT_EQ(Menu->GetMenuText(), MenuText);
    EXPECT_EQ(Repository->GetPage(), "Kelvo Plugins");
    EXPECT_EQ(Repository->GetAuthor(), "");
    EXPECT_EQ(Repository->GetComment(), "");
    EXPECT_FALSE(Repository->GetGlyph().isNull());
    Repository.reset();
    Menu.reset();

    // Loading made the window, hidden, and read nothing.
    ASSERT_TRUE(Window());
    EXPECT_FALSE(Window()->isVisible());
    EXPECT_TRUE(NewRequests().isEmpty());

    Open();
    const QStringList FirstShow = NewRequests();
    EXPECT_EQ(FirstShow,
        (QStringList { "/window/site/productquery.asp?count=10", "/window/rss/kelvo.xml",
            "/window/1/statuses/user_timeline.rss?screen_name=vedezudazedivurid" }));
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    EXPECT_EQ(Window()->windowTitle(), MenuText);

    TListBox* Products = List("newsList");
    ASSERT_TRUE(Products);
    ASSERT_EQ(Products->Items()->Count(), 2);
    EXPECT_EQ(Products->Items()->Items(0)->Caption(),
        "Kelvo Window Kit with a rather long name that does not fit the page");
    // Dated today: new; from 2002: not (its place stays, empty).
    EXPECT_EQ(Products->Items()->Items(0)->GraphicLeftType(), TGraphicType::gtImage);
    EXPECT_FALSE(Products->Items()->Items(0)->GraphicLeft()->Empty());
    EXPECT_TRUE(Products->Items()->Items(1)->GraphicLeft()->Empty());
    ASSERT_EQ(List("bloglist")->Items()->Count(), 2);
    EXPECT_TRUE(List("bloglist")->Items()->Items(1)->Notes().endsWith(" Author : Mira Talvik"));
    ASSERT_EQ(List("tweetList")->Items()->Count(), 2);
    EXPECT_EQ(List("tweetList")->Items()->Items(0)->Caption(), "Tweet 2");

    // Chosen again: the same window comes forward, nothing is read.
    QWidget* First = Window();
    Entry->trigger();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Windows().size(), 1u);
    EXPECT_EQ(Window(), First);
    EXPECT_EQ(NewRequests(), FirstShow);
    QDockWidget* Dock = Host->DockSite().DockOf(static_cast<TDockableForm*>(First));
    EXPECT_TRUE(Dock->isVisible());

    // Closed and shown again: still nothing is read.
    Dock->close();
    ASSERT_FALSE(First->isVisible());
    Entry->trigger();
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(First->isVisible());
    EXPECT_EQ(Windows().size(), 1u);
    EXPECT_EQ(NewRequests(), FirstShow);
}

TEST_F(NewsWindow, ClickingAProductOpensItsPageAndProductsGoesBack)
{
    Open();
    TListBox* Products = List("newsList");
    QWidget* Back = Button("LuxSmoothButton1");
    QWidget* Refresh = Button("LuxSmoothButton2");
    auto* Pager
        = Control<TVorevAvuLuxSmoothTabPager>(Window(), "LuxSmoothTabPager1", "TVorevAvuLuxSmoothTabPager");
    ASSERT_TRUE(Products && Back && Refresh && Pager);
    // Back and refresh trade places: the list shows the refresh button, an open detail shows the
    // back button.
    EXPECT_FALSE(Back->isVisible());
    EXPECT_TRUE(Refresh->isVisible());
    // Let the page start on "What's New": a click still opens "Product Info".
    Pager->SetActivePageIndex(1);

    OpenRow(Products, 0);
    // The pager is the list's own detail control, which slides over the rows; the header caption
    // is blank while it is there.
    EXPECT_EQ(Products->CurrentDetailControl(), Pager);
    EXPECT_TRUE(Pager->isVisible());
    EXPECT_EQ(Products->Header()->Caption(), "");
    EXPECT_TRUE(Back->isVisible());
    EXPECT_FALSE(Refresh->isVisible());
    EXPECT_EQ(Pager->ActivePageIndex(), 0);
    EXPECT_EQ(Window()->findChild<QLabel*>("Label2")->text(),
        "Kelvo Window Kit with a rather long name that does not fit the page");
    EXPECT_EQ(Window()->findChild<QLabel*>("Label4")->text(), "1.0");
    QLabel* Link = Window()->findChild<QLabel*>("Label8");
    EXPECT_EQ(Link->text(), "http://www.kelvo.example/products/windowkit?from=news&tab=1");
    EXPECT_EQ(Window()->findChild<QPlainTextEdit*>("Memo1")->toPlainText(),
        "Docking windows for every application.");
    for (const char* Code : { "D5", "D6", "D7", "D2005", "D2006", "D2007", "D2009", "D2010", "C5", "C6",
             "C2006", "C2007", "C2009", "C2010" }) {
        // The product's api text names these two versions, so just their marks may show.
        const bool Expected = QString(Code) == "D7" || QString(Code) == "D2010";
        QLabel* Mark = Window()->findChild<QLabel*>(QString("img") + Code);
        ASSERT_TRUE(Mark) << Code;
        // isVisibleTo asks for the mark's state relative to its parent, so a hidden ancestor does
        // not change the answer.
        EXPECT_EQ(Mark->isVisibleTo(Mark->parentWidget()), Expected) << Code;
        // The chk labels show for each code in the list, supported or not; only the img labels
        // depend on the product.
        EXPECT_TRUE(Window()->findChild<QLabel*>(QString("chk") + Code)->isVisibleTo(Mark->parentWidget()))
            << Code;
    }
    // The version query fills "What's New" in the background.
    ASSERT_TRUE(Idle());
    auto* Rows = Control<TListBox>(Window(), "LuxSmoothListBox1", "TVorevAvuLuxSmoothListBox");
    ASSERT_EQ(Rows->Items()->Count(), 3);
    EXPECT_EQ(Rows->Items()->Items(1)->Caption(), "Faster docking");
    EXPECT_FALSE(Rows->Items()->Items(1)->GraphicLeft()->Empty());
    // The query is built from the opened product: its id 2001 and its version 1.0.
    EXPECT_TRUE(NewRequests().contains("/window/site/versionquery.asp?id=2001&version=1.0"));

    // The link label opens exactly its link.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Link->window()));
    Click(Link, QPoint(10, Link->height() / 2));
    // The & in the query must arrive as it is, neither dropped as a shortcut mark nor escaped.
    EXPECT_EQ(Opened, QStringList { "http://www.kelvo.example/products/windowkit?from=news&tab=1" });

    ClickButton(Back);
    // Checked before the detail has slid out, so the caption and the buttons have to change at the
    // click itself.
    EXPECT_EQ(Products->Header()->Caption(), "Newest Kelvo Product Releases");
    EXPECT_FALSE(Back->isVisible());
    EXPECT_TRUE(Refresh->isVisible());
    EXPECT_TRUE(DetailGone(Products));
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(NewsWindow, TheKeyboardOpensAProductToo)
{
    Open();
    TListBox* Products = List("newsList");
    Products->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([Products] { return Products->hasFocus(); }, 2000));
    QTest::keyClick(Products, Qt::Key_Down);
    QTest::keyClick(Products, Qt::Key_Down);
    QTest::keyClick(Products, Qt::Key_Space);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Button("LuxSmoothButton1")->isVisible());
    // Compared with the selected item and not with a fixed text, so the test does not depend on
    // which row the first Down selects.
    EXPECT_EQ(Window()->findChild<QLabel*>("Label2")->text(), Products->Items()->SelectedItem()->Caption());
    EXPECT_EQ(Products->Header()->Caption(), "");
}

// The point of the first character of Text in a browser's viewport.
QPoint TextPoint(QTextBrowser* B, const QString& Text)
{
    QTextCursor C = B->document()->find(Text);
    // Callers check x before they click, so a text that is not found fails there instead of
    // clicking somewhere else.
    if (C.isNull())
        return { -1, -1 };
    // Setting the position drops the selection and puts the cursor after the first character. The
    // centre of its rectangle then lies between the first two characters, inside the link's text.
    C.setPosition(C.selectionStart() + 1);
    return B->cursorRect(C).center();
}

TEST_F(NewsWindow, ABlogPostShowsItsHtmlAndOpensOnlyWebLinks)
{
    Open();
    Tabs()->setCurrentIndex(1);
    TListBox* Blog = List("bloglist");
    OpenRow(Blog, 0);
    auto* Browser = Control<TVorevAvuPostBrowser>(Window(), "WebBrowser1", "TVorevAvuPostBrowser");
    ASSERT_TRUE(Browser);
    EXPECT_EQ(Blog->CurrentDetailControl(), Browser);
    EXPECT_TRUE(Browser->isVisible());
    EXPECT_EQ(Blog->Header()->Caption(), "");
    EXPECT_TRUE(Button("LuxSmoothButton3")->isVisible());
    EXPECT_FALSE(Button("LuxSmoothButton4")->isVisible());
    // The text is there as soon as the row is open, whether or not the pictures have come.
    EXPECT_TRUE(Browser->toPlainText().startsWith("Pictures\nThe banner:"))
        << Browser->toPlainText().toStdString();

    // The banner arrives over http; the oversized picture and the local file
    // are left out.
    const QUrl Banner(Site->base("/images/banner.png"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Browser->document()->resource(QTextDocument::ImageResource, Banner).isValid(); },
        15000));
    // The huge one is refused once its size shows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Browser->PendingImages() == 0; }, 15000));
    EXPECT_FALSE(Browser->document()
                     ->resource(QTextDocument::ImageResource, QUrl(Site->base("/images/huge.png")))
                     .isValid());
    EXPECT_FALSE(
        Browser->document()->resource(QTextDocument::ImageResource, QUrl("file:///etc/hostname")).isValid());

    // A javascript: link opens nothing; a web link opens exactly itself.
    const QPoint Script = TextPoint(Browser, "Run this");
    ASSERT_GE(Script.x(), 0);
    Click(Browser->viewport(), Script);
    EXPECT_TRUE(Opened.isEmpty()) << Opened.join(' ').toStdString();
    const QPoint Next = TextPoint(Browser, "read the next post");
    Click(Browser->viewport(), Next);
    EXPECT_EQ(Opened, QStringList { "http://www.kelvo.example/blog/next" });

    // Emptied so that the next comparison sees only what the button opens, the post's own link.
    Opened.clear();
    ClickButton(Button("VorevAvuLuxSmoothButton1"));
    EXPECT_EQ(Opened, QStringList { "http://www.kelvo.example/blog/pictures" });

    // Docking or undocking shows the same post again.
    auto* Form = static_cast<TDockableForm*>(Window());
    Form->SetFloating(true);
    // The text is compared only once the form really floats, because moving it is what could lose
    // the post.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->GetFloating(); }, 2000));
    EXPECT_TRUE(Browser->toPlainText().startsWith("Pictures\n"));
    Form->SetFloating(false);

    ClickButton(Button("LuxSmoothButton3"));
    EXPECT_EQ(Blog->Header()->Caption(), "Newest Kelvo Blog Posts");
    // The button that opens the post's link belongs to the detail and goes with it.
    EXPECT_FALSE(Button("VorevAvuLuxSmoothButton1")->isVisible());
    EXPECT_TRUE(DetailGone(Blog));
    EXPECT_FALSE(Browser->isVisible());
}

TEST_F(NewsWindow, ALatePictureHoldsUpNeitherThePostNorTheNextOne)
{
    Open();
    Tabs()->setCurrentIndex(1);
    TListBox* Blog = List("bloglist");
    OpenRow(Blog, 1); // its picture comes 2 s late
    auto* Browser = Control<TVorevAvuPostBrowser>(Window(), "WebBrowser1", "TVorevAvuPostBrowser");
    ASSERT_TRUE(Browser);
    EXPECT_TRUE(Browser->toPlainText().startsWith("Old news.")) << Browser->toPlainText().toStdString();
    // One picture is still pending while the text already shows, which proves that the post did
    // not wait for it.
    EXPECT_EQ(Browser->PendingImages(), 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr); // nobody waits for it

    // Back and on to the other post: the late picture is dropped.
    ClickButton(Button("LuxSmoothButton3"));
    // The next row can be clicked only when the detail no longer covers the list.
    ASSERT_TRUE(DetailGone(Blog));
    OpenRow(Blog, 0);
    // At most this post's two web pictures are on their way.
    EXPECT_LE(Browser->PendingImages(), 2);
    EXPECT_TRUE(Browser->toPlainText().startsWith("Pictures\n"));
    const QUrl Banner(Site->base("/images/banner.png"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Browser->document()->resource(QTextDocument::ImageResource, Banner).isValid(); },
        15000));
    // The first post's picture has its own address with the delay in it, so finding it here would
    // mean that an old reply reached the new document.
    EXPECT_FALSE(
        Browser->document()
            ->resource(QTextDocument::ImageResource, QUrl(Site->base("/slow/2000/images/banner.png")))
            .isValid());
}

TEST_F(NewsWindow, ATweetAnchorOpensExactlyItsLink)
{
    Open();
    Tabs()->setCurrentIndex(2);
    TListBox* Tweets = List("tweetList");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Tweets));
    // The anchor is where the list paints link blue in the first row.
    const QImage Shot = kelvotest::renderWidget(Tweets);
    // ItemRect is used as picture coordinates without taking off a scroll position, which holds
    // because the list has not been scrolled.
    const TRect Row = Tweets->DisplayList().GetItem(0)->ItemRect;
    QPoint Anchor(-1, -1);
    for (int Y = Row.Top; Y < Row.Bottom && Anchor.x() < 0; ++Y)
        for (int X = 0; X < Shot.width(); ++X) {
            const QColor C = Shot.pixelColor(X, Y);
            // Link blue such as (0, 0, 255) passes. Black fails on blue, and white fails on red
            // and green.
            if (C.blue() > 180 && C.red() < 90 && C.green() < 90) {
                // Two pixels further in, the click is past the edge of the first blue stroke. The
                // outer loop stops too once x is no longer negative.
                Anchor = QPoint(X + 2, Y);
                break;
            }
        }
    ASSERT_GE(Anchor.x(), 0) << "no link painted in the first tweet";
    Click(Tweets, Anchor);
    EXPECT_EQ(Opened, QStringList { "http://www.kelvo.example/notes/1?a=1" });
    // A click beside the link opens nothing more.
    Click(Tweets, QPoint(Shot.width() - 30, (Row.Top + Row.Bottom) / 2));
    // Still the one entry from the click before.
    EXPECT_EQ(Opened.size(), 1);
}

TEST_F(NewsWindow, OfflineAndFailedRefreshesShowTheLastGoodFeedsMarkedAsOld)
{
    Open();
    TListBox* Products = List("newsList");
    ASSERT_EQ(Products->Items()->Count(), 2);
    EXPECT_FALSE(Products->Footer()->Visible());
    ASSERT_TRUE(QFile::exists(TVorevAvuFeedCache::FileName()));

    // Offline: the refresh button says so, reads nothing and the lists say
    // their entries are not fresh.
    qputenv("KELVO_OFFLINE", "1");
    const int Before = int(NewRequests().size());
    ClickButton(Button("LuxSmoothButton2"));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Messages, QStringList { "Please make sure a valid internet connection is established" });
    EXPECT_EQ(NewRequests().size(), Before);
    EXPECT_EQ(Products->Items()->Count(), 2);
    EXPECT_TRUE(Products->Footer()->Visible());
    EXPECT_TRUE(Products->Footer()->Caption().contains("Not refreshed"));
    kelvotest::saveScreenshot(kelvotest::renderWidget(Window()), "news-offline");

    // Back online, a refresh that fails at the tweets (their host does not
    // answer): the error is reported, products and posts are fresh, the
    // tweets are the saved ones.
    qunsetenv("KELVO_OFFLINE");
    feedstest::WriteSettings(
        Site->base("/window"), QStringLiteral("http://127.0.0.1:%1").arg(feedstest::ClosedPort()));
    Tabs()->setCurrentIndex(2);
    ClickButton(Button("LuxSmoothButton6"));
    ASSERT_TRUE(Idle());
    ASSERT_EQ(Errors.size(), 1) << Errors.join('\n').toStdString();
    EXPECT_TRUE(Errors[0].contains("the tweets")) << Errors[0].toStdString();
    EXPECT_FALSE(Products->Footer()->Visible());
    EXPECT_TRUE(List("tweetList")->Footer()->Visible());
    EXPECT_EQ(List("tweetList")->Items()->Count(), 2);

    // A new session offline: the window opens with the saved feeds and reads nothing.
    qputenv("KELVO_OFFLINE", "1");
    MakeHost();
    FirstRequest = int(Site->requests().size());
    Open();
    EXPECT_TRUE(NewRequests().isEmpty());
    EXPECT_EQ(List("newsList")->Items()->Count(), 2);
    EXPECT_EQ(List("bloglist")->Items()->Count(), 2);
    EXPECT_TRUE(List("bloglist")->Footer()->Visible());
    EXPECT_EQ(Messages.size(), 1); // the automatic refresh stays quiet
}

TEST_F(NewsWindow, UnloadingWhileDockedRemovesTheWindowAndReloadingGivesOne)
{
    Open();
    auto* Form = static_cast<TDockableForm*>(Window());
    // The test is about the docked case, where the form sits inside the host's own window when its
    // module goes.
    ASSERT_FALSE(Form->GetFloating());
    ASSERT_EQ(Host->Services().Fields().size(), 1u);
    EXPECT_EQ(Host->Services().Fields()[0].FieldName, "FrmVorevAvuMain");
    ASSERT_EQ(Host->Packages().Packages().size(), 1u);
    // The id is kept because it still names the package after unloading, and Reload takes it.
    const PackageId Id = Host->Packages().Packages()[0]->Id;

    ASSERT_TRUE(Host->Packages().Unload(Id));
    // Without this flush, a form waiting for its deferred delete would still be found below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Windows().empty());
    // What the package registered with the host has to go with it, as do its menu entry and its
    // window.
    EXPECT_TRUE(Host->Services().Fields().empty());
    EXPECT_TRUE(Host->Services().FormClasses().empty());
    EXPECT_EQ(MenuEntry(), nullptr);
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();

    QString Error;
    ASSERT_TRUE(Host->Packages().Reload(Id, &Error)) << Error.toStdString();
    ASSERT_TRUE(MenuEntry());
    MenuEntry()->trigger();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Windows().size(), 1u);
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(List("newsList")->Items()->Count(), 2);
}

TEST_F(NewsWindow, TheWindowAnswersWhileAReadWaitsAndUnloadingThenEndsCleanly)
{
    // Every document comes 1.5 s late.
    feedstest::WriteSettings(Site->base("/slow/1500/window"), Site->base("/slow/1500/window"));
    // Triggered directly and not through Open, which would wait until the slow reads are over.
    MenuEntry()->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    // The tabs still answer the mouse while the products are on their way.
    QWidget* Strip = Window()->findChild<QWidget*>("PageControl1Tabs");
    ASSERT_TRUE(Strip);
    // The widths of the tabs are not known, so clicks walk from the right end towards the left in
    // steps of 20 pixels until one lands on a tab other than the first.
    for (int X = Strip->width() - 5; X > 0 && Tabs()->currentIndex() == 0; X -= 20)
        Click(Strip, QPoint(X, Strip->height() - 5));
    EXPECT_NE(Tabs()->currentIndex(), 0);
    // Still busy, so the tab changed during the read and not after it.
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    // SetUp removed the cache file, so there is nothing to show until the products arrive.
    EXPECT_EQ(List("newsList")->Items()->Count(), 0);

    // Unloading ends the read under way at once; nothing of it is left.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !NewRequests().isEmpty(); }, 5000));
    const PackageId Id = Host->Packages().Packages()[0]->Id;
    ASSERT_TRUE(Host->Packages().Unload(Id));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Windows().empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The read under way ended the refresh: nothing after it was asked for.
    QTest::qWait(50);
    EXPECT_EQ(NewRequests(), QStringList { "/slow/1500/window/site/productquery.asp?count=10" });
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    EXPECT_TRUE(Messages.isEmpty());
}

// ---------------------------------------------------------------- reads that stall

QByteArray FileBytes(const QString& Name)
{
    // A file that cannot be opened gives the same empty array as an empty one. A test that
    // compares two readings must first assert that the first is not empty, or two missing files
    // would pass as equal.
    QFile F(Name);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// The window with the fault server beside the sample site: reads that stall
// in connect, before the answer or part way through the body.
class NewsWindowFaults : public NewsWindow {
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the one in NewsWindow, so the base version is called by hand.
        // The sample site is made first and, in TearDownTestSuite, deleted last.
        NewsWindow::SetUpTestSuite();
        Faults = new feedstest::FaultServer();
    }
    static void TearDownTestSuite()
    {
        delete Faults;
        Faults = nullptr;
        NewsWindow::TearDownTestSuite();
    }
    void SetUp() override
    {
        ASSERT_TRUE(Faults->ok()) << Faults->error().toStdString();
        NewsWindow::SetUp();
    }

    // Unloads the package and tells how long the host waited for it.
    double UnloadMs()
    {
        const PackageId Id = Host->Packages().Packages()[0]->Id;
        QElapsedTimer Clock;
        Clock.start();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // give back a double.
        EXPECT_TRUE(Host->Packages().Unload(Id));
        // Taken before the deferred deletes run, so the figure is the time spent in Unload alone.
        const double Ms = Clock.nsecsElapsed() / 1e6;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return Ms;
    }

    static feedstest::FaultServer* Faults;
};

feedstest::FaultServer* NewsWindowFaults::Faults = nullptr;

enum class StallStep { Connect, Headers, Body };
// Unload leaves the host running without the package; HostExit closes the main window with the
// package still loaded.
enum class Ending { Unload, HostExit };

struct StalledEnding {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char* Name;
    StallStep Step;
    Ending End;
};

// GoogleTest finds this overload by the argument's type and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const StalledEnding& C, std::ostream* Out)
{
    *Out << C.Name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base
// beside the one that NewsWindow already has.
class NewsWindowStalledRefresh : public NewsWindowFaults,
                                 public ::testing::WithParamInterface<StalledEnding> { };

// A refresh stalls at its first read; unloading the package or closing the
// host returns at once, says nothing, and leaves the saved feeds and the
// date of the last complete refresh as they were.
TEST_P(NewsWindowStalledRefresh, EndingWhileTheReadStallsReturnsAtOnceAndChangesNothingSaved)
{
    const StalledEnding& C = GetParam();
    // A complete refresh from the sample site comes first, so that there are saved feeds which the
    // stalled one could damage.
    Open();
    const QByteArray SavedFeeds = FileBytes(TVorevAvuFeedCache::FileName());
    ASSERT_FALSE(SavedFeeds.isEmpty());
    const QString Base = C.Step == StallStep::Connect ? Faults->connectStallBase()
        : C.Step == StallStep::Headers                ? Faults->url("/stall-headers")
                                                      : Faults->url("/stall-body");
    // The old date is a marker: a refresh that ran to its end would replace it.
    feedstest::WriteSettings(Base, Base, "2024-03-05");

    ClickButton(Button("LuxSmoothButton2"));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr) << "no refresh under way";
    // For StallStep::Headers, the line waited for is "STALL headers
    // /stall-headers/site/productquery.asp?count=10". Connect uses neither the route nor the path,
    // since no request gets through.
    const QString Route = C.Step == StallStep::Headers ? "headers /stall-headers" : "body /stall-body";
    const QString Path = "/site/productquery.asp?count=10";
    if (C.Step == StallStep::Connect)
        QTest::qWait(150); // the connect cannot complete: any moment is in it
    else
        ASSERT_FALSE(Faults->waitForLine("STALL " + Route + Path).isEmpty()) << "the read did not stall";

    QElapsedTimer Clock;
    // Only the HostExit branch reads this clock; UnloadMs keeps its own.
    Clock.start();
    if (C.End == Ending::Unload) {
        const double Ms = UnloadMs();
        std::cout << "[ figure ] " << C.Name << ": unload returned after " << Ms << " ms\n";
        // A generous limit: a read that was waited out would hold the host far longer than a call
        // that returns at once.
        EXPECT_LT(Ms, 1000.0);
    } else {
        Host->close();
        const double Ms = Clock.nsecsElapsed() / 1e6;
        std::cout << "[ figure ] " << C.Name << ": closing the host returned after " << Ms << " ms\n";
        EXPECT_LT(Ms, 1000.0);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Windows().empty());
    // Closing only ends the window. The object had to live until here because Windows() searches
    // in it.
    if (C.End == Ending::HostExit)
        Host.reset();
    // A hang-up line means that the server saw the connection end. In the connect case there was
    // no connection to report.
    if (C.Step != StallStep::Connect) {
        EXPECT_FALSE(Faults->waitForLine("HANGUP " + Route + Path, 2000).isEmpty())
            << "the connection stayed open";
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Compared byte for byte, so even rewriting the file with other contents would show.
    EXPECT_EQ(FileBytes(TVorevAvuFeedCache::FileName()), SavedFeeds);
    EXPECT_EQ(feedstest::StoredLastUpdate(), "2024-03-05");
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();

    // The process goes on: the package (or a new host) reads afresh.
    feedstest::WriteSettings(Site->base("/window"), Site->base("/window"), "2024-03-05");
    if (C.End == Ending::Unload) {
        // The package's entry stays in the list after unloading, so its id can still be read there
        // for the reload.
        QString Error;
        ASSERT_TRUE(Host->Packages().Reload(Host->Packages().Packages()[0]->Id, &Error))
            << Error.toStdString();
    } else {
        MakeHost();
    }
    Open();
    EXPECT_EQ(List("newsList")->Items()->Count(), 2);
    EXPECT_EQ(List("tweetList")->Items()->Count(), 2);
    // The marker date was written again just before, so a different value shows that this complete
    // refresh stored its own.
    EXPECT_NE(feedstest::StoredLastUpdate(), "2024-03-05");
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

// Three places to stall times two endings give six tests. The lambda turns Name into the suffix,
// as in UnloadMidBody.
INSTANTIATE_TEST_SUITE_P(NewsWindow, NewsWindowStalledRefresh,
    ::testing::Values(StalledEnding { "UnloadInConnect", StallStep::Connect, Ending::Unload },
        StalledEnding { "UnloadBeforeTheAnswer", StallStep::Headers, Ending::Unload },
        StalledEnding { "UnloadMidBody", StallStep::Body, Ending::Unload },
        StalledEnding { "HostExitInConnect", StallStep::Connect, Ending::HostExit },
        StalledEnding { "HostExitBeforeTheAnswer", StallStep::Headers, Ending::HostExit },
        StalledEnding { "HostExitMidBody", StallStep::Body, Ending::HostExit }),
    [](const ::testing::TestParamInfo<StalledEnding>& Info) { return std::string(Info.param.Name); });

// A product's version query stalls: unloading does not wait for it either.
TEST_F(NewsWindowFaults, UnloadingWhileTheVersionQueryStallsReturnsAtOnce)
{
    Open();
    // Changed only after the window has opened: the feeds came from the sample site, and just the
    // version query of the opened product meets the stall.
    feedstest::WriteSettings(Faults->url("/stall-body"), Site->base("/window"));
    OpenRow(List("newsList"), 0);
    ASSERT_FALSE(Faults->waitForLine("STALL body /stall-body/site/versionquery.asp").isEmpty());
    const double Ms = UnloadMs();
    std::cout << "[ figure ] version query mid-body: unload returned after " << Ms << " ms\n";
    EXPECT_LT(Ms, 1000.0);
    // The server saw the connection end, so the query was broken off and not merely forgotten.
    EXPECT_FALSE(Faults->waitForLine("HANGUP body /stall-body/site/versionquery.asp", 2000).isEmpty());
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The pictures of a post stop when the post is closed, and when the package
// goes while one is on its way.
TEST_F(NewsWindowFaults, APostsStalledPictureStopsWhenThePostClosesOrThePackageGoes)
{
    // Declared before Own, so it is destroyed after it and the files outlive the site that serves
    // them.
    QTemporaryDir Root;
    for (const char* Name : { "products.xml", "tweets.xml" })
        ASSERT_TRUE(QFile::copy(
            QDir(feedstest::FixtureRoot()).filePath(QString("window/") + Name), Root.filePath(Name)));
    // The blog is written here because its pictures need the fault server's address, which is
    // known only at run time.
    QFile Blog(Root.filePath("blog.xml"));
    ASSERT_TRUE(Blog.open(QIODevice::WriteOnly));
    auto Post = [](const QString& Title, const QString& Picture) {
        // arg with two texts fills both places in one pass, so a percent sign in the picture's
        // address is not taken for a placeholder.
        return QStringLiteral(
            "<item><title>%1</title><link>http://www.kelvo.example/blog/%1</link>"
            "<description><![CDATA[<p>%1</p><p><img src=\"%2\"></p>]]></description>"
            "<pubDate>Tue, 05 Mar 2024 10:00:00 GMT</pubDate><author>editor</author></item>")
            .arg(Title, Picture);
    };
    Blog.write(("<?xml version=\"1.0\"?><rss version=\"2.0\"><channel>"
        + Post("headers", Faults->url("/stall-headers/a.png"))
        + Post("body", Faults->url("/stall-body/b.png")) + "</channel></rss>")
                   .toUtf8());
    // Closing flushes the text, so the site started below can serve the whole file.
    Blog.close();
    feedstest::NewsSite Own(Root.path());
    ASSERT_TRUE(Own.ok()) << Own.error().toStdString();
    feedstest::WriteSettings(Own.base(), Own.base());
    Open();
    Tabs()->setCurrentIndex(1);
    TListBox* Posts = List("bloglist");
    auto* Browser = Control<TVorevAvuPostBrowser>(Window(), "WebBrowser1", "TVorevAvuPostBrowser");
    ASSERT_TRUE(Browser);

    OpenRow(Posts, 0);
    ASSERT_FALSE(Faults->waitForLine("STALL headers /stall-headers/a.png").isEmpty());
    EXPECT_EQ(Browser->PendingImages(), 1);
    ClickButton(Button("LuxSmoothButton3"));
    // Checked right after the click, while the detail may still be sliding out: closing the post
    // drops its picture without waiting for the animation.
    EXPECT_EQ(Browser->PendingImages(), 0);
    EXPECT_FALSE(Faults->waitForLine("HANGUP headers /stall-headers/a.png", 2000).isEmpty())
        << "the closed post's picture is still being fetched";

    ASSERT_TRUE(DetailGone(Posts));
    // The second post's picture stalls part way through its body, so this half covers a read that
    // already holds some data.
    OpenRow(Posts, 1);
    ASSERT_FALSE(Faults->waitForLine("STALL body /stall-body/b.png").isEmpty());
    EXPECT_EQ(Browser->PendingImages(), 1);
    const double Ms = UnloadMs();
    std::cout << "[ figure ] picture mid-body: unload returned after " << Ms << " ms\n";
    EXPECT_LT(Ms, 1000.0);
    EXPECT_FALSE(Faults->waitForLine("HANGUP body /stall-body/b.png", 2000).isEmpty());
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

// Pictures of the window for a person to look at, with checks of what
// matters in them: the new mark in the first row, the refresh button at the
// right of the header.
TEST_F(NewsWindow, PicturesOfEachTabTheProductPageAndAPost)
{
    Open();
    QWidget* W = Window();
    // A fixed size keeps the saved pictures comparable from run to run.
    W->resize(422, 507);
    // Lets the event loop deliver the resize and lay out the controls before pixels are read.
    QTest::qWait(50);
    const char* Names[] = { "news-products", "news-blog", "news-tweets" };
    const char* Lists[] = { "newsList", "bloglist", "tweetList" };
    for (int Tab = 0; Tab < 3; ++Tab) {
        Tabs()->setCurrentIndex(Tab);
        QTest::qWait(30);
        const QImage Shot = kelvotest::renderWidget(W);
        kelvotest::saveScreenshot(Shot, Names[Tab]);
        TListBox* L = List(Lists[Tab]);
        // The new mark: gold at the left of the first (new) row, none in the second.
        const QPoint Origin = L->mapTo(W, QPoint(0, 0));
        // Counts gold pixels in the 30 leftmost columns of a row. Origin moves the list's
        // coordinates into the picture of the whole window.
        auto GoldIn = [&](int Row) {
            const TRect R = L->DisplayList().GetItem(Row)->ItemRect;
            int N = 0;
            for (int Y = R.Top; Y < R.Bottom; ++Y)
                for (int X = 0; X < 30; ++X) {
                    const QColor C = Shot.pixelColor(Origin + QPoint(X, Y));
                    // The condition adds 1 or 0. A gold such as (255, 200, 0) counts, while white
                    // fails on its blue.
                    N += C.red() > 220 && C.green() > 140 && C.blue() < 90;
                }
            return N;
        };
        // More than ten pixels are asked for, so a few stray ones do not pass as the mark.
        EXPECT_GT(GoldIn(0), 10) << Names[Tab];
        EXPECT_EQ(GoldIn(1), 0) << Names[Tab];
        QWidget* Refresh = Button(Tab == 0 ? "LuxSmoothButton2"
                : Tab == 1                 ? "LuxSmoothButton4"
                                           : "LuxSmoothButton6");
        // right() is the last column inside the button, hence the extra 1. In a list 400 wide, a
        // button at x 375 with width 22 ends at column 396, and 400 - 396 - 1 = 3.
        EXPECT_EQ(L->width() - Refresh->geometry().right() - 1, 3) << Names[Tab];
        EXPECT_EQ(Refresh->y(), 2);
    }
    Tabs()->setCurrentIndex(0);
    OpenRow(List("newsList"), 0);
    // The version query has to finish first, or the later picture of its page could miss the rows.
    ASSERT_TRUE(Idle());
    kelvotest::saveScreenshot(kelvotest::renderWidget(W), "news-product-page");
    auto* Pager = Control<TVorevAvuLuxSmoothTabPager>(W, "LuxSmoothTabPager1", "TVorevAvuLuxSmoothTabPager");
    Pager->SetActivePageIndex(1);
    QTest::qWait(30);
    kelvotest::saveScreenshot(kelvotest::renderWidget(W), "news-product-whatsnew");
    Tabs()->setCurrentIndex(1);
    OpenRow(List("bloglist"), 0);
    // Only what QTextBrowser itself offers is used here, so Qt's own class is enough and the check
    // by class name is not needed.
    auto* Browser = W->findChild<QTextBrowser*>("WebBrowser1");
    const QUrl Banner(Site->base("/images/banner.png"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Browser->document()->resource(QTextDocument::ImageResource, Banner).isValid(); },
        15000));
    // Time for the layout to take in the banner that has just arrived, so that the saved picture
    // shows it in place.
    QTest::qWait(50);
    kelvotest::saveScreenshot(kelvotest::renderWidget(W), "news-post");
}

// ---------------------------------------------------------------- one refresh, as the user sees it

const QByteArray CutTweets
    = "<rss><channel>"
      "<item><title>first of the cut feed</title>"
      "<pubDate>Tue, 05 Mar 2024 09:00:00 GMT</pubDate></item>"
      "<item><title>second of the cut feed</title>"
      "<pubDate>Tue, 05 Mar 2024 10:00:00 GMT</pubDate></item>"
      "<item><title>broken</title><pubDate>Wed, 31 Jun 2024 08:00:00 GMT</pubDate></item>"
      "</channel></rss>";

enum class TweetFault { None, CutPartWay, Refused };

struct RefreshOutcome {
    const char* Name;
    TweetFault Fault;
    const char* PlainWords; // in the error's first paragraph; empty: no error
    const char* Details; // after it
};

void PrintTo(const RefreshOutcome& C, std::ostream* Out)
{
    *Out << C.Name;
}

class NewsWindowRefresh : public NewsWindow, public ::testing::WithParamInterface<RefreshOutcome> { };

// A refresh from a button after a first show that saved all three feeds:
// what each list shows, what its footer says, what the error says and
// whether the date moved.
TEST_P(NewsWindowRefresh, ListsShowWhatWasReadWholeOrTheSavedCopyAndTheDateMovesOnlyWhenAllWereRead)
{
    const RefreshOutcome& C = GetParam();
    Open();
    TListBox* Tweets = List("tweetList");
    const QString SavedFirstTweet = Tweets->Items()->Items(0)->Notes();
    ASSERT_TRUE(SavedFirstTweet.contains("Release notes"));

    auto Root = feedstest::SiteWith({ { "tweets.xml", CutTweets } }, "window");
    feedstest::NewsSite Cut(Root->path());
    ASSERT_TRUE(Cut.ok());
    const QString Messages = C.Fault == TweetFault::CutPartWay ? Cut.base()
        : C.Fault == TweetFault::Refused ? QStringLiteral("http://127.0.0.1:%1").arg(feedstest::ClosedPort())
                                         : Site->base("/window");
    feedstest::WriteSettings(Site->base("/window"), Messages, "2024-03-05");

    Tabs()->setCurrentIndex(2);
    ClickButton(Button("LuxSmoothButton6"));
    ASSERT_TRUE(Idle());

    const bool Failed = C.Fault != TweetFault::None;
    EXPECT_EQ(
        feedstest::StoredLastUpdate(), Failed ? "2024-03-05" : QDate::currentDate().toString("yyyy-MM-dd"));
    // Products and posts were read whole either way.
    EXPECT_FALSE(List("newsList")->Footer()->Visible());
    EXPECT_FALSE(List("bloglist")->Footer()->Visible());
    // The tweets: the saved ones after any failure, never the part read.
    ASSERT_EQ(Tweets->Items()->Count(), 2);
    EXPECT_EQ(Tweets->Items()->Items(0)->Notes(), SavedFirstTweet);
    EXPECT_EQ(Tweets->Footer()->Visible(), Failed);
    if (Failed) {
        EXPECT_TRUE(Tweets->Footer()->Caption().contains("Not refreshed"))
            << Tweets->Footer()->Caption().toStdString();
    }

    if (!Failed) {
        EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
        return;
    }
    ASSERT_EQ(Errors.size(), 1);
    const QString Plain = Errors[0].section("\n\n", 0, 0), Rest = Errors[0].section("\n\n", 1);
    EXPECT_TRUE(Plain.startsWith("Could not read the tweets")) << Plain.toStdString();
    EXPECT_TRUE(Plain.contains(C.PlainWords)) << Plain.toStdString();
    EXPECT_TRUE(Plain.contains("Refresh")) << "what to try: " << Plain.toStdString();
    // The library's text and the address only as details.
    EXPECT_FALSE(Plain.contains("127.0.0.1")) << Plain.toStdString();
    EXPECT_TRUE(Rest.startsWith("Details:")) << Rest.toStdString();
    EXPECT_TRUE(Rest.contains(C.Details, Qt::CaseInsensitive)) << Rest.toStdString();
}

INSTANTIATE_TEST_SUITE_P(NewsWindow, NewsWindowRefresh,
    ::testing::Values(RefreshOutcome { "AllRead", TweetFault::None, "", "" },
        RefreshOutcome { "TweetsCutPartWay", TweetFault::CutPartWay, "", "31 Jun 2024" },
        RefreshOutcome { "TweetsServerRefuses", TweetFault::Refused, "could not be reached", "connect" }),
    [](const ::testing::TestParamInfo<RefreshOutcome>& Info) { return std::string(Info.param.Name); });

// While a slow refresh runs the saved lists stay in view saying so, an open
// product page stays open through it, and a product opened meanwhile gets
// its version query at once.
TEST_F(NewsWindow, ARefreshKeepsTheSavedListsAndTheOpenPageAndLetsAVersionQueryPass)
{
    Open();
    TListBox* Products = List("newsList");
    OpenRow(Products, 0);
    ASSERT_TRUE(Idle());
    QLabel* Title = Window()->findChild<QLabel*>("Label2");
    auto* Rows = Control<TListBox>(Window(), "LuxSmoothListBox1", "TVorevAvuLuxSmoothListBox");

    feedstest::WriteSettings(Site->base("/slow/3000/window"), Site->base("/slow/3000/window"));
    Tabs()->setCurrentIndex(1);
    ClickButton(Button("LuxSmoothButton4"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return NewRequests().contains("/slow/3000/window/site/productquery.asp?count=10"); }, 5000));
    TListBox* Blog = List("bloglist");
    EXPECT_EQ(Blog->Items()->Count(), 2);
    EXPECT_TRUE(Blog->Footer()->Visible());
    EXPECT_TRUE(Blog->Footer()->Caption().contains("Refreshing")) << Blog->Footer()->Caption().toStdString();
    QTest::qWait(50);
    kelvotest::saveScreenshot(kelvotest::renderWidget(Window()), "news-refreshing");

    // Another product, its query on the quick site, while the refresh waits.
    feedstest::WriteSettings(Site->base("/window"), Site->base("/window"));
    Tabs()->setCurrentIndex(0);
    ClickButton(Button("LuxSmoothButton1"));
    ASSERT_TRUE(DetailGone(Products));
    OpenRow(Products, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows->Items()->Count() == 1; }, 2000))
        << "the version query waited for the refresh";
    EXPECT_EQ(Rows->Items()->Items(0)->Caption(), "No new information found.");
    EXPECT_TRUE(Blog->Footer()->Caption().contains("Refreshing")) << "the refresh ended too soon to tell";

    ASSERT_TRUE(Idle());
    EXPECT_FALSE(Blog->Footer()->Visible());
    EXPECT_EQ(Products->CurrentDetailControl(), Window()->findChild<QWidget*>("LuxSmoothTabPager1"));
    EXPECT_TRUE(Products->CurrentDetailControl()->isVisible());
    EXPECT_EQ(Title->text(), "Kelvo Old Tool");
    EXPECT_TRUE(Button("LuxSmoothButton1")->isVisible());
    EXPECT_EQ(Products->Header()->Caption(), "");
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

// The version query of a product left before its rows came never fills the
// page of the product opened next.
TEST_F(NewsWindow, TheRowsOfAProductLeftEarlierNeverReplaceTheOpenOnes)
{
    Open();
    TListBox* Products = List("newsList");
    feedstest::WriteSettings(Site->base("/slow/1500/window"), Site->base("/window"));
    OpenRow(Products, 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return NewRequests().contains("/slow/1500/window/site/versionquery.asp?id=2001&version=1.0"); },
        5000));
    ClickButton(Button("LuxSmoothButton1"));
    ASSERT_TRUE(DetailGone(Products));
    feedstest::WriteSettings(Site->base("/window"), Site->base("/window"));
    OpenRow(Products, 1);
    ASSERT_TRUE(Idle());
    auto* Rows = Control<TListBox>(Window(), "LuxSmoothListBox1", "TVorevAvuLuxSmoothListBox");
    ASSERT_EQ(Rows->Items()->Count(), 1);
    EXPECT_EQ(Rows->Items()->Items(0)->Caption(), "No new information found.");
}

// Offline from the start: nothing is read, no box opens, and the lists say
// why they are empty; a product page asks nothing of the network.
TEST_F(NewsWindow, OfflineTheListsSayWhyTheyAreEmptyAndAProductAsksNothing)
{
    qputenv("KELVO_OFFLINE", "1");
    Open();
    EXPECT_TRUE(NewRequests().isEmpty());
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    for (const char* Name : { "newsList", "bloglist", "tweetList" }) {
        TListBox* L = List(Name);
        EXPECT_EQ(L->Items()->Count(), 0) << Name;
        EXPECT_TRUE(L->Footer()->Visible()) << Name;
        EXPECT_TRUE(L->Footer()->Caption().contains("No internet connection")) << Name;
    }
    kelvotest::saveScreenshot(kelvotest::renderWidget(Window()), "news-first-run-offline");

    // With saved feeds, still offline: a product's page shows, its version
    // query is not sent.
    qunsetenv("KELVO_OFFLINE");
    ClickButton(Button("LuxSmoothButton2"));
    ASSERT_TRUE(Idle());
    ASSERT_EQ(List("newsList")->Items()->Count(), 2);
    qputenv("KELVO_OFFLINE", "1");
    const int Before = int(NewRequests().size());
    OpenRow(List("newsList"), 0);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(NewRequests().size(), Before) << NewRequests().join(' ').toStdString();
    auto* Rows = Control<TListBox>(Window(), "LuxSmoothListBox1", "TVorevAvuLuxSmoothListBox");
    ASSERT_EQ(Rows->Items()->Count(), 1);
    EXPECT_TRUE(Rows->Items()->Items(0)->Caption().contains("no internet connection"));
}

// The first show with the news server down: no box to close, each list
// says in plain words what failed and what to try.
TEST_F(NewsWindow, AFirstShowWithTheServerDownSaysSoInTheListsWithoutABox)
{
    const QString Closed = QStringLiteral("http://127.0.0.1:%1").arg(feedstest::ClosedPort());
    feedstest::WriteSettings(Closed, Closed);
    Open();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    for (const char* Name : { "newsList", "bloglist", "tweetList" }) {
        TListBox* L = List(Name);
        EXPECT_EQ(L->Items()->Count(), 0) << Name;
        ASSERT_TRUE(L->Footer()->Visible()) << Name;
        const QString Said = L->Footer()->Caption();
        EXPECT_TRUE(Said.contains("could not be reached")) << Name << ": " << Said.toStdString();
        EXPECT_TRUE(Said.contains("Refresh")) << Name << ": " << Said.toStdString();
        EXPECT_FALSE(Said.contains("127.0.0.1")) << Name << ": " << Said.toStdString();
    }
}

// ---------------------------------------------------------------- keyboard

struct TypedCase {
    int Tab;
    const char* List;
    const char* Typed;
    int Selected;
};

TEST_F(NewsWindow, TypingTheStartOfACaptionSelectsItsEntry)
{
    Open();
    const TypedCase Cases[]
        = { { 1, "bloglist", "an", 1 }, { 1, "bloglist", "a", 0 }, { 0, "newsList", "kelvo", 0 } };
    for (const TypedCase& C : Cases) {
        Tabs()->setCurrentIndex(C.Tab);
        TListBox* L = List(C.List);
        L->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([L] { return L->hasFocus(); }, 2000));
        // What was typed before is forgotten after 100 ticks of the list's
        // timer (a loaded machine takes longer than the 100 ms it means).
        ASSERT_TRUE(QTest::qWaitFor([L] { return L->LookupKey().isEmpty(); }, 10000));
        QTest::keyClicks(L, C.Typed);
        EXPECT_EQ(L->SelectedItemIndex(), C.Selected) << C.List << " " << C.Typed;
    }
}

struct DetailKeyCase {
    int Tab;
    const char* List;
    const char* Header;
    const char* Back;
    const char* Refresh;
};

// Space opens an entry's page and Space closes it: the header and the
// buttons are those of the list again, as after the back button.
TEST_F(NewsWindow, SpaceClosesAPageAndTheListsHeaderComesBack)
{
    Open();
    const DetailKeyCase Cases[] = {
        { 0, "newsList", "Newest Kelvo Product Releases", "LuxSmoothButton1", "LuxSmoothButton2" },
        { 1, "bloglist", "Newest Kelvo Blog Posts", "LuxSmoothButton3", "LuxSmoothButton4" },
    };
    for (const DetailKeyCase& C : Cases) {
        Tabs()->setCurrentIndex(C.Tab);
        TListBox* L = List(C.List);
        L->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([L] { return L->hasFocus(); }, 2000));
        QTest::keyClick(L, Qt::Key_Down);
        QTest::keyClick(L, Qt::Key_Space);
        ASSERT_TRUE(
            QTest::qWaitFor([L] { return !L->DetailAnimating() && L->CurrentDetailControl(); }, 5000));
        ASSERT_TRUE(Idle());
        EXPECT_TRUE(Button(C.Back)->isVisible()) << C.List;
        L->setFocus();
        QTest::keyClick(L, Qt::Key_Space);
        EXPECT_TRUE(DetailGone(L)) << C.List;
        EXPECT_EQ(L->Header()->Caption(), C.Header);
        EXPECT_FALSE(Button(C.Back)->isVisible()) << C.List;
        EXPECT_TRUE(Button(C.Refresh)->isVisible()) << C.List;
        EXPECT_FALSE(Button("VorevAvuLuxSmoothButton1")->isVisible()) << C.List;
    }
}

// ---------------------------------------------------------------- a floating window

// A floating window comes to the front and takes the focus from the menu
// entry, whether it was closed or only behind the main window.
TEST_F(NewsWindow, TheMenuEntryBringsAFloatingWindowToTheFront)
{
    Open();
    auto* Form = static_cast<TDockableForm*>(Window());
    Form->SetFloating(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->GetFloating(); }, 2000));
    QDockWidget* Dock = Host->DockSite().DockOf(Form);
    ASSERT_TRUE(Dock);
    for (const bool CloseFirst : { true, false }) {
        if (CloseFirst) {
            Dock->close();
            ASSERT_FALSE(Form->isVisible());
        }
        Host->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Host.get(); }, 2000));
        MenuEntry()->trigger();
        EXPECT_TRUE(Form->isVisible()) << CloseFirst;
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Dock; }, 2000))
            << "closed first: " << CloseFirst;
    }
}

// ---------------------------------------------------------------- looks

// The selected row and the row under the mouse are each drawn apart from
// the others, and differently from each other; texts keep a margin from the
// left edge.
TEST_F(NewsWindow, TheSelectedAndTheHoveredRowStandOutAndTextsKeepAMargin)
{
    Open();
    Window()->resize(422, 507);
    Tabs()->setCurrentIndex(1);
    TListBox* Blog = List("bloglist");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Blog));
    auto RowPixel = [&](const QImage& Shot, int Row) {
        const TRect R = Blog->DisplayList().GetItem(Row)->ItemRect;
        return Shot.pixelColor(Blog->width() - 40, (R.Top + R.Bottom) / 2 - Blog->GetPosition());
    };
    QTest::mouseMove(Blog, QPoint(Blog->width() / 2, Blog->height() - 5));
    QTest::qWait(30);
    const QImage Plain = kelvotest::renderWidget(Blog);

    Blog->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([Blog] { return Blog->hasFocus(); }, 2000));
    QTest::keyClick(Blog, Qt::Key_Down);
    ASSERT_EQ(Blog->SelectedItemIndex(), 0);
    QTest::mouseMove(Blog, RowPoint(Blog, 1));
    QTest::qWait(30);
    const QImage Marked = kelvotest::renderWidget(Blog);
    kelvotest::saveScreenshot(kelvotest::renderWidget(Window()), "news-selected-and-hovered");

    const QColor Selected = RowPixel(Marked, 0), Hovered = RowPixel(Marked, 1);
    EXPECT_NE(Selected, RowPixel(Plain, 0)) << "the selected row looks like any other";
    EXPECT_NE(Hovered, RowPixel(Plain, 1)) << "the row under the mouse looks like any other";
    EXPECT_NE(Selected, Hovered);

    // The mouse leaves: the row is plain again.
    QTest::mouseMove(Blog, QPoint(Blog->width() / 2, Blog->height() - 5));
    QTest::qWait(30);
    EXPECT_EQ(RowPixel(kelvotest::renderWidget(Blog), 1), RowPixel(Plain, 1));

    // Header caption, captions and notes start at least 6 px in.
    EXPECT_GE(Blog->GetHeaderFooterCaptionRect(Blog->Header(), true).Left, 6);
    for (int Row = 0; Row < 2; ++Row) {
        const auto* Item = Blog->Items()->Items(Row);
        EXPECT_GE(Item->NotesR().Left, 6) << Row;
        EXPECT_GE(int(Item->Captionr().X), 6) << Row;
    }
}

// Made as narrow as it goes, floating: nothing overlaps, neither the blog's
// buttons with a post open nor a header's caption and its refresh button.
TEST_F(NewsWindow, AtItsNarrowestNothingOverlaps)
{
    Open();
    auto* Form = static_cast<TDockableForm*>(Window());
    Form->SetFloating(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->GetFloating(); }, 2000));
    QDockWidget* Dock = Host->DockSite().DockOf(Form);
    Dock->resize(120, Dock->height());
    QTest::qWait(50);
    EXPECT_GT(Window()->width(), 120);
    const struct {
        int Tab;
        const char* List;
        const char* Refresh;
    } Tabs3[] = { { 0, "newsList", "LuxSmoothButton2" }, { 1, "bloglist", "LuxSmoothButton4" },
        { 2, "tweetList", "LuxSmoothButton6" } };
    for (const auto& T : Tabs3) {
        Tabs()->setCurrentIndex(T.Tab);
        QTest::qWait(30);
        TListBox* L = List(T.List);
        const TRect Caption = L->GetHeaderFooterCaptionRect(L->Header(), true);
        EXPECT_LT(Caption.Right, Button(T.Refresh)->x()) << T.List << " at " << L->width();
    }
    Tabs()->setCurrentIndex(1);
    OpenRow(List("bloglist"), 0);
    QWidget* Back = Button("LuxSmoothButton3");
    QWidget* View = Button("VorevAvuLuxSmoothButton1");
    ASSERT_TRUE(Back->isVisible() && View->isVisible());
    EXPECT_FALSE(Back->geometry().intersects(View->geometry()))
        << Back->geometry().right() << " / " << View->geometry().left();
    kelvotest::saveScreenshot(kelvotest::renderWidget(Window()), "news-narrowest");
}

// ---------------------------------------------------------------- screen readers

// What a screen reader finds under an accessible interface, one line each:
// role, name, description.
void AccessibleTree(QAccessibleInterface* I, QStringList& Out, int Depth = 0)
{
    if (!I || Depth > 12)
        return;
    if (!I->state().invisible)
        Out << QString("%1%2|%3|%4")
                   .arg(QString(Depth * 2, ' '))
                   .arg(int(I->role()))
                   .arg(I->text(QAccessible::Name), I->text(QAccessible::Description));
    for (int C = 0; C < I->childCount(); ++C)
        AccessibleTree(I->child(C), Out, Depth + 1);
}

TEST_F(NewsWindow, AScreenReaderHearsEveryButtonTheNewEntriesAndEachTabOnce)
{
    Open();
    for (const char* Name : { "LuxSmoothButton2", "LuxSmoothButton4", "LuxSmoothButton6", "LuxSmoothButton1",
             "LuxSmoothButton3", "LuxSmoothButton5", "VorevAvuLuxSmoothButton1" }) {
        QAccessibleInterface* B = QAccessible::queryAccessibleInterface(Button(Name));
        ASSERT_TRUE(B) << Name;
        EXPECT_FALSE(B->text(QAccessible::Name).trimmed().isEmpty()) << Name;
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Button("LuxSmoothButton2"))->text(QAccessible::Name),
        "Refresh the news");

    // The new mark is said; an old entry says nothing of it.
    for (const char* Name : { "newsList", "bloglist", "tweetList" }) {
        QAccessibleInterface* L = QAccessible::queryAccessibleInterface(List(Name));
        ASSERT_GE(L->childCount(), 2) << Name;
        EXPECT_TRUE(L->child(0)->text(QAccessible::Description).startsWith("new")) << Name;
        EXPECT_FALSE(L->child(1)->text(QAccessible::Description).startsWith("new")) << Name;
    }

    // The product page: each of its tabs' captions is heard once.
    OpenRow(List("newsList"), 0);
    ASSERT_TRUE(Idle());
    QStringList Tree;
    AccessibleTree(
        QAccessible::queryAccessibleInterface(Window()->findChild<QWidget*>("LuxSmoothTabPager1")), Tree);
    for (const char* Caption : { "Product Info", "What's New" })
        EXPECT_EQ(Tree.filter(QString("|%1|").arg(Caption)).size(), 1) << Caption << "\n"
                                                                       << Tree.join('\n').toStdString();
}

// ---------------------------------------------------------------- the form

// Each control the window's form names is in the window under its name and
// of its class, and each property the form sets on one of our controls is
// one the control publishes: uic sets those by name, so a misspelt one
// would only add an unused property of its own, with no error anywhere.
TEST_F(NewsWindow, EachControlOfTheFormIsThereAndTakesEachPropertyTheFormSets)
{
    Open();
    QFile Form(kelvotest::sourcePath("news/window/VorevAvuMain.ui"));
    ASSERT_TRUE(Form.open(QIODevice::ReadOnly));
    QXmlStreamReader X(&Form);
    std::vector<QWidget*> Around; // the widgets the element read is in
    int NamedProperties = 0;
    while (!X.atEnd()) {
        X.readNext();
        if (X.isStartElement() && X.name() == u"widget") {
            const QString Name = X.attributes().value("name").toString();
            const QByteArray Class = X.attributes().value("class").toLatin1();
            // The form's own widget is the window.
            QWidget* W = Around.empty() ? Window() : Window()->findChild<QWidget*>(Name);
            ASSERT_TRUE(W) << Name.toStdString();
            EXPECT_TRUE(W->inherits(Class)) << Name.toStdString() << " is a " << W->metaObject()->className();
            Around.push_back(W);
        } else if (X.isEndElement() && X.name() == u"widget") {
            Around.pop_back();
        } else if (X.isStartElement() && X.name() == u"property" && X.attributes().value("stdset") == u"0") {
            ASSERT_FALSE(Around.empty());
            QWidget* W = Around.back();
            const QByteArray Name = X.attributes().value("name").toLatin1();
            const int I = W->metaObject()->indexOfProperty(Name);
            EXPECT_TRUE(I >= 0 && W->metaObject()->property(I).isWritable())
                << W->objectName().toStdString() << "." << Name.toStdString() << " is not published";
            EXPECT_FALSE(W->dynamicPropertyNames().contains(Name)) << Name.toStdString();
            ++NamedProperties;
        }
    }
    ASSERT_FALSE(X.hasError()) << X.errorString().toStdString();
    EXPECT_GT(NamedProperties, 0);
}

// The Tab key goes through the controls on show in their order, whichever
// tab and page is open, and nothing hidden takes the focus.
TEST_F(NewsWindow, TheTabKeyGoesThroughTheControlsOnShowInTheirOrder)
{
    const struct {
        int Tab;
        const char* List;
        bool OpenFirstRow;
        QStringList Order;
    } Cases[] = {
        { 0, "newsList", false, { "newsList", "LuxSmoothButton2" } },
        { 0, "newsList", true,
            { "newsList", "LuxSmoothButton1", "LuxSmoothTabPager1", "ScrollBox1", "Memo1" } },
        { 1, "bloglist", false, { "bloglist", "LuxSmoothButton4" } },
        { 1, "bloglist", true,
            { "bloglist", "LuxSmoothButton3", "VorevAvuLuxSmoothButton1", "WebBrowser1" } },
        { 2, "tweetList", false, { "tweetList", "LuxSmoothButton6" } },
    };
    Open();
    for (const auto& C : Cases) {
        const std::string Where = std::string(C.List) + (C.OpenFirstRow ? " with its first row open" : "");
        Tabs()->setCurrentIndex(C.Tab);
        TListBox* L = List(C.List);
        if (C.OpenFirstRow)
            OpenRow(L, 0);
        ASSERT_TRUE(Idle());
        L->setFocus(Qt::OtherFocusReason);
        QStringList Seen { L->objectName() };
        for (int Step = 0; Step < 12; ++Step) {
            QTest::keyClick(Window()->window()->focusWidget(), Qt::Key_Tab);
            QWidget* Now = Window()->window()->focusWidget();
            // Done once the focus leaves the window or comes round again (a
            // post's links keep it in the post for a while).
            if (!Now || !Window()->isAncestorOf(Now) || Seen.contains(Now->objectName()))
                break;
            Seen << Now->objectName();
        }
        EXPECT_EQ(Seen.join(", ").toStdString(), C.Order.join(", ").toStdString()) << Where;
        if (C.OpenFirstRow) {
            ClickButton(Button(C.Tab == 0 ? "LuxSmoothButton1" : "LuxSmoothButton3"));
            ASSERT_TRUE(DetailGone(L)) << Where;
        }
    }
}

// A post reads in the desktop's own font, as in a web browser, while the
// lists and the product page keep the window's smaller one.
TEST_F(NewsWindow, APostReadsInTheDesktopsFont)
{
    Open();
    Tabs()->setCurrentIndex(1);
    OpenRow(List("bloglist"), 0);
    auto* Browser = Window()->findChild<QTextBrowser*>("WebBrowser1");
    ASSERT_TRUE(Browser);
    const std::string Desktop = QGuiApplication::font().toString().toStdString();
    ASSERT_NE(Window()->font().toString().toStdString(), Desktop);
    EXPECT_EQ(Browser->document()->defaultFont().toString().toStdString(), Desktop);
    EXPECT_EQ(Window()->findChild<QLabel*>("Label1")->font().toString(), Window()->font().toString());
}

} // namespace
