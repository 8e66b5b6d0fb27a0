#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Bitmap.h"

// What turns pixels into JPEG bytes for UIImageJPEGRepresentation. The process uses libjpeg-turbo;
// tests that care only about the byte count (a size limit) install one of their own.
class JpegEncoder {
 public:
  virtual ~JpegEncoder() = default;
  virtual std::optional<std::string> encode(const Bitmap& bitmap, double quality) const = 0;

  static std::shared_ptr<const JpegEncoder> current();
  // Null returns to libjpeg-turbo.
  static void setCurrent(std::shared_ptr<const JpegEncoder> encoder);
};
