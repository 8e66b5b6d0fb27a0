#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/FixedWidthSegmentedControl.h"

// The range tabs of the detail screen: one fixed-width tab per episode group of the chosen source,
// shown only when it has two or more groups.
namespace DetailRangeTabs {

inline constexpr CGFloat kHeight = 35;

// Pale, with an orange bar under the selected title; closed until shown.
std::shared_ptr<FixedWidthSegmentedControl> create();
// Selects the first tab; titles open the tabs with them, none close the tabs (keeping the old
// titles). The tabs' height follows.
CGFloat show(FixedWidthSegmentedControl& tabs, std::vector<std::string> titles);

}  // namespace DetailRangeTabs
