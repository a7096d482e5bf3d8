/*
 * Provides an icon whose pictures are loaded on demand. The engine maps a wanted size to one of
 * the given files through SideFor, loads that file on first use and keeps it in FLoaded; paint
 * goes through pixmap for this, while the size queries never touch a file.
 */
#include "HostIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace kelvo::host {
namespace {

class TLazyFileIconEngine final : public QIconEngine {
public:
    explicit TLazyFileIconEngine(std::map<int, QString> Files)
        : FFiles(std::move(Files))
    {
    }

    QPixmap pixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override
    {
        if (FFiles.empty() || Size.isEmpty())
            return {};
        const int side = SideFor(Size);
        auto kept = FLoaded.find(side);
        // A file that fails to load is kept as a null pixmap and not tried again.
        if (kept == FLoaded.end())
            kept = FLoaded.emplace(side, QPixmap(FFiles.at(side))).first;
        const QPixmap& pm = kept->second;
        // This scales down only; a smaller picture is returned as it is.
        if (pm.isNull() || (pm.width() <= Size.width() && pm.height() <= Size.height()))
            return pm;
        return pm.scaled(Size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode Mode, QIcon::State State) override
    {
        const qreal ratio = Painter->device() ? Painter->device()->devicePixelRatioF() : 1.0;
        // Asked in device pixels: a 16 x 16 rect at ratio 2 needs a 32 x 32 picture.
        QPixmap pm = pixmap(Rect.size() * ratio, Mode, State);
        pm.setDevicePixelRatio(ratio);
        Painter->drawPixmap(Rect, pm);
    }

    QSize actualSize(const QSize& Size, QIcon::Mode, QIcon::State) override
    {
        if (FFiles.empty())
            return {};
        const int side = SideFor(Size);
        return QSize(side, side).boundedTo(Size);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const auto& [side, file] : FFiles)
            sizes << QSize(side, side);
        return sizes;
    }

    bool isNull() override { return FFiles.empty(); }
    QIconEngine* clone() const override { return new TLazyFileIconEngine(*this); }
    QString key() const override { return QStringLiteral("KelvoLazyFileIcon"); }

private:
    // The smallest picture at least as large as asked, else the largest.
    int SideFor(const QSize& Size) const
    {
        // With files of 16, 32 and 64, a wanted 24 gives 32 and 100 gives 64. FFiles must not be
        // empty, which the callers check, as rbegin() would have nothing to point to.
        const int wanted = qMax(Size.width(), Size.height());
        const auto atLeast = FFiles.lower_bound(wanted);
        return atLeast != FFiles.end() ? atLeast->first : FFiles.rbegin()->first;
    }

    std::map<int, QString> FFiles;
    std::map<int, QPixmap> FLoaded;
};

} // namespace

QIcon LazyFileIcon(std::map<int, QString> FilesBySide)
{
    return QIcon(new TLazyFileIconEngine(std::move(FilesBySide)));
}

} // namespace kelvo::host
