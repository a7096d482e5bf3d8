// Drag and drop: readers of dropped data, drop targets, the data object and
// the drag start functions.
#include "listbox/VorevAvuLuxSmoothListBoxDragDrop.h"
#include "listbox/VorevAvuLuxSmoothListBox.h"

#include "classlib/SysUtils.h"

#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QUrl>
#include <QWidget>

#include <cstring>

using enum TDropFormat;
namespace F = KelvoDragFormats;

namespace {
// One setting for the whole process, read by both sides: drop targets take rich text, and drag
// sources offer it, only while it is set.
bool GRTFAware = false;
} // namespace

void SetRTFAware(bool Value)
{
    GRTFAware = Value;
}

bool RTFAware()
{
    return GRTFAware;
}

// ---------------------------------------------------------------- raw readers

QString ReadDragText8(const QByteArray& Data)
{
    // Text ends at the first zero byte or at the size limit, whichever comes first, so "abc", a
    // zero and leftover bytes give "abc". Empty data skips the search.
    const qsizetype n = std::min(Data.size(), KelvoMaxDragDataBytes);
    const char* p = Data.constData();
    const void* zero = n > 0 ? std::memchr(p, 0, size_t(n)) : nullptr;
    const qsizetype len = zero ? static_cast<const char*>(zero) - p : n;
    return QString::fromUtf8(p, len);
}

QString ReadDragTextUtf16(const QByteArray& Data)
{
    // Counts whole 16-bit units, so an odd last byte is ignored: 7 bytes hold 3 units.
    const qsizetype units = std::min(Data.size(), KelvoMaxDragDataBytes) / 2;
    const auto* b = reinterpret_cast<const uchar*>(Data.constData());
    bool bigEndian = false;
    qsizetype i = 0;
    // A byte order mark sets the order and is not part of the text; without one the data is taken
    // as little-endian. FE FF 00 41 gives "A".
    if (units > 0 && ((b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0xFF && b[1] == 0xFE))) {
        bigEndian = b[0] == 0xFE;
        i = 1;
    }
    QString out;
    out.reserve(units - i);
    for (; i < units; ++i) {
        // Units are put together from single bytes, so neither the alignment of the data nor the
        // byte order of the machine matters.
        const char16_t u
            = bigEndian ? char16_t((b[2 * i] << 8) | b[2 * i + 1]) : char16_t(b[2 * i] | (b[2 * i + 1] << 8));
        if (u == 0)
            break;
        out.append(QChar(u));
    }
    return out;
}

// Reads the first four bytes as a little-endian number, so 2A 00 00 00 is 42. Shorter data gives
// -1, which four FF bytes give too, so callers cannot tell the two apart.
int ReadDragInt32(const QByteArray& Data)
{
    if (Data.size() < 4)
        return -1;
    const auto* b = reinterpret_cast<const uchar*>(Data.constData());
    return int(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24));
}

// Reads one URI per line and returns either the local files or the other URLs, never a mix. Lines
// that do not parse, or have no scheme, are skipped without failing the rest.
QStringList ReadDragUriList(const QByteArray& Data, bool FilesOnly)
{
    QStringList out;
    const QString text = ReadDragText8(Data);
    for (QStringView line : QStringView(text).split(u'\n')) {
        // The limit counts accepted entries, not lines, so comments and skipped lines do not use
        // it up.
        if (out.size() >= KelvoMaxDragFiles)
            break;
        // Lines may end in CR LF; splitting at LF leaves the CR, which trimming removes. Lines
        // starting with '#' are comments in this format.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QUrl url(line.toString(), QUrl::StrictMode);
        if (!url.isValid() || url.scheme().isEmpty())
            continue;
        if (url.isLocalFile() != FilesOnly)
            continue;
        if (FilesOnly) {
            // Only plain local paths: a file URL naming another host is not
            // a file of this machine.
            const QString host = url.host();
            // With a host present toLocalFile() would put it in front of the path as a network
            // path, so the path alone is taken. Host localhost with path /tmp/a gives /tmp/a,
            // while other hosts are refused below.
            const QString path = host.isEmpty() ? url.toLocalFile() : url.path(QUrl::FullyDecoded);
            if ((!host.isEmpty() && host != QLatin1String("localhost")) || !QDir::isAbsolutePath(path))
                continue;
            out << QDir::cleanPath(path);
        } else {
            out << url.toString();
        }
    }
    return out;
}

