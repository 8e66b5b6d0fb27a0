// Picture bytes from a server (posters, carousel pictures, a splash's picture) through the one
// decoding entry point, which picks the PNG or JPEG decoder by signature: no crash and nothing
// decoded past the pixel limit, whatever the header declares.
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "platform/ui/UIImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto image = UIImage::imageWithData(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!image) return 0;
  Fuzz::check(image->bitmap() != nullptr && !image->bitmap()->isEmpty(), "a decoded image has pixels");
  Fuzz::check(Bitmap::fitsPixelLimit(image->pixelWidth(), image->pixelHeight()),
              "a decoded image stays within the pixel limit");
  return 0;
}
