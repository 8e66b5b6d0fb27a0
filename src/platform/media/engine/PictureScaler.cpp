#include "platform/media/engine/PictureScaler.h"

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include "platform/foundation/Mutex.h"

namespace {
// Buffers kept for reuse; more are made when more are held at once, and freed when they come back.
constexpr size_t kMostPooled = 4;

using FramePointer = std::unique_ptr<AVFrame, void (*)(AVFrame*)>;
void freeFrame(AVFrame* frame) { av_frame_free(&frame); }
}  // namespace

// The buffers of one surface and placement that came back. A buffer's holders may let it go on any
// thread after the scaler has gone: the pool lives while a buffer of it does.
class PictureScaler::Pool {
 public:
  std::unique_ptr<PixelBuffer> take() {
    MutexLock lock(mutex_);
    if (free_.empty()) return nullptr;
    auto buffer = std::move(free_.back());
    free_.pop_back();
    return buffer;
  }
  void giveBack(PixelBuffer* buffer) {
    std::unique_ptr<PixelBuffer> owned(buffer);
    MutexLock lock(mutex_);
    if (free_.size() < kMostPooled) free_.push_back(std::move(owned));
  }

 private:
  Mutex mutex_;
  std::vector<std::unique_ptr<PixelBuffer>> free_ GUARDED_BY(mutex_);
};

PictureScaler::~PictureScaler() { sws_freeContext(context_); }

PictureScaler::Placement PictureScaler::place(const AVFrame& picture, const PictureSurface& surface,
                                              const DisplayTurn& turn) {
  if (surface.fit == PictureSurface::Fit::Stretch) return {0, 0, surface.width, surface.height, 0, 0};
  const AVRational sample = picture.sample_aspect_ratio;
  double pixelAspect = sample.num > 0 && sample.den > 0 ? static_cast<double>(sample.num) / sample.den : 1;
  // A quarter turn stands the pixels on their side too.
  if (turn.swapsSides()) pixelAspect = 1 / pixelAspect;
  const int width = turn.shownWidth(picture.width, picture.height);
  const int height = turn.shownHeight(picture.width, picture.height);
  const double shown = width * pixelAspect / height;
  const double room = static_cast<double>(surface.width) / surface.height;
  Placement placement{0, 0, surface.width, surface.height, 0, 0};
  if (surface.fit == PictureSurface::Fit::Aspect) {
    // The picture's shape, as large as the surface lets it be; even sizes keep the bars even.
    if (shown > room) {
      placement.height = std::clamp(static_cast<int>(std::lround(surface.width / shown)), 1, surface.height);
      placement.y = (surface.height - placement.height) / 2;
    } else {
      placement.width = std::clamp(static_cast<int>(std::lround(surface.height * shown)), 1, surface.width);
      placement.x = (surface.width - placement.width) / 2;
    }
    return placement;
  }
  // AspectFill: the whole surface, the picture's overflow cut evenly from both sides.
  if (shown > room) {
    placement.cropX = static_cast<int>((width - width * room / shown) / 2);
  } else {
    placement.cropY = static_cast<int>((height - height * shown / room) / 2);
  }
  return placement;
}

std::shared_ptr<PixelBuffer> PictureScaler::freeBuffer(const PictureSurface& surface, const Placement& placement) {
  // Buffers of another shape go back to a pool that is no longer asked.
  if (!pool_ || !(surface == surface_) || !(placement == placement_)) {
    pool_ = std::make_shared<Pool>();
    surface_ = surface;
    placement_ = placement;
  }
  auto buffer = pool_->take();
  if (!buffer) buffer = std::make_unique<PixelBuffer>(surface.width, surface.height);
  return {buffer.release(), [pool = pool_](PixelBuffer* given) { pool->giveBack(given); }};
}

std::shared_ptr<const PixelBuffer> PictureScaler::scale(const AVFrame& picture, const PictureSurface& surface,
                                                        const DisplayTurn& turn) {
  if (surface.isEmpty() || picture.width <= 0 || picture.height <= 0) return nullptr;
  const Placement placement = place(picture, surface, turn);
  auto buffer = freeBuffer(surface, placement);
  uint8_t* target = buffer->mutableData() + static_cast<ptrdiff_t>(placement.y) * buffer->stride() + placement.x * 4;
  if (turn.isNone()) {
    if (!scaleInto(picture, placement.cropX, placement.cropY, placement.width, placement.height, target, buffer->stride())) {
      return nullptr;
    }
    return buffer;
  }
  // Scaled at the stored shape, then turned into place.
  const bool swaps = turn.swapsSides();
  const int width = swaps ? placement.height : placement.width;
  const int height = swaps ? placement.width : placement.height;
  if (!unturned_ || unturned_->width() != width || unturned_->height() != height) {
    unturned_ = std::make_unique<PixelBuffer>(width, height);
  }
  if (!scaleInto(picture, swaps ? placement.cropY : placement.cropX, swaps ? placement.cropX : placement.cropY, width,
                 height, unturned_->mutableData(), unturned_->stride())) {
    return nullptr;
  }
  turn.apply(unturned_->data(), unturned_->stride(), width, height, target, buffer->stride());
  return buffer;
}

bool PictureScaler::scaleInto(const AVFrame& picture, int cropX, int cropY, int width, int height, uint8_t* target,
                              int stride) {
  // A reference whose cropping moves its data pointers: any pixel format crops this way.
  FramePointer source(av_frame_clone(&picture), freeFrame);
  if (!source) return false;
  source->crop_left = source->crop_right = static_cast<size_t>(cropX);
  source->crop_top = source->crop_bottom = static_cast<size_t>(cropY);
  if (av_frame_apply_cropping(source.get(), AV_FRAME_CROP_UNALIGNED) < 0) return false;
  const auto format = static_cast<AVPixelFormat>(source->format);
  // Cairo's 32-bit ARGB in the machine's byte order is FFmpeg's RGB32.
  context_ = sws_getCachedContext(context_, source->width, source->height, format, width, height, AV_PIX_FMT_RGB32,
                                  SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!context_) return false;
  uint8_t* targets[4] = {target, nullptr, nullptr, nullptr};
  const int targetStrides[4] = {stride, 0, 0, 0};
  return sws_scale(context_, source->data, source->linesize, 0, source->height, targets, targetStrides) > 0;
}