QString ReadDragMozUrl(const QByteArray& Data, bool Utf16)
{
    const QString text = Utf16 ? ReadDragTextUtf16(Data) : ReadDragText8(Data);
    const qsizetype nl = text.indexOf(QLatin1Char('\n'));
    // The first line is the URL and the second, when there is one, its title. Trimming also
    // removes a CR before the line break.
    return (nl < 0 ? text : text.left(nl)).trimmed();
}

// ---------------------------------------------------------------- format reader

TEnumFormats::TEnumFormats(const QMimeData* DataObject)
    : FDataObject(DataObject)
{
    // Without data there is nothing to list. DragEnter turns this exception into a refused drag,
    // and Drop tests for null before it gets here.
    if (!FDataObject)
        throw Exception(QStringLiteral("Cannot get the format enumerator"));
    FEnumerator = FDataObject->formats();
}

// Goes back before the first format; nothing is current until Next() is called. Data already read
// stays cached.
void TEnumFormats::Reset()
{
    FCount = 0;
    FValid = false;
    FFormatEtc.clear();
}

bool TEnumFormats::Next()
{
    // FCount is the place of the next format. At the end it stays put, so further calls keep
    // returning false with an empty current format.
    FValid = FCount < FEnumerator.size();
    FFormatEtc = FValid ? FEnumerator.at(FCount) : QString();
    if (FValid)
        ++FCount;
    return FValid;
}

