// The news window: its controls, the refresh sequence, the back buttons, the
// post view and the links.

#include "VorevAvuMain.h"

#include "VorevAvuHttp.h"
#include "VorevAvuPostBrowser.h"
#include "VorevAvuResources.h"
#include "VorevAvuTabRows.h"

#include "button/VorevAvuLuxSmoothButton.h"
#include "drawing/VorevAvuGDIPFill.h"
#include "drawing/VorevAvuLuxSmoothGDIPGraphics.h"
#include "listbox/VorevAvuLuxSmoothListBox.h"
#include "tabpager/VorevAvuLuxSmoothTabPager.h"

#include "classlib/Dialogs.h"
#include "toolsapi/ToolsAPI.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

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
// The row under the mouse: halfway from white to the layout colour.
constexpr TColor HoverColor = 0xDDECEE;
// Where the header's caption starts.
constexpr int HeaderTextLeft = 8;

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

// The entries of one list as a saved feed, read now.
TFeedSnapshot SnapshotOf(const TNewsEntryList& List)
{
    TFeedSnapshot S;
    S.Valid = true;
    S.ReadAt = QDateTime::currentDateTime();
    for (const TNewsListEntry& E : List.Entries)
        S.Entries.push_back(TFeedCacheEntry::FromEntry(E));
    return S;
}

