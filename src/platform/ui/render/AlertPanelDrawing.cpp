#include "platform/ui/render/AlertPanelDrawing.h"

#include "platform/ui/render/Canvas.h"

void AlertPanelDrawing::panel(Canvas& canvas, const CGRect& rect) {
  canvas.fillRoundedRect(rect, kCornerRadius, panelColor());
}

void AlertPanelDrawing::hairline(Canvas& canvas, const CGRect& rect) {
  canvas.fillRect(rect, UIColor::colorWithWhite(0.8, 1));
}

void AlertPanelDrawing::buttonRow(Canvas& canvas, const CGRect& rect, const std::string& title, const UIFont& font,
                                  const UIColor& color) {
  hairline(canvas, CGRect::make(rect.minX(), rect.minY(), rect.width(), 0.5));
  centredLine(canvas, title, rect, font, color);
}

void AlertPanelDrawing::centredLine(Canvas& canvas, const std::string& text, const CGRect& rect, const UIFont& font,
                                    const UIColor& color) {
  canvas.drawCenteredText(text, rect, font, color);
}
