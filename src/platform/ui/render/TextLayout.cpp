/*
 * Wraps Pango so that text is measured and drawn from one layout. The constructor settles how many
 * lines show, hands Pango only the text prefix those lines need, and either gives Pango the box
 * width to wrap, align, justify and ellipsize in, or leaves it unbounded for leadingOffset to
 * place. The shown line count caps what lineWidths, size and show visit, and show sets each line
 * on a grid of the font's line height instead of Pango's own spacing.
 */
#include "platform/ui/render/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/ui/TextPrefix.h"

namespace {

PangoEllipsizeMode ellipsizeOf(NSLineBreakMode mode) {
  switch (mode) {
    case NSLineBreakMode::ByTruncatingHead: return PANGO_ELLIPSIZE_START;
    case NSLineBreakMode::ByTruncatingMiddle: return PANGO_ELLIPSIZE_MIDDLE;
    case NSLineBreakMode::ByTruncatingTail: return PANGO_ELLIPSIZE_END;
    // Clipping and both wrapping modes land here and add no ellipsis.
    default: return PANGO_ELLIPSIZE_NONE;
  }
}

PangoAlignment alignmentOf(NSTextAlignment alignment) {
  switch (alignment) {
    case NSTextAlignment::Center: return PANGO_ALIGN_CENTER;
    case NSTextAlignment::Right: return PANGO_ALIGN_RIGHT;
    // Justified lands here too; the constructor turns justification on separately.
    default: return PANGO_ALIGN_LEFT;
  }
}

// Truncates toward zero: 1.5 points at PANGO_SCALE 1024 is 1536 units.
int pangoUnits(CGFloat points) { return static_cast<int>(points * PANGO_SCALE); }

CGFloat points(int units) { return static_cast<CGFloat>(units) / PANGO_SCALE; }

PangoLayout* layoutIn(PangoContext* context, std::string_view text, const UIFont& font) {
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* description = pango_font_description_from_string("WenQuanYi Micro Hei, sans-serif");
  pango_font_description_set_weight(description, font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  // An absolute size ignores the context's resolution, so the point size is taken directly in the
  // context's units.
  pango_font_description_set_absolute_size(description, font.pointSize() * PANGO_SCALE);
  pango_layout_set_font_description(layout, description);
  // The layout keeps its own copy of the description.
  pango_font_description_free(description);
  // The length is given, so the view needs no terminating NUL.
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  return layout;
}

// The lines a box shows: the style's count, else what the box's height holds (at least one), else
// no bound (0).
size_t linesShown(const TextBoxStyle& style, CGFloat boxHeight, CGFloat lineHeight) {
  if (style.numberOfLines > 0) return static_cast<size_t>(style.numberOfLines);
  return TextPrefix::linesFitting(boxHeight, lineHeight);
}

}  // namespace

void TextLayout::prepare(PangoContext* context) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
}

CGFloat TextLayout::lineHeight(PangoContext* context, const UIFont& font) {
  // A Latin ascender, a descender and a CJK glyph make one line tall enough for either script.
  PangoLayout* layout = layoutIn(context, "Ag中", font);
  int width = 0, height = 0;
  pango_layout_get_size(layout, &width, &height);
  g_object_unref(layout);
  return points(height);
}

TextLayout::TextLayout(PangoContext* context, std::string_view text, const UIFont& font, CGSize box,
                       const TextBoxStyle& style)
    : lineHeight_(lineHeight(context, font)), alignment_(style.alignment) {
  // The line count is settled first because it decides how much of the text the layout receives.
  const size_t limit = linesShown(style, box.height, lineHeight_);
  layout_ = layoutIn(context, TextPrefix::of(text, limit), font);

  const PangoEllipsizeMode ellipsize = ellipsizeOf(style.lineBreakMode);
  // One line that is clipped rather than shortened never wraps: Pango wraps whenever it has a width.
  const bool oneClippedLine = style.numberOfLines == 1 && style.lineBreakMode == NSLineBreakMode::ByClipping;
  // When Pango has no width, leadingOffset aligns the text from its measured width instead.
  aligned_ = box.width > 0 && !oneClippedLine;
  if (aligned_) {
    pango_layout_set_width(layout_, pangoUnits(box.width));
    // Word wrapping still breaks inside a word too long for the line.
    pango_layout_set_wrap(layout_, style.lineBreakMode == NSLineBreakMode::ByCharWrapping ? PANGO_WRAP_CHAR
                                                                                         : PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout_, alignmentOf(style.alignment));
    pango_layout_set_justify(layout_, style.alignment == NSTextAlignment::Justified);
    pango_layout_set_ellipsize(layout_, ellipsize);
    // A negative height counts the lines that an ellipsis may end.
    if (limit > 0) pango_layout_set_height(layout_, -static_cast<int>(std::min<size_t>(limit, INT32_MAX)));
  }
  // Empty text leaves no shown lines, although Pango reports one, so size gives zero height.
  if (pango_layout_get_character_count(layout_) == 0) return;
  // Pango got no height in the unaligned case, so its count of the prefix's lines can exceed the
  // limit.
  shownLines_ = std::min(static_cast<size_t>(pango_layout_get_line_count(layout_)), TextPrefix::lineLimit(limit));
}

// Copying is deleted, so each layout is released once.
TextLayout::~TextLayout() { g_object_unref(layout_); }

std::vector<CGFloat> TextLayout::lineWidths() const {
  std::vector<CGFloat> widths;
  GSList* line = pango_layout_get_lines_readonly(layout_);
  // Stops at the shown count or at the end of Pango's list, whichever comes first.
  for (size_t at = 0; at < shownLines_ && line; ++at, line = line->next) {
    PangoRectangle logical;
    pango_layout_line_get_extents(static_cast<PangoLayoutLine*>(line->data), nullptr, &logical);
    widths.push_back(points(logical.width));
  }
  return widths;
}

CGSize TextLayout::size() const {
  const std::vector<CGFloat> widths = lineWidths();
  // With a line height of 20, three shown lines give 60, whatever height Pango gives each line.
  const CGFloat widest = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
  return {widest, lineHeight_ * static_cast<CGFloat>(shownLines_)};
}

CGFloat TextLayout::leadingOffset(CGFloat boxWidth) const {
  if (aligned_) return 0;
  // The room is negative when the text is wider than the box, so centred or right-aligned text
  // then starts left of it.
  const CGFloat room = boxWidth - size().width;
  switch (alignment_) {
    case NSTextAlignment::Center: return room / 2;
    case NSTextAlignment::Right: return room;
    default: return 0;
  }
}

void TextLayout::show(cairo_t* context, CGPoint topLeft) const {
  PangoLayoutIter* line = pango_layout_get_iter(layout_);
  for (size_t at = 0; at < shownLines_; ++at) {
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(line, nullptr, &logical);
    // Each line centred on its own row of the grid, whatever height its glyphs give it.
    const CGFloat top = topLeft.y + lineHeight_ * static_cast<CGFloat>(at) + (lineHeight_ - points(logical.height)) / 2;
    // The iterator's baseline is in layout coordinates, so it is taken relative to this line's
    // logical top.
    const CGFloat baseline = points(pango_layout_iter_get_baseline(line) - logical.y);
    // logical.x carries Pango's own alignment offset within the width it was given.
    cairo_move_to(context, topLeft.x + points(logical.x), top + baseline);
    pango_cairo_show_layout_line(context, pango_layout_iter_get_line_readonly(line));
    if (!pango_layout_iter_next_line(line)) break;
  }
  pango_layout_iter_free(line);
}
