#pragma once
// The tabs of a tab widget on as many rows as their captions need, so no
// caption is ever cut or scrolled away when the window is narrow. The tab
// widget keeps its pages and its current index; its own tab bar is hidden.

#include <QWidget>

#include <vector>

class QTabWidget;

class TVorevAvuTabRows : public QWidget {
    Q_OBJECT
public:
    explicit TVorevAvuTabRows(QTabWidget* Tabs, QWidget* Parent = nullptr);

    // Where each tab is drawn for a width (rows from the top).
    std::vector<QRect> TabRects(int Width) const;
    int TabAt(const QPoint& P) const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int Width) const override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool event(QEvent* Event) override;

private:
    QSize TabSize(int Index) const;
    void UpdateHeight();

    QTabWidget* FTabs;
};
