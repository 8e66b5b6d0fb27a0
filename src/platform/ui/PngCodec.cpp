/*
 * Decodes PNG bytes with libpng's simplified API. It checks the signature, reads the header, and
 * refuses an oversized image before any pixel memory is taken; only then does it read the pixels
 * as RGBA into a Bitmap.
 */
#include "platform/ui/PngCodec.h"

#include <png.h>

#include <cstring>
#include <vector>

bool PngCodec::looksLikePng(std::string_view bytes) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= sizeof kSignature && std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

std::optional<Bitmap> PngCodec::decode(std::string_view bytes) {
  if (!looksLikePng(bytes)) return std::nullopt;
  // The simplified API reports errors through its return values, so no longjmp crosses our frames.
  png_image image;
  // begin_read needs a zeroed struct with the version set.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  if (!Bitmap::fitsPixelLimit(image.width, image.height)) {
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGBA;
  // The format is set first because the size depends on it: 4 bytes a pixel, so a 10 x 10 image
  // takes 400 bytes.
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for packed rows, matching the size of the buffer.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return Bitmap(image.width, image.height, std::move(pixels));
}
