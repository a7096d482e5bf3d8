// Measuring and drawing typical item notes with the markup engine, against
// the same texts as HTML laid out and drawn by QTextDocument.
//
// The peer is QTextDocument as a user who cares for its speed sets it up:
// one document whose font, margin and width are set once, and setHtml per
// note. The BM_TextDocumentSetUpPerNote_* rows keep the older peer, which
// sets the document up again for every note.

#include "drawing/VorevAvuLuxSmoothGDIP.h"
#include "markup/VorevAvuLuxSmoothMarkup.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

constexpr int kNotes = 10000;
constexpr int kWidth = 300;

// A sentence with a link and a bold run, like a news entry's notes. With a
// vocabulary, texts differ but share words, as feeds do; with unique words
// no word's width is found again (Seed gives a new set). What does carry
// across notes and iterations, on both sides, is what each knows of the
// font: the engine's glyph and kerning table per font, Qt's glyph caches.
// BM_*_MeasureInANewFont times learning a font.
std::vector<QString> MakeNotes(bool UniqueWords, quint32 Seed = 42, int Count = kNotes)
{
    const QStringList words
        = QString("the new release brings faster charts grids and reports with better printing "
                  "support for high resolution screens improved docking themes editors wizards "
                  "updates fixes for several reported issues our customers asked about this "
                  "version adds export to spreadsheets and documents download it today from")
              .split(' ');
    QRandomGenerator rng(Seed);
    auto word = [&] {
        if (!UniqueWords)
            return words[int(rng.bounded(words.size()))];
        QString w;
        const int len = 2 + int(rng.bounded(8));
        for (int i = 0; i < len; ++i)
            w += QChar(u'a' + int(rng.bounded(26)));
        return w;
    };
    std::vector<QString> out;
    out.reserve(size_t(Count));
    for (int i = 0; i < Count; ++i) {
        QString s;
        const int n = 14 + int(rng.bounded(10));
        const int link = int(rng.bounded(n));
        const int bold = int(rng.bounded(n));
        for (int k = 0; k < n; ++k) {
            if (k)
                s += ' ';
            if (k == link)
                s += QString("<a href=\"https://example.com/p/%1\">%2 %3</a>").arg(i).arg(word(), word());
            else if (k == bold)
                s += "<b>" + word() + "</b>";
            else
                s += word();
        }
        s += '.';
        out.push_back(s);
    }
    return out;
}

// Arg 0: a shared vocabulary, the same notes each iteration; arg 1: unique
// words, new ones each iteration (made outside the timing), so no width or
// shape kept from one iteration helps the next.
class TNotes {
public:
    explicit TNotes(benchmark::State& State)
        : FState(State)
    {
    }
    const std::vector<QString>& Next()
    {
        static const std::vector<QString> shared = MakeNotes(false);
        if (!FState.range(0))
            return shared;
        FState.PauseTiming();
        FUnique = MakeNotes(true, 1000 + ++FRound);
        FState.ResumeTiming();
        return FUnique;
    }

    // A few notes of new words and a font of a size this process has never
    // used: each side takes its own sizes, ours the even ones and the peer's
    // the odd ones next to them, never again in this process (repetitions
    // included).
    const std::vector<QString>& NextInANewFont(TFont& Font, int Count, bool Ours)
    {
        static int evenSizes = 10, oddSizes = 11; // above the notes font's 8
        FState.PauseTiming();
        FUnique = MakeNotes(true, 5000 + ++FRound, Count);
        int& next = Ours ? evenSizes : oddSizes;
        Font.SetSize(next);
        next += 2;
        FState.ResumeTiming();
        return FUnique;
    }

private:
    benchmark::State& FState;
    std::vector<QString> FUnique;
    quint32 FRound = 0;
};

TFont& NotesFont()
{
    static TFont f;
    return f;
}

struct MarkupOutputs {
    QString AnchorAtPoint, PlainText, AnchorInfo;
    int Width = 0, Height = 0, Count = 0, Number = -1;
    TRect AnchorRect;
};

int MarkupMeasure(const QString& Text, MarkupOutputs& O)
{
    DrawMarkup(nullptr, &NotesFont(), Text, TRect(0, 0, kWidth, 10000), nullptr, -1, -1, -1, -1, 0, false,
        true, false, false, false, false, true, 1.0, clBlue, clNone, clNone, clGray, O.AnchorAtPoint,
        O.PlainText, O.AnchorInfo, O.Width, O.Height, O.Count, O.Number, O.AnchorRect, nullptr, nullptr, 2);
    return O.Height;
}

void MarkupDraw(TGPGraphics& G, const QString& Text, int Height, MarkupOutputs& O)
{
    DrawMarkup(&G, &NotesFont(), Text, TRect(0, 0, kWidth, Height), nullptr, -1, -1, -1, -1, 0, false, false,
        false, false, false, false, true, 1.0, clBlue, clNone, clNone, clGray, O.AnchorAtPoint, O.PlainText,
        O.AnchorInfo, O.Width, O.Height, O.Count, O.Number, O.AnchorRect, nullptr, nullptr, 2);
}

void BM_Markup_Measure(benchmark::State& state)
{
    MarkupOutputs o;
    TNotes notes(state);
    for (auto _ : state)
        for (const QString& n : notes.Next())
            benchmark::DoNotOptimize(MarkupMeasure(n, o));
    state.SetItemsProcessed(state.iterations() * kNotes);
}

