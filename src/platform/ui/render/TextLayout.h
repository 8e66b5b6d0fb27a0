#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UILabel.h"

typedef struct _cairo cairo_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

// How a block of text takes its lines, as a label sets it.
struct TextBoxStyle {
  // 0: as many as the text needs (and the box's height holds).
  long numberOfLines = 1;
  NSLineBreakMode lineBreakMode = NSLineBreakMode::ByClipping;
  NSTextAlignment alignment = NSTextAlignment::Left;
};

// A Pango layout of UTF-8 text in a font, within a width and a height (0 or less: no bound). The
// measuring and the drawing of text both make one, so that what layout measured is what is drawn:
// the same lines (those the style's line count or the box's height lets show, laid out from the
// text's TextPrefix for them), each standing one line height of the font below the last, an empty
// one too. Every font draws in one CJK-capable family (WenQuanYi Micro Hei, installed by
// scripts/setup), so that Latin and Chinese text share one line height.
class TextLayout {
 public:
  // Sets unhinted metrics on the context, so that sizes do not depend on the scale drawn at.
  static void prepare(PangoContext* context);
  // The height of each line of the font.
  static CGFloat lineHeight(PangoContext* context, const UIFont& font);

  TextLayout(PangoContext* context, std::string_view text, const UIFont& font, CGSize box, const TextBoxStyle& style);
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  // Each shown line's width, in points; none for the empty text.
  std::vector<CGFloat> lineWidths() const;
  // The shown lines' width and height together, in points.
  CGSize size() const;
  // Where the text starts across the box when Pango has no width to align it in.
  CGFloat leadingOffset(CGFloat boxWidth) const;
  // Draws the shown lines in the context's source, their block's top-left corner at the point.
  void show(cairo_t* context, CGPoint topLeft) const;

 private:
  PangoLayout* layout_;
  CGFloat lineHeight_;
  size_t shownLines_ = 0;
  bool aligned_ = false;
  NSTextAlignment alignment_;
};
