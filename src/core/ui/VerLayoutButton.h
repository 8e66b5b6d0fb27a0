#pragma once

#include <memory>

#include "platform/ui/UIButton.h"

// A button with its image at the top, centred, and its title below it across the full width.
class VerLayoutButton : public UIButton {
 public:
  using UIButton::UIButton;

  void layoutSubviews() override;
};
