/*
 * Static drawing helpers shared by alerts and action sheets, each placing one Canvas call.
 * buttonRow combines a hairline along the row's top with a centred title, and every title reaches
 * the canvas through centredLine. wrappedLines breaks text greedily into lines by measuring each
 * candidate line.
 */
#include "platform/ui/render/AlertPanelDrawing.h"

#include "platform/foundation/Utf8.h"
#include "platform/ui/NSStringDrawing.h"
#include "platform/ui/render/Canvas.h"

void AlertPanelDrawing::panel(Canvas& canvas, const CGRect& rect) {
  canvas.fillRoundedRect(rect, kCornerRadius, panelColor());
}

void AlertPanelDrawing::hairline(Canvas& canvas, const CGRect& rect) {
  canvas.fillRect(rect, UIColor::colorWithWhite(0.8, 1));
}

void AlertPanelDrawing::buttonRow(Canvas& canvas, const CGRect& rect, const std::string& title, const UIFont& font,
                                  const UIColor& color) {
  // The hairline is 0.5 points tall, across the row's full width at its top edge.
  hairline(canvas, CGRect::make(rect.minX(), rect.minY(), rect.width(), 0.5));
  centredLine(canvas, title, rect, font, color);
}

void AlertPanelDrawing::centredLine(Canvas& canvas, const std::string& text, const CGRect& rect, const UIFont& font,
                                    const UIColor& color) {
  canvas.drawCenteredText(text, rect, font, color);
}

// Greedy: each character joins the current line unless the widened line would measure wider than
// width. A "\n" only opens a new line and is not kept. With characters 8 wide and width 20, "abcd"
// gives "ab" and "cd"; empty text gives one empty line, and "a\n\nb" gives "a", "" and "b".
std::vector<std::string> AlertPanelDrawing::wrappedLines(const std::string& text, const UIFont& font, CGFloat width) {
  std::vector<std::string> lines(1);
  for (const auto& character : Utf8::characters(text)) {
    if (character == "\n") {
      lines.emplace_back();
      continue;
    }
    // A character wider than the line still takes a line of its own.
    if (!lines.back().empty() && NSStringDrawing::sizeWithFont(lines.back() + character, font).width > width) {
      lines.emplace_back();
    }
    lines.back() += character;
  }
  return lines;
}
