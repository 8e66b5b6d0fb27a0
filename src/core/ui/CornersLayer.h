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

  std::optional<UIColor> strokeColor() const { return strokeColor_; }
  void setStrokeColor(std::optional<UIColor> color) { strokeColor_ = color; }
  std::optional<UIColor> fillColor() const { return fillColor_; }
  void setFillColor(std::optional<UIColor> color) { fillColor_ = color; }

  void drawInContext(CGContext& context) override;

 private:
  std::optional<UIColor> strokeColor_;
  std::optional<UIColor> fillColor_;
};
