#pragma once

#include <memory>

#include "platform/media/PictureSurface.h"
#include "platform/ui/PixelBuffer.h"

// A picture made for a surface: pixels of the surface's size (the picture fitted in, the rest
// black) and the picture's time in seconds from the start of the stream. The pixels are shared
// and never change.
struct VideoPicture {
  std::shared_ptr<const PixelBuffer> pixels;
  double time = 0;
  PictureSurface surface;
};
