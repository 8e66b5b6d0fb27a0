#include "platform/ui/UICollectionViewFlowLayout.h"

#include <algorithm>

namespace {

struct Row {
  size_t first = 0;
  size_t count = 0;
  CGFloat widths = 0;
  CGFloat height = 0;
};

// Items go into a row while they fit between the insets with the least spacing between them; a
// row holds at least one item, however wide.
std::vector<Row> rowsOf(const std::vector<CGSize>& sizes, CGFloat room, CGFloat spacing) {
  std::vector<Row> rows;
  for (size_t index = 0; index < sizes.size(); ++index) {
    const CGSize size = sizes[index];
    const bool fits =
        !rows.empty() && rows.back().widths + rows.back().count * spacing + size.width <= room + 0.001;
    if (!fits) rows.push_back(Row{index, 0, 0, 0});
    Row& row = rows.back();
    ++row.count;
    row.widths += size.width;
    row.height = std::max(row.height, size.height);
  }
  return rows;
}

}  // namespace

std::vector<CGRect> UICollectionViewFlowLayout::place(const std::vector<CGSize>& sizes, const Metrics& metrics,
                                                       CGFloat width) {
  std::vector<CGRect> frames(sizes.size());
  const UIEdgeInsets inset = metrics.inset;
  const CGFloat room = width - inset.left - inset.right;
  const auto rows = rowsOf(sizes, room, metrics.interitemSpacing);
  CGFloat y = inset.top;
  for (size_t r = 0; r < rows.size(); ++r) {
    const Row& row = rows[r];
    // A full row spreads its items across the room; the last row keeps the least spacing.
    const bool last = r + 1 == rows.size();
    const CGFloat spread = row.count > 1 ? (room - row.widths) / static_cast<CGFloat>(row.count - 1) : 0;
    const CGFloat spacing = last ? metrics.interitemSpacing : std::max(metrics.interitemSpacing, spread);
    CGFloat x = inset.left;
    for (size_t k = 0; k < row.count; ++k) {
      const CGSize size = sizes[row.first + k];
      frames[row.first + k] = CGRect{{x, y + (row.height - size.height) / 2}, size};
      x += size.width + spacing;
    }
    y += row.height + (last ? 0 : metrics.lineSpacing);
  }
  contentSize_ = rows.empty() ? CGSize{width, 0} : CGSize{width, y + inset.bottom};
  return frames;
}
