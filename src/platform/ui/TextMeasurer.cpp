/*
 * Keeps the process-wide current measurer: a slot that can be replaced, falling back to one Pango
 * measurer made on first use and kept for the process.
 */
#include "platform/ui/TextMeasurer.h"

#include <utility>

#include "platform/ui/render/PangoTextMeasurer.h"

namespace {

std::shared_ptr<const TextMeasurer>& slot() {
  static std::shared_ptr<const TextMeasurer> measurer;
  return measurer;
}

const std::shared_ptr<const TextMeasurer>& processMeasurer() {
  static const std::shared_ptr<const TextMeasurer> measurer = std::make_shared<PangoTextMeasurer>();
  return measurer;
}

}  // namespace

const TextMeasurer& TextMeasurer::current() {
  const auto& measurer = slot();
  // An empty slot means the process's own measurer is in use.
  return measurer ? *measurer : *processMeasurer();
}

std::shared_ptr<const TextMeasurer> TextMeasurer::setCurrent(std::shared_ptr<const TextMeasurer> measurer) {
  return std::exchange(slot(), std::move(measurer));
}
