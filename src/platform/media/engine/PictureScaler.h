#pragma once

#include <memory>

#include "platform/media/PictureSurface.h"
#include "platform/media/engine/DisplayTurn.h"
#include "platform/ui/PixelBuffer.h"

struct AVFrame;
struct SwsContext;

// Turns decoded pictures into pixels for a surface with libswscale: the picture fitted into the
// surface by its fit (its sample aspect counted), turned first as its recording says, black bars
// around it. The scaler's context is
// kept while the picture's and surface's shapes stay the same, and a buffer comes back to the
// scaler for reuse when its last holder, on any thread, lets it go. Scaling: one thread at a time.
class PictureScaler {
 public:
  PictureScaler() = default;
  ~PictureScaler();
  PictureScaler(const PictureScaler&) = delete;
  PictureScaler& operator=(const PictureScaler&) = delete;

  // Null for an empty surface or a picture that cannot be scaled.
  std::shared_ptr<const PixelBuffer> scale(const AVFrame& picture, const PictureSurface& surface,
                                           const DisplayTurn& turn = {});

 private:
  // Where the picture goes in the surface, and which part of it (AspectFill cuts it).
  struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
    int cropX = 0, cropY = 0;  // cut from the left and from the top (the same again on the other side)
    bool operator==(const Placement&) const = default;
  };
  // In the surface, of the picture as shown (turned).
  static Placement place(const AVFrame& picture, const PictureSurface& surface, const DisplayTurn& turn);
  // The picture, cut and scaled to `width` by `height` stored pixels, into the rows at `target`.
  bool scaleInto(const AVFrame& picture, int cropX, int cropY, int width, int height, uint8_t* target, int stride);
  // A buffer nobody holds, or a new one; the bars around the picture are black in it.
  std::shared_ptr<PixelBuffer> freeBuffer(const PictureSurface& surface, const Placement& placement);

  class Pool;
  SwsContext* context_ = nullptr;
  PictureSurface surface_;
  Placement placement_;
  std::shared_ptr<Pool> pool_;
  // A turned picture is scaled here first, at its stored shape.
  std::unique_ptr<PixelBuffer> unturned_;
};
