#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Bitmap.h"

// JPEG files, read and written with libjpeg-turbo.
class JpegCodec {
 public:
  // A picture's pixels, at a fraction of its size where so asked, and the size of the whole.
  struct Decoded {
    Bitmap bitmap;
    size_t width = 0;
    size_t height = 0;
  };

  static bool looksLikeJpeg(std::string_view bytes);
  // Opaque pixels, at the smallest of the decoder's eighths of the size whose longer side still
  // has at least `longestSide` pixels (the whole size for 0, or for a picture no larger): a large
  // picture shown small is never held whole. Nothing when the bytes are not a valid JPEG, or when
  // its header declares more than kMaxImagePixels or a side past kMaxImageSide (refused before any
  // pixel memory is taken), or when it repeats scans far past what any encoder writes.
  static std::optional<Decoded> decode(std::string_view bytes, size_t longestSide = 0);
  // Baseline JPEG of the pixels (transparent ones come out black, as on the phone), quality from 0
  // to 1 (clamped).
  // Nothing for an empty bitmap.
  static std::optional<std::string> encode(const Bitmap& bitmap, double quality);
};
