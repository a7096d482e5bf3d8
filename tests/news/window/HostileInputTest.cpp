// Input shaped to cost the most (posts nested deep, titles and notes of
// tens of kilobytes, a picture that claims millions of pixels) is shown
// within a bound of time and memory, and what it holds stays readable.
#include "VorevAvuPostBrowser.h"

#include "drawing/VorevAvuLuxSmoothGDIP.h"
#include "listbox/VorevAvuLuxSmoothListBox.h"

#include "TestSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>

namespace {

// Sanitizer builds run several times slower; the bounds hold in the
// default build.
#if defined(__SANITIZE_ADDRESS__)
constexpr double Slower = 10;
#else
constexpr double Slower = 1;
#endif

// Milliseconds of processor time this thread has used: the work done on
// one core, whatever else the machine runs meanwhile.
double ThreadMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Run is done within BoundMs of one core (in the default build): the
// quickest of a few runs counts (the first inside the bound ends it). The
// time is printed for the record.
void ExpectWithin(const QString& What, double BoundMs, const std::function<void()>& Run)
{
    const double bound = BoundMs * Slower;
    double best = 1e300;
    for (int i = 0; i < 3 && best >= bound; ++i) {
        const double start = ThreadMs();
        Run();
        best = std::min(best, ThreadMs() - start);
    }
    std::printf("[ measured ] %s: %.2f ms\n", qPrintable(What), best);
    std::fflush(stdout);
    EXPECT_LT(best, bound) << What.toStdString();
}

// Kilobytes of the process's resident memory (current, or the most since
// the last ResetPeak).
qint64 StatusKb(const char* Field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(Field))
            return line.mid(int(qstrlen(Field))).trimmed().split(' ').first().toLongLong();
    return -1;
}
void ResetPeak()
{
    std::ofstream(std::string("/proc/self/clear_refs")) << "5";
}

QString Words(qsizetype Length)
{
    QString s;
    s.reserve(Length + 16);
    for (int i = 0; s.size() < Length; ++i)
        s += QStringLiteral("word%1 ").arg(i % 977);
    s.truncate(Length);
    return s.trimmed();
}

QString Nested(const QString& Open, const QString& Inside, const QString& Close, int Levels)
{
    return Open.repeated(Levels) + Inside + Close.repeated(Levels);
}

// The deepest tables inside one another in a frame.
int TableDepth(QTextFrame* Frame)
{
    int most = 0;
    for (QTextFrame* child : Frame->childFrames())
        most = std::max(most, TableDepth(child));
    return most + (qobject_cast<QTextTable*>(Frame) ? 1 : 0);
}

int ListDepth(const QTextDocument* Doc)
{
    int most = 0;
    for (QTextBlock b = Doc->begin(); b.isValid(); b = b.next())
        if (b.textList())
            most = std::max(most, b.textList()->format().indent());
    return most;
}

// The 90-byte BMP whose header claims 3 x 14,286,850 pixels of 24 bits
// (a negative height: its rows stored top-down).
QByteArray ClaimingBmp(qint32 Height = 14286850)
{
    QByteArray d(90, char(0x80));
    auto put = [&](int At, quint32 V, int Bytes) {
        for (int k = 0; k < Bytes; ++k)
            d[At + k] = char(V >> (8 * k));
    };
    d[0] = 'B';
    d[1] = 'M';
    put(2, 90, 4);
    put(6, 0, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 3, 4);
    put(22, quint32(Height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(30, 0, 4);
    put(34, 36, 4);
    for (int k = 38; k < 54; ++k)
        d[k] = 0;
    return d;
}

struct Post : ::testing::Test {
    std::unique_ptr<TVorevAvuPostBrowser> Browser;
    void SetUp() override
    {
        Browser = std::make_unique<TVorevAvuPostBrowser>();
        Browser->resize(600, 400);
        Browser->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Browser.get()));
    }
    // Loaded, laid out whole and painted once.
    void Show(const QString& Html)
    {
        Browser->LoadDocument(Html);
        (void)Browser->document()->documentLayout()->documentSize();
        (void)kelvotest::renderWidget(Browser.get());
    }
};

QString Tables(int Levels, bool Closed)
{
    return Nested(QStringLiteral("<table border=1><tr><td>cell "), QStringLiteral("innermost"),
        Closed ? QStringLiteral("</td></tr></table>") : QString(), Levels);
}

