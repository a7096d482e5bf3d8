/*
 * Puts a list box in a real, shown window and drives it by hand with key events, animation ticks
 * and renders. The constructor fills the list, shows the window and renders once, in that order,
 * so click rectangles exist before a test uses them. The list takes its time from Now, which the
 * helpers here leave unchanged.
 */
#include "ListBoxTestSupport.h"

#include "TestSupport.h"

#include <QApplication>
#include <QTest>

namespace lbtest {

ShownList::ShownList(int Items, int Width, int Height)
    : Window(std::make_unique<QWidget>())
{
    Window->resize(Width + 20, Height + 20);
    List = new TVorevAvuLuxSmoothListBox(Window.get());
    List->SetBounds(10, 10, Width, Height);
    // The callback captures this, so the object must stay at its address while the list is in use.
    List->SetTickSource([this] { return Now; });
    List->Items()->BeginUpdate();
    for (int i = 0; i < Items; ++i)
        List->Items()->Add();
    List->Items()->EndUpdate();
    Window->show();
    (void)QTest::qWaitForWindowExposed(Window.get());
    Render(); // painting places the graphics' click rectangles
}

// Returns the ticks run; a result equal to Limit can also mean the list was still moving.
int ShownList::TickUntilIdle(int Limit)
{
    int n = 0;
    while (n < Limit) {
        List->AnimateSmoothPos();
        ++n;
        if (!List->TimerRunning())
            break;
    }
    return n;
}

void ShownList::Key(Qt::Key K, Qt::KeyboardModifiers M)
{
    QTest::keyClick(List, K, M);
}

void ShownList::Type(const QString& Text)
{
    QTest::keyClicks(List, Text);
}

void ShownList::SetCaptions(const QStringList& Captions)
{
    auto* items = List->Items();
    items->BeginUpdate();
    // Rows are added but not removed, so surplus rows keep their old captions.
    while (items->Count() < Captions.size())
        items->Add();
    for (int i = 0; i < Captions.size(); ++i)
        items->Items(i)->SetCaption(Captions[i]);
    items->EndUpdate();
}

QImage ShownList::Render()
{
    return kelvotest::renderWidget(List);
}

void SolidFill(TGDIPFill* Fill, TColor Color)
{
    Fill->SetGradientType(TLuxGradientType::gtSolid);
    Fill->SetColor(Color);
    Fill->SetColorTo(Color);
    Fill->SetColorMirror(clNone);
    Fill->SetColorMirrorTo(clNone);
    Fill->SetBorderColor(clNone);
    Fill->SetRounding(0);
}

QRgb Rgb(TColor Color)
{
    // TColor keeps red in the low byte: 0x0000FF becomes qRgb(255, 0, 0).
    return qRgb(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

int RowMiddle(const TVorevAvuLuxSmoothListBox* List, int DisplayRow)
{
    const TRect r = List->DisplayList().GetItem(DisplayRow)->ItemRect;
    // ItemRect ignores scrolling: a row from 100 to 140 at position 30 gives 90.
    return (r.Top + r.Bottom) / 2 - List->GetPosition();
}

} // namespace lbtest
