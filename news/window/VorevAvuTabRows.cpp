/*
 * Wraps the tabs of a QTabWidget into rows and paints them with the current style. TabSize
 * measures one tab and TabRects places them all; painting, hit testing and the height start from
 * those rectangles, so a click lands on the tab seen there. No layout is stored: captions, icons
 * and the current index are read from the tab widget each time, so it must stay alive as long as
 * this widget is used.
 */
#include "VorevAvuTabRows.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolTip>

namespace {
constexpr int IconSize = 16;
}

TVorevAvuTabRows::TVorevAvuTabRows(QTabWidget* Tabs, QWidget* Parent)
    : QWidget(Parent)
    , FTabs(Tabs)
{
    FTabs->tabBar()->hide();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The index the signal carries is dropped; paintEvent reads the current one back from FTabs.
    connect(FTabs, &QTabWidget::currentChanged, this, qOverload<>(&QWidget::update));
}

QSize TVorevAvuTabRows::TabSize(int Index) const
{
    QStyleOptionTab Opt;
    Opt.initFrom(this);
    Opt.shape = QTabBar::RoundedNorth;
    Opt.text = FTabs->tabText(Index);
    Opt.icon = FTabs->tabIcon(Index);
    Opt.iconSize = QSize(IconSize, IconSize);
    const int Hframe = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &Opt, this);
    const int Vframe = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &Opt, this);
    const QFontMetrics Fm = fontMetrics();
    const int IconWidth = Opt.icon.isNull() ? 0 : IconSize + 4;
    const QSize Contents(
        Fm.horizontalAdvance(Opt.text) + IconWidth + Hframe, qMax(Fm.height(), IconSize) + Vframe);
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &Opt, Contents, this);
}

std::vector<QRect> TVorevAvuTabRows::TabRects(int Width) const
{
    std::vector<QRect> Rects;
    int X = 0, Y = 0, RowHeight = 0;
    for (int I = 0; I < FTabs->count(); ++I) {
        const QSize S = TabSize(I);
        // X > 0 lets a tab wider than Width stay first on its row instead of leaving an empty row
        // above it. With Width 200 and tabs of 90, 80 and 60, the third would end at 230, so it
        // starts the next row.
        if (X > 0 && X + S.width() > Width) {
            X = 0;
            Y += RowHeight;
            RowHeight = 0;
        }
        Rects.emplace_back(X, Y, S.width(), S.height());
        X += S.width();
        RowHeight = qMax(RowHeight, S.height());
    }
    return Rects;
}

int TVorevAvuTabRows::heightForWidth(int Width) const
{
    int Bottom = 0;
    // QRect::bottom() is the last row of pixels inside, hence the 1.
    for (const QRect& R : TabRects(Width))
        Bottom = qMax(Bottom, R.bottom() + 1);
    return Bottom;
}

QSize TVorevAvuTabRows::sizeHint() const
{
    int W = 0;
    for (int I = 0; I < FTabs->count(); ++I)
        W += TabSize(I).width();
    // The width asks for all tabs on one row, the height for the rows needed at the present width.
    return QSize(W, heightForWidth(width() > 0 ? width() : W));
}

int TVorevAvuTabRows::TabAt(const QPoint& P) const
{
    const auto Rects = TabRects(width());
    for (size_t I = 0; I < Rects.size(); ++I)
        if (Rects[I].contains(P))
            return int(I);
    return -1;
}

void TVorevAvuTabRows::UpdateHeight()
{
    // Setting the height causes another resizeEvent; the comparison ends that cycle, as the same
    // width gives the same height.
    const int H = heightForWidth(width());
    if (H != height())
        setFixedHeight(H);
}

void TVorevAvuTabRows::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    UpdateHeight();
}

void TVorevAvuTabRows::paintEvent(QPaintEvent*)
{
    QStylePainter P(this);
    const auto Rects = TabRects(width());
    const int Current = FTabs->currentIndex();
    for (size_t I = 0; I < Rects.size(); ++I) {
        QStyleOptionTab Opt;
        Opt.initFrom(this);
        Opt.shape = QTabBar::RoundedNorth;
        Opt.rect = Rects[I];
        Opt.text = FTabs->tabText(int(I));
        Opt.icon = FTabs->tabIcon(int(I));
        Opt.iconSize = QSize(IconSize, IconSize);
        // Rows are not recorded, so a change of y between neighbours marks where one ends and the
        // next begins.
        const bool First = I == 0 || Rects[I - 1].y() != Rects[I].y();
        const bool Last = I + 1 == Rects.size() || Rects[I + 1].y() != Rects[I].y();
        Opt.position = First && Last ? QStyleOptionTab::OnlyOneTab
            : First                  ? QStyleOptionTab::Beginning
            : Last                   ? QStyleOptionTab::End
                                     : QStyleOptionTab::Middle;
        if (int(I) == Current)
            Opt.state |= QStyle::State_Selected;
        else
            Opt.state &= ~QStyle::State_Selected;
        P.drawControl(QStyle::CE_TabBarTab, Opt);
    }
}

void TVorevAvuTabRows::mousePressEvent(QMouseEvent* Event)
{
    const int I = Event->button() == Qt::LeftButton ? TabAt(Event->position().toPoint()) : -1;
    if (I >= 0)
        FTabs->setCurrentIndex(I);
}

bool TVorevAvuTabRows::event(QEvent* Event)
{
    if (Event->type() == QEvent::ToolTip) {
        auto* Help = static_cast<QHelpEvent*>(Event);
        const int I = TabAt(Help->pos());
        if (I >= 0)
            QToolTip::showText(Help->globalPos(), FTabs->tabToolTip(I), this);
        else
            QToolTip::hideText();
        return true;
    }
    // Either change alters what TabSize measures without a resize, so the rows are counted again
    // here.
    if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange)
        UpdateHeight();
    return QWidget::event(Event);
}
