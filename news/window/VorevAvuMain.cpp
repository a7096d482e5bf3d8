// The news window: its controls, the refresh sequence, the back buttons, the
// post view and the links.

#include "VorevAvuMain.h"

#include "VorevAvuHttp.h"
#include "VorevAvuPostBrowser.h"
#include "VorevAvuResources.h"
#include "VorevAvuTabRows.h"

#include "button/VorevAvuLuxSmoothButton.h"
#include "listbox/VorevAvuLuxSmoothListBox.h"
#include "tabpager/VorevAvuLuxSmoothTabPager.h"

#include "classlib/Dialogs.h"
#include "toolsapi/ToolsAPI.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

#include <cstdio>

#include <dlfcn.h>

TFrmVorevAvuMain* FormInstance = nullptr;

namespace {

using TGraphicType = TVorevAvuLuxSmoothListBoxGraphicType;

// Package-wide state: the first automatic refresh ran, the post is showing.
bool initialized = false;
bool webbrowservisible = false;

// Translated where they are used: these are made when the module is
// loaded, before its catalogue is.
const char* const ProductsHeader = QT_TRANSLATE_NOOP("TFrmVorevAvuMain", "Newest Kelvo Product Releases");
const char* const BlogHeader = QT_TRANSLATE_NOOP("TFrmVorevAvuMain", "Newest Kelvo Blog Posts");
const char* const TweetsHeader = QT_TRANSLATE_NOOP("TFrmVorevAvuMain", "Newest Kelvo Tweets");

// The colours of the window: the layout colour (BB D9 DD as blue, green,
// red) and bevel, and the light grey of current desktops that replaces them.
constexpr TColor LayoutColor = 12311005;
constexpr TColor LayoutBevel = 5147034;
constexpr TColor HeaderBorder = 13032674;
constexpr TColor LightGrey = 0xDADADA;
constexpr TColor ModernBevel = 0x808080;

// The designed width of a tab's list box: the buttons anchored to its right
// keep their distance to its right edge.
constexpr int DesignedListWidth = 414;

// A stand-in for the Windows version test: every desktop this runs on has
// the look of the newer branch.
bool IsWindowsVistaOrLater()
{
    return true;
}

// The list box never frees what its items carry: the window does.
void ReleaseRecords(TVorevAvuLuxSmoothListBox* List)
{
    if (!List)
        return;
    for (int I = 0; I < List->Items()->Count(); ++I) {
        delete List->Items()->Items(I)->ItemObject;
        List->Items()->Items(I)->ItemObject = nullptr;
    }
}

TFont MakeFont(int Size, bool Bold, TColor Color = clBlack)
{
    TFont F;
    F.SetName(QStringLiteral("Tahoma"));
    F.SetSize(Size);
    F.SetStyle(Bold ? TFontStyles { fsBold } : TFontStyles {});
    F.SetColor(Color);
    return F;
}

// What one read of the refresh gave, kept by the reading thread.
class TCollectedFeed : public INewsListSink {
public:
    void BeginUpdate() override { }
    void Clear() override
    {
        Touched = true;
        Entries.clear();
    }
    void Append(TNewsListEntry Entry) override { Entries.push_back(std::move(Entry)); }
    int Count() const override { return int(Entries.size()); }
    void SetCaption(int Index, const QString& Caption) override
    {
        Entries.at(size_t(Index)).Caption = Caption;
    }
    void EndUpdate() override { }

    bool Touched = false;
    bool Complete = false;
    std::vector<TNewsListEntry> Entries;

