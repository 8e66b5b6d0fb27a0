/*
 * Keeps whatever setCurrent hands back when installing the measurer, and hands that back to
 * setCurrent on destruction.
 */
#include "support/ScopedTextMeasurer.h"

#include <utility>

ScopedTextMeasurer::ScopedTextMeasurer(std::shared_ptr<const TextMeasurer> measurer)
    : previous_(TextMeasurer::setCurrent(std::move(measurer))) {}

ScopedTextMeasurer::~ScopedTextMeasurer() { TextMeasurer::setCurrent(std::move(previous_)); }
