/*
 * Checks the cache settings screen against its plist. The plist's first element decides which of
 * the six rows carries the single check mark. Tapping a row writes that row's value over the first
 * element and keeps the rest.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/store/PListHandle.h"
#include "support/ScreenHarness.h"
#include "user/CacheConfigViewController.h"

namespace {

class CacheConfigViewControllerTest : public ::testing::Test {
 protected:
  void store(const Value& values) {
    PListHandle::cleanPlist(kDownloadnumsPlist, PListType::Array);
    // Added back to front, because each add goes in front, so the file ends up in the given order.
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
      PListHandle::addObjectToArray(kDownloadnumsPlist, *it, [](const Value&, size_t) { return false; });
    }
  }
  // The text of the one checked row, or nothing.
  std::optional<std::string> checked() const {
    std::optional<std::string> found;
    for (long row = 0; row < 6; ++row) {
      const auto cell = screen->dataTable()->cellForRowAtIndexPath({0, row});
      if (cell && cell->accessoryType() == UITableViewCellAccessoryType::Checkmark) {
        // A second mark fails the test, but the later row's text is still returned.
        EXPECT_FALSE(found) << "a second check mark";
        found = cell->textLabel()->text();
      }
    }
    return found;
  }
  static Value stored() { return PListHandle::getAllValues(kDownloadnumsPlist, -1).value_or(Value()); }

  ScreenHarness harness;
  std::shared_ptr<CacheConfigViewController> screen;
};

TEST_F(CacheConfigViewControllerTest, TheStoredNumberPlacesTheCheckMark) {
  struct Case {
    Value stored;
    std::optional<std::string> checked;
  };
  // Only the first element counts, as the trailing "X" shows. -1, an empty array and 6 all mark
  // the unlimited row. 0 and 7 match no row and leave none marked.
  for (const auto& c : {Case{Value::array({-1}), "不限"}, Case{Value::array(), "不限"},
                        Case{Value::array({3, "X"}), "3个影片"}, Case{Value::array({0}), std::nullopt},
                        Case{Value::array({7}), std::nullopt}, Case{Value::array({6}), "不限"}}) {
    store(c.stored);
    screen = harness.show<CacheConfigViewController>();
    EXPECT_EQ(checked(), c.checked) << c.stored.dump();
  }
}

TEST_F(CacheConfigViewControllerTest, ATapStoresTheRowsValueInFrontAndMovesTheMark) {
  store(Value::array({0, "kept"}));
  screen = harness.show<CacheConfigViewController>();
  EXPECT_EQ(screen->title(), "缓存设置");
  ASSERT_TRUE(harness.driver().tapRow(*screen->dataTable(), {0, 2}));
  // Row 2 writes 3 over the 0; row 5 writes -1.
  EXPECT_EQ(stored(), Value::array({3, "kept"}));
  EXPECT_EQ(checked(), "3个影片");
  ASSERT_TRUE(harness.driver().tapRow(*screen->dataTable(), {0, 5}));
  EXPECT_EQ(stored(), Value::array({-1, "kept"}));
  // Showing the screen again re-reads the file, so the mark comes from what was stored.
  screen = harness.show<CacheConfigViewController>();
  EXPECT_EQ(checked(), "不限");
}

}  // namespace
