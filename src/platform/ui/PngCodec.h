#pragma once

#include <optional>
#include <string_view>

#include "platform/ui/Bitmap.h"

// PNG files, read with libpng into RGBA pixels.
class PngCodec {
 public:
  static bool looksLikePng(std::string_view bytes);
  // Nothing when the bytes are not a whole, valid PNG, or when its header declares more than
  // kMaxImagePixels or a side past kMaxImageSide (refused before any pixel memory is taken).
  static std::optional<Bitmap> decode(std::string_view bytes);
};
