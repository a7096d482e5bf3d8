#pragma once
// The mini-HTML engine of item notes, header and footer captions: text
// preparation, layout, drawing and link hit testing in one entry,
// DrawMarkup.

#include "classlib/Graphics.h"
#include "classlib/Types.h"

#include <QImage>
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

class QPainter;
class TGPGraphics;
class TGDIPPictureContainer;

// The source of "IDX:" images: a list of same-sized pictures. Images added
// at another size are scaled to the list's size so every entry draws alike.
class TCustomImageList {
public:
    explicit TCustomImageList(int AWidth = 16, int AHeight = 16);
    TCustomImageList(const TCustomImageList& Other);
    TCustomImageList& operator=(const TCustomImageList& Other);
    ~TCustomImageList();

    // Controls that keep a reference to the list are told when it goes, so
    // they forget it (the class library's free notification). A copy of the
    // list starts with no one to tell.
    int AddFreeNotification(std::function<void()> Notify);
    void RemoveFreeNotification(int Id);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const { return int(FImages.size()); }

    // Returns the new image's index.
    int Add(const QImage& Image);
    void Clear();
    // A null image for an index out of range.
    QImage Image(int Index) const;
    // Draws image Index with its top-left at (X, Y); nothing for a bad index.
    void Draw(QPainter& Painter, int X, int Y, int Index) const;

private:
    int FWidth;
    int FHeight;
    std::vector<QImage> FImages; // at the list's size
    std::vector<QImage> FSources; // as added
    mutable std::vector<QImage> FDevice; // at the list's size times the last ratio drawn at
    std::vector<std::pair<int, std::function<void()>>> FFreeNotifications;
    int FNextNotification = 0;
};

// Measures, draws or hit-tests a markup text in Rect. Returns true when the
// hit point lies on an anchor (text or image). Graphics may be null when
// only measuring or hit-testing. PictureCache is not used.
bool DrawMarkup(TGPGraphics* Graphics, const TFont* Font, const QString& Text, const TRect& Rect,
    const TCustomImageList* Images, int HitX, int HitY, int FocusAnchor, int HoverAnchor, int ShadowOffset,
    bool HitTestOnly, bool MeasureOnly, bool Printing, bool Selected, bool Blink, bool HoverEffects,
    bool WordWrap, double Scale, TColor AnchorColor, TColor HoverColor, TColor HoverTextColor,
    TColor ShadowColor, QString& AnchorAtPoint, QString& PlainText, QString& AnchorInfo, int& MarkupWidth,
    int& MarkupHeight, int& AnchorCount, int& AnchorNumberAtPoint, TRect& AnchorRectAtPoint,
    void* PictureCache, TGDIPPictureContainer* Pictures, int LineSpacing);

// The three pure routines of the markup language.

// A colour name already in lower case ("clred", "clbtnface"); any other
// name gives black.
TColor MarkupColorByName(const QString& Name);
// "#RRGGBB" (upper-case hexadecimal) to a colour.
TColor MarkupHexToColor(QStringView Value);
// Replaces the first occurrence of Pattern, found without regard to letter
// case; true when something was replaced.
bool MarkupReplaceFirst(const QString& Pattern, const QString& Replacement, QString& Text);

// The text as layout sees it: entities decoded (repeatedly, so "&amp;copy;"
// ends as the copyright sign), the first "<#...>" placeholder removed,
// carriage returns turned into "<BR>" and line feeds dropped.
QString PrepareMarkupText(const QString& Text);
