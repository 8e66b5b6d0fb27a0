#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIView.h"

// The player screen's own view, which the video layer is added to. Nothing is drawn, so the dump
// tells what the layer last showed: the picture's size and time. It tells its controller when its
// size changes (the screen turns as the player comes), so that what lies on it follows at once.
class PlayerSurfaceView : public UIView {
 public:
  using Resized = std::function<void()>;

  static std::shared_ptr<PlayerSurfaceView> create(const CGRect& frame, Resized resized);
  PlayerSurfaceView(const CGRect& frame, Resized resized) : UIView(frame), resized_(std::move(resized)) {}

  void setFrame(const CGRect& frame) override;
  std::string dumpDescription() const override;

 private:
  Resized resized_;
};
