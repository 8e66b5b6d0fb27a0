/*
 * Builds the styled range-tab control and opens or closes it. create sets its look once. show
 * resets the selection and returns the height the caller lays the tabs out at: kHeight with
 * titles, 0 without.
 */
#include "browse/DetailRangeTabs.h"

#include "core/ui/ColorBytes.h"
#include "platform/ui/UIFont.h"

namespace DetailRangeTabs {

namespace {

using ColorBytes::grey;
using ColorBytes::rgb;

}  // namespace

std::shared_ptr<FixedWidthSegmentedControl> create() {
  auto tabs = FixedWidthSegmentedControl::create();
  tabs->setBackgroundColor(rgb(240, 240, 245));
  tabs->setSegmentWidth(100);
  tabs->setSelectionIndicatorHeight(2.5);
  tabs->setSelectionIndicatorColor(rgb(243, 152, 0));
  tabs->setSelectionIndicatorEdgeInsets(UIEdgeInsets{0, -10, 0, -20});
  tabs->setTitleTextAttributes({grey(153), UIFont::systemFontOfSize(15)});
  tabs->setSelectedTitleTextAttributes({grey(68), UIFont::boldSystemFontOfSize(15)});
  tabs->setClipsToBounds(true);
  return tabs;
}

CGFloat show(FixedWidthSegmentedControl& tabs, std::vector<std::string> titles) {
  tabs.setSelectedSegmentIndex(0);
  // The selection resets before the empty check, so a closing call also leaves the first tab
  // chosen. The old titles stay, but a 0 height with clipsToBounds from create hides them.
  if (titles.empty()) return 0;
  tabs.setSectionTitles(std::move(titles));
  return kHeight;
}

}  // namespace DetailRangeTabs
