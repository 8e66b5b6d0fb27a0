/*
 * Holds the process's JPEG encoder behind a mutex and creates the libjpeg-turbo one on first use;
 * after setCurrent(nullptr), the next current() creates it again.
 */
#include "platform/ui/JpegEncoder.h"

#include <mutex>

#include "platform/ui/JpegCodec.h"

namespace {

class LibJpegEncoder final : public JpegEncoder {
 public:
  std::optional<std::string> encode(const Bitmap& bitmap, double quality) const override {
    return JpegCodec::encode(bitmap, quality);
  }
};

std::mutex gMutex;
std::shared_ptr<const JpegEncoder> gCurrent;

}  // namespace

std::shared_ptr<const JpegEncoder> JpegEncoder::current() {
  std::lock_guard lock(gMutex);
  if (!gCurrent) gCurrent = std::make_shared<LibJpegEncoder>();
  // Callers get a shared_ptr, so an encoder that is swapped out meanwhile stays alive while they
  // use it.
  return gCurrent;
}

void JpegEncoder::setCurrent(std::shared_ptr<const JpegEncoder> encoder) {
  std::lock_guard lock(gMutex);
  gCurrent = std::move(encoder);
}
