#include "platform/ui/CALayer.h"

#include <algorithm>

std::shared_ptr<CALayer> CALayer::layer() { return std::make_shared<CALayer>(); }

void CALayer::addSublayer(const std::shared_ptr<CALayer>& sublayer) {
  if (!sublayer || sublayer.get() == this) return;
  // Keeps the layer alive while it leaves its old superlayer, which may be this one.
  const std::shared_ptr<CALayer> keep = sublayer;
  keep->removeFromSuperlayer();
  sublayers_.push_back(keep);
  keep->superlayer_ = weak_from_this();
}

void CALayer::removeFromSuperlayer() {
  const auto parent = superlayer_.lock();
  superlayer_.reset();
  if (!parent) return;
  std::erase_if(parent->sublayers_, [this](const auto& layer) { return layer.get() == this; });
}

const UIView* CALayer::hostView() const {
  if (view_) return view_;
  const auto parent = superlayer_.lock();
  return parent ? parent->hostView() : nullptr;
}

void CALayer::displayIfNeeded(CGContext& context) {
  if (!needsDisplay_) return;
  needsDisplay_ = false;
  drawInContext(context);
}

void CALayer::drawInContext(CGContext&) {}