bool TEnumFormats::HasFormat(const QString& Format)
{
    // The search uses the same cursor as Next(), so it breaks off a walk in progress. On success
    // the cursor rests on the match, and GlobalHandle() would read that format.
    Reset();
    while (Next())
        if (FFormatEtc.compare(Format, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Reads each format at most once per reader. HasFile, HasURL, SomeFiles and URL may all want the
// URI list, and the source is asked for it a single time.
QByteArray TEnumFormats::Bounded(const QString& Format) const
{
    auto it = FRead.constFind(Format);
    if (it != FRead.constEnd())
        return *it;
    QByteArray d = FDataObject->data(Format);
    // Data over the limit is dropped whole rather than cut. The empty result is cached too, so the
    // oversized data is not fetched again.
    if (d.size() > KelvoMaxDragDataBytes)
        d.clear();
    FRead.insert(Format, d);
    return d;
}

QByteArray TEnumFormats::GlobalHandle() const
{
    return FValid ? Bounded(FFormatEtc) : QByteArray();
}

bool TEnumFormats::HasText()
{
    return HasFormat(F::PlainText) || HasFormat(F::PlainTextUtf8) || HasFormat(F::X11Utf8String)
        || HasFormat(F::UnicodeText);
}

// The format alone is not enough, since a URI list may hold only web addresses; at least one
// usable local file must come out of it.
bool TEnumFormats::HasFile()
{
    return HasFormat(F::UriList) && !ReadDragUriList(Bounded(F::UriList), true).isEmpty();
}

bool TEnumFormats::HasRTF()
{
    return HasFormat(F::RichText) || HasFormat(F::RichTextAlt);
}

bool TEnumFormats::HasCol()
{
    return HasFormat(F::GridColumn);
}

bool TEnumFormats::HasURL()
{
    return HasFormat(F::MozUrl) || HasFormat(F::NetscapeUrl)
        || (HasFormat(F::UriList) && !ReadDragUriList(Bounded(F::UriList), false).isEmpty());
}

QString TEnumFormats::SomeText(const QString& Format)
{
    if (!HasFormat(Format))
        return {};
    const QByteArray d = Bounded(Format);
    // Only the Unicode format is read as 16-bit units; the other text formats are read as UTF-8.
    return Format == F::UnicodeText ? ReadDragTextUtf16(d) : ReadDragText8(d);
}

int TEnumFormats::SomeInt(const QString& Format)
{
    return HasFormat(Format) ? ReadDragInt32(Bounded(Format)) : -1;
}

QString TEnumFormats::Text()
{
    // The order is a preference, with the format that names its encoding first. The first one
    // offered is used even if its text turns out empty.
    for (const QString& f : { F::PlainTextUtf8, F::X11Utf8String, F::PlainText, F::UnicodeText }) {
        if (HasFormat(f))
            return SomeText(f);
    }
    return {};
}

QString TEnumFormats::RTF()
{
    return HasFormat(F::RichText) ? SomeText(F::RichText) : SomeText(F::RichTextAlt);
}

int TEnumFormats::Col()
{
    return SomeInt(F::GridColumn);
}

QString TEnumFormats::URL()
{
    // The URL text is read from the plain text when there is one.
    const QString text = Text().trimmed();
    // Text of several lines cannot be a single URL, so the URL formats are tried next. It was
    // trimmed first, so a line break at its end does not count.
    if (!text.isEmpty() && !text.contains(QLatin1Char('\n')))
        return text;
    if (HasFormat(F::MozUrl))
        return ReadDragMozUrl(Bounded(F::MozUrl), true);
    if (HasFormat(F::NetscapeUrl))
        return ReadDragMozUrl(Bounded(F::NetscapeUrl), false);
    const QStringList urls
        = HasFormat(F::UriList) ? ReadDragUriList(Bounded(F::UriList), false) : QStringList();
    // If no format yields a URL the text is returned after all, so the result may be empty or span
    // several lines.
    return urls.isEmpty() ? text : urls.first();
}

bool TEnumFormats::SomeFiles(QStringList& Files)
{
    Files.clear();
    if (HasFormat(F::UriList))
        Files = ReadDragUriList(Bounded(F::UriList), true);
    // Keeps a copy of the result in the reader, replaced on each call, and emptied when no file is
    // found.
    FFiles = Files;
    return !Files.isEmpty();
}

// Ctrl asks for a copy. Without it a move is preferred, and a copy is the answer when the source
// does not allow moving.
Qt::DropAction StandardEffect(TShiftState Shift, Qt::DropActions Allowed)
{
    if (Shift.Contains(ssCtrl))
        return Qt::CopyAction;
    return Allowed.testFlag(Qt::MoveAction) ? Qt::MoveAction : Qt::CopyAction;
}

// ---------------------------------------------------------------- drop target

// What the moves of this drag are told about, read once at the enter (each
// read of another application's data is a round trip to it): a column;
// otherwise the rich or plain text, the files and the URL.
void TListBoxDropTarget::ReadSources(TEnumFormats& R)
{
    FSources.clear();
    auto add = [this](TDragSource::TKind Kind) -> TDragSource& {
        FSources.emplace_back();
        FSources.back().Kind = Kind;
        return FSources.back();
    };
    // A column excludes the rest: text offered along with it is not reported as a source of its
    // own.
    if (FDropFormats.Contains(dfCol)) {
        add(TDragSource::skColumn).Column = R.Col();
        return;
    }
    // Rich text replaces plain text rather than joining it. If rich text is offered but not
    // enabled, the plain text is used when present.
    if (FDropFormats.Contains(dfRTF) && GRTFAware)
        add(TDragSource::skRichText).Text = R.RTF();
    else if (FDropFormats.Contains(dfText))
        add(TDragSource::skText).Text = R.Text();
    if (FDropFormats.Contains(dfFile))
        R.SomeFiles(add(TDragSource::skFiles).Files);
    if (FDropFormats.Contains(dfURL))
        add(TDragSource::skURL).Text = R.URL();
}

bool TListBoxDropTarget::DragEnter(
    const QMimeData* Data, TShiftState Keys, QPoint, Qt::DropActions Allowed, Qt::DropAction& Effect)
{
    // State left by the previous drag is cleared before anything can throw, so a failed read
    // cannot leave old formats or sources behind.
    FData = Data;
    FOk = false;
    FDropFormats = {};
    FSources.clear();
    try {
        TEnumFormats r(Data);
        const bool text = r.HasText(), file = r.HasFile(), rtf = r.HasRTF(), col = r.HasCol(),
                   url = r.HasURL();
        // One accepted kind is enough. Rich text falls under the text setting and also needs the
        // process-wide switch.
        FOk = (text && FAcceptText) || (file && FAcceptFiles) || (rtf && GRTFAware && FAcceptText)
            || (col && FAcceptCols) || (url && FAcceptURLs);
        if (text)
            FDropFormats << dfText;
        if (file)
            FDropFormats << dfFile;
        if (rtf)
            FDropFormats << dfRTF;
        if (col)
            FDropFormats << dfCol;
        if (url)
            FDropFormats << dfURL;
        // Runs after the formats are recorded, because it chooses what to read by them.
        ReadSources(r);
    } catch (const Exception&) {
        // Nothing readable: the drag shows the no-drop effect.
        FOk = false;
    }
    // A refusal is told through the effect, not the return value, which is true in either case.
    Effect = FOk ? StandardEffect(Keys, Allowed) : Qt::IgnoreAction;
    DragMouseEnter();
    return true;
}

void TListBoxDropTarget::DragOver(
    TShiftState Keys, QPoint Pt, Qt::DropActions Allowed, Qt::DropAction& Effect)
{
    // The effect is worked out anew for each move, so pressing or releasing Ctrl during the drag
    // takes hold at once.
    Effect = FOk ? StandardEffect(Keys, Allowed) : Qt::IgnoreAction;
    bool allow = Effect != Qt::IgnoreAction;
    if (FData)
        for (const TDragSource& src : FSources)
            DragMouseMove(src, Pt, allow, FDropFormats);
    // A handler can only turn the drop down. Setting the flag to true does not revive an effect
    // that was already refused.
    if (!allow)
        Effect = Qt::IgnoreAction;
}

void TListBoxDropTarget::DragLeave()
{
    // Cleared first, so a late move reports no sources. The sources themselves stay until the next
    // enter.
    FData = nullptr;
    DragMouseLeave();
}

void TListBoxDropTarget::Drop(
    const QMimeData* Data, TShiftState Keys, QPoint Pt, Qt::DropActions Allowed, Qt::DropAction& Effect)
{
    // A drop ends the drag without a leave, so the data pointer is let go here too.
    FData = nullptr;
    if (!FOk || !Data) {
        Effect = Qt::IgnoreAction;
        return;
    }
    TEnumFormats r(Data);
    // Goes by the formats found at the enter, but reads the data afresh from the dropped object. A
    // column is handled alone, while otherwise one drop may deliver text, files and a URL in three
    // separate calls.
    if (FDropFormats.Contains(dfCol)) {
        DropCol(Pt, r.Col());
    } else {
        if (FDropFormats.Contains(dfRTF) && GRTFAware)
            DropRTF(Pt, r.RTF());
        else if (FDropFormats.Contains(dfText))
            DropText(Pt, r.Text());
        QStringList files;
        if (FDropFormats.Contains(dfFile) && r.SomeFiles(files))
            DropFiles(Pt, files);
        if (FDropFormats.Contains(dfURL))
            DropURL(Pt, r.URL());
    }
    Effect = StandardEffect(Keys, Allowed);
}

// ---------------------------------------------------------------- the list box's drop target

void TLuxSmoothDockDropTarget::DropText(QPoint Pt, const QString& S)
{
    TDragSource s;
    s.Kind = TDragSource::skText;
    s.Text = S;
    FListBox->DoDragDrop(s, Pt.x(), Pt.y());
}

void TLuxSmoothDockDropTarget::DropURL(QPoint Pt, const QString& S)
{
    TDragSource s;
    s.Kind = TDragSource::skURL;
    s.Text = S;
    FListBox->DoDragDrop(s, Pt.x(), Pt.y());
}

void TLuxSmoothDockDropTarget::DropFiles(QPoint Pt, const QStringList& Files)
{
    TDragSource s;
    s.Kind = TDragSource::skFiles;
    s.Files = Files;
    FListBox->DoDragDrop(s, Pt.x(), Pt.y());
}

void TLuxSmoothDockDropTarget::DragMouseMove(const TDragSource& Source, QPoint Pt, bool& Allow, TDropFormats)
{
    // The handler's answer goes back through Allow, from which DragOver settles the effect.
    FListBox->DoDragOver(Source, Pt.x(), Pt.y(), TDragState::dsDragMove, Allow);
}

// ---------------------------------------------------------------- data object

TSourceDataObject::TSourceDataObject(const QString& Text, const QString& RichText, int ColumnIndex)
    : textdata(Text)
    , rtfdata(RichText)
    , scolidx(ColumnIndex)
{
}

QStringList TSourceDataObject::formats() const
{
    QStringList f;
    // Rich text is offered only next to plain text, so a drag with an empty plain text has no text
    // formats at all. A column index below 0 means there is no column.
    if (!textdata.isEmpty()) {
        f << F::PlainText << F::PlainTextUtf8 << F::UnicodeText;
        if (GRTFAware)
            f << F::RichText;
    }
    if (scolidx >= 0)
        f << F::GridColumn;
    return f;
}

bool TSourceDataObject::hasFormat(const QString& MimeType) const
{
    return formats().contains(MimeType, Qt::CaseInsensitive);
}

QVariant TSourceDataObject::retrieveData(const QString& MimeType, QMetaType) const
{
    // Sizes travel with the data: no terminators (a receiver here would
    // paste them as characters).
    if (!hasFormat(MimeType))
        return {};
    if (MimeType == F::UnicodeText) {
        QByteArray b;
        b.reserve(textdata.size() * 2);
        // Low byte first and without a byte order mark, which is the order ReadDragTextUtf16
        // assumes when it finds none: "A" becomes 41 00.
        for (QChar c : textdata) {
            b.append(char(c.unicode() & 0xFF));
            b.append(char(c.unicode() >> 8));
        }
        return b;
    }
    if (MimeType == F::RichText)
        return rtfdata.toUtf8();
    if (MimeType == F::GridColumn) {
        const auto v = uint32_t(scolidx);
        // Little-endian, as ReadDragInt32 expects: column 258 travels as 02 01 00 00.
        const char b[4] = { char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24) };
        return QByteArray(b, 4);
    }
    return textdata.toUtf8();
}

TControlDragData::TControlDragData(QObject* Src)
    : Source(Src)
{
    // The format says what it is to the drop side; the control itself only
    // travels inside this process.
    setData(F::ControlDrag, QByteArray());
}

QObject* ControlDragSource(const QMimeData* Data)
{
    // The cast succeeds only if Qt hands over the very object the drag was started with, as it
    // does within one process. Other data gives null, and the drag is treated as ordinary data.
    const auto* d = qobject_cast<const TControlDragData*>(Data);
    return d ? d->Source.data() : nullptr;
}

// ---------------------------------------------------------------- starting drags

namespace {

// Runs a drag from start to end. The QDrag takes ownership of Data, so callers pass a new object
// and do not delete it.
TDragResult RunDrag(TDockDropSource* Source, QWidget* Origin, QMimeData* Data, Qt::DropActions Allowed,
    Qt::DropAction& Effect)
{
    auto* drag = new QDrag(Origin);
    drag->setMimeData(Data);
    if (Source) {
        // No target has accepted yet, so the flag starts as true and then follows each change of
        // action.
        Source->FNoAccept = true;
        // With the drag as context object, the connection ends when the drag is deleted.
        QObject::connect(drag, &QDrag::actionChanged, drag, [Source](Qt::DropAction A) {
            Source->FNoAccept = A == Qt::IgnoreAction;
            Source->CurrentEffect(A);
            Source->QueryDrag();
        });
    }
    // exec() returns only when the drag has ended, and events are handled meanwhile, so handlers
    // of this program may run before the next line.
    Effect = drag->exec(Allowed);
    drag->deleteLater();
    const bool dropped = Effect != Qt::IgnoreAction;
    // The source is told of the end only after a real drop; a cancelled drag is seen from the
    // result alone.
    if (Source && dropped) {
        Source->FNoAccept = false;
        Source->DragDropStop();
    }
    return dropped ? TDragResult::drDrop : TDragResult::drCancel;
}

} // namespace

TDragResult StartTextDoDragDrop(TDockDropSource* Source, QWidget* Origin, const QString& Text,
    const QString& RichText, Qt::DropActions Allowed, Qt::DropAction& Effect)
{
    return RunDrag(Source, Origin, new TSourceDataObject(Text, RichText), Allowed, Effect);
}

TDragResult StartColDoDragDrop(TDockDropSource* Source, QWidget* Origin, int ColumnIndex,
    Qt::DropActions Allowed, Qt::DropAction& Effect)
{
    return RunDrag(Source, Origin, new TSourceDataObject(QString(), QString(), ColumnIndex), Allowed, Effect);
}

Qt::DropAction StartControlDrag(QWidget* Control)
{
    auto* drag = new QDrag(Control);
    drag->setMimeData(new TControlDragData(Control));
    // Gives IgnoreAction when no target took the control.
    const Qt::DropAction a = drag->exec(Qt::MoveAction | Qt::CopyAction);
    drag->deleteLater();
    return a;
}

// ---------------------------------------------------------------- the list box's side

void TVorevAvuLuxSmoothListBox::SetOleDragDrop(bool Value)
{
    if (Value == FOleDragDrop)
        return;
    FOleDragDrop = Value;
    // At design time only the property is kept, and no drop target is made or removed.
    if (FDesignTime)
        return;
    if (Value) {
        FListBoxDropTarget = std::make_unique<TLuxSmoothDockDropTarget>(this);
        FOleDropTargetAssigned = true;
    } else {
        FListBoxDropTarget.reset();
        FOleDropTargetAssigned = false;
    }
}

void TVorevAvuLuxSmoothListBox::DragOver(
    const TDragSource& Source, int X, int Y, TDragState State, bool& Accept)
{
    DoDragOver(Source, X, Y, State, Accept);
}

void TVorevAvuLuxSmoothListBox::DragDrop(const TDragSource& Source, int X, int Y)
{
    DoDragDrop(Source, X, Y);
}

void TVorevAvuLuxSmoothListBox::DoDragOver(
    const TDragSource& Source, int X, int Y, TDragState State, bool& Accept)
{
    // Without a handler Accept keeps the caller's value. Control drags come in with false and are
    // refused, while for other data the drop target's own decision stands.
    if (OnDragOver)
        OnDragOver(this, Source, X, Y, State, Accept);
}

void TVorevAvuLuxSmoothListBox::DoDragDrop(const TDragSource& Source, int X, int Y)
{
    // The drop ends any press the list was still tracking, whether or not a handler is set.
    FMouseDown = false;
    if (OnDragDrop)
        OnDragDrop(this, Source, X, Y);
}

namespace {

// A drag of a control of this process as the Source of the events.
TDragSource ControlSource(const QMimeData* Data)
{
    TDragSource s;
    s.Kind = TDragSource::skControl;
    // The control is null when the data carries none, so handlers should test it.
    s.Control = ControlDragSource(Data);
    return s;
}

// What every drag event of the list box reads first.
struct TDragAt {
    explicit TDragAt(const QDropEvent* E)
        : Data(E->mimeData())
        , At(E->position().toPoint())
        , Keys(ShiftStateFromQt(E->modifiers(), E->buttons()))
    {
    }
    const QMimeData* Data;
    QPoint At;
    TShiftState Keys;
};

// Nothing thrown by a handler may reach Qt's drag and drop.
template <typename Fn> void Shielded(Fn&& F)
{
    try {
        F();
    } catch (...) {
    }
}

} // namespace

void TVorevAvuLuxSmoothListBox::dragEnterEvent(QDragEnterEvent* Event)
{
    // Refused until proven otherwise: if a handler throws, Shielded swallows it and the event
    // stays ignored. The move and drop handlers begin the same way.
    Event->ignore();
    Shielded([&] {
        const TDragAt d(Event);
        // Remembered for the events that follow, above all the leave, which carries no data to
        // tell the kind of drag from.
        FHostDragOver = ControlDragSource(d.Data) != nullptr;
        if (FHostDragOver) {
            bool accept = false;
            DragOver(ControlSource(d.Data), d.At.x(), d.At.y(), TDragState::dsDragEnter, accept);
            // Moves keep coming while the drag is over the list, so a later
            // move may still accept.
            Event->setDropAction(
                accept ? StandardEffect(d.Keys, Event->possibleActions()) : Qt::IgnoreAction);
            Event->accept();
        } else if (FListBoxDropTarget) {
            Qt::DropAction effect = Qt::IgnoreAction;
            // The effect is passed on even when it is a refusal and the event is still accepted,
            // so that Qt keeps sending moves.
            FListBoxDropTarget->DragEnter(
                d.Data, d.Keys, mapToGlobal(d.At), Event->possibleActions(), effect);
            Event->setDropAction(effect);
            Event->accept();
        }
    });
}

void TVorevAvuLuxSmoothListBox::dragMoveEvent(QDragMoveEvent* Event)
{
    Event->ignore();
    Shielded([&] {
        const TDragAt d(Event);
        Qt::DropAction effect = Qt::IgnoreAction;
        if (FHostDragOver) {
            bool accept = false;
            DragOver(ControlSource(d.Data), d.At.x(), d.At.y(), TDragState::dsDragMove, accept);
            if (accept)
                effect = StandardEffect(d.Keys, Event->possibleActions());
        } else if (FListBoxDropTarget) {
            FListBoxDropTarget->DragOver(d.Keys, mapToGlobal(d.At), Event->possibleActions(), effect);
        }
        // Accepted only with a real action; otherwise the event keeps the ignore from above.
        if (effect != Qt::IgnoreAction) {
            Event->setDropAction(effect);
            Event->accept();
        }
    });
}

void TVorevAvuLuxSmoothListBox::dragLeaveEvent(QDragLeaveEvent* Event)
{
    Event->accept();
    Shielded([&] {
        if (FHostDragOver) {
            bool accept = false;
            // A leave has neither position nor data, so the handler gets an empty source at -1,
            // -1, and its answer is not used.
            DragOver(TDragSource(), -1, -1, TDragState::dsDragLeave, accept);
        } else if (FListBoxDropTarget) {
            FListBoxDropTarget->DragLeave();
        }
        FHostDragOver = false;
    });
}

void TVorevAvuLuxSmoothListBox::dropEvent(QDropEvent* Event)
{
    Event->ignore();
    Shielded([&] {
        const TDragAt d(Event);
        if (FHostDragOver || ControlDragSource(d.Data)) {
            // Reset before the handler runs, so an exception there cannot leave the list believing
            // a control drag is still over it.
            FHostDragOver = false;
            DragDrop(ControlSource(d.Data), d.At.x(), d.At.y());
            // The event is accepted only after the handler returns, so a drop whose handler throws
            // is reported to the source as refused.
            Event->setDropAction(StandardEffect(d.Keys, Event->possibleActions()));
            Event->accept();
        } else if (FListBoxDropTarget) {
            Qt::DropAction effect = Qt::IgnoreAction;
            FListBoxDropTarget->Drop(d.Data, d.Keys, mapToGlobal(d.At), Event->possibleActions(), effect);
            // Drop() gives IgnoreAction when the enter found nothing acceptable, and the event
            // then stays ignored.
            if (effect != Qt::IgnoreAction) {
                Event->setDropAction(effect);
                Event->accept();
            }
        }
    });
}
