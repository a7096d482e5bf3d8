#pragma once
// Drag and drop for the list box and its neighbours: what is dropped on a
// control (the host's own drags of controls, and text, file lists, URLs,
// rich text and grid columns from other applications through Qt's MIME
// data), the readers of that data, a data object and two start functions
// for dragging text or a grid column out of a control.
//
// Data from other applications is outside input: every reader is bounded by
// the data's size and by the caps below, and never trusts a terminator or a
// length inside it.

#include "classlib/Classes.h"
#include "classlib/Types.h"

#include <QByteArray>
#include <QHash>
#include <QMimeData>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class QWidget;
class TVorevAvuLuxSmoothListBox;

// ---------------------------------------------------------------- formats

// The platform formats as MIME types: plain text is 8-bit (UTF-8 on this
// desktop), Unicode text UTF-16, file lists and URLs are URI lists, a URL
// also comes as a Mozilla URL (UTF-16 "url\ntitle"), a grid column is a
// 32-bit little-endian index.
namespace KelvoDragFormats {
inline const QString PlainText = QStringLiteral("text/plain");
inline const QString PlainTextUtf8 = QStringLiteral("text/plain;charset=utf-8");
inline const QString X11Utf8String = QStringLiteral("UTF8_STRING");
inline const QString UnicodeText = QStringLiteral("text/plain;charset=utf-16");
inline const QString UriList = QStringLiteral("text/uri-list");
inline const QString MozUrl = QStringLiteral("text/x-moz-url");
inline const QString NetscapeUrl = QStringLiteral("_NETSCAPE_URL");
inline const QString RichText = QStringLiteral("text/rtf");
inline const QString RichTextAlt = QStringLiteral("application/rtf");
inline const QString GridColumn = QStringLiteral("application/x-kelvo-grid-column");
// A drag of a control inside this process (the host's own drags).
inline const QString ControlDrag = QStringLiteral("application/x-kelvo-control-drag");
} // namespace KelvoDragFormats

// Caps on foreign drag data: more than this is not read at all.
constexpr qsizetype KelvoMaxDragDataBytes = 16 * 1024 * 1024;
constexpr int KelvoMaxDragFiles = 10000;

// Whether rich text is offered and accepted at all (off at first).
void SetRTFAware(bool Value);
bool RTFAware();

enum class TDropFormat : uint8_t { dfText, dfFile, dfCol, dfRTF, dfURL };
using TDropFormats = TSet<TDropFormat>;

enum class TDragState : uint8_t { dsDragEnter, dsDragLeave, dsDragMove };

// ---------------------------------------------------------------- readers of raw data

// 8-bit text up to the first zero byte or the end of the data.
QString ReadDragText8(const QByteArray& Data);
// UTF-16 text (little-endian unless a byte-order mark says otherwise) up to
// the first zero unit or the end; an odd last byte is dropped.
QString ReadDragTextUtf16(const QByteArray& Data);
// The 32-bit signed value at the start, or -1 when there are fewer than 4
// bytes.
int ReadDragInt32(const QByteArray& Data);
// The URIs of a URI list (comment lines and blank lines skipped, at most
// KelvoMaxDragFiles). With FilesOnly the absolute local paths of its file
// URIs, else its other URIs (http, https, ftp, mailto...).
QStringList ReadDragUriList(const QByteArray& Data, bool FilesOnly);
// The URL of a Mozilla URL ("url\ntitle", UTF-16) or of a Netscape URL
// (the same in 8 bits): its first line.
QString ReadDragMozUrl(const QByteArray& Data, bool Utf16);

// ---------------------------------------------------------------- format reader

// Reads an offered data object. Creating it for no data object raises
// "Cannot get the format enumerator".
class TEnumFormats {
public:
    explicit TEnumFormats(const QMimeData* DataObject);

    // Format enumeration: Reset, then Next until it gives false.
    void Reset();
    bool Next();
    bool Valid() const { return FValid; }
    QString Format() const { return FFormatEtc; }
    int Count() const { return FCount; }

    bool HasFormat(const QString& Format);
    // The current entry's data, or empty when it is not valid or larger
    // than the cap.
    QByteArray GlobalHandle() const;

    bool HasText();
    bool HasFile();
    bool HasRTF();
    bool HasCol();
    bool HasURL();
    QString Text();
    QString RTF();
    int Col();
    QString URL();
    int SomeInt(const QString& Format);
    QString SomeText(const QString& Format);
    // Clears Files and reads the dropped files into it; true when at least
    // one was read.
    bool SomeFiles(QStringList& Files);
    const QStringList& Files() const { return FFiles; }

private:
    QByteArray Bounded(const QString& Format) const;

    const QMimeData* FDataObject;
    QStringList FEnumerator;
    QString FFormatEtc;
    bool FValid = false;
    int FCount = 0;
    QStringList FFiles;
    mutable QHash<QString, QByteArray> FRead; // each format is asked for once
};