    TFeedSnapshot Snapshot() const
    {
        TFeedSnapshot S;
        S.Valid = true;
        S.ReadAt = QDateTime::currentDateTime();
        for (const TNewsListEntry& E : Entries)
            S.Entries.push_back(TFeedCacheEntry::FromEntry(E));
        return S;
    }
};

// The message of whatever a read threw.
QString ErrorText(std::exception_ptr Error)
{
    try {
        std::rethrow_exception(Error);
    } catch (const Exception& E) {
        return E.Message();
    } catch (const std::exception& E) {
        return QString::fromLocal8Bit(E.what());
    } catch (...) {
        return QCoreApplication::translate(
            "TFrmVorevAvuMain", "An unknown error occurred while the news was read.");
    }
}

// A user message or error: in a box, or on the error output when the host
// runs a script and nobody is there to close a box.
void Notify(const QString& Text)
{
    if (IsUnattended()) {
        std::fprintf(stderr, "Kelvo What's New: %s\n", qPrintable(Text));
        return;
    }
    ShowMessage(Text);
}

void NotifyError(const QString& Text)
{
    // The host's standard error report (it knows when not to wait).
    ShowException(Exception(Text));
}

// How long the window's end waits for a cancelled read to stop. It stops
// within a few milliseconds (the parse of a document already read is the
// longest step); past this the window goes without it.
constexpr int ReadStopMs = 500;

// A reading thread that did not stop in time still runs code of this
// module: the module then stays in memory when the host unloads it.
void KeepModuleLoaded()
{
    Dl_info Info {};
    if (dladdr(reinterpret_cast<void*>(&KeepModuleLoaded), &Info) && Info.dli_fname)
        dlopen(Info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace

struct TRefreshResult {
    std::array<TCollectedFeed, 3> Feeds;
    bool AllRead = false;
    bool Cancelled = false;
    QString Error;
};

// ---------------------------------------------------------------- life

TFrmVorevAvuMain::TFrmVorevAvuMain(QWidget* Owner)
    : TVorevAvuBaseDockableForm(Owner, QStringLiteral("FrmVorevAvuMain"))
    , FCancel(std::make_shared<TNewsCancel>())
{
    FormCreate();
    OnEndDock = [this](TObject* Sender, bool Floating) { FormEndDock(Sender, Floating); };
}

TFrmVorevAvuMain::~TFrmVorevAvuMain()
{
    FormDestroy();
}

void TFrmVorevAvuMain::CreateVorevAvu()
{
    if (!FormInstance)
        CreateDockableForm(FormInstance);
}

void TFrmVorevAvuMain::ShowVorevAvu()
{
    CreateVorevAvu();
    ShowDockableForm(FormInstance);
}

void TFrmVorevAvuMain::RemoveVorevAvu()
{
    FreeDockableForm(FormInstance);
}

void TFrmVorevAvuMain::ResetPackageState()
{
    initialized = false;
    webbrowservisible = false;
}

void TFrmVorevAvuMain::LoadWindowState(const TDesktopSection& Desktop)
{
    TVorevAvuBaseDockableForm::LoadWindowState(Desktop);
}

void TFrmVorevAvuMain::SaveWindowState(TDesktopSection& Desktop)
{
    TVorevAvuBaseDockableForm::SaveWindowState(Desktop);
}

void TFrmVorevAvuMain::FormCreate()
{
    SetCaption(QCoreApplication::translate("TFrmVorevAvuMain", "Kelvo What's New"));
    setFont(MakeFont(8, false).ToQFont());
    resize(422, 507);
    BuildControls();
    BuildProductPage();
    WebBrowser1->hide();
    webbrowservisible = false;
    LoadPictures();
    if (IsWindowsVistaOrLater()) {
        for (TVorevAvuLuxSmoothListBox* L : { newsList, bloglist, tweetList })
            L->Header()->Fill()->SetColorTo(LightGrey);
        for (TVorevAvuLuxSmoothButton* B : { LuxSmoothButton1, LuxSmoothButton2, LuxSmoothButton3,
                 LuxSmoothButton4, LuxSmoothButton5, LuxSmoothButton6 }) {
            B->SetColor(LightGrey);
            B->SetBevelColor(ModernBevel);
        }
        for (TVorevAvuLuxSmoothTabPage* Page : { LuxSmoothTabPager11, LuxSmoothTabPager12 }) {
            Page->TabAppearance()->SetColor(LightGrey);
            Page->TabAppearance()->SetColorDown(LightGrey);
            Page->TabAppearance()->SetColorSelected(LightGrey);
        }
    }
}

void TFrmVorevAvuMain::FormDestroy()
{
    CancelReads();
    while (FWaitCursors > 0)
        ReleaseWaitCursor();
    FRefreshing = false;
    ReleaseRecords(newsList);
    ReleaseRecords(bloglist);
}

// ---------------------------------------------------------------- controls

void TFrmVorevAvuMain::BuildControls()
{
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);
    // Tabs on several rows when their captions need them.
    auto* TabRows = new TVorevAvuTabRows(PageControl1, this);
    TabRows->setObjectName(QStringLiteral("PageControl1Tabs"));
    Layout->setSpacing(0);
    Layout->addWidget(TabRows);
    Layout->addWidget(PageControl1);

    auto MakeTab = [this](const QString& Name, TVorevAvuLuxSmoothListBox*& List) {
        auto* Tab = new QWidget;
        Tab->setObjectName(Name);
        auto* L = new QVBoxLayout(Tab);
        L->setContentsMargins(0, 0, 0, 0);
        List = new TVorevAvuLuxSmoothListBox(Tab);
        L->addWidget(List);
        return Tab;
    };
    TabSheet1 = MakeTab(QStringLiteral("TabSheet1"), newsList);
    TabSheet2 = MakeTab(QStringLiteral("TabSheet2"), bloglist);
    TabSheet3 = MakeTab(QStringLiteral("TabSheet3"), tweetList);
    PageControl1->addTab(TabSheet1, LoadIconResource(QStringLiteral("IMAGELIST1_2")),
        QCoreApplication::translate("TFrmVorevAvuMain", "New Kelvo Product releases"));
    PageControl1->addTab(TabSheet2, LoadIconResource(QStringLiteral("IMAGELIST1_0")),
        QCoreApplication::translate("TFrmVorevAvuMain", "New Kelvo Blog Posts"));
    PageControl1->addTab(TabSheet3, LoadIconResource(QStringLiteral("IMAGELIST1_1")),
        QCoreApplication::translate("TFrmVorevAvuMain", "New Kelvo Tweets"));
    for (int I = 0; I < PageControl1->count(); ++I)
        PageControl1->setTabToolTip(I, PageControl1->tabText(I));

    SetUpList(newsList, QStringLiteral("newsList"),
        QCoreApplication::translate("TFrmVorevAvuMain", ProductsHeader), 35);
    SetUpList(bloglist, QStringLiteral("bloglist"),
        QCoreApplication::translate("TFrmVorevAvuMain", BlogHeader), 50);
    SetUpList(tweetList, QStringLiteral("tweetList"),
        QCoreApplication::translate("TFrmVorevAvuMain", TweetsHeader), 75);
    using TLocation = TVorevAvuLuxSmoothListBoxLocation;
    bloglist->DefaultItem()->SetNotesLocation(TLocation::plCenterLeft);
    bloglist->DefaultItem()->SetNotesTop(15);
    tweetList->DefaultItem()->SetNotesLocation(TLocation::plCenterLeft);
    tweetList->DefaultItem()->CaptionFont()->SetStyle({});

    LuxSmoothButton1 = MakeButton(newsList, QStringLiteral("LuxSmoothButton1"), 3, 2, 111, 35,
        QCoreApplication::translate("TFrmVorevAvuMain", "Products"), false, false);
    LuxSmoothButton2
        = MakeButton(newsList, QStringLiteral("LuxSmoothButton2"), 368, 2, 43, 35, QString(), true, true);
    LuxSmoothButton4
        = MakeButton(bloglist, QStringLiteral("LuxSmoothButton4"), 368, 2, 43, 35, QString(), true, true);
    LuxSmoothButton3 = MakeButton(bloglist, QStringLiteral("LuxSmoothButton3"), 1, 2, 120, 35,
        QCoreApplication::translate("TFrmVorevAvuMain", "Blog Posts"), false, false);
    VorevAvuLuxSmoothButton1 = MakeButton(bloglist, QStringLiteral("VorevAvuLuxSmoothButton1"), 280, 2, 131,
        35, QCoreApplication::translate("TFrmVorevAvuMain", "View in browser"), true, false);
    LuxSmoothButton6
        = MakeButton(tweetList, QStringLiteral("LuxSmoothButton6"), 368, 2, 43, 35, QString(), true, true);
    LuxSmoothButton5 = MakeButton(tweetList, QStringLiteral("LuxSmoothButton5"), 3, 2, 118, 35,
        QCoreApplication::translate("TFrmVorevAvuMain", "Tweets"), false, false);
    for (TVorevAvuLuxSmoothButton* B :
        { LuxSmoothButton1, LuxSmoothButton3, LuxSmoothButton5, VorevAvuLuxSmoothButton1 })
        B->SetVisible(false);
    for (TVorevAvuLuxSmoothButton* B : { LuxSmoothButton2, LuxSmoothButton4, LuxSmoothButton6 }) {
        B->SetHint(QCoreApplication::translate("TFrmVorevAvuMain", "Refresh"));
        B->SetShowHint(true);
        B->OnClick = [this](TObject* S) { RefreshClick(S); };
    }
    LuxSmoothButton1->OnClick = [this](TObject* S) { LuxSmoothButton1Click(S); };
    LuxSmoothButton3->OnClick = [this](TObject* S) { LuxSmoothButton3Click(S); };
    LuxSmoothButton5->OnClick = [this](TObject* S) { LuxSmoothButton5Click(S); };
    VorevAvuLuxSmoothButton1->OnClick = [this](TObject* S) { VorevAvuLuxSmoothButton1Click(S); };

    WebBrowser1 = new TVorevAvuPostBrowser(TabSheet2);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setGeometry(0, 43, 377, 438);
    bloglist->SetDetailControl(WebBrowser1);
    newsList->OnShowDetail = [this](TObject* S, int I) { newsListShowDetail(S, I); };
    bloglist->OnShowDetail = [this](TObject* S, int I) { bloglistShowDetail(S, I); };
    tweetList->OnItemAnchorClick
        = [this](TObject* S, const QString& A, int I) { tweetListItemAnchorClick(S, A, I); };
}

void TFrmVorevAvuMain::SetUpList(
    TVorevAvuLuxSmoothListBox* List, const QString& Name, const QString& HeaderCaption, int ItemHeight)
{
    List->SetName(Name);
    List->Items()->BeginUpdate();
    List->ItemAppearance()->SetHeight(ItemHeight);
    auto* Header = List->Header();
    Header->SetCaption(HeaderCaption);
    Header->SetCaptionLocation(TVorevAvuLuxSmoothListBoxCaptionLocation::cpCenterLeft);
    const TFont HeaderFont = MakeFont(10, true);
    Header->SetFont(&HeaderFont);
    Header->Fill()->SetColor(clWhite);
    Header->Fill()->SetColorTo(LayoutColor);
    Header->Fill()->SetBorderColor(HeaderBorder);
    // The footer says when a list shows saved entries (hidden otherwise).
    auto* Footer = List->Footer();
    Footer->SetVisible(false);
    Footer->SetHeight(22);
    Footer->SetCaptionLocation(TVorevAvuLuxSmoothListBoxCaptionLocation::cpCustom);
    Footer->SetCaptionLeft(6);
    Footer->SetCaptionTop(4);
    const TFont FooterFont = MakeFont(8, false, TColor(0x303030));
    Footer->SetFont(&FooterFont);
    Footer->Fill()->SetColor(TColor(0xC8F0FF));
    Footer->Fill()->SetColorTo(TColor(0xC8F0FF));
    Footer->Fill()->SetBorderColor(HeaderBorder);
    List->LookupBar()->SetVisible(false);
    TVorevAvuLuxSmoothListBoxItem* Default = List->DefaultItem();
    Default->SetGraphicLeftWidth(16);
    Default->SetGraphicLeftHeight(16);
    Default->CaptionFont()->SetStyle({ fsBold });
    List->Items()->EndUpdate();
}

TVorevAvuLuxSmoothButton* TFrmVorevAvuMain::MakeButton(TVorevAvuLuxSmoothListBox* On, const QString& Name,
    int X, int Y, int W, int H, const QString& Caption, bool AnchorRight, bool White)
{
    auto* B = new TVorevAvuLuxSmoothButton(On);
    B->SetName(Name);
    B->SetBounds(X, Y, W, H);
    B->SetCaption(Caption);
    B->SetColor(LayoutColor);
    B->SetBevelColor(LayoutBevel);
    const TFont F = MakeFont(10, true, White ? clWhite : clBlack);
    B->SetFont(&F);
    B->Status()->SetVisible(false);
    if (AnchorRight)
        Anchor(B, DesignedListWidth, false);
    return B;
}

void TFrmVorevAvuMain::Anchor(QWidget* W, int DesignedParentWidth, bool Stretch)
{
    FAnchored.push_back({ W, DesignedParentWidth - W->geometry().right() - 1, Stretch });
    W->parentWidget()->installEventFilter(this);
}

bool TFrmVorevAvuMain::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::Resize) {
        for (const TAnchored& A : FAnchored) {
            if (!A.W || A.W->parentWidget() != Watched)
                continue;
            const int ParentWidth = A.W->parentWidget()->width();
            QRect G = A.W->geometry();
            if (A.Stretch)
                G.setRight(ParentWidth - A.RightMargin - 1);
            else
                G.moveRight(ParentWidth - A.RightMargin - 1);
            A.W->setGeometry(G);
        }
    }
    if (Watched == Label8 && Event->type() == QEvent::MouseButtonRelease) {
        auto* M = static_cast<QMouseEvent*>(Event);
        if (M->button() == Qt::LeftButton && Label8->rect().contains(M->position().toPoint()))
            Label8Click();
    }
    return TVorevAvuBaseDockableForm::eventFilter(Watched, Event);
}

