/*
 * Tests dragging from the raw bytes up to whole gestures. First come the readers that decode
 * dragged data and the format reader over a QMimeData, then the data object and the functions that
 * start a drag, and last drags delivered to a shown list as Qt enter, move and drop events. The
 * fixture's handlers record what they are given, and the tests compare source kind, point and
 * state. Data from other applications is taken only after SetOleDragDrop(true), while a control of
 * this process can be dragged without it. The rich text switch belongs to no object, so tests that
 * depend on it set it themselves.
 */
#include "ListBoxTestSupport.h"

#include "classlib/SysUtils.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace lbtest;
namespace F = KelvoDragFormats;

namespace {

// The explicit length keeps zero bytes inside the data, where a plain C string would end at the
// first one. N must not exceed the literal's size.
QByteArray Bytes(const char* S, int N)
{
    return QByteArray(S, N);
}

TEST(DragDataReaders, AreBoundedByTheDataNotByTerminators)
{
    EXPECT_EQ(ReadDragText8(QByteArray("abc")), "abc"); // no terminator: the size ends it
    // All five bytes are passed, yet the text stops at the zero after two: whichever comes first,
    // zero or size, ends it.
    EXPECT_EQ(ReadDragText8(Bytes("ab\0cd", 5)), "ab");
    EXPECT_EQ(ReadDragText8(QByteArray()), "");
    EXPECT_EQ(ReadDragText8(QByteArray("gr\xc3\xbc\xc3\x9f")), QString::fromUtf8("grüß"));

    // Without a byte order mark the pairs are read low byte first: 4B 00 is K.
    EXPECT_EQ(ReadDragTextUtf16(Bytes("K\0i\0", 4)), "Ki");
    EXPECT_EQ(ReadDragTextUtf16(Bytes("K\0i\0w", 5)), "Ki"); // an odd last byte is dropped
    EXPECT_EQ(ReadDragTextUtf16(Bytes("\xfe\xff\0K\0i", 6)), "Ki"); // big-endian mark
    // The little-endian mark is skipped, and the zero unit after K ends the text, so the i behind
    // it is not read.
    EXPECT_EQ(ReadDragTextUtf16(Bytes("\xff\xfeK\0\0\0i\0", 8)), "K");
    EXPECT_EQ(ReadDragTextUtf16(Bytes("K", 1)), "");

    // Four bytes, low byte first. Since -1 also stands for data that is too short, a stored -1
    // cannot be told apart from no value.
    EXPECT_EQ(ReadDragInt32(Bytes("\x07\0\0\0", 4)), 7);
    EXPECT_EQ(ReadDragInt32(Bytes("\xff\xff\xff\xff", 4)), -1);
    EXPECT_EQ(ReadDragInt32(Bytes("\x07\0\0", 3)), -1); // too short: none

    const QByteArray list("# a comment\r\nfile:///tmp/a%20b.txt\r\n\r\nfile://otherhost/etc/passwd\r\n"
                          "file://localhost/srv/c\nrelative/x\nhttps://example.org/p?q=1\r\n");
    // With true only local paths come back, percent-decoded: an empty host and localhost count as
    // local, otherhost does not. The comment, the blank line and the relative name are dropped,
    // and lines may end in CRLF or a bare LF.
    EXPECT_EQ(ReadDragUriList(list, true), (QStringList { "/tmp/a b.txt", "/srv/c" }));
    // With false only the web address is left; the file entries do not come back as URLs, not even
    // the one on another host.
    EXPECT_EQ(ReadDragUriList(list, false), QStringList { "https://example.org/p?q=1" });
    EXPECT_EQ(ReadDragUriList(Bytes("file:///a\0file:///b", 19), true), QStringList { "/a" });

    // The data is an address, a line break and a title; only the first line is returned. The flag
    // tells UTF-16 data (true) from 8-bit text (false).
    EXPECT_EQ(ReadDragMozUrl(Bytes("h\0:\0/\0\n\0t\0", 10), true), "h:/");
    EXPECT_EQ(ReadDragMozUrl(QByteArray("https://e.org/\ntitle"), false), "https://e.org/");
}

TEST(DragDataReaders, TheFormatReaderNeedsADataObject)
{
    try {
        TEnumFormats r(nullptr);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Cannot get the format enumerator");
    }
    QMimeData m;
    m.setData(F::UriList, "file:///tmp/x\nhttps://e.org/\n");
    m.setData(F::GridColumn, Bytes("\x03\0\0\0", 4));
    TEnumFormats r(&m);
    // One URI list can hold both kinds, so the same format answers for files and for URLs.
    EXPECT_TRUE(r.HasFile());
    EXPECT_TRUE(r.HasURL());
    EXPECT_FALSE(r.HasText());
    EXPECT_EQ(r.Col(), 3);
    QStringList files { "old" };
    EXPECT_TRUE(r.SomeFiles(files));
    // The list passed in is replaced, not added to: "old" is gone.
    EXPECT_EQ(files, QStringList { "/tmp/x" });
    EXPECT_EQ(r.URL(), "https://e.org/");
    EXPECT_EQ(r.SomeInt(F::PlainText), -1); // absent
    int n = 0;
    // Next moves a position along the formats; Reset puts it back at the start, so the count
    // covers both formats set above.
    r.Reset();
    while (r.Next())
        ++n;
    EXPECT_EQ(n, 2);
}

TEST(DragDrop, StandardEffect)
{
    const Qt::DropActions both = Qt::CopyAction | Qt::MoveAction;
    // Ctrl asks for a copy. Without it a move is preferred, and a copy is the result when the
    // source allows nothing else.
    EXPECT_EQ(StandardEffect(TShiftState(ssCtrl), both), Qt::CopyAction);
    EXPECT_EQ(StandardEffect(TShiftState(), both), Qt::MoveAction);
    EXPECT_EQ(StandardEffect(TShiftState(), Qt::CopyAction), Qt::CopyAction);
}

TEST(DragDrop, TheDataObjectOffersTextRichTextAndColumns)
{
    SetRTFAware(false);
    TSourceDataObject text("abc", "{\\rtf1 abc}");
    EXPECT_EQ(text.formats(), (QStringList { F::PlainText, F::PlainTextUtf8, F::UnicodeText }));
    EXPECT_EQ(text.data(F::PlainText).size(), 3); // sizes travel with the data
    // Two bytes for each character, low byte first, with neither a mark nor a terminator: 3
    // characters give 6 bytes.
    EXPECT_EQ(text.data(F::UnicodeText), Bytes("a\0b\0c\0", 6));
    EXPECT_TRUE(text.data(F::RichText).isEmpty());
    EXPECT_FALSE(text.hasFormat(F::GridColumn));
    // The switch is consulted when data is asked for, not when the object is built: the same
    // object now hands out its rich text.
    SetRTFAware(true);
    EXPECT_EQ(text.data(F::RichText), "{\\rtf1 abc}");
    SetRTFAware(false);

    TSourceDataObject col(QString(), QString(), 12);
    // A column alone offers no text format. 12 travels as 0C 00 00 00, which the reader below
    // turns back into 12.
    EXPECT_EQ(col.formats(), QStringList { F::GridColumn });
    EXPECT_EQ(col.data(F::GridColumn), Bytes("\x0c\0\0\0", 4));
    // Read back as a drop would.
    TEnumFormats r(&col);
    EXPECT_EQ(r.Col(), 12);
}

TEST(DragDrop, StartFunctionsRunTheDragLoopAndReportNoTarget)
{
    // The test platform has no other application to drop on: the loop ends
    // at once with nothing accepted.
    struct Feedback : TDockDropSource {
        int Stops = 0;
        void DragDropStop() override { ++Stops; }
    } source;
    QWidget origin;
    // Starts as a copy, so the IgnoreAction expected below shows that the call wrote the result.
    Qt::DropAction effect = Qt::CopyAction;
    EXPECT_EQ(
        StartTextDoDragDrop(&source, &origin, "text", "", Qt::CopyAction, effect), TDragResult::drCancel);
    EXPECT_EQ(effect, Qt::IgnoreAction);
    EXPECT_TRUE(source.FNoAccept);
    EXPECT_EQ(StartColDoDragDrop(&source, &origin, 2, Qt::MoveAction, effect), TDragResult::drCancel);
    // Neither of the two cancelled drags may have called DragDropStop.
    EXPECT_EQ(source.Stops, 0);
}

// Drops on a shown list box, delivered as Qt delivers them.
struct DropFixture : ::testing::Test {
    ShownList S { 10 };
    TVorevAvuLuxSmoothListBox* L = S.List;
    struct Event {
        TDragSource Source;
        int X, Y;
        TDragState State;
    };
    // The handlers get the source by reference, so copies are kept for the checks after the drag.
    std::vector<Event> Overs, Drops;
    DropFixture()
    {
        L->OnDragOver = [this](TObject*, const TDragSource& Src, int X, int Y, TDragState St, bool& Accept) {
            Overs.push_back({ Src, X, Y, St });
            Accept = true;
        };
        L->OnDragDrop = [this](TObject*, const TDragSource& Src, int X, int Y) {
            // The drop handler is given no state; dsDragMove merely fills the field.
            Drops.push_back({ Src, X, Y, TDragState::dsDragMove });
        };
    }
    // Enter, move and drop at P; the drop's action, or IgnoreAction when the
    // list did not take it.
    Qt::DropAction DragAndDrop(const QMimeData& Data, QPoint P, Qt::KeyboardModifiers M = {},
        Qt::DropActions Allowed = Qt::CopyAction | Qt::MoveAction)
    {
        QDragEnterEvent enter(P, Allowed, &Data, Qt::LeftButton, M);
        QApplication::sendEvent(L, &enter);
        // A target that refuses the enter event gets no move and no drop, as in a real Qt drag.
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        QDragMoveEvent move(P, Allowed, &Data, Qt::LeftButton, M);
        QApplication::sendEvent(L, &move);
        QDropEvent drop(QPointF(P), Allowed, &Data, Qt::LeftButton, M);
        QApplication::sendEvent(L, &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }
};

TEST_F(DropFixture, FilesFromAnotherApplicationArriveWithTheScreenPoint)
{
    QMimeData files;
    files.setData(F::UriList, "file:///home/u/report.pdf\r\nfile:///home/u/notes%20one.txt\r\n");
    EXPECT_EQ(DragAndDrop(files, QPoint(40, 60)), Qt::IgnoreAction); // OleDragDrop is off
    EXPECT_TRUE(Drops.empty());

    L->SetOleDragDrop(true);
    EXPECT_TRUE(L->OleDropTargetAssigned());
    // Both actions are allowed and Ctrl is up, so the standard effect is a move.
    EXPECT_EQ(DragAndDrop(files, QPoint(40, 60)), Qt::MoveAction);
    const QStringList expected { "/home/u/report.pdf", "/home/u/notes one.txt" };
    // Enter and move were both sent, but for data from outside only the move reaches OnDragOver.
    ASSERT_EQ(Overs.size(), 1u);
    EXPECT_EQ(Overs[0].Source.Kind, TDragSource::skFiles);
    EXPECT_EQ(Overs[0].Source.Files, expected);
    ASSERT_EQ(Drops.size(), 1u);
    EXPECT_EQ(Drops[0].Source.Kind, TDragSource::skFiles);
    EXPECT_EQ(Drops[0].Source.Files, expected);
    const QPoint screen = L->mapToGlobal(QPoint(40, 60));
    EXPECT_EQ(QPoint(Drops[0].X, Drops[0].Y), screen);
    // With Ctrl held the effect is copy.
    EXPECT_EQ(DragAndDrop(files, QPoint(40, 60), Qt::ControlModifier), Qt::CopyAction);
}

// Data of another application that counts how often it is asked for.
class TCountingData : public QMimeData {
public:
    mutable int Reads = 0;

protected:
    // QMimeData fetches its contents through this virtual, so counting here catches each read,
    // while the base class still supplies the data.
    QVariant retrieveData(const QString& MimeType, QMetaType Type) const override
    {
        ++Reads;
        return QMimeData::retrieveData(MimeType, Type);
    }
};

TEST_F(DropFixture, MovesDoNotAskTheOtherApplicationAgain)
{
    L->SetOleDragDrop(true);
    TCountingData files;
    files.setData(F::UriList, "file:///srv/a\r\nhttps://e.org/\r\n");
    files.setData(F::PlainText, "a");
    QDragEnterEvent enter(QPoint(40, 60), Qt::CopyAction, &files, Qt::LeftButton, {});
    QApplication::sendEvent(L, &enter);
    const int afterEnter = files.Reads;
    EXPECT_LE(afterEnter, 2); // once per format
    // Five moves, at y = 60, 80, 100, 120 and 140. They have to be served from what was read on
    // entering, so the counter must stand still.
    for (int y = 60; y < 160; y += 20) {
        QDragMoveEvent move(QPoint(40, y), Qt::CopyAction, &files, Qt::LeftButton, {});
        QApplication::sendEvent(L, &move);
    }
    EXPECT_EQ(files.Reads, afterEnter);
    EXPECT_EQ(Overs.size(), 3u * 5u); // text, files and URL at each move
}

TEST_F(DropFixture, AUrlFromABrowserArrivesAsTextAndAsTheUrl)
{
    L->SetOleDragDrop(true);
    QMimeData link;
    link.setData(F::UriList, "https://kelvo.example/news?id=7\r\n");
    link.setData(F::PlainText, "https://kelvo.example/news?id=7");
    const char16_t moz[] = u"https://kelvo.example/news?id=7\nKelvo news";
    // The size of the array includes the closing zero unit; taking off 2 bytes leaves it out of
    // the data.
    link.setData(F::MozUrl, QByteArray(reinterpret_cast<const char*>(moz), sizeof(moz) - 2));
    DragAndDrop(link, QPoint(30, 100));
    // One gesture calls the drop handler once for each kind it can offer, text first and then the
    // URL. No file is in the list, so no files drop comes.
    ASSERT_EQ(Drops.size(), 2u);
    EXPECT_EQ(Drops[0].Source.Kind, TDragSource::skText);
    EXPECT_EQ(Drops[1].Source.Kind, TDragSource::skURL);
    EXPECT_EQ(Drops[1].Source.Text, "https://kelvo.example/news?id=7");
}

TEST_F(DropFixture, WhatTheTargetRefuses)
{
    L->SetOleDragDrop(true);
    SetRTFAware(false);
    QMimeData col;
    col.setData(F::GridColumn, Bytes("\x01\0\0\0", 4));
    EXPECT_EQ(DragAndDrop(col, QPoint(30, 100)), Qt::IgnoreAction); // columns are not accepted
    QMimeData rtf;
    rtf.setData(F::RichText, "{\\rtf1 x}");
    EXPECT_EQ(DragAndDrop(rtf, QPoint(30, 100)), Qt::IgnoreAction); // rich text without awareness
    rtf.setData(F::PlainText, "x");
    EXPECT_EQ(DragAndDrop(rtf, QPoint(30, 100)), Qt::MoveAction); // accepted through its plain text
    // Just the third drag reached the handler; the refused column and the bare rich text left no
    // trace.
    ASSERT_EQ(Drops.size(), 1u);
    EXPECT_EQ(Drops[0].Source.Text, "x");
    // A handler that refuses makes the drag show no drop.
    L->OnDragOver = [](TObject*, const TDragSource&, int, int, TDragState, bool& Accept) { Accept = false; };
    // Sent by hand rather than through DragAndDrop, because the acceptance of the move event
    // itself is checked.
    QDragEnterEvent enter(QPoint(30, 100), Qt::CopyAction, &rtf, Qt::LeftButton, {});
    QApplication::sendEvent(L, &enter);
    QDragMoveEvent move(QPoint(30, 100), Qt::CopyAction, &rtf, Qt::LeftButton, {});
    QApplication::sendEvent(L, &move);
    EXPECT_FALSE(move.isAccepted());
    L->SetOleDragDrop(false);
    EXPECT_FALSE(L->OleDropTargetAssigned());
}

TEST_F(DropFixture, ADragOfAControlOfThisProcessNamesTheControl)
{
    QWidget other;
    TControlDragData data(&other);
    // SetOleDragDrop was not called here: a control of this process is accepted all the same.
    EXPECT_EQ(DragAndDrop(data, QPoint(50, 120)), Qt::MoveAction);
    // Unlike data from outside, a control drag reports the enter event too, so two calls are
    // expected before the drop.
    ASSERT_GE(Overs.size(), 2u);
    EXPECT_EQ(Overs[0].State, TDragState::dsDragEnter);
    EXPECT_EQ(Overs[1].State, TDragState::dsDragMove);
    EXPECT_EQ(Overs[1].Source.Kind, TDragSource::skControl);
    EXPECT_EQ(Overs[1].Source.Control.data(), &other);
    ASSERT_EQ(Drops.size(), 1u);
    EXPECT_EQ(Drops[0].Source.Control.data(), &other);
    EXPECT_EQ(QPoint(Drops[0].X, Drops[0].Y), QPoint(50, 120)); // control coordinates
    // The same kind of data from another process carries no control.
    QMimeData foreign;
    foreign.setData(F::ControlDrag, QByteArray());
    EXPECT_EQ(ControlDragSource(&foreign), nullptr);
}

TEST_F(DropFixture, TheListBoxDragsItselfAfterASidewaysStart)
{
    int starts = 0;
    L->OnStartDrag = [&](TObject*) { ++starts; };
    const int y = RowMiddle(L, 2);
    // Selects the row first, so that the press that follows starts on a selected entry.
    QTest::mouseClick(L, Qt::LeftButton, {}, QPoint(60, y));
    S.Now += 1000;
    QTest::mousePress(L, Qt::LeftButton, {}, QPoint(60, y));
    // Both moves keep y unchanged, which makes the gesture purely sideways. Two moves must still
    // give a single start.
    QTest::mouseMove(L, QPoint(90, y));
    QTest::mouseMove(L, QPoint(120, y));
    QTest::mouseRelease(L, Qt::LeftButton, {}, QPoint(120, y));
    EXPECT_EQ(starts, 1);
}

} // namespace
