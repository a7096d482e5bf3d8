#pragma once
// The news window "Kelvo What's New": three tabs with the product releases,
// blog posts and tweets of the maker, the product page that slides in over
// the product list, and the post view that slides in over the blog list.
//
// The feeds are read off the window thread, one read after the other in the
// refresh order, so the window stays responsive; the lists are filled on
// the window thread when the reads are done.

#include "VorevAvuBaseDockForm.h"
#include "VorevAvuFeedCache.h"
#include "VorevAvuFeeds.h"
#include "VorevAvuSettings.h"
#include "ui_VorevAvuMain.h"

#include <QPointer>

#include <array>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class QLabel;
class QThread;
class TNewsCancel;
class TGDIPFill;
class TVorevAvuPostBrowser;

// Why a refresh runs: the buttons tell the user in a box when there is no
// connection or a read failed; the automatic refresh on first show leaves
// that to the lists.
enum class TRefreshTrigger { rtButton, rtFirstShow };

// The layout (tabs, lists, buttons, the product page and the post view) is
// the form VorevAvuMain.ui; its controls are this class's members, named as
// their objects.
class TFrmVorevAvuMain : public TVorevAvuBaseDockableForm, public Ui::TFrmVorevAvuMain {
    Q_OBJECT
public:
    explicit TFrmVorevAvuMain(QWidget* Owner = nullptr);
    ~TFrmVorevAvuMain() override;

    // The one window of the package.
    static void CreateVorevAvu();
    static void ShowVorevAvu();
    static void RemoveVorevAvu();
    // The end of the package's lifetime (its unit finalization): the next
    // load starts afresh even when the module stayed in memory.
    static void ResetPackageState();

    void LoadWindowState(const TDesktopSection& Desktop) override;
    void SaveWindowState(TDesktopSection& Desktop) override;

    // ---- handlers
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void FormEndDock(TObject* Sender, bool Floating);
    void RefreshClick(TObject* Sender); // the three refresh buttons
    void LuxSmoothButton1Click(TObject* Sender);
    void LuxSmoothButton3Click(TObject* Sender);
    void LuxSmoothButton5Click(TObject* Sender);
    void newsListShowDetail(TObject* Sender, int itemindex);
    void bloglistShowDetail(TObject* Sender, int itemindex);
    void VorevAvuLuxSmoothButton1Click(TObject* Sender);
    void tweetListItemAnchorClick(TObject* Sender, const QString& Anchor, int ItemIndex);
    void Label8Click();

    // ---- the feeds
    // Runs the feeds' refresh sequence off the window thread and shows what
    // it gives; false when a refresh is already running.
    bool Refresh(TRefreshTrigger Trigger);
    bool Refreshing() const { return FRefreshing; }
    // Fills the product page from a record and starts its version query.
    void ParseDetail(const TNewsItem& Item);
    void TranslateSupported(const QString& Supported);
    void LoadSettings();
    void SaveSettings();
    // Waits (handling window events) until no read is running;
    // false when TimeoutMs passed first.
    bool WaitForReads(int TimeoutMs);
    // Ends the reads under way, at once and without a word; the window
    // reads nothing more. Run when it is destroyed.
    void CancelReads();

private:
    struct TJob {
        std::function<void()> Work; // on the reading thread
        std::function<void()> Done; // back on the window thread
    };
    void BuildControls();
    void BuildProductPage();
    void SetMinimumListWidth();
    void SetUpList(TVorevAvuLuxSmoothListBox* List, int ItemHeight);
    void SetUpButton(TVorevAvuLuxSmoothButton* B, bool AnchorRight, bool White);
    void LoadPictures();
    void Anchor(QWidget* W, int DesignedParentWidth, bool Stretch);
    // The wait cursor shows while any read runs or waits (one hold each).
    void HoldWaitCursor();
    void ReleaseWaitCursor();
    void RunInBackground(TJob Job);
    void RefreshDone(TRefreshTrigger Trigger, const struct TRefreshResult& Result);
    void ShowSavedFeed(TCachedFeed Which);
    void FillList(TVorevAvuLuxSmoothListBox* List, const TFeedSnapshot& Snap);
    // The footer's text; empty hides it.
    void SetFooter(TVorevAvuLuxSmoothListBox* List, const QString& Text);
    // The row under the mouse (-1: none), drawn lighter.
    void SetHovered(TVorevAvuLuxSmoothListBox* List, int Index);
    void ReportOffline();
    bool Online() const;
    TVorevAvuLuxSmoothListBox* ListOf(TCachedFeed Which) const;
    void LoadHTMLDocument(TVorevAvuPostBrowser* Browser, const QString& HTML);

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct TAnchored {
        QPointer<QWidget> W;
        int RightMargin = 0;
        bool Stretch = false;
    };
    std::vector<TAnchored> FAnchored;
    std::vector<QLabel*> FCheckMarks; // imgD5 ... imgC2010
    TVorevAvuSettings FSettings;
    TVorevAvuFeeds FFeeds { FSettings };
    TVorevAvuFeedCache FCache;
    bool FCacheLoaded = false;
    bool FRefreshing = false;
    bool FShownOnce = false;
    int FWaitCursors = 0;
    // Stops the window's reads; shared with the reading thread, which may
    // outlive the window by a moment.
    std::shared_ptr<TNewsCancel> FCancel;
    quint64 FDetailGeneration = 0;
    std::vector<QThread*> FThreads; // the reads under way
    std::unique_ptr<TGDIPFill> FHoverFill;
};

// What the user is told of whatever a read threw: plain words first (what
// failed, which feed, what to try), the library's own text after them as
// details.
QString NewsErrorText(std::exception_ptr Error);

// The one window (none before CreateVorevAvu and after RemoveVorevAvu).
extern TFrmVorevAvuMain* FormInstance;
