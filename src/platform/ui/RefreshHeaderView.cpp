/*
 * Keeps the pull-to-refresh header's state and draws it. beginRefreshing and endRefreshing each
 * flip refreshing_ and ask for a redraw, and only a real flip goes on to run the action or store
 * the date. The action is posted to the main run loop, bound to the header's shared pointer, so
 * the header must be held by a shared_ptr.
 */
#include "platform/ui/RefreshHeaderView.h"

#include <utility>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/ui/render/Canvas.h"
#include "platform/ui/render/SpinnerGlyph.h"

namespace {

constexpr CGFloat kGlyphSide = 20;

}  // namespace

RefreshHeaderView::RefreshHeaderView(std::function<void()> action, std::string dateKey)
    : action_(std::move(action)), dateKey_(std::move(dateKey)) {}

void RefreshHeaderView::beginRefreshing() {
  if (refreshing_) return;
  refreshing_ = true;
  setNeedsDisplay();
  // Posting defers the action until after beginRefreshing returns, so the action never runs inside
  // it; an empty action is skipped.
  RunLoop::main().post(weakBind(sharedFrom(this), [](RefreshHeaderView& header) {
    if (header.action_) header.action_();
  }));
}

void RefreshHeaderView::endRefreshing() {
  if (!refreshing_) return;
  refreshing_ = false;
  setNeedsDisplay();
  // An empty date key ends the refresh without storing any time.
  if (dateKey_.empty()) return;
  const auto defaults = NSUserDefaults::standardUserDefaults();
  defaults->setObject(Value(NSDate::description(NSDate::now())), dateKey_);
  defaults->synchronize();
}

std::string RefreshHeaderView::dumpDescription() const { return refreshing_ ? "[refreshing]" : ""; }

void RefreshHeaderView::draw(Canvas& canvas) const {
  const CGRect area = bounds();
  const UIColor grey = UIColor::colorWithWhite(0.5, 1);
  const CGRect glyph = CGRect::make(area.midX() - kGlyphSide / 2, area.midY() - kGlyphSide / 2, kGlyphSide, kGlyphSide);
  if (refreshing_) {
    SpinnerGlyph::draw(canvas, glyph, grey);
    return;
  }
  // The arrow is a vertical shaft with two barbs, each 6 points across and up, meeting at the
  // glyph's bottom centre.
  const CGPoint tip{glyph.midX(), glyph.maxY()};
  canvas.strokeLine({glyph.midX(), glyph.minY()}, tip, 2, grey);
  canvas.strokeLine({glyph.midX() - 6, glyph.maxY() - 6}, tip, 2, grey);
  canvas.strokeLine({glyph.midX() + 6, glyph.maxY() - 6}, tip, 2, grey);
}
