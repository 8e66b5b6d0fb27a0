/*
 * Draws twelve spokes round the centre of the rectangle's largest centred square, each a further
 * 30 degrees clockwise from straight up and fainter than the last.
 */
#include "platform/ui/render/SpinnerGlyph.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/render/Canvas.h"

namespace {

constexpr int kSpokes = 12;

}  // namespace

void SpinnerGlyph::draw(Canvas& canvas, const CGRect& rect, const UIColor& color) {
  // A 40 by 20 rectangle gives radius 10: spokes run from 5 to 9 points out, 2 points thick.
  const CGFloat radius = std::min(rect.width(), rect.height()) / 2;
  if (radius <= 0) return;
  const CGPoint centre{rect.midX(), rect.midY()};
  // The system's spokes run over the outer half of the radius and are a fifth of it thick.
  const CGFloat inner = radius * 0.5, outer = radius * 0.9, thickness = std::max<CGFloat>(1, radius / 5);
  for (int spoke = 0; spoke < kSpokes; ++spoke) {
    const double angle = -M_PI / 2 + 2 * M_PI * spoke / kSpokes;
    // Spoke 0 keeps the colour's full alpha, spoke 6 keeps 0.625 of it, and spoke 11 keeps 0.3125.
    const double fade = 1 - 0.75 * spoke / kSpokes;
    const UIColor shade = UIColor::colorWithRed(color.red(), color.green(), color.blue(), color.alpha() * fade);
    canvas.strokeLine({centre.x + inner * std::cos(angle), centre.y + inner * std::sin(angle)},
                      {centre.x + outer * std::cos(angle), centre.y + outer * std::sin(angle)}, thickness, shade);
  }
}
