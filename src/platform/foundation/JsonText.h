#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

// JSON text from outside (backend replies) read into a Value. Anyone on the path can write that
// text, so a document nested deeper than kMaxDepth is refused like one that does not parse. The
// depth is checked while parsing: nothing deeper than the limit is ever built.
class JsonText {
 public:
  static constexpr int kMaxDepth = kMaxValueDepth;

  // The value of the text; nothing when it does not parse or nests deeper than kMaxDepth (an array
  // or dictionary counts one level, so "[[1]]" nests two deep).
  static std::optional<Value> parse(const std::string& text);
};
