// The product page of the news window: the tab pager that slides in over the
// product list, with the product's data and the rows of its version query.

#include "VorevAvuMain.h"

#include "VorevAvuHttp.h"
#include "VorevAvuResources.h"

#include "button/VorevAvuLuxSmoothButton.h"
#include "listbox/VorevAvuLuxSmoothListBox.h"
#include "tabpager/VorevAvuLuxSmoothTabPager.h"

#include "classlib/Dialogs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

// The scroll box's designed width: the fields anchored to its right keep
// their distance to its right edge.
constexpr int DesignedScrollWidth = 251;
constexpr int CheckRowTop = 197;
constexpr int CheckRowPitch = 19;

// Keeps Child filling the page's area for aligned children. The page is a
// class-library control: it reports every new size through OnResize, also
// while it is hidden.
void FillPage(TVorevAvuLuxSmoothTabPage* Page, QWidget* Child)
{
    auto Fit = [Page, Child] { Child->setGeometry(Page->AlignRect().ToQRect()); };
    Page->OnResize = [Fit](TObject*) { Fit(); };
    Fit();
}

// The what's-new rows of a version query, filled on the window thread.
class TVersionRows : public INewsListSink {
public:
    void BeginUpdate() override { }
    void Clear() override { Rows.clear(); }
    void Append(TNewsListEntry Entry) override { Rows.push_back(std::move(Entry)); }
    int Count() const override { return int(Rows.size()); }
    void SetCaption(int Index, const QString& Caption) override { Rows.at(size_t(Index)).Caption = Caption; }
    void EndUpdate() override { }
    std::vector<TNewsListEntry> Rows;
    bool Complete = false;
    QString Error;
};

} // namespace

// ---------------------------------------------------------------- set-up

void TFrmVorevAvuMain::BuildProductPage()
{
    LuxSmoothTabPager1->hide();
    const TFont F = [] {
        TFont T;
        T.SetName(QStringLiteral("Tahoma"));
        T.SetSize(8);
        return T;
    }();
    for (TVorevAvuLuxSmoothTabPage* Page : { LuxSmoothTabPager11, LuxSmoothTabPager12 })
        Page->TabAppearance()->Appearance()->SetFont(&F);

    FillPage(LuxSmoothTabPager11, ScrollBox1);
    // The captions take the room their translations need.
    for (QLabel* L : { Label1, Label3, Label7, Label6, Label5 })
        L->adjustSize();
    for (QLabel* L : { Label2, Label4, Label8 }) {
        L->resize(L->width(), L->fontMetrics().height() + 2);
        Anchor(L, DesignedScrollWidth, true);
    }
    // Underlined here: the form designer would store the whole font the
    // label inherits with the underline, not the underline alone.
    QFont Underlined = Label8->font();
    Underlined.setUnderline(true);
    Label8->setFont(Underlined);
    Label8->installEventFilter(this);
    Anchor(Memo1, DesignedScrollWidth, true);

    QWidget* Box = ScrollBox1Contents;
    const auto Ok = LoadPictureResource(QStringLiteral("IMG_OK"));
    QPixmap Tick;
    Tick.loadFromData(Ok->Data());
    int Row = 0;
    for (const TSupportedVersion& V : SupportedVersions()) {
        const int Y = CheckRowTop + Row * CheckRowPitch;
        auto* Img = new QLabel(Box);
        Img->setObjectName(QStringLiteral("img") + QLatin1String(V.Code));
        Img->setGeometry(11, Y, 16, 16);
        Img->setScaledContents(true);
        Img->setPixmap(Tick);
        FCheckMarks.push_back(Img);
        auto* Chk = new QLabel(QLatin1String(V.Label), Box);
        Chk->setObjectName(QStringLiteral("chk") + QLatin1String(V.Code));
        Chk->move(33, Y + 1);
        Chk->adjustSize();
        Chk->setFixedHeight(16);
        ++Row;
    }
    Box->setMinimumSize(DesignedScrollWidth - 20, CheckRowTop + Row * CheckRowPitch + 6);

    LuxSmoothListBox1->LookupBar()->SetVisible(false);
    LuxSmoothListBox1->DefaultItem()->CaptionFont()->SetStyle({});
    FillPage(LuxSmoothTabPager12, LuxSmoothListBox1);

    newsList->SetDetailControl(LuxSmoothTabPager1);
}

