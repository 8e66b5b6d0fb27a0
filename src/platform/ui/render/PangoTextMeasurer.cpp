/*
 * Answers text measurements by building a TextLayout on a Pango context that each measuring thread
 * creates once, prepares for unhinted metrics and keeps while it lives. Line widths come from a
 * word-wrapped layout at the given width, and a font's line height is read once per point size and
 * boldness, then served from the map.
 */
#include "platform/ui/render/PangoTextMeasurer.h"

#include <pango/pangocairo.h>

#include <memory>

#include "platform/ui/render/TextLayout.h"

namespace {

// Pango's font maps belong to a thread: each thread that measures keeps a context of its own.
PangoContext* measuringContext() {
  thread_local const std::unique_ptr<PangoContext, decltype(&g_object_unref)> context = [] {
    PangoContext* made = pango_font_map_create_context(pango_cairo_font_map_get_default());
    TextLayout::prepare(made);
    return std::unique_ptr<PangoContext, decltype(&g_object_unref)>(made, g_object_unref);
  }();
  return context.get();
}

}  // namespace

std::vector<CGFloat> PangoTextMeasurer::lineWidths(std::string_view text, const UIFont& font, CGFloat maxWidth,
                                                   size_t maxLines) const {
  // A maxLines of 0 becomes a line count of 0, and with the zero box height that leaves the lines
  // unbounded.
  const TextBoxStyle wrapping{static_cast<long>(maxLines), NSLineBreakMode::ByWordWrapping, NSTextAlignment::Left};
  return TextLayout(measuringContext(), text, font, {maxWidth, 0}, wrapping).lineWidths();
}

CGFloat PangoTextMeasurer::lineHeight(const UIFont& font) const {
  const auto key = std::make_pair(font.pointSize(), font.isBold());
  if (const auto found = lineHeights_.find(key); found != lineHeights_.end()) return found->second;
  const CGFloat height = TextLayout::lineHeight(measuringContext(), font);
  lineHeights_.emplace(key, height);
  return height;
}