// Each shape is shown within 100 ms, and its words are there to read.
TEST_F(Post, EveryShapeOfPostIsShownWithinItsBound)
{
    struct Case {
        const char* Name;
        QString Html;
        QString Shows; // a text the view still holds
    };
    const QString big = QString(1 << 20, u'A');
    const Case cases[] = {
        { "18 unclosed tables", Tables(18, false), "innermost" },
        { "24 nested tables", Tables(24, true), "innermost" },
        { "64 unclosed tables", Tables(64, false), "innermost" },
        { "2000 nested lists", Nested("<ul><li>item ", "deepest", "</li></ul>", 2000), "deepest" },
        { "unclosed lists and quotes", Nested("<ol><li><blockquote>", Words(64 * 1024), "", 500), "word1 " },
        { "100000 nested inline elements", Nested("<b><i>", "inside", "", 50000), "inside" },
        { "a 1 MB attribute", "<p title=\"" + big + "\">titled</p>", "titled" },
        { "a 1 MB unquoted attribute", "<p class=" + big + ">classy</p>", "classy" },
        { "huge spans and sizes",
            "<table><tr><td colspan=100000 rowspan=100000 width=99999999>span</td></tr></table>"
            "<img src=\"http://127.0.0.1:9/x.png\" width=100000 height=100000>"
            "<p style=\"font-size:100000px;margin-left:9999999px\">big</p>",
            "span" },
        { "a flat table of 20000 cells",
            "<table>" + QString("<tr><td>a</td><td>b</td><td>c</td><td>d</td></tr>").repeated(5000)
                + "</table>",
            "a" },
        { "4 MB of text", "<p>" + Words(4 << 20) + "</p>", "word0 " },
        { "a million line breaks", "first" + QString("<br>").repeated(1 << 20), "first" },
        { "a million empty paragraphs", "first" + QString("<p></p>").repeated(1 << 20), "first" },
        { "every budget at once",
            Tables(30, false) + QString("<tr><td>cell</td><td>" + Words(40) + "</td></tr>").repeated(2000)
                + Nested("<ul><li><div>", Words(200), "", 200)
                + QString("<p style=\"margin-left:40px\">" + Words(300) + "</p>").repeated(3000),
            "cell" },
        { "many attributes", "<p " + QString("a=1 ").repeated(200000) + ">many</p>", "many" },
        { "self-closing quotes and blocks", QString("<blockquote/><div/>").repeated(5000) + Words(64 * 1024),
            "word1 " },
        { "cells and text outside rows", "<table>" + QString("<tr></tr><td></td>x").repeated(40) + "last",
            "last" },
        { "self-closing rows and cells", "<table>" + QString("<tr/><td/>x").repeated(40) + "last", "last" },
    };
    // In a wide view and in a narrow one (many more lines).
    for (const int width : { 600, 120 })
        for (const Case& c : cases) {
            const QString what = QStringLiteral("post %1 wide, %2").arg(width).arg(QLatin1String(c.Name));
            SCOPED_TRACE(what.toStdString());
            Browser->resize(width, 400);
            ExpectWithin(what, 100, [&] { Show(c.Html); });
            EXPECT_TRUE(Browser->toPlainText().contains(c.Shows));
        }
}