void BM_Markup_MeasureAndDraw(benchmark::State& state)
{
    QImage img(kWidth, 200, QImage::Format_ARGB32_Premultiplied);
    MarkupOutputs o;
    TNotes notes(state);
    for (auto _ : state) {
        const std::vector<QString>& texts = notes.Next();
        img.fill(Qt::white);
        TGPGraphics g(&img);
        for (const QString& n : texts)
            MarkupDraw(g, n, MarkupMeasure(n, o), o);
    }
    state.SetItemsProcessed(state.iterations() * kNotes);
}

void SetUpDocument(QTextDocument& D, const TFont& Font)
{
    D.setDefaultFont(Font.ToQFont());
    D.setDocumentMargin(1);
    D.setTextWidth(kWidth);
}

// A note into the document: set up once, only the text changes; or set up
// again for every note (the older peer).
void LoadNote(QTextDocument& D, const QString& Html, bool SetUpPerNote)
{
    if (SetUpPerNote) {
        D.setDefaultFont(NotesFont().ToQFont());
        D.setDocumentMargin(1);
        D.setHtml(Html);
        D.setTextWidth(kWidth);
    } else {
        D.setHtml(Html);
    }
}

// The document set up once lays a note out as one set up for it does; a
// bench of a document that keeps no width or font would measure nothing.
bool SetUpOnceLaysOutAlike()
{
    QTextDocument once, each;
    SetUpDocument(once, NotesFont());
    const std::vector<QString> notes = MakeNotes(false);
    for (size_t i = 0; i < 50; ++i) {
        LoadNote(once, notes[i], false);
        LoadNote(each, notes[i], true);
        if (once.size() != each.size())
            return false;
    }
    return true;
}

void BM_TextDocument_Measure(benchmark::State& state, bool SetUpPerNote)
{
    QTextDocument doc;
    SetUpDocument(doc, NotesFont());
    TNotes notes(state);
    for (auto _ : state)
        for (const QString& n : notes.Next()) {
            LoadNote(doc, n, SetUpPerNote);
            benchmark::DoNotOptimize(doc.size().height());
        }
    state.SetItemsProcessed(state.iterations() * kNotes);
}

void BM_TextDocument_MeasureAndDraw(benchmark::State& state, bool SetUpPerNote)
{
    if (!SetUpOnceLaysOutAlike()) {
        state.SkipWithError("a document set up once lays notes out differently");
        return;
    }
    QImage img(kWidth, 200, QImage::Format_ARGB32_Premultiplied);
    QTextDocument doc;
    SetUpDocument(doc, NotesFont());
    TNotes notes(state);
    for (auto _ : state) {
        const std::vector<QString>& texts = notes.Next();
        img.fill(Qt::white);
        QPainter p(&img);
        for (const QString& n : texts) {
            LoadNote(doc, n, SetUpPerNote);
            benchmark::DoNotOptimize(doc.size().height());
            doc.drawContents(&p, QRectF(0, 0, kWidth, 200));
        }
    }
    state.SetItemsProcessed(state.iterations() * kNotes);
}

// The first notes measured in a font nothing was measured in before: what
// the engine learns of a font's glyphs and kerning on first use, against
// QTextDocument in a new font. Each iteration takes a size never used before
// in this process and measures 20 notes of new words in it; the document is
// the set-up-once one, given the new font.
constexpr int kFirstNotes = 20;

void BM_Markup_MeasureInANewFont(benchmark::State& state)
{
    MarkupOutputs o;
    TNotes notes(state);
    TFont font;
    for (auto _ : state) {
        for (const QString& n : notes.NextInANewFont(font, kFirstNotes, true))
            DrawMarkup(nullptr, &font, n, TRect(0, 0, kWidth, 10000), nullptr, -1, -1, -1, -1, 0, false, true,
                false, false, false, false, true, 1.0, clBlue, clNone, clNone, clGray, o.AnchorAtPoint,
                o.PlainText, o.AnchorInfo, o.Width, o.Height, o.Count, o.Number, o.AnchorRect, nullptr,
                nullptr, 2);
        benchmark::DoNotOptimize(o.Height);
    }
    state.SetItemsProcessed(state.iterations() * kFirstNotes);
}

void BM_TextDocument_MeasureInANewFont(benchmark::State& state)
{
    QTextDocument doc;
    TNotes notes(state);
    TFont font;
    SetUpDocument(doc, font);
    for (auto _ : state) {
        const std::vector<QString>& texts = notes.NextInANewFont(font, kFirstNotes, false);
        doc.setDefaultFont(font.ToQFont());
        for (const QString& n : texts) {
            doc.setHtml(n);
            benchmark::DoNotOptimize(doc.size().height());
        }
    }
    state.SetItemsProcessed(state.iterations() * kFirstNotes);
}

// A new size each iteration, never one used before: the iterations are
// fixed so the sizes stay in a range fonts are used at (10 to 90 pt
// over five repetitions).
BENCHMARK(BM_Markup_Measure)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Markup_MeasureInANewFont)->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextDocument_MeasureInANewFont)->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Markup_MeasureAndDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextDocument_Measure, SetUpOnce, false)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextDocument_MeasureAndDraw, SetUpOnce, false)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextDocument_Measure, SetUpPerNote, true)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextDocument_MeasureAndDraw, SetUpPerNote, true)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    NotesFont().SetColor(clBlack);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
