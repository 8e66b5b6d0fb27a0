#pragma once

#include <memory>
#include <string>

#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UILabel.h"

// The title label (tag 1) of an episode grid cell, added the first time the cell is used: inset
// with a border and shadow in a one-column grid, centred in a wider one.
namespace EpisodeCellLabel {

inline constexpr long kTag = 1;

std::shared_ptr<UILabel> labelOf(UICollectionViewCell& cell, long columns);
// The episode's title in the watched colour or the plain one.
void show(UILabel& label, const std::string& title, bool watched);

}  // namespace EpisodeCellLabel
