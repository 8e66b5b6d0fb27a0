#pragma once

#include <cstddef>
#include <string>

#include "platform/ui/TouchScreen.h"

// One command of the device console, as ConsoleCommandParser reads it.
struct ConsoleCommand {
  enum class Verb { Dump, Tap, TapTab, Back, Type, Delete, Return, Swipe, Wait, WaitFor, Quit };

  Verb verb = Verb::Dump;
  std::string text{};                             // tap, type, wait-for; swipe: where the finger starts
  size_t tab = 0;                                 // tap-tab: 1 for the leftmost tab
  SwipeDirection direction = SwipeDirection::Up;  // swipe
  double seconds = 0;                             // wait; wait-for: the longest it waits
};
