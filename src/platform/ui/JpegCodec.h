#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Bitmap.h"

// JPEG files, read and written with libjpeg-turbo.
class JpegCodec {
 public:
  static bool looksLikeJpeg(std::string_view bytes);
  // Nothing when the bytes are not a valid JPEG, or when its header declares more than
  // kMaxImagePixels or a side past kMaxImageSide (refused before any pixel memory is taken), or when
  // it repeats scans far past what any encoder writes; opaque pixels.
  static std::optional<Bitmap> decode(std::string_view bytes);
  // Baseline JPEG of the pixels (transparent ones come out black, as on the phone), quality from 0
  // to 1 (clamped).
  // Nothing for an empty bitmap.
  static std::optional<std::string> encode(const Bitmap& bitmap, double quality);
};