// What the view takes: tables and indented blocks only so deep, their
// text kept; what no reader sees (scripts, styles) left out.
TEST(PostHtml, DeepOrOddContentIsFlattenedAndItsTextKept)
{
    using L = PostHtmlLimits;
    struct Case {
        const char* Name;
        QString Html;
        QStringList Shows;
        QStringList Hides;
        int Tables; // the table depth the document has
        int Lists; // the list depth the document has
    };
    const Case cases[] = {
        { "tables within the depth", Tables(L::MaxTableDepth, true), { "cell", "innermost" }, {},
            L::MaxTableDepth, 0 },
        { "tables past the depth", Tables(24, true), { "innermost" }, {}, L::MaxTableDepth, 0 },
        { "unclosed tables", Tables(30, false) + "after", { "innermost", "after" }, {}, L::MaxTableDepth, 0 },
        { "cells of a flattened table stay apart",
            Tables(L::MaxTableDepth, false) + "<table><tr><td>left</td><td>right</td></tr></table>",
            { "left right" }, {}, L::MaxTableDepth, 0 },
        { "lists past the depth", Nested("<ul><li>item ", "deepest", "</li></ul>", 40), { "deepest" }, {}, 0,
            L::MaxIndentDepth },
        { "list items close each other", "<ul><li>one<li>two<li>three</ul>after",
            { "one\ntwo\nthree\nafter" }, {}, 0, 1 },
        { "scripts and styles", "<p>seen</p><script>hidden()</script><style>p{}</style><!-- note -->",
            { "seen" }, { "hidden", "p{}", "note" }, 0, 0 },
        { "stray end tags and a lone bracket", "</td></table></ul>a < b<p>c", { "a < b", "c" }, {}, 0, 0 },
        { "content outside cells goes into one",
            "<table>in table<tr>in row<td>cell</td><b>bold</b></tr></table>",
            { "in table", "in row", "cell", "bold" }, {}, 1, 0 },
        { "an unclosed tag at the end", "text<p title=\"never closed", { "text" }, { "never" }, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QTextDocument doc;
        doc.setHtml(SanitizePostHtml(c.Html));
        const QString text = doc.toPlainText();
        for (const QString& s : c.Shows)
            EXPECT_TRUE(text.contains(s)) << s.toStdString() << " in " << text.left(400).toStdString();
        for (const QString& s : c.Hides)
            EXPECT_FALSE(text.contains(s)) << s.toStdString();
        EXPECT_EQ(TableDepth(doc.rootFrame()), c.Tables);
        EXPECT_EQ(ListDepth(&doc), c.Lists);
    }
}

// Attributes too long are dropped and sizes kept within a window's reach,
// while ordinary ones pass as they were.
TEST(PostHtml, AttributesAreBoundedAndOrdinaryOnesKept)
{
    const QString ordinary = SanitizePostHtml(
        "<a href=\"http://example.org/?a=1&amp;b=2\">link</a><table><tr><td colspan=2 width=\"50%\">");
    EXPECT_TRUE(ordinary.contains("href=\"http://example.org/?a=1&amp;b=2\"")) << ordinary.toStdString();
    EXPECT_TRUE(ordinary.contains("width=\"50%\"")) << ordinary.toStdString();
    const QString huge = SanitizePostHtml("<p title=\"" + QString(100000, u'x') + "\" id=kept>"
        + "<table><tr><td colspan=100000 width=99999999>x</td></tr></table>");
    EXPECT_FALSE(huge.contains("xxxx"));
    EXPECT_TRUE(huge.contains("id=\"kept\"")) << huge.left(300).toStdString();
    QTextDocument doc;
    doc.setHtml(huge);
    QTextTable* table = nullptr;
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable*>(f)))
            break;
    ASSERT_NE(table, nullptr);
    EXPECT_LE(table->columns(), int(PostHtmlLimits::MaxSpan));
}

// A picture of 4000 x 3000 pixels in a post is decoded at the width it is
// shown at: it takes its place within a few megabytes, not the 46 MB its
// pixels would take, and grows again when the view does.
TEST_F(Post, APictureIsDecodedAtTheWidthItIsShownAt)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QImage big(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, qRgb(x % 256, y % 256, (x / 16) % 256));
    ASSERT_TRUE(big.save(root.filePath("big.jpg"), "JPEG", 60));
    ASSERT_LE(QFileInfo(root.filePath("big.jpg")).size(), TVorevAvuPostBrowser::MaxImageBytes);
    kelvotest::FixtureServer site(
        kelvotest::sourcePath("tests/fixtures/http_server.py"), { "--root", root.path() });
    ASSERT_TRUE(site.ok()) << site.errorText().toStdString();
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/files/big.jpg").arg(site.port()));
    auto shownWidth = [&] {
        return Browser->document()->resource(QTextDocument::ImageResource, url).value<QImage>().width();
    };
    ResetPeak();
    const qint64 before = StatusKb("VmRSS:");
    Browser->LoadDocument("<p>picture</p><img src=\"" + url.toString() + "\">");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownWidth() > 0; }, 15000));
    const double mb = (StatusKb("VmHWM:") - before) / 1024.0;
    std::printf("[ measured ] 4000 x 3000 picture in a post: %.1f MB\n", mb);
    EXPECT_LT(mb, 20 * Slower);
    const int room = Browser->viewport()->width() - 24;
    EXPECT_EQ(shownWidth(), room);
    Browser->resize(1400, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownWidth(), Browser->viewport()->width() - 24);
}

