// What the host's start is measured against: the smallest Qt Widgets
// program that starts as the host does (an application object and a main
// window with a menu bar, a tree and a status bar), then exits. With
// --show the window is also shown once.

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTreeWidget>

#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    auto* tree = new QTreeWidget(&window);
    new QTreeWidgetItem(tree, { QStringLiteral("App.dproj") });
    window.setCentralWidget(tree);
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    if (argc > 1 && std::strcmp(argv[1], "--show") == 0) {
        window.show();
        QCoreApplication::processEvents();
    }
    return 0;
}
