#pragma once

#include "listbox/VorevAvuLuxSmoothListBox.h"

#include <QImage>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace lbtest {

using TItem = TVorevAvuLuxSmoothListBoxItem;

// A list box inside a shown window, with a clock the test moves by hand.
struct ShownList {
    explicit ShownList(int Items = 0, int Width = 250, int Height = 350);
    std::unique_ptr<QWidget> Window;
    TVorevAvuLuxSmoothListBox* List = nullptr;
    qint64 Now = 1000;
    // Runs animation ticks until nothing moves (at most Limit).
    int TickUntilIdle(int Limit = 2000);
    QImage Render();
    // Real key input: a press and release of Key (with its text for
    // character keys), and a string typed character by character.
    void Key(Qt::Key K, Qt::KeyboardModifiers M = {});
    void Type(const QString& Text);
    // Captions "Item 0" ... of the default items replaced by these.
    void SetCaptions(const QStringList& Captions);
};

// Solid fills so pixels can be told apart.
void SolidFill(TGDIPFill* Fill, TColor Color);
QRgb Rgb(TColor Color);
// The control y of a display row's vertical middle.
int RowMiddle(const TVorevAvuLuxSmoothListBox* List, int DisplayRow);

} // namespace lbtest
