/*
 * Connects a layer to its player's pictures. On creation it registers a picture observer that
 * holds the layer weakly. While the layer is seen, each picture change updates the player's
 * surface and, for new pixels, marks the layer to be painted. drawInContext records the painted
 * scale and hands the player the surface. It then draws the current picture, or draws the previous
 * pixels again when the new picture is late. Each newly drawn picture is reported once.
 */
#include "platform/media/AVPlayerLayer.h"

#include <cmath>
#include <string_view>

#include "platform/media/AVQueuePlayer.h"
#include "platform/ui/CGContext.h"
#include "platform/ui/UIView.h"

std::shared_ptr<AVPlayerLayer> AVPlayerLayer::playerLayerWithPlayer(std::shared_ptr<AVQueuePlayer> player) {
  auto layer = std::make_shared<AVPlayerLayer>();
  layer->player_ = std::move(player);
  if (layer->player_) {
    std::weak_ptr<AVPlayerLayer> weakLayer = layer;
    // The observer holds the layer weakly so the player does not keep it alive; the destructor
    // removes it by this token.
    layer->pictureObserver_ = layer->player_->addPictureObserver([weakLayer] {
      if (const auto self = weakLayer.lock()) self->pictureChanged();
    });
  }
  return layer;
}

AVPlayerLayer::~AVPlayerLayer() {
  if (player_) player_->removePictureObserver(pictureObserver_);
}

std::optional<VideoFrame> AVPlayerLayer::lastFrame() const { return player_ ? player_->lastFrame() : std::nullopt; }

PictureSurface AVPlayerLayer::surface() const {
  const CGSize size = bounds().size;
  // Pixel size is the bounds times the painted scale, rounded; for example, 160×90 points at scale
  // 2 gives 320×180.
  PictureSurface surface{static_cast<int>(std::lround(size.width * paintedScale_)),
                         static_cast<int>(std::lround(size.height * paintedScale_)), PictureSurface::Fit::Aspect};
  const std::string_view gravity = videoGravity_;
  // Any gravity other than these two keeps the Aspect fit.
  if (gravity == AVLayerVideoGravityResizeAspectFill) surface.fit = PictureSurface::Fit::AspectFill;
  if (gravity == AVLayerVideoGravityResize) surface.fit = PictureSurface::Fit::Stretch;
  return surface;
}

void AVPlayerLayer::drawInContext(CGContext& context) {
  if (!player_) return;
  // The scale is recorded before surface() is read, so the surface matches this paint.
  paintedScale_ = context.scale();
  player_->setPictureSurface(surface());
  const auto picture = player_->picture();
  if (!picture) return;
  // A different picture that is already late is skipped: the previous pixels are drawn again, and
  // lastDrawn_ keeps them for the next comparison.
  if (lastDrawn_ && picture->pixels != lastDrawn_ && player_->isLate(*picture)) {
    context.drawPicture(bounds(), lastDrawn_);
    return;
  }
  context.drawPicture(bounds(), picture->pixels);
  // Drawing the same pixels again does not report them as drawn a second time.
  if (picture->pixels == lastDrawn_) return;
  lastDrawn_ = picture->pixels;
  player_->pictureDrawn(*picture);
}

bool AVPlayerLayer::isSeen() const {
  const UIView* view = hostView();
  if (!view || !view->window()) return false;
  // Each superview is held by its own superview or by the window.
  for (const UIView* at = view; at; at = at->superview().get()) {
    // A hidden or fully transparent view anywhere up to the top of the tree makes the layer
    // unseen.
    if (at->isHidden() || at->alpha() <= 0) return false;
  }
  return true;
}

void AVPlayerLayer::pictureChanged() {
  // An unseen layer neither updates the surface nor asks to be painted here.
  if (!isSeen()) return;
  player_->setPictureSurface(surface());
  const auto picture = player_->picture();
  // Only pixels that differ from the last drawn ones trigger a repaint.
  if (picture && picture->pixels != lastDrawn_) setNeedsDisplay();
}