void TFrmVorevAvuMain::LoadPictures()
{
    const auto NewItem = LoadPictureResource(QStringLiteral("IMG_NEWITEM"));
    const auto Arrow = LoadPictureResource(QStringLiteral("IMG_ARROW_LEFT"));
    const auto Refresh = LoadPictureResource(QStringLiteral("IMG_REFRESH"));
    for (TVorevAvuLuxSmoothListBox* L : { newsList, tweetList, bloglist })
        L->DefaultItem()->SetGraphicLeft(NewItem.get());
    for (TVorevAvuLuxSmoothButton* B : { LuxSmoothButton1, LuxSmoothButton3, LuxSmoothButton5 })
        B->SetPicture(Arrow.get());
    for (TVorevAvuLuxSmoothButton* B : { LuxSmoothButton2, LuxSmoothButton4, LuxSmoothButton6 })
        B->SetPicture(Refresh.get());
}

// ---------------------------------------------------------------- showing

void TFrmVorevAvuMain::showEvent(QShowEvent* Event)
{
    TVorevAvuBaseDockableForm::showEvent(Event);
    FormShow();
}

void TFrmVorevAvuMain::FormShow()
{
    const bool FirstShow = !FShownOnce;
    FShownOnce = true;
    if (!initialized && Online()) {
        Refresh(TRefreshTrigger::rtFirstShow);
        return;
    }
    if (!FirstShow)
        return;
    // Offline, or a window made again in the same session: the last feeds
    // read are better than empty lists.
    for (TCachedFeed F : { TCachedFeed::cfProducts, TCachedFeed::cfBlog, TCachedFeed::cfTweets })
        ShowSavedFeed(F);
}

