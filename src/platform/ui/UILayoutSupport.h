#pragma once

#include <memory>

#include "platform/ui/Geometry.h"
#include "platform/ui/LayoutItem.h"

class UIViewController;

// A controller's top or bottom layout guide: an item for constraints whose length follows the bars
// around the controller. Its edges for "|" are those of the controller's view (when loaded).
class UILayoutSupport : public LayoutItem {
 public:
  enum class Edge { Top, Bottom };

  UILayoutSupport(const std::weak_ptr<const UIViewController>& owner, Edge edge) : owner_(owner), edge_(edge) {}

  Edge edge() const { return edge_; }
  // 0 once the controller is gone.
  CGFloat length() const;
  std::shared_ptr<UIView> layoutSuperview() const override;

 private:
  std::weak_ptr<const UIViewController> owner_;
  Edge edge_;
};
