#pragma once

#include <memory>

class UIView;

// What a layout constraint can relate: a view, or a guide that a screen places in its view.
class LayoutItem {
 public:
  virtual ~LayoutItem() = default;
  // The view whose edges "|" stands for in a visual format that names this item; null when none.
  virtual std::shared_ptr<UIView> layoutSuperview() const = 0;
};
