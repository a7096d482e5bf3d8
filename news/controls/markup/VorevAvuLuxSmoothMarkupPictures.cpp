// The markup engine's use of the drawing layer: the surface's painter and
// named pictures of a picture container.

#include "markup/VorevAvuLuxSmoothMarkupEngine.h"

#include "drawing/VorevAvuGDIPPictureContainer.h"
#include "drawing/VorevAvuLuxSmoothGDIP.h"

#include <QPainter>

namespace markup {

QPainter* BeginSurface(TGPGraphics* Graphics)
{
    QPainter* p = Graphics ? Graphics->Painter() : nullptr;
    if (!p)
        return nullptr;
    p->save();
    // The surface keeps its world transform apart from the painter's.
    TGPMatrix world;
    Graphics->GetTransform(&world);
    p->setWorldTransform(world.Transform(), true);
    return p;
}

void EndSurface(QPainter* Painter)
{
    if (Painter)
        Painter->restore();
}

namespace {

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

bool PictureSize(TGDIPPictureContainer* Pictures, const QString& Name, int& W, int& H)
{
    TLuxGDIPPicture* pic = findPicture(Pictures, Name);
    if (!pic)
        return false;
    if (pic->Width() <= 0 || pic->Height() <= 0)
        pic->GetImageSizes();
    W = pic->Width();
    H = pic->Height();
    return true;
}

void PaintPicture(const TCall& C, const QString& Name, const TRect& R)
{
    if (!C.Graphics || R.IsEmpty())
        return;
    if (TLuxGDIPPicture* pic = findPicture(C.Pictures, Name)) {
        // The surface draws in its own state, not in the one set up here.
        EndSurface(C.Painter);
        pic->GDIPDraw(C.Graphics, R);
        BeginSurface(C.Graphics);
    }
}

} // namespace markup
