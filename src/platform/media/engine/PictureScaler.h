#pragma once

#include <memory>

#include "platform/media/PictureSurface.h"
#include "platform/ui/PixelBuffer.h"

struct AVFrame;
struct SwsContext;

// Turns decoded pictures into pixels for a surface with libswscale: the picture fitted into the
// surface by its fit (its sample aspect counted), black bars around it. The scaler's context is
// kept while the picture's and surface's shapes stay the same, and a buffer comes back to the
// scaler for reuse when its last holder, on any thread, lets it go. Scaling: one thread at a time.
class PictureScaler {
 public:
  PictureScaler() = default;
  ~PictureScaler();
  PictureScaler(const PictureScaler&) = delete;
  PictureScaler& operator=(const PictureScaler&) = delete;

  // Null for an empty surface or a picture that cannot be scaled.
  std::shared_ptr<const PixelBuffer> scale(const AVFrame& picture, const PictureSurface& surface);

 private:
  // Where the picture goes in the surface, and which part of it (AspectFill cuts it).
  struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
    int cropX = 0, cropY = 0;  // cut from the left and from the top (the same again on the other side)
    bool operator==(const Placement&) const = default;
  };
  static Placement place(const AVFrame& picture, const PictureSurface& surface);
  // A buffer nobody holds, or a new one; the bars around the picture are black in it.
  std::shared_ptr<PixelBuffer> freeBuffer(const PictureSurface& surface, const Placement& placement);

  class Pool;
  SwsContext* context_ = nullptr;
  PictureSurface surface_;
  Placement placement_;
  std::shared_ptr<Pool> pool_;
};
