// A window with the three Kelvo controls: a tab pager whose first page holds
// a smooth list box of entries with notes, and a smooth button with a count
// badge that adds an entry.
//   controls-gallery [--screenshot FILE.png]
#include "button/VorevAvuLuxSmoothButton.h"
#include "listbox/VorevAvuLuxSmoothListBox.h"
#include "tabpager/VorevAvuLuxSmoothTabPager.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString screenshot;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf("--screenshot"); i > 0 && i + 1 < args.size())
        screenshot = args[i + 1];

    QWidget window;
    window.setWindowTitle("Kelvo controls");
    window.resize(420, 360);

    auto* pager = new TVorevAvuLuxSmoothTabPager(&window);
    pager->SetBounds(0, 0, 420, 310);
    TVorevAvuLuxSmoothTabPage* entries
        = pager->GeTVorevAvuLuxSmoothTabPages(pager->AddLuxSmoothTabPage("&Entries"));
    pager->AddLuxSmoothTabPage("About");
    entries->PageAppearance()->SetColor(clWhite);
    entries->PageAppearance()->SetColorTo(clWhite);
    entries->PageAppearance()->SetBorderColor(clGray);
    pager->SetActivePageIndex(0);

    auto* list = new TVorevAvuLuxSmoothListBox(entries);
    // A page's children go inside its border.
    auto fit = [entries, list] { list->setGeometry(entries->AlignRect().ToQRect()); };
    entries->OnResize = [fit](TObject*) { fit(); };
    fit();
    const char* captions[] = { "Grid 4.2", "Charts 2.0", "Reports 7" };
    for (const char* caption : captions) {
        TVorevAvuLuxSmoothListBoxItem* item = list->Items()->Add();
        item->SetCaption(caption);
        item->SetNotes(QString("<b>%1</b> is out, with <i>faster</i> drawing").arg(caption));
    }
    list->SetSelectedItemIndex(0);

    auto* add = new TVorevAvuLuxSmoothButton(&window);
    add->SetBounds(10, 318, 140, 32);
    add->SetCaption("Add entry");
    add->Status()->Appearance()->Fill()->SetColor(clRed);
    add->Status()->Appearance()->Fill()->SetGradientType(TLuxGradientType::gtSolid);
    add->Status()->Appearance()->Font()->SetColor(clWhite);
    add->Status()->SetCaption(QString::number(list->Items()->Count()));
    add->Status()->SetVisible(true);
    add->OnClick = [list, add](TObject*) {
        TVorevAvuLuxSmoothListBoxItem* item = list->Items()->Add();
        item->SetCaption(QString("Entry %1").arg(list->Items()->Count()));
        add->Status()->SetCaption(QString::number(list->Items()->Count()));
    };

    window.show();
    if (!screenshot.isEmpty()) {
        // Once the first paint is done: the picture, then the end.
        QTimer::singleShot(200, &window, [&] {
            const bool ok = window.grab().save(screenshot);
            std::fprintf(
                ok ? stdout : stderr, ok ? "saved %s\n" : "could not save %s\n", qPrintable(screenshot));
            app.exit(ok ? 0 : 1);
        });
    }
    return app.exec();
}
