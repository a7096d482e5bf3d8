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
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

constexpr TColor LayoutColor = 12311005;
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

// A label that ends its text with "..." when it does not fit; text()
// keeps the whole text.
class TEllipsisLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter P(this);
        P.setFont(font());
        P.setPen(palette().color(foregroundRole()));
        const QRect R = contentsRect();
        P.drawText(
            R, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, R.width()));
    }
};

QLabel* MakeLabel(QWidget* Parent, const QString& Name, int X, int Y, const QString& Caption)
{
    auto* L = new QLabel(Caption, Parent);
    L->setObjectName(Name);
    L->move(X, Y);
    L->adjustSize();
    return L;
}

} // namespace

// ---------------------------------------------------------------- set-up

void TFrmVorevAvuMain::BuildProductPage()
{
    LuxSmoothTabPager1 = new TVorevAvuLuxSmoothTabPager(newsList);
    LuxSmoothTabPager1->SetName(QStringLiteral("LuxSmoothTabPager1"));
    LuxSmoothTabPager1->SetBounds(0, 43, 382, 436);
    LuxSmoothTabPager1->SetTabPosition(TLuxSmoothTabPosition::tpTopLeft);
    LuxSmoothTabPager1->TabSettings()->SetStartMargin(4);
    LuxSmoothTabPager1->SetTabReorder(false);
    LuxSmoothTabPager1->hide();

    auto MakePage = [this](const QString& Name, const QString& Caption, TColor Disabled) {
        const int Index = LuxSmoothTabPager1->AddLuxSmoothTabPage(Caption);
        TVorevAvuLuxSmoothTabPage* Page = LuxSmoothTabPager1->GeTVorevAvuLuxSmoothTabPages(Index);
        Page->SetName(Name);
        Page->PageAppearance()->SetColor(clWhite);
        Page->PageAppearance()->SetColorTo(clWhite);
        Page->PageAppearance()->SetBorderColor(clGray);
        Page->TabAppearance()->SetColorDown(LayoutColor);
        Page->TabAppearance()->SetColorSelected(LayoutColor);
        Page->TabAppearance()->SetColorDisabled(Disabled);
        const TFont F = [] {
            TFont T;
            T.SetName(QStringLiteral("Tahoma"));
            T.SetSize(8);
            return T;
        }();
        Page->TabAppearance()->Appearance()->SetFont(&F);
        return Page;
    };
    LuxSmoothTabPager11 = MakePage(QStringLiteral("LuxSmoothTabPager11"),
        QCoreApplication::translate("TFrmVorevAvuMain", "Product Info"), LayoutColor);
    LuxSmoothTabPager12 = MakePage(QStringLiteral("LuxSmoothTabPager12"),
        QCoreApplication::translate("TFrmVorevAvuMain", "What's New"), clBtnFace);

    ScrollBox1 = new QScrollArea(LuxSmoothTabPager11);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setWidgetResizable(true);
    QPalette White = ScrollBox1->palette();
    White.setColor(QPalette::Window, Qt::white);
    White.setColor(QPalette::Base, Qt::white);
    ScrollBox1->setPalette(White);
    ScrollBox1->setAutoFillBackground(true);
    FillPage(LuxSmoothTabPager11, ScrollBox1);
    auto* Box = new QWidget;
    Box->setObjectName(QStringLiteral("ScrollBox1Contents"));
    Box->setPalette(White);
    Box->setAutoFillBackground(true);
    ScrollBox1->setWidget(Box);

    MakeLabel(Box, QStringLiteral("Label1"), 9, 5, QCoreApplication::translate("TFrmVorevAvuMain", "Name:"));
    MakeLabel(
        Box, QStringLiteral("Label3"), 9, 24, QCoreApplication::translate("TFrmVorevAvuMain", "Version:"));
    MakeLabel(Box, QStringLiteral("Label7"), 9, 43, QCoreApplication::translate("TFrmVorevAvuMain", "Link:"));
    MakeLabel(Box, QStringLiteral("Label6"), 9, 62,
        QCoreApplication::translate("TFrmVorevAvuMain", "Description:"));
    MakeLabel(Box, QStringLiteral("Label5"), 9, 179,
        QCoreApplication::translate("TFrmVorevAvuMain", "Supported versions:"));

    auto MakeValue = [&](const QString& Name, int Y) {
        QLabel* L = new TEllipsisLabel(Box);
        L->setObjectName(Name);
        L->setGeometry(131, Y, DesignedScrollWidth - 11 - 131, L->fontMetrics().height() + 2);
        Anchor(L, DesignedScrollWidth, true);
        return L;
    };
    Label2 = MakeValue(QStringLiteral("Label2"), 5);
    Label4 = MakeValue(QStringLiteral("Label4"), 24);
    Label8 = MakeValue(QStringLiteral("Label8"), 43);
    QPalette Blue = Label8->palette();
    Blue.setColor(QPalette::WindowText, QColor(0, 0, 0xFF));
    Label8->setPalette(Blue);
    QFont Underlined = Label8->font();
    Underlined.setUnderline(true);
    Label8->setFont(Underlined);
    Label8->setCursor(Qt::PointingHandCursor);
    Label8->installEventFilter(this);

    Memo1 = new QPlainTextEdit(Box);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(9, 81, 231, 94);
    Memo1->setReadOnly(true);
    Anchor(Memo1, DesignedScrollWidth, true);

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
        auto* Chk = MakeLabel(
            Box, QStringLiteral("chk") + QLatin1String(V.Code), 33, Y + 1, QLatin1String(V.Label));
        Chk->setFixedHeight(16);
        ++Row;
    }
    Box->setMinimumSize(DesignedScrollWidth - 20, CheckRowTop + Row * CheckRowPitch + 6);

    LuxSmoothListBox1 = new TVorevAvuLuxSmoothListBox(LuxSmoothTabPager12);
    LuxSmoothListBox1->SetName(QStringLiteral("LuxSmoothListBox1"));
    LuxSmoothListBox1->Header()->SetVisible(false);
    LuxSmoothListBox1->Footer()->SetVisible(false);
    LuxSmoothListBox1->LookupBar()->SetVisible(false);
    LuxSmoothListBox1->DefaultItem()->CaptionFont()->SetStyle({});
    FillPage(LuxSmoothTabPager12, LuxSmoothListBox1);

    LuxSmoothTabPager1->SetActivePageIndex(0);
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