void TFrmVorevAvuMain::FormEndDock(TObject*, bool)
{
    // The post view keeps its document when it moves; it is laid out again
    // for the new size all the same, as after a new load.
    if (webbrowservisible && PageControl1->currentIndex() == 1) {
        if (auto* Item = bloglist->Items()->SelectedItem())
            if (auto* Record = dynamic_cast<TNewsItem*>(Item->ItemObject))
                LoadHTMLDocument(WebBrowser1, Record->desc);
    }
    for (TVorevAvuLuxSmoothListBox* L : { bloglist, newsList, tweetList })
        L->Invalidate();
}

// ---------------------------------------------------------------- buttons

void TFrmVorevAvuMain::RefreshClick(TObject*)
{
    Refresh(TRefreshTrigger::rtButton);
}

void TFrmVorevAvuMain::LuxSmoothButton1Click(TObject*)
{
    newsList->HideDetails();
    LuxSmoothButton1->SetVisible(false);
    LuxSmoothButton2->SetVisible(true);
    newsList->Header()->SetCaption(QCoreApplication::translate("TFrmVorevAvuMain", ProductsHeader));
}

void TFrmVorevAvuMain::LuxSmoothButton3Click(TObject*)
{
    WebBrowser1->StopImages();
    WebBrowser1->hide();
    webbrowservisible = false;
    bloglist->HideDetails();
    LuxSmoothButton3->SetVisible(false);
    LuxSmoothButton4->SetVisible(true);
    VorevAvuLuxSmoothButton1->SetVisible(false);
    bloglist->Header()->SetCaption(QCoreApplication::translate("TFrmVorevAvuMain", BlogHeader));
}

