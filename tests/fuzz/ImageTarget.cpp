// Picture bytes from a server (posters, carousel pictures, a splash's picture) through the one
// decoding entry point, which picks the PNG or JPEG decoder by signature: no crash and nothing
// decoded past the pixel limit, whatever the header declares; decoded for a screen's longest side
// as the image cache does it (a JPEG at a fraction of its size), nothing past that side either.
#include <algorithm>
#include <memory>
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "platform/ui/UIImage.h"

namespace {

constexpr size_t kScreenSide = 1136;

void checkDecoded(const std::shared_ptr<UIImage>& image, size_t longestSide) {
  if (!image) return;
  Fuzz::check(image->bitmap() != nullptr && !image->bitmap()->isEmpty(), "a decoded image has pixels");
  Fuzz::check(Bitmap::fitsPixelLimit(image->pixelWidth(), image->pixelHeight()),
              "a decoded image stays within the pixel limit");
  if (longestSide > 0) {
    Fuzz::check(std::max(image->pixelWidth(), image->pixelHeight()) <= longestSide,
                "an image decoded for a side stays within it");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const size_t longestSide : {size_t{0}, kScreenSide}) {
    checkDecoded(UIImage::imageWithData(bytes, longestSide), longestSide);
  }
  return 0;
}
