#pragma once

#include "framework/graphics/Bitmap.h"

namespace resources {

// The preview's background tile: 16 x 16, opaque, four 8 x 8 squares, grey
// (206, 206, 206) top left and bottom right, white top right and bottom left.
inline fmx::TBitmap CheckerboardTile()
{
    fmx::TBitmap tile(16, 16);
    {
        fmx::TBitmapMapping mapping(tile, fmx::TMapAccess::Write);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                mapping.Data().SetPixel(x, y, (x < 8) == (y < 8) ? 0xFFCECECEu : 0xFFFFFFFFu);
    }
    return tile;
}

}  // namespace resources