void TFrmVorevAvuMain::LuxSmoothButton5Click(TObject*)
{
    tweetList->HideDetails();
    LuxSmoothButton5->SetVisible(false);
    LuxSmoothButton6->SetVisible(true);
    tweetList->Header()->SetCaption(QCoreApplication::translate("TFrmVorevAvuMain", TweetsHeader));
}

void TFrmVorevAvuMain::bloglistShowDetail(TObject*, int itemindex)
{
    LuxSmoothButton4->SetVisible(false);
    LuxSmoothButton3->SetVisible(true);
    VorevAvuLuxSmoothButton1->SetVisible(true);
    bloglist->Header()->SetCaption(QString());
    if (itemindex < 0 || itemindex >= bloglist->Items()->Count())
        return;
    auto* Record = dynamic_cast<TNewsItem*>(bloglist->Items()->Items(itemindex)->ItemObject);
    if (!Record)
        return;
    WebBrowser1->show();
    webbrowservisible = true;
    LoadHTMLDocument(WebBrowser1, Record->desc);
}

void TFrmVorevAvuMain::LoadHTMLDocument(TVorevAvuPostBrowser* Browser, const QString& HTML)
{
    if (Browser)
        Browser->LoadDocument(HTML);
}

void TFrmVorevAvuMain::VorevAvuLuxSmoothButton1Click(TObject*)
{
    auto* Item = bloglist->Items()->SelectedItem();
    if (!Item)
        return;
    if (auto* Record = dynamic_cast<TNewsItem*>(Item->ItemObject))
        OpenWebLink(Record->link);
}

