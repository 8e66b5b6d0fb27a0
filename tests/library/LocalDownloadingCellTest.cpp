/*
 * Checks that LocalDownloadingCell::valueForCell paints a cached video's record into a single
 * reused cell: the subtitle, the progress bar, the status width and the action button. Each case
 * overwrites the same cell, so a value left over from an earlier case would fail a later check.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "library/LocalDownloadingCell.h"

namespace {

TEST(LocalDownloadingCellTest, ShowsTheRecord) {
  auto cell = LocalDownloadingCell::initWithStyle(UITableViewCellStyle::Default, "LOCAL_CELL");
  struct Case {
    std::string numberTitle;
    int64_t completedsize;
    int64_t filesize;
    bool completed;
    std::string subtitle;
    float progress;
    CGFloat statusWidth;
  };
  // 512 of 2048 gives 0.25, and 0 of 0 gives 0. A numeric title is shown inside the episode
  // wording, any other title as it is. A completed record hides the bar and the button and has no
  // status width.
  for (const auto& c : {Case{"12", 512, 2048, false, "第12集", 0.25f, 70}, Case{"特别篇", 0, 0, false, "特别篇", 0, 70},
                        Case{"3", 4096, 4096, true, "第3集", 1, 0}}) {
    auto video = std::make_shared<VideoCached>();
    video->videoTitle = "片名";
    video->numberTitle = c.numberTitle;
    video->completedsize = c.completedsize;
    video->filesize = c.filesize;
    video->completed = c.completed;
    cell->valueForCell(video);
    EXPECT_EQ(cell->lb_subtitle()->text(), c.subtitle);
    EXPECT_EQ(cell->pro_progress()->progress(), c.progress) << c.numberTitle;
    EXPECT_EQ(cell->pro_progress()->isHidden(), c.completed);
    EXPECT_EQ(cell->btnConstraint()->constant(), c.statusWidth);
    EXPECT_EQ(cell->btn_action()->isHidden(), c.completed);
  }
  // The cell still shows the last case, with 4096 bytes on each side.
  EXPECT_EQ(cell->lb_progress()->text(), "4.00KB / 4.00KB ");
}

}  // namespace
