// Text dragged in from another application as UTF-8 plain text
// (text/plain;charset=utf-8) or as rich text under its other name
// (application/rtf), through a drop target's whole path. The first byte
// picks the formats: bit 0 plain text, bit 1 rich text (neither: both),
// bit 2 the target takes rich text, bit 3 the target takes text at all.
// The text dropped is what the data says, up to its first zero byte.

#include "listbox/VorevAvuLuxSmoothListBoxDragDrop.h"

#include <QMimeData>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct TDrop {
    int Texts = 0;
    int RichTexts = 0;
    QString Text;
};

class TRecordingTarget : public TListBoxDropTarget {
public:
    explicit TRecordingTarget(bool AcceptText) { FAcceptText = AcceptText; }
    TDrop Moved, Dropped;

protected:
    void DropText(QPoint, const QString& S) override
    {
        ++Dropped.Texts;
        Dropped.Text = S;
    }
    void DropRTF(QPoint, const QString& S) override
    {
        ++Dropped.RichTexts;
        Dropped.Text = S;
    }
    void DragMouseMove(const TDragSource& S, QPoint, bool&, TDropFormats) override
    {
        if (S.Kind == TDragSource::skText)
            ++Moved.Texts;
        else if (S.Kind == TDragSource::skRichText)
            ++Moved.RichTexts;
        else
            return;
        Moved.Text = S.Text;
    }
};

void fail(const char* what, const QString& got, const QString& expected)
{
    std::fprintf(stderr, "%s\n got:      %s\n expected: %s\n", what, got.toUtf8().constData(),
        expected.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t pick = data[0];
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const bool plain = (pick & 3) != 2;
    const bool rich = (pick & 3) != 1;
    const bool richAware = pick & 4;
    const bool acceptText = pick & 8;

    QMimeData mime;
    if (plain)
        mime.setData(KelvoDragFormats::PlainTextUtf8, body);
    if (rich)
        mime.setData(KelvoDragFormats::RichTextAlt, body);
    SetRTFAware(richAware);
    TRecordingTarget target(acceptText);
    Qt::DropAction effect = Qt::IgnoreAction;
    target.DragEnter(&mime, {}, QPoint(1, 2), Qt::CopyAction | Qt::MoveAction, effect);
    target.DragOver({}, QPoint(3, 4), Qt::CopyAction | Qt::MoveAction, effect);
    target.Drop(&mime, {}, QPoint(5, 6), Qt::CopyAction, effect);
    target.DragLeave();

    // Either format carries UTF-8 text; the first zero byte ends it.
    const char* zero = static_cast<const char*>(std::memchr(body.constData(), 0, size_t(body.size())));
    const QString expected
        = QString::fromUtf8(body.constData(), zero ? zero - body.constData() : body.size());
    // Rich text is read when the target takes it, plain text otherwise;
    // the moves see it whether or not the drop is allowed, the drop only
    // when the target takes text.
    const bool asRich = rich && richAware;
    const bool read = plain || asRich;
    const bool taken = acceptText && read;
    for (const TDrop* d : { &target.Moved, &target.Dropped }) {
        const bool shown = d == &target.Moved ? read : taken;
        const int wantRich = shown && asRich ? 1 : 0;
        const int wantText = shown && !asRich ? 1 : 0;
        if (d->RichTexts != wantRich || d->Texts != wantText)
            fail(d == &target.Moved ? "moved over with other formats" : "dropped in other formats",
                QStringLiteral("%1 text, %2 rich").arg(d->Texts).arg(d->RichTexts),
                QStringLiteral("%1 text, %2 rich").arg(wantText).arg(wantRich));
        if (shown && d->Text != expected)
            fail("the text is not what was dragged", d->Text, expected);
    }
    return 0;
}