void TFrmVorevAvuMain::tweetListItemAnchorClick(TObject*, const QString& Anchor, int)
{
    OpenWebLink(Anchor);
}

void TFrmVorevAvuMain::Label8Click()
{
    OpenWebLink(Label8->text());
}

// ---------------------------------------------------------------- settings

void TFrmVorevAvuMain::LoadSettings()
{
    FSettings.LoadSettings();
}

void TFrmVorevAvuMain::SaveSettings()
{
    FSettings.SaveSettings();
}

// ---------------------------------------------------------------- refresh

bool TFrmVorevAvuMain::Online() const
{
    // KELVO_OFFLINE=1 lets a user (or a test) see the window as it is
    // without a connection.
    if (qEnvironmentVariableIntValue("KELVO_OFFLINE") == 1)
        return false;
    return IsOnline();
}

void TFrmVorevAvuMain::ReportOffline()
{
    Notify(QLatin1String(OfflineMessage));
}

bool TFrmVorevAvuMain::Refresh(TRefreshTrigger Trigger)
{
    if (FRefreshing)
        return false;
    if (!Online()) {
        if (Trigger == TRefreshTrigger::rtButton)
            ReportOffline();
        for (TCachedFeed F : { TCachedFeed::cfProducts, TCachedFeed::cfBlog, TCachedFeed::cfTweets })
            ShowSavedFeed(F);
        return false;
    }
    FRefreshing = true;
    // Held until the lists are filled or the error is up; scripts that take
    // pictures wait for it.
    HoldWaitCursor();
    auto Result = std::make_shared<TRefreshResult>();
    // The thread only reads: the lists, the saved feeds and the date are
    // written on the window thread once it is done, so a refresh cancelled
    // on the way changes none of them.
    RunInBackground({ [Result, Cancel = FCancel] {
                         // A settings object and feed reader of the thread's own.
                         TVorevAvuSettings Settings;
                         TVorevAvuFeeds Feeds(Settings);
                         Feeds.Cancel = Cancel.get();
                         auto& [Products, Blog, Tweets] = Result->Feeds;
                         try {
                             Feeds.LoadNewProducts(Products);
                             Products.Complete = true;
                             Feeds.LoadNewBlogPosts(Blog);
                             Blog.Complete = true;
                             Feeds.LoadNewTweets(Tweets);
                             Tweets.Complete = true;
                             Result->AllRead = true;
                         } catch (const ENewsReadCancelled&) {
                             Result->Cancelled = true;
                         } catch (...) {
                             Result->Error = ErrorText(std::current_exception());
                         }
                         if (Cancel->Cancelled())
                             Result->Cancelled = true;
                     },
        [this, Trigger, Result] { RefreshDone(Trigger, *Result); } });
    return true;
}

