#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/UIColor.h"

class CGContext;
class UIView;

// A layer of the headless view tree: its looks are recorded for tests and the text dump, nothing
// is rendered. A subclass that draws overrides drawInContext(), which a recording context replays
// on demand (see displayIfNeeded()).
class CALayer : public std::enable_shared_from_this<CALayer> {
 public:
  static std::shared_ptr<CALayer> layer();
  CALayer() = default;
  virtual ~CALayer() = default;
  CALayer(const CALayer&) = delete;
  CALayer& operator=(const CALayer&) = delete;

  CGRect frame() const { return frame_; }
  void setFrame(const CGRect& frame) { frame_ = frame; }
  CGRect bounds() const { return {{}, frame_.size}; }

  std::optional<UIColor> backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<UIColor> color) { backgroundColor_ = color; }
  CGFloat borderWidth() const { return borderWidth_; }
  void setBorderWidth(CGFloat width) { borderWidth_ = width; }
  std::optional<UIColor> borderColor() const { return borderColor_; }
  void setBorderColor(std::optional<UIColor> color) { borderColor_ = color; }
  CGFloat cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(CGFloat radius) { cornerRadius_ = radius; }
  bool masksToBounds() const { return masksToBounds_; }
  void setMasksToBounds(bool masks) { masksToBounds_ = masks; }
  CGFloat contentsScale() const { return contentsScale_; }
  void setContentsScale(CGFloat scale) { contentsScale_ = scale; }

  std::optional<UIColor> shadowColor() const { return shadowColor_; }
  void setShadowColor(std::optional<UIColor> color) { shadowColor_ = color; }
  float shadowOpacity() const { return shadowOpacity_; }
  void setShadowOpacity(float opacity) { shadowOpacity_ = opacity; }
  CGSize shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(CGSize offset) { shadowOffset_ = offset; }
  CGFloat shadowRadius() const { return shadowRadius_; }
  void setShadowRadius(CGFloat radius) { shadowRadius_ = radius; }

  // Back to front. Adding a sublayer that already has a superlayer moves it here, on top.
  const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return sublayers_; }
  void addSublayer(const std::shared_ptr<CALayer>& sublayer);
  void removeFromSuperlayer();
  std::shared_ptr<CALayer> superlayer() const { return superlayer_.lock(); }

  // The view whose own layer this is; null for any other layer. The view sets and clears it.
  const UIView* view() const { return view_; }
  void setView(const UIView* view) { view_ = view; }
  // The view of this layer or of the nearest superlayer that has one: where it is drawn.
  const UIView* hostView() const;

  bool needsDisplay() const { return needsDisplay_; }
  void setNeedsDisplay() { needsDisplay_ = true; }
  // Draws into the context when marked, then clears the mark.
  void displayIfNeeded(CGContext& context);
  // Subclasses draw here; a plain layer draws nothing.
  virtual void drawInContext(CGContext& context);

 private:
  CGRect frame_;
  std::optional<UIColor> backgroundColor_;
  CGFloat borderWidth_ = 0;
  std::optional<UIColor> borderColor_;
  CGFloat cornerRadius_ = 0;
  bool masksToBounds_ = false;
  CGFloat contentsScale_ = 1;
  std::optional<UIColor> shadowColor_;
  float shadowOpacity_ = 0;
  CGSize shadowOffset_{0, -3};
  CGFloat shadowRadius_ = 3;
  std::vector<std::shared_ptr<CALayer>> sublayers_;
  std::weak_ptr<CALayer> superlayer_;
  const UIView* view_ = nullptr;
  bool needsDisplay_ = false;
};
