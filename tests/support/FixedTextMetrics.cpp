// Linked into every test binary: text is measured with the fixed metrics, so that the sizes tests
// assert do not follow the fonts installed. A test of drawn text swaps Pango in for its own run
// (ScopedTextMeasurer).
#include <memory>

#include "platform/ui/FixedTextMeasurer.h"

namespace {

const bool installed = [] {
  TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
  return true;
}();

}  // namespace