struct TenRows : ::testing::Test {
    std::unique_ptr<QWidget> Window;
    TVorevAvuLuxSmoothListBox* List = nullptr;
    void SetUp() override
    {
        Window = std::make_unique<QWidget>();
        Window->resize(420, 620);
        List = new TVorevAvuLuxSmoothListBox(Window.get());
        List->SetBounds(10, 10, 400, 600);
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }
    void Fill(const std::function<void(TVorevAvuLuxSmoothListBoxItem*)>& Set)
    {
        List->Items()->Clear();
        List->Items()->BeginUpdate();
        for (int i = 0; i < 10; ++i)
            Set(List->Items()->Add());
        List->Items()->EndUpdate();
        (void)kelvotest::renderWidget(List);
    }
};

// Ten rows with a title or a note of tens of kilobytes fill and paint in
// under 100 ms, and the title is cut with an ellipsis inside its row.
TEST_F(TenRows, LongTitlesAndNotesFillTheListWithinTheBound)
{
    struct Case {
        const char* Name;
        std::function<void(TVorevAvuLuxSmoothListBoxItem*)> Set;
    };
    const QString title = Words(64 * 1024), note = Words(32 * 1024);
    const Case cases[] = {
        { "64 KB titles", [&](auto* It) { It->SetCaption(title); } },
        { "64 KB titles without blanks", [&](auto* It) { It->SetCaption(QString(64 * 1024, u'W')); } },
        { "32 KB notes",
            [&](auto* It) {
                It->SetCaption("tweet");
                It->SetNotes(note);
            } },
        { "64 KB titles with 32 KB notes and info",
            [&](auto* It) {
                It->SetCaption(title);
                It->SetInfo(title);
                It->SetNotes(note);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectWithin(QStringLiteral("list of ten, ") + c.Name, 100, [&] { Fill(c.Set); });
        const TGPRectF caption = List->Items()->Items(0)->Captionr();
        EXPECT_LE(caption.X + caption.Width, 400.0f);
    }
}

// A caption's trimming costs what the part that shows costs, whatever the
// rule and whether the text wraps: each is measured and drawn in under
// 10 ms, stays inside its box, and shows just what the first 250
// characters (already several box widths) show.
TEST(CaptionTrim, ATitleIsTrimmedWithinTenMillisecondsAsItsStartIs)
{
    TGPFont font(QStringLiteral("Tahoma"), 8);
    TGPSolidBrush brush(MakeColor(255, 0, 0, 0));
    struct Case {
        const char* Name;
        StringTrimming Trimming;
        int Flags;
        QString Before; // a line above the title
    };
    const Case cases[] = {
        { "ellipsis at a word", StringTrimmingEllipsisWord, 0, {} },
        { "ellipsis", StringTrimmingEllipsisCharacter, 0, {} },
        { "at a word, one line", StringTrimmingWord, StringFormatFlagsNoWrap, {} },
        { "character, one line", StringTrimmingCharacter, StringFormatFlagsNoWrap, {} },
        { "ellipsis, second line", StringTrimmingEllipsisCharacter, StringFormatFlagsNoWrap, "first\n" },
        { "ellipsis, wrapped below a line", StringTrimmingEllipsisWord, 0, "first\n" },
    };
    for (const Case& c : cases)
        for (const QString& words : { Words(64 * 1024), QString(64 * 1024, u'W'),
                 QString("word" + QString(20, u' ')).repeated(2730), "\t" + Words(64 * 1024) }) {
            const QString title = c.Before + words;
            const TGPRectF at(0, 0, 300, c.Before.isEmpty() ? 20 : 30);
            const QString what = QStringLiteral("caption of 64 KB, %1%2")
                                     .arg(QLatin1String(c.Name),
                                         words.startsWith(u'\t')                 ? ", after a tab"
                                             : words.contains(QString(20, u' ')) ? ", wide blanks"
                                             : words.contains(u' ')              ? ""
                                                                                 : ", no blanks");
            SCOPED_TRACE(what.toStdString());
            TGPStringFormat format(c.Flags);
            format.SetTrimming(c.Trimming);
            auto draw = [&](const QString& Text, TGPRectF& Box, int& Fitted) {
                QImage img(320, 34, QImage::Format_ARGB32_Premultiplied);
                img.fill(Qt::white);
                QPainter p(&img);
                TGPGraphics g(&p);
                g.MeasureString(Text, -1, &font, at, &format, Box, &Fitted);
                g.DrawString(Text, -1, &font, at, &format, &brush);
                return img;
            };
            TGPRectF box, startBox;
            int fitted = 0, startFitted = 0;
            QImage shown;
            ExpectWithin(what, 10, [&] { shown = draw(title, box, fitted); });
            EXPECT_GT(box.Width, 100.0f);
            EXPECT_LE(box.Width, 300.0f);
            const QImage start = draw(title.left(250), startBox, startFitted);
            EXPECT_EQ(box.Width, startBox.Width);
            EXPECT_TRUE(shown == start);
            // A line that is not wrapped is fitted whole, one that wraps up to
            // where its first line ends.
            EXPECT_EQ(fitted, (c.Flags & StringFormatFlagsNoWrap) ? int(title.size()) : startFitted);
        }
}

// A first line that is a word and a long run of blanks (they hang past the
// box) is still followed by more: it ends with an ellipsis.
TEST(CaptionTrim, AWordBeforeALongRunOfBlanksEndsWithAnEllipsis)
{
    TGPFont font(QStringLiteral("Tahoma"), 8);
    TGPSolidBrush brush(MakeColor(255, 0, 0, 0));
    TGPStringFormat format;
    format.SetTrimming(StringTrimmingEllipsisWord);
    auto draw = [&](const QString& Text) {
        QImage img(320, 24, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        TGPGraphics g(&p);
        g.DrawString(Text, -1, &font, TGPRectF(0, 0, 300, 20), &format, &brush);
        return img;
    };
    EXPECT_TRUE(draw("word" + QString(2000, u' ') + Words(64 * 1024)) == draw(QStringLiteral("word\u2026")));
}

// The BMP that claims 3 x 14,286,850 pixels draws into its 32 x 32 place in
// under 50 ms and 50 MB, whether drawn plain or with its colour key.
TEST(ClaimingPicture, DrawsAtItsPlaceWithinTimeAndMemory)
{
    for (const qint32 height : { 14286850, -14286850 })
        for (const bool transparent : { false, true }) {
            SCOPED_TRACE(transparent ? "transparent" : "opaque");
            SCOPED_TRACE(height < 0 ? "rows top-down" : "rows bottom-up");
            QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::white);
            const QByteArray bmp = ClaimingBmp(height);
            ResetPeak();
            const qint64 before = StatusKb("VmRSS:");
            const double start = ThreadMs();
            TLuxGDIPPicture picture;
            picture.SetData(bmp);
            picture.SetTransparent(transparent);
            {
                QPainter p(&img);
                TGPGraphics g(&p);
                picture.GDIPDraw(&g, TRect(16, 16, 48, 48));
            }
            const double ms = ThreadMs() - start;
            const double mb = (StatusKb("VmHWM:") - before) / 1024.0;
            std::printf("[ measured ] claiming BMP, %s: %.1f ms, %.1f MB\n",
                transparent ? "transparent" : "opaque", ms, mb);
            EXPECT_LT(ms, 50 * Slower);
            EXPECT_LT(mb, 50 * Slower);
            EXPECT_EQ(picture.Width(), 3);
            EXPECT_EQ(picture.Height(), 14286850);
            // Nothing is drawn outside its place.
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    if (x < 16 || x >= 48 || y < 16 || y >= 48) {
                        ASSERT_EQ(img.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
                    }
        }
}

// A large picture drawn small with a colour key: the key is applied to the
// pixels that show, after scaling (in under 40 ms), and what was the key's
// colour shows what lies beneath.
TEST(KeyedPicture, ALargePictureDrawnSmallIsKeyedAfterScaling)
{
    QImage big(2040, 2040, QImage::Format_ARGB32);
    big.fill(QColor(255, 0, 0));
    {
        QPainter p(&big);
        p.fillRect(1020, 0, 1020, 2040, QColor(0, 0, 255));
    }
    const TGPBitmap image(big);
    TGPImageAttributes keyed;
    keyed.SetColorKey(MakeColor(255, 255, 0, 0), MakeColor(255, 255, 0, 0));
    QImage shown(32, 32, QImage::Format_ARGB32_Premultiplied);
    ExpectWithin(QStringLiteral("2040 x 2040 picture with a colour key drawn at 32 x 32"), 40, [&] {
        shown.fill(Qt::white);
        QPainter p(&shown);
        TGPGraphics g(&p);
        g.DrawImage(&image, TGPRectF(0, 0, 32, 32), 0, 0, 2040, 2040, UnitPixel, &keyed);
    });
    EXPECT_EQ(shown.pixel(4, 16), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(28, 16), qRgb(0, 0, 255));
}

} // namespace
