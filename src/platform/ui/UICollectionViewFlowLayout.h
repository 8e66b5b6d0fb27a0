#pragma once

#include "platform/ui/Geometry.h"

// The flow layout's measures: items of one size in rows, left to right and top to bottom.
struct UICollectionViewFlowLayout {
  CGSize itemSize{50, 50};
  CGFloat minimumLineSpacing = 10;
  CGFloat minimumInteritemSpacing = 10;
};
