// Arbitrary bytes as data dragged in from another application. The first
// byte picks the format the rest is offered under; the raw readers and the
// drop target's whole path (enter, move, drop) read it.

#include "listbox/VorevAvuLuxSmoothListBoxDragDrop.h"

#include <QMimeData>

#include <cstdint>

namespace {

// Reads everything a drop of the data could read.
class TReadingTarget : public TListBoxDropTarget {
public:
    TReadingTarget() { FAcceptCols = true; }
    qsizetype Total = 0;

protected:
    void DropText(QPoint, const QString& S) override { Total += S.size(); }
    void DropCol(QPoint, int C) override { Total += C & 1; }
    void DropRTF(QPoint, const QString& S) override { Total += S.size(); }
    void DropFiles(QPoint, const QStringList& Files) override { Total += Files.size(); }
    void DropURL(QPoint, const QString& S) override { Total += S.size(); }
    void DragMouseMove(const TDragSource& S, QPoint, bool& Allow, TDropFormats) override
    {
        Total += S.Text.size() + S.Files.size();
        Allow = (Total & 1) == 0;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    namespace F = KelvoDragFormats;
    const QString formats[] = { F::PlainText, F::UnicodeText, F::UriList, F::MozUrl, F::NetscapeUrl,
        F::RichText, F::GridColumn, F::X11Utf8String };
    const uint8_t pick = data[0];
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    // The raw readers on their own.
    (void)ReadDragText8(body);
    (void)ReadDragTextUtf16(body);
    (void)ReadDragInt32(body);
    (void)ReadDragUriList(body, true);
    (void)ReadDragUriList(body, false);
    (void)ReadDragMozUrl(body, pick & 1);

    // The same bytes offered under one or two formats, through a drop.
    QMimeData mime;
    mime.setData(formats[pick % 8], body);
    if (pick & 0x80)
        mime.setData(formats[(pick >> 3) % 8], body);
    SetRTFAware(pick & 0x40);
    TReadingTarget target;
    Qt::DropAction effect = Qt::IgnoreAction;
    const TShiftState keys = (pick & 0x20) ? TShiftState(ssCtrl) : TShiftState();
    target.DragEnter(&mime, keys, QPoint(1, 2), Qt::CopyAction | Qt::MoveAction, effect);
    target.DragOver(keys, QPoint(3, 4), Qt::CopyAction | Qt::MoveAction, effect);
    target.Drop(&mime, keys, QPoint(5, 6), Qt::CopyAction, effect);
    target.DragLeave();
    return 0;
}
