#include "core/ui/CornersLayer.h"

#include "platform/ui/CGContext.h"

void CornersLayer::drawInContext(CGContext& context) {
  const CGFloat width = frame().width();
  const CGFloat height = frame().height();
  context.setStrokeColorWithColor(strokeColor_.value_or(UIColor::clearColor()));
  context.setFillColorWithColor(fillColor_.value_or(UIColor::clearColor()));
  context.setLineWidth(1);
  context.moveToPoint(width / 2, 0);
  context.addLineToPoint(0, height);
  context.addLineToPoint(width, height);
  context.fillPath();
}
