#pragma once

#include <cstddef>
#include <string_view>

#include "platform/ui/Geometry.h"

// The start of a text that holds all a label can show of it. A label shows a few lines, and on a
// phone's screen no line holds more than kMaxCharactersPerLine characters, so measuring or drawing
// the prefix gives the same lines as the whole text, at a cost that does not grow with the text: a
// title of a megabyte must not hold the main thread. A text laid out on one unbounded line is
// measured by its prefix too, already far wider than any screen.
class TextPrefix {
 public:
  static constexpr size_t kMaxCharactersPerLine = 512;
  // What a label without a line limit lays out at most: several screens of text.
  static constexpr size_t kMaxLines = 100;

  // The lines laid out at most under a limit of `lines` (0: kMaxLines).
  static size_t lineLimit(size_t lines) { return lines > 0 ? lines : kMaxLines; }
  // The text up to its `lines`-th line break (0: kMaxLines) and within `lines` x
  // kMaxCharactersPerLine characters, and one character more when the text goes on, so that a
  // shortened last line still ends in an ellipsis. Characters are code points; a malformed byte
  // counts as one.
  static std::string_view of(std::string_view text, size_t lines);
  // The lines a box of that height shows: those that fit whole, at least one; 0 (no bound) for a
  // height or line height of 0 or less.
  static size_t linesFitting(CGFloat height, CGFloat lineHeight);
};
