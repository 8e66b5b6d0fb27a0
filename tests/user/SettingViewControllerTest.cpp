/*
 * Checks the settings screen hosted in a tab bar. It has four switch rows backed by two
 * user-defaults keys and two plists. The tests cover their first-launch values, how each toggle is
 * stored, and the rollback with a toast when the disk is full. In review mode the screen has two
 * sections and writes to no store. Its links push screens without the tab bar, and its last row
 * opens the review address.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/store/PListHandle.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/UIApplication.h"
#include "support/FullDisk.h"
#include "support/ScreenHarness.h"
#include "support/Toasts.h"
#include "user/AboutUsViewController.h"
#include "user/MyFavViewController.h"
#include "user/SettingCell.h"
#include "user/SettingViewController.h"
#include "user/ViewHistoryViewController.h"

namespace {

class SettingViewControllerTest : public ::testing::Test {
 protected:
  SettingViewControllerTest() {
    // Startup files give the plists their default first element, [false] as the later checks show.
    PListHandle::createStartupFiles();
    // The search history screen is a plain controller, because only the push itself is checked.
    harness.segue("Setting2SearchHistory", UIStoryboardSegueKind::Push, [] { return UIViewController::create(); });
    harness.segue<ViewHistoryViewController>("Setting2ViewHistory");
    harness.segue<MyFavViewController>("Setting2MyFav");
    harness.segue<AboutUsViewController>("Setting2AboutUs");
  }

  void launch() { screen = harness.show<SettingViewController>(ScreenHarness::Host::TabBar); }

  std::shared_ptr<SettingCell> switchCell(long row) const {
    return std::dynamic_pointer_cast<SettingCell>(screen->dataTable()->cellForRowAtIndexPath({0, row}));
  }
  std::vector<bool> switches() const {
    std::vector<bool> shown;
    // Rows 0 to 3 of section 0; a missing or non-switch cell counts as off.
    for (long row = 0; row < 4; ++row) {
      const auto cell = switchCell(row);
      shown.push_back(cell && cell->view_switch()->isOn());
    }
    return shown;
  }
  // An ASSERT failing here returns only from this helper, and the test goes on.
  void toggle(long row) {
    const auto cell = switchCell(row);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(harness.driver().tap(*cell->view_switch()));
  }
  static Value stored(const char* file) { return PListHandle::getAllValues(file, -1).value_or(Value()); }

  ScreenHarness harness;
  std::shared_ptr<SettingViewController> screen;
};

TEST_F(SettingViewControllerTest, FirstLaunchShowsOffOnOffOff) {
  launch();
  // Three sections outside review mode.
  EXPECT_EQ(screen->dataTable()->numberOfSections(), 3);
  EXPECT_EQ(switches(), (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(switchCell(0)->lb_title()->text(), "允许后台缓存");
  EXPECT_EQ(switchCell(3)->lb_title()->text(), "边播边存");
}

TEST_F(SettingViewControllerTest, NightModeIsStoredInverted) {
  launch();
  const auto defaults = NSUserDefaults::standardUserDefaults();
  toggle(1);
  // Row 1 is on at first launch. Turning it off stores true under the aborted key, and the value
  // is stored as a boolean.
  EXPECT_TRUE(defaults->boolForKey(SettingViewController::kBackgroundDownloadAbortedKey)) << "turned off stores YES";
  toggle(1);
  EXPECT_FALSE(defaults->boolForKey(SettingViewController::kBackgroundDownloadAbortedKey));
  EXPECT_TRUE(defaults->objectForKey(SettingViewController::kBackgroundDownloadAbortedKey).is_boolean());
  toggle(0);
  // Row 0 writes the other key directly.
  EXPECT_TRUE(defaults->boolForKey(SettingViewController::kBackgroundDownloadKey));
}

TEST_F(SettingViewControllerTest, ReviewModeShowsTwoSectionsAndTouchesNoStore) {
  harness.context().switches.inReview = true;
  launch();
  const auto& table = screen->dataTable();
  ASSERT_EQ(table->numberOfSections(), 2);
  // In review mode the config section is kNoSection.
  EXPECT_EQ(screen->SETTING_SECTION_CONFIG(), SettingViewController::kNoSection);
  EXPECT_EQ(screen->titleForHeaderInSection(*table, 0), "功能");
  EXPECT_EQ(screen->titleForHeaderInSection(*table, 1), "软件信息");
  // No SettingCell exists anywhere, so no switch is shown.
  EXPECT_TRUE(harness.driver().findAll<SettingCell>().empty());
  EXPECT_FALSE(screen->switchValueByRow({0, 1})) << "section 0 holds links here";
  // Calling the handler directly for a row in section 0 still writes nothing. The plist keeps its
  // startup [false], and the defaults key stays absent.
  screen->didSwitchChanged(true, {0, 2});
  EXPECT_EQ(stored(kWifi3GConfigPlist), Value::array({false}));
  EXPECT_TRUE(NSUserDefaults::standardUserDefaults()->objectForKey(SettingViewController::kBackgroundDownloadKey).is_null());
}

TEST_F(SettingViewControllerTest, TheMobileDataSwitchReplacesOnlyTheFirstElement) {
  // The first element is what the download engine reads at each check (its own tests show that).
  struct Case {
    Value before;
    bool shown;
    Value after;
  };
  // An empty array shows off and becomes [true]. Elements after the first are kept. [true] shows
  // on and becomes [false].
  for (const auto& c : {Case{Value::array(), false, Value::array({true})},
                        Case{Value::array({false, "X"}), false, Value::array({true, "X"})},
                        Case{Value::array({true}), true, Value::array({false})}}) {
    PListHandle::cleanPlist(kWifi3GConfigPlist, PListType::Array);
    // Back to front, since each add goes in front.
    for (auto it = c.before.rbegin(); it != c.before.rend(); ++it) {
      PListHandle::addObjectToArray(kWifi3GConfigPlist, *it, [](const Value&, size_t) { return false; });
    }
    ASSERT_EQ(stored(kWifi3GConfigPlist), c.before);
    launch();
    EXPECT_EQ(switchCell(2)->view_switch()->isOn(), c.shown) << c.before.dump();
    toggle(2);
    EXPECT_EQ(stored(kWifi3GConfigPlist), c.after) << c.before.dump();
  }
}

TEST_F(SettingViewControllerTest, ASwitchWhoseStoreCannotTakeItGoesBackAndSaysSo) {
  launch();
  const std::vector<bool> before = switches();
  const auto defaults = NSUserDefaults::standardUserDefaults();
  for (long row = 0; row < 4; ++row) {
    {
      const FullDisk full;
      toggle(row);
    }
    EXPECT_EQ(switches(), before) << row;
    EXPECT_EQ(shownToasts(*screen->view()), std::vector<std::string>{BaseViewController::kSettingNotSaved}) << row;
  }
  // After four failed toggles none of the four stores changed.
  EXPECT_FALSE(defaults->boolForKey(SettingViewController::kBackgroundDownloadKey));
  EXPECT_FALSE(defaults->boolForKey(SettingViewController::kBackgroundDownloadAbortedKey));
  EXPECT_EQ(stored(kWifi3GConfigPlist), Value::array({false}));
  EXPECT_EQ(stored(kDownloadWhilePlayPlist), Value::array({false}));
}

TEST_F(SettingViewControllerTest, FillingAReusedSwitchCellWritesNothing) {
  // Leaves the download-while-play plist as [true], so row 3 differs from row 2 and a value
  // carried between reused cells would show.
  PListHandle::addObjectToArray(kDownloadWhilePlayPlist, true, [](const Value&, size_t) { return true; });
  launch();
  // Every reload hands the same cells to other rows, each switch set from another store.
  for (int pass = 0; pass < 3; ++pass) screen->dataTable()->reloadData();
  // Row 1 is on because its key is absent; row 3 comes from the plist.
  EXPECT_EQ(switches(), (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(stored(kWifi3GConfigPlist), Value::array({false}));
  EXPECT_EQ(stored(kDownloadWhilePlayPlist), Value::array({true}));
  const auto defaults = NSUserDefaults::standardUserDefaults();
  // Filling the cells read the keys but created neither of them.
  EXPECT_TRUE(defaults->objectForKey(SettingViewController::kBackgroundDownloadKey).is_null());
  EXPECT_TRUE(defaults->objectForKey(SettingViewController::kBackgroundDownloadAbortedKey).is_null());
}

TEST_F(SettingViewControllerTest, EveryLinkOpensItsScreenWithoutTheTabBar) {
  launch();
  struct Case {
    NSIndexPath row;
    std::string text;
  };
  const std::string about = "关于" + NSBundle::mainBundle()->displayName();
  // Sections 1 and 2 hold the links. The about text uses the bundle's display name.
  for (const auto& c : {Case{{1, 0}, "搜索记录"}, Case{{1, 1}, "观看记录"}, Case{{1, 2}, "我的收藏"}, Case{{2, 0}, about}}) {
    const auto cell = screen->dataTable()->cellForRowAtIndexPath(c.row);
    ASSERT_TRUE(cell) << c.text;
    EXPECT_EQ(cell->textLabel()->text(), c.text);
    EXPECT_EQ(cell->accessoryType(), UITableViewCellAccessoryType::DisclosureIndicator);
    ASSERT_TRUE(harness.driver().tapRow(*screen->dataTable(), c.row)) << c.text;
    harness.advance(UIViewController::kTransitionDuration);
    const auto pushed = harness.top();
    ASSERT_NE(pushed, screen) << c.text;
    EXPECT_TRUE(pushed->hidesBottomBarWhenPushed()) << c.text;
    // Popping and advancing puts the settings screen back on top before the next tap.
    harness.navigation()->popViewControllerAnimated(true);
    harness.advance(UIViewController::kTransitionDuration);
  }
  // Row {2, 1} pushes nothing: it opens the review address, which starts with the itms-apps
  // scheme.
  EXPECT_TRUE(harness.driver().tapRow(*screen->dataTable(), {2, 1}));
  ASSERT_FALSE(UIApplication::sharedApplication().openedURLs().empty());
  EXPECT_EQ(UIApplication::sharedApplication().openedURLs().back(), SettingViewController::reviewAddress());
  EXPECT_EQ(SettingViewController::reviewAddress().rfind("itms-apps://", 0), 0u);
}

}  // namespace
