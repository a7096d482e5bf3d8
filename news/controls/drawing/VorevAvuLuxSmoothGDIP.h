#pragma once
// Object access to the anti-aliased drawing layer: graphics, paths, regions,
// matrices, pens, brushes, images, fonts and string formats with the
// classic GDI+ object model, written over QPainter; value routines; the
// text routines of the markup engine; and TLuxGDIPPicture, the picture class
// every image of the controls lives in.

#include "drawing/VorevAvuLuxSmoothGDIPBase.h"
#include "drawing/VorevAvuLuxSmoothGDIPMatrix.h"
#include "drawing/VorevAvuLuxSmoothGDIPPaths.h"
#include "drawing/VorevAvuLuxSmoothGDIPBrushes.h"
#include "drawing/VorevAvuLuxSmoothGDIPImage.h"
#include "drawing/VorevAvuLuxSmoothGDIPText.h"
#include "drawing/VorevAvuLuxSmoothGDIPGraphics.h"
#include "drawing/VorevAvuLuxSmoothGDIPPicture.h"
