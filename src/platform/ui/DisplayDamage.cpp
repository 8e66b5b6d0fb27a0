/*
 * Keeps damage small in three ways. A rectangle covered by one already held is dropped. More than
 * kMaxRects rectangles merge into their bounding box. Past kWholeShare of the area it turns whole,
 * and add then does nothing until clear.
 */
#include "platform/ui/DisplayDamage.h"

#include <algorithm>

void DisplayDamage::add(const CGRect& rect, const CGSize& area) {
  if (whole_) return;
  const CGRect cut = rect.intersection(CGRect{{0, 0}, area});
  if (cut.isEmpty()) return;
  if (std::any_of(rects_.begin(), rects_.end(), [&cut](const CGRect& held) { return held.containsRect(cut); })) return;
  std::erase_if(rects_, [&cut](const CGRect& held) { return cut.containsRect(held); });
  rects_.push_back(cut);
  // For example, a seventeenth disjoint rectangle turns all seventeen into one bounding box.
  if (rects_.size() > kMaxRects) {
    CGRect bounding;
    for (const auto& held : rects_) bounding = bounding.unionWith(held);
    rects_ = {bounding};
  }
  // Overlaps count twice: at worst a damage is painted whole a little early.
  double covered = 0;
  for (const auto& held : rects_) covered += held.width() * held.height();
  if (covered >= kWholeShare * area.width * area.height) addWhole();
}

void DisplayDamage::addWhole() {
  whole_ = true;
  rects_.clear();
}

void DisplayDamage::clear() {
  whole_ = false;
  rects_.clear();
}
