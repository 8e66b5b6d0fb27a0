#pragma once

#include <memory>

#include "platform/ui/TextMeasurer.h"

// Puts a text measurer in place for the scope and the one before it back afterwards. Null: the
// process's own (Pango) measurer.
class ScopedTextMeasurer {
 public:
  explicit ScopedTextMeasurer(std::shared_ptr<const TextMeasurer> measurer);
  ~ScopedTextMeasurer();
  ScopedTextMeasurer(const ScopedTextMeasurer&) = delete;
  ScopedTextMeasurer& operator=(const ScopedTextMeasurer&) = delete;

 private:
  std::shared_ptr<const TextMeasurer> previous_;
};
