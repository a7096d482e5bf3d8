/*
 * Shortens the text anew at each paint, so a resize needs no stored copy of the cut text.
 */
#include "VorevAvuEllipsisLabel.h"

#include <QPainter>

void TVorevAvuEllipsisLabel::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    P.setFont(font());
    P.setPen(palette().color(foregroundRole()));
    const QRect R = contentsRect();
    P.drawText(
        R, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, R.width()));
}