// ---------------------------------------------------------------- showing a product

void TFrmVorevAvuMain::newsListShowDetail(TObject*, int itemindex)
{
    LuxSmoothButton1->SetVisible(true);
    LuxSmoothButton2->SetVisible(false);
    newsList->Header()->SetCaption(QString());
    if (itemindex >= 0 && itemindex < newsList->Items()->Count())
        if (auto* Record = dynamic_cast<TNewsItem*>(newsList->Items()->Items(itemindex)->ItemObject))
            ParseDetail(*Record);
    LuxSmoothTabPager1->SetActivePageIndex(0);
}

void TFrmVorevAvuMain::ParseDetail(const TNewsItem& Item)
{
    const TNewsProductPage Page = FFeeds.ParseDetail(Item);
    Label2->setText(Page.Title);
    Label4->setText(Page.Version);
    Label8->setText(Page.Link);
    Label2->setToolTip(Page.Title);
    Label8->setToolTip(Page.Link);
    // A description written in HTML shows as its text.
    Memo1->setPlainText(Qt::mightBeRichText(Page.Description)
            ? QTextDocumentFragment::fromHtml(Page.Description).toPlainText()
            : Page.Description);
    TranslateSupported(Item.api);

    // The rows of the previous product do not belong to this one.
    const quint64 Generation = ++FDetailGeneration;
    LuxSmoothListBox1->Items()->Clear();
    if (!Online()) {
        LuxSmoothListBox1->Items()->Add()->SetCaption(
            QCoreApplication::translate("TFrmVorevAvuMain", "Not shown: there is no internet connection."));
        return;
    }
    auto Rows = std::make_shared<TVersionRows>();
    const QString URL = Page.VersionQueryURL;
    HoldWaitCursor();
    RunInBackground({ [Rows, URL, Cancel = FCancel] {
                         TVorevAvuSettings Settings;
                         TVorevAvuFeeds Feeds(Settings);
                         Feeds.Cancel = Cancel.get();
                         try {
                             Feeds.LoadNewsDetail(URL, *Rows);
                             Rows->Complete = true;
                         } catch (const ENewsReadCancelled&) {
                             // The window is going; nobody is there to tell.
                         } catch (...) {
                             Rows->Error = NewsErrorText(std::current_exception());
                         }
                     },
        [this, Rows, Generation] {
            ReleaseWaitCursor();
            if (Generation != FDetailGeneration)
                return; // another product was opened meanwhile
            if (Rows->Complete) {
                auto* Items = LuxSmoothListBox1->Items();
                Items->BeginUpdate();
                Items->Clear();
                for (const TNewsListEntry& R : Rows->Rows) {
                    auto* Item = Items->Add();
                    Item->SetCaption(R.Caption);
                    Item->SetGraphicLeftType(TVorevAvuLuxSmoothListBoxGraphicType::gtImage);
                    Item->SetGraphicLeftWidth(R.GraphicLeftWidth);
                    Item->SetGraphicLeftHeight(R.GraphicLeftHeight);
                    if (!R.GraphicLeftPicture.isEmpty())
                        Item->SetGraphicLeft(LoadPictureResource(R.GraphicLeftPicture).get());
                }
                Items->EndUpdate();
            } else if (!Rows->Error.isEmpty()) {
                ShowException(Exception(Rows->Error));
            }
        } });
}

void TFrmVorevAvuMain::TranslateSupported(const QString& Supported)
{
    const std::vector<bool> Shown = ::TranslateSupported(Supported);
    for (size_t I = 0; I < FCheckMarks.size() && I < Shown.size(); ++I)
        FCheckMarks[I]->setVisible(Shown[I]);
}