// The plain words of an error alone, for a list's footer.
QString ShortErrorText(const QString& Text)
{
    return Text.section(QStringLiteral("\n\n"), 0, 0);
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

QString NewsErrorText(std::exception_ptr Error)
{
    try {
        std::rethrow_exception(Error);
    } catch (const ENewsFeedError& E) {
        if (E.Cause.isEmpty())
            return E.Message();
        return E.PlainWords()
            + QCoreApplication::translate("TFrmVorevAvuMain", "\n\nDetails: %1 (%2)").arg(E.Cause, E.URL);
    } catch (const Exception& E) {
        return E.Message();
    } catch (const std::exception& E) {
        return QString::fromLocal8Bit(E.what());
    } catch (...) {
        return QCoreApplication::translate(
            "TFrmVorevAvuMain", "An unknown error occurred while the news was read.");
    }
}

struct TRefreshResult {
    std::array<TNewsEntryList, 3> Lists;
    TRefreshReport Report;
    TVorevAvuFeedCache Saved;
    bool Cancelled = false;
    QString Error;
};

// ---------------------------------------------------------------- life

TFrmVorevAvuMain::TFrmVorevAvuMain(QWidget* Owner)
    : TVorevAvuBaseDockableForm(Owner, QStringLiteral("FrmVorevAvuMain"))
    , FCancel(std::make_shared<TNewsCancel>())
    , FHoverFill(std::make_unique<TGDIPFill>())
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
    // The window's font is sized in pixels, which a form cannot hold: set
    // before the form makes the controls, which take it on.
    setFont(MakeFont(8, false).ToQFont());
    setupUi(this);
    BuildControls();
    BuildProductPage();
    SetMinimumListWidth();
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

// What the form does not hold: the tab strip made around the tab widget,
// the pictures, the fonts, the events and the anchoring.
void TFrmVorevAvuMain::BuildControls()
{
    // Tabs on several rows when their captions need them.
    auto* TabRows = new TVorevAvuTabRows(PageControl1, this);
    TabRows->setObjectName(QStringLiteral("PageControl1Tabs"));
    FormLayout->insertWidget(0, TabRows);
    const char* const TabIcons[] = { "IMAGELIST1_2", "IMAGELIST1_0", "IMAGELIST1_1" };
    for (int I = 0; I < PageControl1->count(); ++I) {
        PageControl1->setTabIcon(I, LoadIconResource(QLatin1String(TabIcons[I])));
        PageControl1->setTabToolTip(I, PageControl1->tabText(I));
    }

    SetUpList(newsList, 35);
    SetUpList(bloglist, 50);
    SetUpList(tweetList, 75);
    using TLocation = TVorevAvuLuxSmoothListBoxLocation;
    bloglist->DefaultItem()->SetNotesLocation(TLocation::plCenterLeft);
    bloglist->DefaultItem()->SetNotesTop(15);
    tweetList->DefaultItem()->SetNotesLocation(TLocation::plCenterLeft);
    tweetList->DefaultItem()->CaptionFont()->SetStyle({});

    for (TVorevAvuLuxSmoothButton* B : { LuxSmoothButton1, LuxSmoothButton3, LuxSmoothButton5 })
        SetUpButton(B, false, false);
    for (TVorevAvuLuxSmoothButton* B : { LuxSmoothButton2, LuxSmoothButton4, LuxSmoothButton6 })
        SetUpButton(B, true, true);
    SetUpButton(VorevAvuLuxSmoothButton1, true, false);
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

    bloglist->SetDetailControl(WebBrowser1);
    newsList->OnShowDetail = [this](TObject* S, int I) { newsListShowDetail(S, I); };
    bloglist->OnShowDetail = [this](TObject* S, int I) { bloglistShowDetail(S, I); };
    // The list closes its detail itself on its detail key: the header and
    // buttons come back as with the back button.
    newsList->OnHideDetail = [this](TObject*, int) { LuxSmoothButton1Click(nullptr); };
    bloglist->OnHideDetail = [this](TObject*, int) { LuxSmoothButton3Click(nullptr); };
    tweetList->OnItemAnchorClick
        = [this](TObject* S, const QString& A, int I) { tweetListItemAnchorClick(S, A, I); };
}

void TFrmVorevAvuMain::SetUpList(TVorevAvuLuxSmoothListBox* List, int ItemHeight)
{
    List->Items()->BeginUpdate();
    List->ItemAppearance()->SetHeight(ItemHeight);
    auto* Header = List->Header();
    // Centred on the left, an inner margin away from the edge.
    const TFont HeaderFont = MakeFont(10, true);
    Header->SetFont(&HeaderFont);
    Header->SetCaptionLocation(TVorevAvuLuxSmoothListBoxCaptionLocation::cpCustom);
    Header->SetCaptionLeft(HeaderTextLeft);
    Header->SetCaptionTop(std::max(0, (Header->Height() - QFontMetrics(HeaderFont.ToQFont()).height()) / 2));
    Header->Fill()->SetColor(clWhite);
    Header->Fill()->SetColorTo(LayoutColor);
    Header->Fill()->SetBorderColor(HeaderBorder);
    // The footer says when a list shows saved entries (hidden otherwise).
    auto* Footer = List->Footer();
    Footer->SetCaptionLocation(TVorevAvuLuxSmoothListBoxCaptionLocation::cpCustom);
    Footer->SetCaptionLeft(6);
    Footer->SetCaptionTop(4);
    const TFont FooterFont = MakeFont(8, false, TColor(0x303030));
    Footer->SetFont(&FooterFont);
    Footer->Fill()->SetColor(TColor(0xC8F0FF));
    Footer->Fill()->SetColorTo(TColor(0xC8F0FF));
    Footer->Fill()->SetBorderColor(HeaderBorder);
    List->LookupBar()->SetVisible(false);
    // The selected row in the layout colour, the row under the mouse in a
    // lighter shade of it.
    auto* Selected = List->ItemAppearance()->FillSelected();
    Selected->Assign(List->ItemAppearance()->Fill());
    Selected->SetColor(clWhite);
    Selected->SetColorTo(LayoutColor);
    Selected->SetBorderColor(LayoutBevel);
    List->OnItemMouseEnter = [this, List](TObject*, int Index) { SetHovered(List, Index); };
    List->OnItemMouseLeave = [this, List](TObject*, int Index) {
        if (List->property("kelvoHovered").toInt() == Index)
            SetHovered(List, -1);
    };
    List->OnItemBkgDraw = [this, List](TObject*, TCanvas* Canvas, int Index, TRect R, bool& DefaultDraw) {
        if (Index < 0 || Index != List->property("kelvoHovered").toInt() || Index == List->SelectedItemIndex()
            || !Canvas || !Canvas->Painter())
            return;
        TGPGraphics G(Canvas->Painter());
        G.SetSmoothingMode(SmoothingModeAntiAlias);
        FHoverFill->Assign(List->ItemAppearance()->Fill());
        FHoverFill->SetColor(clWhite);
        FHoverFill->SetColorTo(HoverColor);
        FHoverFill->SetBorderColor(LayoutColor);
        FHoverFill->Fill(&G, TGPRectF(float(R.Left), float(R.Top), float(R.Width()), float(R.Height())));
        DefaultDraw = false;
    };
    List->setProperty("kelvoHovered", -1);
    TVorevAvuLuxSmoothListBoxItem* Default = List->DefaultItem();
    Default->SetGraphicLeftWidth(16);
    Default->SetGraphicLeftHeight(16);
    // Captions, marks and notes keep the header caption's inner margin.
    Default->SetCaptionMargin(HeaderTextLeft);
    Default->SetGraphicLeftMargin(HeaderTextLeft - 2);
    Default->CaptionFont()->SetStyle({ fsBold });
    List->Items()->EndUpdate();
}

void TFrmVorevAvuMain::SetMinimumListWidth()
{
    // Narrower than this, "View in browser" would cover the back button and
    // a header's caption would run under its refresh button.
    constexpr int Gap = 6;
    const int RightMargin = DesignedListWidth - LuxSmoothButton2->geometry().right() - 1;
    int Width
        = LuxSmoothButton3->geometry().right() + 1 + Gap + VorevAvuLuxSmoothButton1->width() + RightMargin;
    for (TVorevAvuLuxSmoothListBox* L : { newsList, bloglist, tweetList }) {
        const QFontMetrics Metrics(L->Header()->Font()->ToQFont());
        Width = std::max(Width,
            HeaderTextLeft + Metrics.horizontalAdvance(L->Header()->Caption()) + Gap
                + LuxSmoothButton2->width() + RightMargin);
    }
    for (TVorevAvuLuxSmoothListBox* L : { newsList, bloglist, tweetList })
        L->setMinimumWidth(Width);
}

void TFrmVorevAvuMain::SetUpButton(TVorevAvuLuxSmoothButton* B, bool AnchorRight, bool White)
{
    const TFont F = MakeFont(10, true, White ? clWhite : clBlack);
    B->SetFont(&F);
    if (AnchorRight)
        Anchor(B, DesignedListWidth, false);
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
    if (!initialized) {
        // Offline, the sequence stops at its first step and the lists say so.
        Refresh(TRefreshTrigger::rtFirstShow);
        return;
    }
    if (!FirstShow)
        return;
    // A window made again in the same session: the last feeds read are
    // better than empty lists.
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
    FRefreshing = true;
    // Held until the lists are filled or the error is up; scripts that take
    // pictures wait for it.
    HoldWaitCursor();
    // The saved feeds stay in view while the fresh ones are on their way.
    for (TCachedFeed F : { TCachedFeed::cfProducts, TCachedFeed::cfBlog, TCachedFeed::cfTweets }) {
        ShowSavedFeed(F);
        const TFeedSnapshot& Saved = FCache.Feed(F);
        SetFooter(ListOf(F),
            Saved.Valid ? QCoreApplication::translate(
                "TFrmVorevAvuMain", "<i>Refreshing... these are the entries as read on %1</i>")
                              .arg(QLocale().toString(Saved.ReadAt, QLocale::ShortFormat))
                        : QCoreApplication::translate("TFrmVorevAvuMain", "<i>Refreshing...</i>"));
    }
    auto Result = std::make_shared<TRefreshResult>();
    // The reachability test runs here, on the window's thread.
    const bool IsOnlineNow = Online();
    // The thread works on copies: the lists, the window's saved feeds and
    // its settings are changed on the window thread once it is done, so a
    // refresh cancelled on the way changes none of them.
    RunInBackground({ [Result, IsOnlineNow, Cancel = FCancel] {
                         TVorevAvuSettings Settings;
                         TVorevAvuFeeds Feeds(Settings);
                         Feeds.Cancel = Cancel.get();
                         Feeds.OnlineTest = [IsOnlineNow] { return IsOnlineNow; };
                         Result->Saved.Load();
                         Feeds.SavedFeeds = &Result->Saved;
                         auto& [Products, Blog, Tweets] = Result->Lists;
                         try {
                             Feeds.Refresh(Products, Blog, Tweets, &Result->Report);
                         } catch (const ENewsReadCancelled&) {
                             Result->Cancelled = true;
                         } catch (...) {
                             Result->Error = NewsErrorText(std::current_exception());
                         }
                         if (Cancel->Cancelled())
                             Result->Cancelled = true;
                     },
        [this, Trigger, Result] { RefreshDone(Trigger, *Result); } });
    return true;
}

void TFrmVorevAvuMain::RefreshDone(TRefreshTrigger Trigger, const TRefreshResult& Result)
{
    FRefreshing = false;
    if (Result.Cancelled) {
        // Whoever cancelled wants nothing of it: the lists, the saved feeds
        // and the date stay as they were, and nothing is said.
        ReleaseWaitCursor();
        return;
    }
    const TRefreshReport& Report = Result.Report;
    FCache = Result.Saved;
    FCacheLoaded = true;
    for (TCachedFeed F : { TCachedFeed::cfProducts, TCachedFeed::cfBlog, TCachedFeed::cfTweets }) {
        TVorevAvuLuxSmoothListBox* List = ListOf(F);
        switch (Report.State(int(F))) {
        case TFeedState::fsFresh:
            FillList(List, FCache.Feed(F));
            SetFooter(List, QString());
            break;
        case TFeedState::fsSaved:
            ShowSavedFeed(F);
            break;
        case TFeedState::fsPartial:
            FillList(List, SnapshotOf(Result.Lists[size_t(F)]));
            SetFooter(List,
                QCoreApplication::translate(
                    "TFrmVorevAvuMain", "<i>Only part of this feed could be read.</i>"));
            break;
        case TFeedState::fsNotRead:
            ShowSavedFeed(F);
            if (!FCache.Feed(F).Valid)
                SetFooter(List,
                    Report.Offline ? QCoreApplication::translate(
                        "TFrmVorevAvuMain", "<i>No internet connection: nothing to show yet.</i>")
                                   : QStringLiteral("<i>%1</i>").arg(ShortErrorText(Result.Error)));
            break;
        }
    }
    if (Report.Complete && Trigger == TRefreshTrigger::rtFirstShow)
        initialized = true;
    ReleaseWaitCursor();
    // The automatic refresh on first show says nothing in a box: the lists
    // say what happened.
    if (Trigger != TRefreshTrigger::rtButton)
        return;
    if (Report.Offline)
        ReportOffline();
    else if (!Result.Error.isEmpty())
        NotifyError(Result.Error);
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
    SetFooter(List,
        QCoreApplication::translate("TFrmVorevAvuMain", "<i>Not refreshed: entries as read on %1</i>")
            .arg(QLocale().toString(Snap.ReadAt, QLocale::ShortFormat)));
}

void TFrmVorevAvuMain::FillList(TVorevAvuLuxSmoothListBox* List, const TFeedSnapshot& Snap)
{
    // An open product page stays: it holds copies of its record's fields.
    // An open post goes, as "View in browser" needs its row.
    if (List == bloglist && VorevAvuLuxSmoothButton1->Visible())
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
        // An entry without the new mark keeps its place empty, so every
        // caption and note starts at the same inner margin.
        Item->SetGraphicLeftType(TGraphicType::gtImage);
        if (E.GraphicLeftType == TNewsGraphicLeftType::gtNone)
            Item->SetGraphicLeft(nullptr);
        // The new mark is a picture: a screen reader says it.
        Item->SetAccessibleDescription(
            E.IsNew ? QCoreApplication::translate("TFrmVorevAvuMain", "new") : QString());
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

void TFrmVorevAvuMain::SetHovered(TVorevAvuLuxSmoothListBox* List, int Index)
{
    if (List->property("kelvoHovered").toInt() == Index)
        return;
    List->setProperty("kelvoHovered", Index);
    List->Invalidate();
}

void TFrmVorevAvuMain::SetFooter(TVorevAvuLuxSmoothListBox* List, const QString& Text)
{
    auto* Footer = List->Footer();
    Footer->SetCaption(Text);
    Footer->SetVisible(!Text.isEmpty());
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
    // Each read has a thread of its own, so a product's version query does
    // not wait behind a refresh.
    QThread* Thread = QThread::create([Work = std::move(Job.Work)] {
        try {
            Work();
        } catch (...) {
            // Work keeps its own errors; nothing may end the thread badly.
        }
    });
    FThreads.push_back(Thread);
    connect(Thread, &QThread::finished, this, [this, Thread, Done = std::move(Job.Done)] {
        std::erase(FThreads, Thread);
        Thread->deleteLater();
        if (Done)
            Done();
    });
    Thread->start();
}

void TFrmVorevAvuMain::CancelReads()
{
    FCancel->Cancel();
    // The threads touch no part of the window (their results come back
    // through the finished signal, which dies with the window), but their
    // code lives in this package.
    const QDeadlineTimer Deadline(ReadStopMs);
    for (QThread* Thread : std::exchange(FThreads, {})) {
        Thread->disconnect(this);
        if (Thread->wait(Deadline)) {
            delete Thread;
            continue;
        }
        KeepModuleLoaded();
        connect(Thread, &QThread::finished, Thread, &QObject::deleteLater);
        if (Thread->isFinished())
            Thread->deleteLater();
    }
}

bool TFrmVorevAvuMain::WaitForReads(int TimeoutMs)
{
    QDeadlineTimer Deadline(TimeoutMs);
    while (!FThreads.empty() && !Deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return FThreads.empty();
}
