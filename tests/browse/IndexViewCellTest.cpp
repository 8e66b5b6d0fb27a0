/*
 * Tests the home list row, which shows a titled list of posters in a paged gallery with a page
 * control. The page size depends on the device idiom, and only whole pages are counted. Each test
 * resets the process so that the idiom set by one case does not leak into later tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "browse/IndexViewCell.h"
#include "platform/ui/UIDevice.h"
#include "support/ProcessReset.h"

namespace {

// Builds a list named title whose posters are titled p0, p1 and so on, with ids "0", "1" and so
// on.
Value entry(const std::string& title, int posters) {
  Value list = Value::array();
  for (int index = 0; index < posters; ++index) {
    list.push_back({{"img", "http://127.0.0.1:1/" + std::to_string(index)},
                    {"title", "p" + std::to_string(index)},
                    {"id", std::to_string(index)}});
  }
  return {{"title", title}, {"data", list}};
}

class IndexViewCellTest : public ::testing::Test {
 protected:
  ProcessReset reset;
};

TEST_F(IndexViewCellTest, ShowsWholePagesOfThreeOnAPhoneAndFiveOnAPad) {
  struct Case {
    const char* name;
    std::optional<UIUserInterfaceIdiom> idiom;
    int posters;
    long pages;
  };
  // Pages are posters divided by the page size, rounded down: 9 or 10 posters on a phone give 3, 2
  // give 0, and 10 on a pad give 2. With no idiom set, the phone's size of three applies.
  for (const Case& row :
       {Case{"phone 9", UIUserInterfaceIdiom::Phone, 9, 3}, Case{"phone 10", UIUserInterfaceIdiom::Phone, 10, 3},
        Case{"phone 2", UIUserInterfaceIdiom::Phone, 2, 0}, Case{"no idiom 3", std::nullopt, 3, 1},
        Case{"pad 10", UIUserInterfaceIdiom::Pad, 10, 2}}) {
    SCOPED_TRACE(row.name);
    UIDevice::currentDevice().setUserInterfaceIdiom(row.idiom);
    // The height is read before the cell is filled, and must equal the gallery item height plus
    // 40.
    const CGFloat height = IndexViewCell::customHeightForCell();
    auto cell = IndexViewCell::initReuseIdentifier("INDEX_CELL", nullptr);
    cell->valueForCell(entry("List", row.posters));
    EXPECT_EQ(cell->lb_title()->text(), "List");
    EXPECT_EQ(cell->page_control()->numberOfPages(), row.pages);
    EXPECT_EQ(cell->gallery()->pageSize(), row.idiom == UIUserInterfaceIdiom::Pad ? 5u : 3u);
    // The height stays the same whether or not there is a page to show.
    EXPECT_EQ(height, cell->gallery()->subItemSize().height + 40);
  }
}

TEST_F(IndexViewCellTest, AReusedRowStartsAgainAtItsFirstPage) {
  auto cell = IndexViewCell::initReuseIdentifier("INDEX_CELL", nullptr);
  cell->valueForCell(entry("First", 9));
  cell->page_control()->setCurrentPage(2);

  // Refilling a cell resets the page control to 0 and counts pages again; six posters at three per
  // page give 2.
  cell->valueForCell(entry("Second", 6));
  EXPECT_EQ(cell->lb_title()->text(), "Second");
  EXPECT_EQ(cell->page_control()->currentPage(), 0);
  EXPECT_EQ(cell->page_control()->numberOfPages(), 2);

  // A list whose posters are missing or not a list shows none, also in a row that showed some.
  for (const Value& odd : {Value{{"title", "Empty"}}, Value{{"title", "Odd"}, {"data", "text"}}}) {
    cell->valueForCell(odd);
    EXPECT_EQ(cell->page_control()->numberOfPages(), 0);
    EXPECT_EQ(cell->gallery()->allCount(), 0u);
  }
}

}  // namespace