void TFrmVorevAvuMain::RefreshDone(TRefreshTrigger Trigger, const TRefreshResult& Result)
{
    if (Result.Cancelled) {
        // Whoever cancelled wants nothing of it: the lists, the saved feeds
        // and the date stay as they were, and nothing is said.
        FRefreshing = false;
        ReleaseWaitCursor();
        return;
    }
    if (!FCacheLoaded) {
        FCache.Load();
        FCacheLoaded = true;
    }
    bool FreshRead = false;
    for (TCachedFeed F : { TCachedFeed::cfProducts, TCachedFeed::cfBlog, TCachedFeed::cfTweets }) {
        const TCollectedFeed& Feed = Result.Feeds[size_t(F)];
        if (Feed.Complete) {
            FCache.Feed(F) = Feed.Snapshot();
            FillList(ListOf(F), FCache.Feed(F));
            MarkStale(ListOf(F), nullptr);
            FreshRead = true;
        } else if (Feed.Touched && !FCache.Feed(F).Valid) {
            // Nothing saved to fall back on: what was read before the fault.
            FillList(ListOf(F), Feed.Snapshot());
        } else {
            ShowSavedFeed(F);
        }
    }
    if (FreshRead)
        FCache.Save();
    QString Error = Result.Error;
    if (Result.AllRead) {
        try {
            SaveSettings(); // the date of this complete refresh
        } catch (const Exception& E) {
            Error = E.Message();
        }
        if (Trigger == TRefreshTrigger::rtFirstShow)
            initialized = true;
    }
    FRefreshing = false;
    ReleaseWaitCursor();
    if (!Error.isEmpty())
        NotifyError(Error);
}

TVorevAvuLuxSmoothListBox* TFrmVorevAvuMain::ListOf(TCachedFeed Which) const
{
    switch (Which) {
    case TCachedFeed::cfProducts:
        return newsList;
    case TCachedFeed::cfBlog:
        return bloglist;
    case TCachedFeed::cfTweets:
        return tweetList;
    }
    return nullptr;
}

void TFrmVorevAvuMain::ShowSavedFeed(TCachedFeed Which)
{
    if (!FCacheLoaded) {
        FCache.Load();
        FCacheLoaded = true;
    }
    const TFeedSnapshot& Snap = FCache.Feed(Which);
    if (!Snap.Valid)
        return;
    TVorevAvuLuxSmoothListBox* List = ListOf(Which);
    // A list that already shows these entries keeps its selection.
    if (List->property("kelvoShownRead").toDateTime() != Snap.ReadAt)
        FillList(List, Snap);
    MarkStale(List, &Snap);
}

