#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/UIColor.h"

class CGContext;
class UIView;

// The view whose layer tree a layer is in: told when something drawn of a layer changes, so that
// its window paints that part again.
class CALayerOwner {
 public:
  virtual void layerDidChange() const = 0;

 protected:
  ~CALayerOwner() = default;
};

// A layer of the view tree: what the painter draws of a view besides the view's own drawing. A
// subclass that draws overrides drawInContext(), which a recording context replays. Every setter
// of something drawn (and setNeedsDisplay) tells the owner of the layer tree's root layer.
class CALayer : public std::enable_shared_from_this<CALayer> {
 public:
  static std::shared_ptr<CALayer> layer();
  CALayer() = default;
  virtual ~CALayer() = default;
  CALayer(const CALayer&) = delete;
  CALayer& operator=(const CALayer&) = delete;

  // The owner of a view's own layer is the view; other layers have none.
  void setOwner(const CALayerOwner* owner) { owner_ = owner; }

  CGRect frame() const { return frame_; }
  void setFrame(const CGRect& frame);
  CGRect bounds() const { return {{}, frame_.size}; }

  std::optional<UIColor> backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<UIColor> color) { setDrawn(backgroundColor_, color); }
  CGFloat borderWidth() const { return borderWidth_; }
  void setBorderWidth(CGFloat width) { setDrawn(borderWidth_, width); }
  std::optional<UIColor> borderColor() const { return borderColor_; }
  void setBorderColor(std::optional<UIColor> color) { setDrawn(borderColor_, color); }
  CGFloat cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(CGFloat radius) { setDrawn(cornerRadius_, radius); }
  bool masksToBounds() const { return masksToBounds_; }
  void setMasksToBounds(bool masks) { setDrawn(masksToBounds_, masks); }
  // A hidden layer draws nothing, nor do its sublayers; the opacity fades the layer with them.
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden) { setDrawn(hidden_, hidden); }
  CGFloat opacity() const { return opacity_; }
  void setOpacity(CGFloat opacity) { setDrawn(opacity_, opacity); }
  CGFloat contentsScale() const { return contentsScale_; }
  void setContentsScale(CGFloat scale) { contentsScale_ = scale; }

  std::optional<UIColor> shadowColor() const { return shadowColor_; }
  void setShadowColor(std::optional<UIColor> color) { setDrawn(shadowColor_, color); }
  float shadowOpacity() const { return shadowOpacity_; }
  void setShadowOpacity(float opacity) { setDrawn(shadowOpacity_, opacity); }
  CGSize shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(CGSize offset) { setDrawn(shadowOffset_, offset); }
  CGFloat shadowRadius() const { return shadowRadius_; }
  void setShadowRadius(CGFloat radius) { setDrawn(shadowRadius_, radius); }
  // Whether a shadow is cast: a shadow opacity above 0, a shape (a background or a border) and
  // no clipping to the bounds, which would cut the shadow away.
  bool castsShadow() const;
  // How far the softened edge reaches past the shape on every side.
  CGFloat shadowSpread() const;
  // Where the shadow may fall, in the layer's own coordinates: the bounds moved by the offset and
  // grown by the spread; empty when no shadow is cast. It lies partly outside the frame, so what
  // the layer covers on the screen is its bounds and this together.
  CGRect shadowExtent() const;

  // Back to front. Adding a sublayer that already has a superlayer moves it here, on top.
  const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return sublayers_; }
  void addSublayer(const std::shared_ptr<CALayer>& sublayer);
  void removeFromSuperlayer();
  std::shared_ptr<CALayer> superlayer() const { return superlayer_.lock(); }

  // The view whose layer tree this layer is in: where it is drawn; null while it is in none.
  const UIView* hostView() const;

  bool needsDisplay() const { return needsDisplay_; }
  // What drawInContext draws changed.
  void setNeedsDisplay();
  // Draws into the context when marked, then clears the mark.
  void displayIfNeeded(CGContext& context);
  // Subclasses draw here; a plain layer draws nothing.
  virtual void drawInContext(CGContext& context);

 private:
  template <class T, class V>
  void setDrawn(T& member, const V& value) {
    if (member == value) return;
    // What it covered and what it covers now: a shadow, a sublayer shown or hidden, reach past
    // the bounds by how they are set.
    changed();
    member = value;
    changed();
  }
  const CALayer& root() const;
  void changed() const;

  const CALayerOwner* owner_ = nullptr;
  CGRect frame_;
  std::optional<UIColor> backgroundColor_;
  CGFloat borderWidth_ = 0;
  std::optional<UIColor> borderColor_;
  CGFloat cornerRadius_ = 0;
  bool masksToBounds_ = false;
  bool hidden_ = false;
  CGFloat opacity_ = 1;
  CGFloat contentsScale_ = 1;
  std::optional<UIColor> shadowColor_;
  float shadowOpacity_ = 0;
  CGSize shadowOffset_{0, -3};
  CGFloat shadowRadius_ = 3;
  std::vector<std::shared_ptr<CALayer>> sublayers_;
  std::weak_ptr<CALayer> superlayer_;
  bool needsDisplay_ = false;
};
