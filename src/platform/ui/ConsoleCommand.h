#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/TouchScreen.h"

// One command of the device console, as ConsoleCommandParser reads it.
struct ConsoleCommand {
  enum class Verb { Dump, Tap, TapTab, Back, Type, Delete, Return, Swipe, Drag, Wait, WaitFor, WaitGone, Shot, OpenURL, Quit };

  Verb verb = Verb::Dump;
  std::string text{};                             // tap, type, wait-for, wait-gone; swipe: where the finger starts;
                                                  // shot: the PNG file; open-url: the address
  std::string source{};                           // open-url: the application returning it, when given
  std::optional<CGPoint> point{};                 // tap at a point; drag: where the finger starts
  CGPoint to{};                                   // drag: where the finger lifts
  size_t tab = 0;                                 // tap-tab: 1 for the leftmost tab
  SwipeDirection direction = SwipeDirection::Up;  // swipe
  double seconds = 0;                             // wait, drag; wait-for, wait-gone: the longest it waits
};