void TFrmVorevAvuMain::FillList(TVorevAvuLuxSmoothListBox* List, const TFeedSnapshot& Snap)
{
    if (List == newsList)
        LuxSmoothButton1Click(nullptr);
    else if (List == bloglist && VorevAvuLuxSmoothButton1->Visible())
        LuxSmoothButton3Click(nullptr);
    auto* Items = List->Items();
    Items->BeginUpdate();
    ReleaseRecords(List);
    Items->Clear();
    for (const TFeedCacheEntry& E : Snap.Entries) {
        auto* Item = Items->Add();
        Item->SetCaption(E.Caption);
        if (E.Notes)
            Item->SetNotes(*E.Notes);
        Item->SetGraphicLeftType(static_cast<TGraphicType>(int(E.GraphicLeftType)));
        if (E.GraphicLeftWidth > 0)
            Item->SetGraphicLeftWidth(E.GraphicLeftWidth);
        if (E.GraphicLeftHeight > 0)
            Item->SetGraphicLeftHeight(E.GraphicLeftHeight);
        if (E.Item)
            Item->ItemObject = new TNewsItem(*E.Item);
    }
    Items->EndUpdate();
    List->setProperty("kelvoShownRead", Snap.ReadAt);
}

void TFrmVorevAvuMain::MarkStale(TVorevAvuLuxSmoothListBox* List, const TFeedSnapshot* Snap)
{
    auto* Footer = List->Footer();
    if (!Snap) {
        Footer->SetVisible(false);
        return;
    }
    Footer->SetCaption(
        QCoreApplication::translate("TFrmVorevAvuMain", "<i>Not refreshed: entries as read on %1</i>")
            .arg(QLocale().toString(Snap->ReadAt, QLocale::ShortFormat)));
    Footer->SetVisible(true);
}

// ---------------------------------------------------------------- reading thread

void TFrmVorevAvuMain::HoldWaitCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ++FWaitCursors;
}

void TFrmVorevAvuMain::ReleaseWaitCursor()
{
    if (FWaitCursors <= 0)
        return;
    --FWaitCursors;
    QGuiApplication::restoreOverrideCursor();
}

void TFrmVorevAvuMain::RunInBackground(TJob Job)
{
    FJobs.push_back(std::move(Job));
    if (!FThread)
        StartNextJob();
}

void TFrmVorevAvuMain::StartNextJob()
{
    if (FJobs.empty())
        return;
    TJob Job = std::move(FJobs.front());
    FJobs.pop_front();
    FThreadDone = std::move(Job.Done);
    FThread = QThread::create([Work = std::move(Job.Work)] {
        try {
            Work();
        } catch (...) {
            // Work keeps its own errors; nothing may end the thread badly.
        }
    });
    connect(FThread, &QThread::finished, this, [this] {
        QThread* Done = FThread;
        FThread = nullptr;
        auto Finish = std::move(FThreadDone);
        Done->deleteLater();
        if (Finish)
            Finish();
        if (!FThread)
            StartNextJob();
    });
    FThread->start();
}

void TFrmVorevAvuMain::CancelReads()
{
    FJobs.clear();
    FCancel->Cancel();
    if (!FThread)
        return;
    // The thread touches no part of the window (its results come back
    // through the finished signal, which dies with the window), but its
    // code lives in this package.
    QThread* Thread = FThread;
    FThread = nullptr;
    FThreadDone = nullptr;
    Thread->disconnect(this);
    if (Thread->wait(QDeadlineTimer(ReadStopMs))) {
        delete Thread;
        return;
    }
    KeepModuleLoaded();
    connect(Thread, &QThread::finished, Thread, &QObject::deleteLater);
    if (Thread->isFinished())
        Thread->deleteLater();
}

bool TFrmVorevAvuMain::WaitForReads(int TimeoutMs)
{
    QDeadlineTimer Deadline(TimeoutMs);
    while ((FThread || !FJobs.empty()) && !Deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !FThread && FJobs.empty();
}
