#include "platform/ui/CGContext.h"

void CGContext::moveToPoint(CGFloat x, CGFloat y) { path_.push_back({{{x, y}}, false}); }

void CGContext::addLineToPoint(CGFloat x, CGFloat y) {
  if (path_.empty()) {
    moveToPoint(x, y);
    return;
  }
  if (path_.back().closed) {
    // A closed subpath leaves the pen at its start; the next line begins a new subpath there.
    const CGPoint start = path_.back().points.front();
    path_.push_back({{start}, false});
  }
  path_.back().points.push_back({x, y});
}

void CGContext::closePath() {
  if (!path_.empty()) path_.back().closed = true;
}

void CGContext::paint(Mode mode) {
  if (path_.empty()) return;
  drawn_.push_back({mode, std::move(path_), fillColor_, strokeColor_, lineWidth_});
  path_.clear();
}

void CGContext::drawPicture(const CGRect& rect, std::shared_ptr<const PixelBuffer> pixels) {
  if (!pixels || pixels->isEmpty()) return;
  pictures_.push_back({rect, std::move(pixels)});
}
