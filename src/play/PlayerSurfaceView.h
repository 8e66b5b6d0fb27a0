#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIView.h"

// The player screen's own view, which the video layer is added to. Nothing is drawn, so the dump
// tells what the layer last showed: the picture's size and time.
class PlayerSurfaceView : public UIView {
 public:
  static std::shared_ptr<PlayerSurfaceView> create(const CGRect& frame);
  explicit PlayerSurfaceView(const CGRect& frame) : UIView(frame) {}

  std::string dumpDescription() const override;
};
