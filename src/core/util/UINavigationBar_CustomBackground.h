#pragma once

#include "platform/ui/UIColor.h"

// The app's navigation bar look: a dark tint with white titles on every bar.
class UINavigationBar_CustomBackground {
 public:
  static UIColor barTintColor();

  // Sets the look in the appearance of all bars, so that every bar made afterwards has it. The
  // start-up calls it once, before the first bar is made.
  static void applyAppearance();
};
