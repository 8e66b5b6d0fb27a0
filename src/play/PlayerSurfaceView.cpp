/*
 * Tells its owner whenever a new frame changes the view's size, and describes the video layer's
 * last picture for view dumps.
 */
#include "play/PlayerSurfaceView.h"

#include "platform/foundation/Format.h"
#include "platform/media/AVPlayerLayer.h"

std::shared_ptr<PlayerSurfaceView> PlayerSurfaceView::create(const CGRect& frame, Resized resized) {
  return std::make_shared<PlayerSurfaceView>(frame, std::move(resized));
}

void PlayerSurfaceView::setFrame(const CGRect& frame) {
  const CGSize before = bounds().size;
  // The size is compared before and after the base setFrame, so moving only the origin calls
  // nothing; an empty callback is never called.
  UIView::setFrame(frame);
  if (bounds().size != before && resized_) resized_();
}

std::string PlayerSurfaceView::dumpDescription() const {
  // The first AVPlayerLayer among the sublayers decides the text; with no such layer the
  // description is empty.
  for (const auto& sublayer : layer()->sublayers()) {
    const auto video = std::dynamic_pointer_cast<AVPlayerLayer>(sublayer);
    if (!video) continue;
    const auto frame = video->lastFrame();
    if (!frame) return "[video: no picture yet]";
    return format("[video %dx%d at %.1f s]", frame->width, frame->height, frame->time);
  }
  return {};
}
