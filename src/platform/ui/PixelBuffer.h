#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

// Pixels laid out as a Cairo image surface of 32-bit ARGB holds them: one 32-bit word a pixel in
// the machine's byte order (blue, green, red, opacity in memory on this platform), opacity
// premultiplied, rows `stride()` bytes apart. Rows start on 64-byte boundaries, as the vector code
// of a scaler wants them. Its maker writes it through mutableData() before sharing it; shared as
// const it never changes again, so a painter may read it on any thread without a lock.
class PixelBuffer {
 public:
  // Opaque black; a size of zero or below in either dimension makes an empty buffer.
  PixelBuffer(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return stride_; }
  bool isEmpty() const { return width_ == 0 || height_ == 0; }
  const uint8_t* data() const { return bytes_.get(); }
  uint8_t* mutableData() { return bytes_.get(); }

 private:
  struct Free {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
  };

  int width_;
  int height_;
  int stride_;
  std::unique_ptr<uint8_t[], Free> bytes_;
};
