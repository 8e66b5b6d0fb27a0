#pragma once

#include "platform/ui/UIColor.h"

// The app's navigation bar look: a dark tint with white titles on every bar.
namespace UINavigationBar_CustomBackground {

UIColor barTintColor();

// Sets the look in the appearance of all bars, which every bar takes when it is placed in a
// view hierarchy. The start-up calls it once, before the window shows.
void applyAppearance();

}  // namespace UINavigationBar_CustomBackground
