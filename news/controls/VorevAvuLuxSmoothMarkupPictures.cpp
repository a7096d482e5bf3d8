// The markup engine's use of the drawing layer: the surface's painter and
// named pictures of a picture container.

#include "VorevAvuLuxSmoothMarkupEngine.h"

#include "VorevAvuGDIPPictureContainer.h"
#include "VorevAvuLuxSmoothGDIP.h"

namespace markup {

QPainter* PainterOf(TGPGraphics* Graphics)
{
    return Graphics ? Graphics->Painter() : nullptr;
}

namespace {

// A missing container, an unknown name and a picture without content all come back as null, so
// callers need a single test.
TLuxGDIPPicture* findPicture(TGDIPPictureContainer* Pictures, const QString& Name)
{
    if (!Pictures)
        return nullptr;
    TLuxGDIPPicture* pic = Pictures->FindPicture(Name);
    if (!pic || pic->Empty())
        return nullptr;
    return pic;
}

} // namespace

// On false, W and H are left untouched.
bool PictureSize(TGDIPPictureContainer* Pictures, const QString& Name, int& W, int& H)
{
    TLuxGDIPPicture* pic = findPicture(Pictures, Name);
    if (!pic)
        return false;
    // The sizes are worked out only when a stored side is not positive, then read again below;
    // they are not checked a second time.
    if (pic->Width() <= 0 || pic->Height() <= 0)
        pic->GetImageSizes();
    W = pic->Width();
    H = pic->Height();
    return true;
}

// Draws nothing when the name gives no usable picture.
void PaintPicture(const TCall& C, const QString& Name, const TRect& R)
{
    if (!C.Graphics || R.IsEmpty())
        return;
    if (TLuxGDIPPicture* pic = findPicture(C.Pictures, Name))
        pic->GDIPDraw(C.Graphics, R);
}

} // namespace markup
