#include "platform/ui/render/TextLayout.h"

#include <pango/pangocairo.h>

namespace {

PangoEllipsizeMode ellipsizeOf(NSLineBreakMode mode) {
  switch (mode) {
    case NSLineBreakMode::ByTruncatingHead: return PANGO_ELLIPSIZE_START;
    case NSLineBreakMode::ByTruncatingMiddle: return PANGO_ELLIPSIZE_MIDDLE;
    case NSLineBreakMode::ByTruncatingTail: return PANGO_ELLIPSIZE_END;
    default: return PANGO_ELLIPSIZE_NONE;
  }
}

PangoAlignment alignmentOf(NSTextAlignment alignment) {
  switch (alignment) {
    case NSTextAlignment::Center: return PANGO_ALIGN_CENTER;
    case NSTextAlignment::Right: return PANGO_ALIGN_RIGHT;
    default: return PANGO_ALIGN_LEFT;
  }
}

int pangoUnits(CGFloat points) { return static_cast<int>(points * PANGO_SCALE); }

}  // namespace

void TextLayout::prepare(PangoContext* context) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
}

TextLayout::TextLayout(PangoContext* context, std::string_view text, const UIFont& font, CGSize box,
                       const TextBoxStyle& style)
    : layout_(pango_layout_new(context)), alignment_(style.alignment) {
  PangoFontDescription* description = pango_font_description_from_string("WenQuanYi Micro Hei, sans-serif");
  pango_font_description_set_weight(description, font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(description, font.pointSize() * PANGO_SCALE);
  pango_layout_set_font_description(layout_, description);
  pango_font_description_free(description);
  pango_layout_set_text(layout_, text.data(), static_cast<int>(text.size()));

  const PangoEllipsizeMode ellipsize = ellipsizeOf(style.lineBreakMode);
  // One line that is clipped rather than shortened never wraps: Pango wraps whenever it has a width.
  const bool oneClippedLine = style.numberOfLines == 1 && ellipsize == PANGO_ELLIPSIZE_NONE;
  aligned_ = box.width > 0 && !oneClippedLine;
  if (!aligned_) return;
  pango_layout_set_width(layout_, pangoUnits(box.width));
  pango_layout_set_wrap(layout_, style.lineBreakMode == NSLineBreakMode::ByCharWrapping ? PANGO_WRAP_CHAR
                                                                                       : PANGO_WRAP_WORD_CHAR);
  pango_layout_set_alignment(layout_, alignmentOf(style.alignment));
  pango_layout_set_justify(layout_, style.alignment == NSTextAlignment::Justified);
  pango_layout_set_ellipsize(layout_, ellipsize);
  // A negative height counts lines; a positive one bounds the lines' height.
  if (style.numberOfLines > 0) {
    pango_layout_set_height(layout_, -static_cast<int>(style.numberOfLines));
  } else if (box.height > 0) {
    pango_layout_set_height(layout_, pangoUnits(box.height));
  }
}

TextLayout::~TextLayout() { g_object_unref(layout_); }

std::vector<CGFloat> TextLayout::lineWidths() const {
  std::vector<CGFloat> widths;
  if (pango_layout_get_character_count(layout_) == 0) return widths;
  for (GSList* line = pango_layout_get_lines_readonly(layout_); line; line = line->next) {
    PangoRectangle logical;
    pango_layout_line_get_extents(static_cast<PangoLayoutLine*>(line->data), nullptr, &logical);
    widths.push_back(static_cast<CGFloat>(logical.width) / PANGO_SCALE);
  }
  return widths;
}

CGSize TextLayout::size() const {
  int width = 0, height = 0;
  pango_layout_get_size(layout_, &width, &height);
  return {static_cast<CGFloat>(width) / PANGO_SCALE, static_cast<CGFloat>(height) / PANGO_SCALE};
}

CGFloat TextLayout::leadingOffset(CGFloat boxWidth) const {
  if (aligned_) return 0;
  const CGFloat room = boxWidth - size().width;
  switch (alignment_) {
    case NSTextAlignment::Center: return room / 2;
    case NSTextAlignment::Right: return room;
    default: return 0;
  }
}
