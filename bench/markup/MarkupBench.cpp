// Measuring and drawing typical item notes with the markup engine, against
// the same texts as HTML laid out and drawn by QTextDocument.

#include "VorevAvuLuxSmoothGDIP.h"
#include "VorevAvuLuxSmoothMarkup.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

constexpr int kNotes = 10000;
constexpr int kWidth = 300;

// A sentence with a link and a bold run, like a news entry's notes; words
// drawn from a vocabulary so texts differ but share words, as feeds do.
const std::vector<QString>& Notes()
{
    static const std::vector<QString> notes = [] {
        const QStringList words
            = QString("the new release brings faster charts grids and reports with better printing "
                      "support for high resolution screens improved docking themes editors wizards "
                      "updates fixes for several reported issues our customers asked about this "
                      "version adds export to spreadsheets and documents download it today from")
                  .split(' ');
        QRandomGenerator rng(42);
        std::vector<QString> out;
        out.reserve(kNotes);
        for (int i = 0; i < kNotes; ++i) {
            auto word = [&] { return words[int(rng.bounded(words.size()))]; };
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
    }();
    return notes;
}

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
    for (auto _ : state)
        for (const QString& n : Notes())
            benchmark::DoNotOptimize(MarkupMeasure(n, o));
    state.SetItemsProcessed(state.iterations() * kNotes);
}

void BM_Markup_MeasureAndDraw(benchmark::State& state)
{
    QImage img(kWidth, 200, QImage::Format_ARGB32_Premultiplied);
    MarkupOutputs o;
    for (auto _ : state) {
        img.fill(Qt::white);
        TGPGraphics g(&img);
        for (const QString& n : Notes())
            MarkupDraw(g, n, MarkupMeasure(n, o), o);
    }
    state.SetItemsProcessed(state.iterations() * kNotes);
}

void SetUpDocument(QTextDocument& D, const QString& Html)
{
    D.setDefaultFont(NotesFont().ToQFont());
    D.setDocumentMargin(1);
    D.setHtml(Html);
    D.setTextWidth(kWidth);
}

void BM_TextDocument_Measure(benchmark::State& state)
{
    QTextDocument doc;
    for (auto _ : state)
        for (const QString& n : Notes()) {
            SetUpDocument(doc, n);
            benchmark::DoNotOptimize(doc.size().height());
        }
    state.SetItemsProcessed(state.iterations() * kNotes);
}

void BM_TextDocument_MeasureAndDraw(benchmark::State& state)
{
    QImage img(kWidth, 200, QImage::Format_ARGB32_Premultiplied);
    QTextDocument doc;
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainter p(&img);
        for (const QString& n : Notes()) {
            SetUpDocument(doc, n);
            benchmark::DoNotOptimize(doc.size().height());
            doc.drawContents(&p, QRectF(0, 0, kWidth, 200));
        }
    }
    state.SetItemsProcessed(state.iterations() * kNotes);
}

BENCHMARK(BM_Markup_Measure)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Markup_MeasureAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextDocument_Measure)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextDocument_MeasureAndDraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    NotesFont().SetColor(clBlack);
    Notes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
