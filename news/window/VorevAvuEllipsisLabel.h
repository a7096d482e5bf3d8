#pragma once
// A label that ends its text with "..." when it does not fit; text() keeps
// the whole text. The product page's values (name, version, link) are
// these.

#include <QLabel>

class TVorevAvuEllipsisLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* Event) override;
};
