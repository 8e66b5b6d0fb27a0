#pragma once

#include <memory>
#include <optional>

#include "platform/ui/CALayer.h"
#include "platform/ui/UIColor.h"

// A layer that draws a filled caret: a triangle with its apex at the middle of the top edge and its
// base along the bottom edge.
class CornersLayer : public CALayer {
 public:
  static std::shared_ptr<CornersLayer> layer() { return std::make_shared<CornersLayer>(); }

  std::optional<UIColor> storkeColor() const { return storkeColor_; }
  void setStorkeColor(std::optional<UIColor> color) { storkeColor_ = color; }
  std::optional<UIColor> fillColor() const { return fillColor_; }
  void setFillColor(std::optional<UIColor> color) { fillColor_ = color; }

  void drawInContext(CGContext& context) override;

 private:
  std::optional<UIColor> storkeColor_;
  std::optional<UIColor> fillColor_;
};