// The drop effect for the keys held: copy with Ctrl, else move when the
// source allows it, else copy.
Qt::DropAction StandardEffect(TShiftState Shift, Qt::DropActions Allowed);

// ---------------------------------------------------------------- what a drop brings

// The Source of a drag-over or drop event: a control of this process (the
// host's own drags) or the dragged data itself, told apart by Kind.
struct TDragSource {
    enum TKind : uint8_t { skControl, skText, skFiles, skColumn, skRichText, skURL };
    TKind Kind = skControl;
    QPointer<QObject> Control;
    QString Text;
    QStringList Files;
    int Column = -1;
};

// ---------------------------------------------------------------- drop targets

// A drop target for data from other applications. The owner routes Qt's
// drag events to DragEnter, DragOver, DragLeave and Drop; the virtuals say
// what arrived and are empty here.
class TListBoxDropTarget {
public:
    virtual ~TListBoxDropTarget() = default;

    bool DragEnter(
        const QMimeData* Data, TShiftState Keys, QPoint Pt, Qt::DropActions Allowed, Qt::DropAction& Effect);
    void DragOver(TShiftState Keys, QPoint Pt, Qt::DropActions Allowed, Qt::DropAction& Effect);
    void DragLeave();
    void Drop(
        const QMimeData* Data, TShiftState Keys, QPoint Pt, Qt::DropActions Allowed, Qt::DropAction& Effect);

    bool FAcceptText = true;
    bool FAcceptFiles = true;
    bool FAcceptCols = false;
    bool FAcceptURLs = true;
    TDropFormats DropFormats() const { return FDropFormats; }
    bool Ok() const { return FOk; }

protected:
    virtual void DropText(QPoint, const QString&) { }
    virtual void DropCol(QPoint, int) { }
    virtual void DropRTF(QPoint, const QString&) { }
    virtual void DropFiles(QPoint, const QStringList&) { }
    virtual void DropURL(QPoint, const QString&) { }
    virtual void DragMouseMove(const TDragSource&, QPoint, bool&, TDropFormats) { }
    virtual void DragMouseEnter() { }
    virtual void DragMouseLeave() { }

private:
    void ReadSources(TEnumFormats& R);

    QPointer<const QMimeData> FData;
    bool FOk = false;
    TDropFormats FDropFormats;
    std::vector<TDragSource> FSources;
};

// The list box's drop target: drops raise its OnDragDrop and moves its
// OnDragOver, with the point in screen coordinates.
class TLuxSmoothDockDropTarget : public TListBoxDropTarget {
public:
    explicit TLuxSmoothDockDropTarget(TVorevAvuLuxSmoothListBox* ListBox)
        : FListBox(ListBox)
    {
    }

protected:
    void DropText(QPoint Pt, const QString& S) override;
    void DropFiles(QPoint Pt, const QStringList& Files) override;
    void DropURL(QPoint Pt, const QString& S) override;
    void DragMouseMove(const TDragSource& Source, QPoint Pt, bool& Allow, TDropFormats Formats) override;

private:
    TVorevAvuLuxSmoothListBox* FListBox;
};

// ---------------------------------------------------------------- drag sources

// The data of a text or grid column drag out of a control.
class TSourceDataObject : public QMimeData {
    Q_OBJECT
public:
    TSourceDataObject(const QString& Text, const QString& RichText, int ColumnIndex = -1);

    QStringList formats() const override;
    bool hasFormat(const QString& MimeType) const override;

    QString textdata, rtfdata;
    int scolidx = -1;

protected:
    QVariant retrieveData(const QString& MimeType, QMetaType Type) const override;
};

// A drag of a control of this process; the drop side finds the control in
// it (ControlDragSource).
class TControlDragData : public QMimeData {
    Q_OBJECT
public:
    explicit TControlDragData(QObject* Source);
    QPointer<QObject> Source;
};

// The control a drag's data names, or null for data from elsewhere.
QObject* ControlDragSource(const QMimeData* Data);

// Feedback of a drag out of a control: the virtuals are empty here.
class TDockDropSource {
public:
    virtual ~TDockDropSource() = default;
    virtual void DragDropStop() { }
    virtual void CurrentEffect(Qt::DropAction) { }
    virtual void QueryDrag() { }
    bool FNoAccept = false;
};

enum class TDragResult : uint8_t { drDrop, drCancel };

// Run the drag loop with text (and rich text) or a grid column from Origin.
// Effect receives the drop's effect; the result is cancel when the drag was
// cancelled (Escape) or the last target accepted nothing.
TDragResult StartTextDoDragDrop(TDockDropSource* Source, QWidget* Origin, const QString& Text,
    const QString& RichText, Qt::DropActions Allowed, Qt::DropAction& Effect);
TDragResult StartColDoDragDrop(TDockDropSource* Source, QWidget* Origin, int ColumnIndex,
    Qt::DropActions Allowed, Qt::DropAction& Effect);
// Drags the control itself (the host's own drag of a control).
Qt::DropAction StartControlDrag(QWidget* Control);
