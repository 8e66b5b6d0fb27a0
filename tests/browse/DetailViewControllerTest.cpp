/*
 * Exercises the title detail screen end to end on the fake backend. DetailFixture serves a detail
 * reply, open pushes the screen and waits, and the tests read labels, the update banner, range
 * tabs, the episode grid and alerts as a person would find them. Taps and player callbacks change
 * the current source or range page, and the grid follows. Watched marks come from history entries
 * keyed by CommonFunction::m3u8MD5 of title, source and episode number. The failure test swaps the
 * server's reply per case and resets the shared alert stack between cases.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DetailFixture.h"
#include "browse/DetailMethodBar.h"
#include "browse/DetailRangeTabs.h"
#include "browse/DetailUpdateBanner.h"
#include "browse/DetailWebAdBar.h"
#include "browse/WebViewController.h"
#include "core/context/AppSettings.h"
#include "core/crypto/NSString_DES.h"
#include "core/store/PListHandle.h"
#include "core/ui/CornersLayer.h"
#include "core/util/CommonFunction.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/FixedWidthSegmentedControl.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UISegmentedControl.h"
#include "support/RefusingPort.h"

namespace {

using Detail = DetailFixture;

// Formats each visible alert as "title|message", so an alert without a message reads like
// "该影片已删除|".
std::vector<std::string> alertTitles() {
  std::vector<std::string> titles;
  for (const auto& alert : AlertStack::shared().visibleAlerts())
    titles.push_back(alert->title() + "|" + alert->message());
  return titles;
}

std::string cellText(const UICollectionView& grid, long item) {
  const auto cell = grid.cellForItemAtIndexPath({0, item});
  const auto label = cell ? std::dynamic_pointer_cast<UILabel>(cell->viewWithTag(1)) : nullptr;
  return label ? label->text() : "<none>";
}

// An empty director shows "导演:" with nothing after it, while the absent performer and release date
// show 暂无信息. A rating without rating_count leaves the count blank in "(8.1) 人评". The empty sites
// list gives an empty grid and a zero-height banner.
TEST_F(Detail, FillsTheFactsWithTheirPlaceholders) {
  reply({{"id", "7"},
         {"type", "movie"},
         {"title", "Film"},
         {"director", ""},
         {"rating", "8.1"},
         {"release_area", "CN"},
         {"year", "2014"},
         {"sites", Value::array()}});
  open();
  ASSERT_TRUE(loaded());
  const auto info = find<DetailInfoView>();
  EXPECT_EQ(info->lb_title()->text(), "Film");
  EXPECT_EQ(info->lb_rating()->text(), "(8.1) 人评");
  EXPECT_EQ(info->lb_director()->text(), "导演:");
  EXPECT_EQ(info->lb_performer()->text(), "主演:暂无信息");
  EXPECT_EQ(info->lb_year()->text(), "年份:2014");
  EXPECT_EQ(info->lb_publish()->text(), "上映:暂无信息");
  EXPECT_FALSE(info->isHidden());
  EXPECT_FALSE(detail->hud_mask());
  EXPECT_EQ(find<DetailUpdateBanner>()->frame().size.height, 0);
  EXPECT_EQ(grid()->numberOfItemsInSection(0), 0);
}

// Setting updated, updated_to and total raises the banner to its full height, and its single text
// is built from both numbers.
TEST_F(Detail, AnUpdatingTitleShowsTheBannerWithItsCounts) {
  Value data = seriesData();
  data["updated"] = true;
  data["updated_to"] = 12;
  data["total"] = 40;
  data["rating"] = "";
  reply(data);
  open();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(find<DetailUpdateBanner>()->frame().size.height, DetailUpdateBanner::kHeight);
  EXPECT_EQ(ViewDriver(detail->view()).findByText("更新至第12集 / 共40集，\n加入收藏可以收到更新提醒！").size(), 1u);
  EXPECT_EQ(find<DetailInfoView>()->lb_rating()->text(), "(暂无评分)");
}

// seriesData gives source a two groups and source b one; each range tab's title is its group's
// min-max.
TEST_F(Detail, TwoGroupsGiveTwoRangeTabsAndAnotherSourceResetsThem) {
  reply(seriesData());
  open();
  ASSERT_TRUE(loaded());
  ASSERT_EQ(state().sites().size(), 2u);
  EXPECT_EQ(state().currentSite()->site, "a");
  const auto tabs = find<FixedWidthSegmentedControl>();
  EXPECT_EQ(tabs->sectionTitles(), (std::vector<std::string>{"1-50", "51-60"}));
  EXPECT_EQ(tabs->frame().size.height, DetailRangeTabs::kHeight);
  EXPECT_EQ(grid()->numberOfItemsInSection(0), 50);

  // Picking the second range shows its ten episodes, starting at 第51集.
  tapTitled(*detail, "51-60");
  settle();
  EXPECT_EQ(state().currentPageIndex(), 1);
  EXPECT_EQ(grid()->numberOfItemsInSection(0), 10);
  EXPECT_EQ(cellText(*grid(), 0), "第51集");

  // Source b has a single group, so the range tabs collapse to zero height. Returning to a selects
  // the first range again instead of restoring 51-60.
  tapTitled(*detail, "Site B");
  settle();
  EXPECT_EQ(state().currentSite()->site, "b");
  EXPECT_EQ(tabs->frame().size.height, 0);
  EXPECT_EQ(grid()->numberOfItemsInSection(0), 3);
  tapTitled(*detail, "Site A");
  settle();
  EXPECT_EQ(state().currentPageIndex(), 0);
  EXPECT_EQ(tabs->selectedSegmentIndex(), 0);
}

TEST_F(Detail, GridColumnsFollowTheTitleType) {
  struct Case {
    const char* type;
    long columns;
    CGFloat width;
  };
  // movie and tv lay out one 290-wide column, while anime lays out five 46-wide columns; every
  // cell is 38 high.
  for (const Case& c : {Case{"movie", 1, 290}, Case{"tv", 1, 290}, Case{"anime", 5, 46}}) {
    Value data = seriesData();
    data["type"] = c.type;
    reply(data);
    open();
    ASSERT_TRUE(loaded()) << c.type;
    EXPECT_EQ(state().columns(), c.columns) << c.type;
    const auto frame = grid()->frameForItemAtIndexPath({0, 1});
    ASSERT_TRUE(frame) << c.type;
    EXPECT_EQ(frame->size.width, c.width) << c.type;
    EXPECT_EQ(frame->size.height, 38) << c.type;
    // The grid grows to its content once its height follows 0.1 s after the reload.
    EXPECT_EQ(grid()->frame().size.height, grid()->collectionViewLayout()->collectionViewContentSize().height)
        << c.type;
  }
}

TEST_F(Detail, WatchedMarksComeFromTheHistoryAndChangeWithTheSource) {
  // The history entry names episode 2 of source b only and is stored before open, so a's second
  // cell stays plain and b's second cell (item 1) is drawn watched.
  const auto key = CommonFunction::m3u8MD5("7", "b", 2);
  PListHandle::addObjectToArray(kHistoryPlist, Value{{"m3u8Md5", key}});
  reply(seriesData());
  open();
  ASSERT_TRUE(loaded());
  const auto colourOf = [&](long item) {
    const auto cell = grid()->cellForItemAtIndexPath({0, item});
    return std::dynamic_pointer_cast<UILabel>(cell->viewWithTag(1))->textColor();
  };
  const UIColor watched = UIColor::colorWithRed(204 / 255.0, 130 / 255.0, 78 / 255.0, 1);
  EXPECT_NE(colourOf(1), watched);
  tapTitled(*detail, "Site B");
  settle();
  EXPECT_EQ(colourOf(1), watched);
  EXPECT_NE(colourOf(0), watched);
}

TEST_F(Detail, AnEpisodeJustPlayedTurnsWatchedWhenThePlayerCloses) {
  reply(seriesData());
  open();
  ASSERT_TRUE(loaded());
  const auto colourOf = [&](long item) {
    const auto cell = grid()->cellForItemAtIndexPath({0, item});
    return std::dynamic_pointer_cast<UILabel>(cell->viewWithTag(1))->textColor();
  };
  const UIColor plain = colourOf(2);
  // The entry is added after the grid has drawn. Calling playCompleted for a's third episode
  // (index 2) recolours that cell only.
  PListHandle::addObjectToArray(kHistoryPlist, Value{{"m3u8Md5", CommonFunction::m3u8MD5("7", "a", 3)}});
  detail->playCompleted(state().videoInfo(), state().currentSite(),
                        state().currentSite()->siteSubMovies[0]->subMovies[2]);
  EXPECT_NE(colourOf(2), plain);
  EXPECT_EQ(colourOf(1), plain);
}

TEST_F(Detail, ThePlayersSourceChangeSelectsThatSourceHere) {
  reply(seriesData());
  open();
  ASSERT_TRUE(loaded());
  tapTitled(*detail, "51-60");
  // A source change coming from the player resets the range to page 0 and shows b's three
  // episodes. A source whose key is not among the title's sources changes nothing.
  detail->playOverChangeSite(state().sites()[1]);
  EXPECT_EQ(state().currentSite(), state().sites()[1]);
  EXPECT_EQ(state().currentPageIndex(), 0);
  EXPECT_EQ(grid()->numberOfItemsInSection(0), 3);
  auto unknown = std::make_shared<SiteInfo>();
  unknown->site = "z";
  detail->playOverChangeSite(unknown);
  EXPECT_EQ(state().currentSite(), state().sites()[1]);
}

TEST_F(Detail, ThePlayCacheTabsMoveTheCaretAndReviewModeOffersOnlyPlay) {
  reply(seriesData());
  open();
  ASSERT_TRUE(loaded());
  const auto tabs = find<UISegmentedControl>();
  const auto caret = find<DetailMethodBar>()->cornersLayer();
  ASSERT_EQ(tabs->numberOfSegments(), 2);
  EXPECT_EQ(tabs->titleForSegmentAtIndex(0), "播 放");
  EXPECT_EQ(tabs->titleForSegmentAtIndex(1), "下 载");
  // The control is 260 wide with two 130-point segments. The caret sits at half a segment (65)
  // less 7 from the control's left edge, then moves right by 130 on the second tab.
  EXPECT_EQ(tabs->frame().size, (CGSize{260, 30}));
  const CGFloat x = tabs->frame().minX();
  EXPECT_EQ(caret->frame().origin.x, x + 65 - 7);
  tapTitled(*detail, "下 载");
  EXPECT_EQ(tabs->selectedSegmentIndex(), 1);
  EXPECT_EQ(caret->frame().origin.x, x + 130 + 65 - 7);
  EXPECT_EQ(caret->frame().origin.y, 32);

  // Review mode is turned on and the screen is opened afresh; the new screen offers only the play
  // segment.
  harness.context().switches.inReview = true;
  open();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(find<UISegmentedControl>()->numberOfSegments(), 1);
  EXPECT_EQ(find<UISegmentedControl>()->titleForSegmentAtIndex(0), "播 放");
}

TEST_F(Detail, OneColumnCellsInsetTheirLabelAndFiveColumnCellsCentreIt) {
  // tv cells inset their label 10 points on each side and draw a 0.6 border. anime cells let the
  // label fill the cell, centre it and draw no border. Both truncate in the middle.
  for (const char* type : {"tv", "anime"}) {
    Value data = seriesData();
    data["type"] = type;
    reply(data);
    open();
    ASSERT_TRUE(loaded()) << type;
    const auto cell = grid()->cellForItemAtIndexPath({0, 0});
    const auto label = std::dynamic_pointer_cast<UILabel>(cell->viewWithTag(1));
    const CGSize size = cell->bounds().size;
    if (std::string(type) == "tv") {
      EXPECT_EQ(label->frame(), CGRect::make(10, 0, size.width - 20, size.height));
      EXPECT_EQ(cell->layer()->borderWidth(), 0.6);
    } else {
      EXPECT_EQ(label->frame(), CGRect::make(0, 0, size.width, size.height));
      EXPECT_EQ(label->textAlignment(), NSTextAlignment::Center);
      EXPECT_EQ(cell->layer()->borderWidth(), 0);
    }
    EXPECT_EQ(label->lineBreakMode(), NSLineBreakMode::ByTruncatingMiddle) << type;
  }
}

TEST_F(Detail, FailuresShowTheirAlertAndDropTheBarButtons) {
  struct Case {
    std::string name;
    std::function<void(FakeBackend&)> setUp;
    std::string alert;
  };
  // A 404 envelope gives the deleted-title alert; every other failure, including data without a
  // usable id, gives the network alert.
  const std::vector<Case> cases{
      {"404 envelope", [](FakeBackend& server) { server.setEnvelope("/detail.php", nullptr, 404); }, "该影片已删除|"},
      {"empty body", [](FakeBackend& server) { server.setText("/detail.php", ""); }, "网络异常|请稍后再试"},
      {"undecipherable", [](FakeBackend& server) { server.setText("/detail.php", "not a cipher"); },
       "网络异常|请稍后再试"},
      // A 200 envelope whose data is no title: there is nothing to show, mark or share.
      {"null data", [](FakeBackend& server) { server.setEnvelope("/detail.php", nullptr); }, "网络异常|请稍后再试"},
      {"data without an id",
       [](FakeBackend& server) { server.setEnvelope("/detail.php", {{"title", "No id"}, {"year", "2001"}}); },
       "网络异常|请稍后再试"},
      {"an empty id", [](FakeBackend& server) { server.setEnvelope("/detail.php", {{"id", ""}}); },
       "网络异常|请稍后再试"},
      {"data a list", [](FakeBackend& server) { server.setEnvelope("/detail.php", Value::array({"7"})); },
       "网络异常|请稍后再试"},
  };
  // With a token present, favourite taps after a failure must still store nothing and send no
  // request to the favourite endpoint.
  harness.context().token = "<abcd1234>";
  for (const Case& c : cases) {
    AlertStack::shared().reset();
    c.setUp(harness.server());
    open();
    ASSERT_TRUE(harness.until([] { return !AlertStack::shared().visibleAlerts().empty(); })) << c.name;
    EXPECT_EQ(alertTitles(), std::vector<std::string>{c.alert}) << c.name;
    EXPECT_TRUE(detail->navigationItem()->rightBarButtonItems().empty()) << c.name;
    EXPECT_FALSE(detail->hud_mask()) << c.name;
    EXPECT_TRUE(find<DetailInfoView>()->isHidden()) << c.name;
    // Tapping twice means a toggle could not hide a stored favourite by removing it again.
    detail->btn_event_favorite();
    detail->btn_event_favorite();
    EXPECT_TRUE(PListHandle::getAllValues(kFavoritePlist, -1).value_or(Value::array()).empty()) << c.name;
  }
  EXPECT_TRUE(harness.server().requestsFor("/add_fav_kelpowin.php").empty());
}

TEST_F(Detail, NoConnectionIsANetworkFailure) {
  // A refusing port is set as the content host through the main bundle, so the request fails at
  // connect time and must produce the same network alert.
  const RefusingPort closed;
  NSBundle::setMainBundle(AppSettings::bundleWithSetting(*NSBundle::mainBundle(), AppSettings::kContentHostKey,
                                                         "127.0.0.1:" + std::to_string(closed.port())));
  open();
  ASSERT_TRUE(harness.until([] { return !AlertStack::shared().visibleAlerts().empty(); }));
  EXPECT_EQ(alertTitles(), std::vector<std::string>{"网络异常|请稍后再试"});
}

// The 404 reply is held for 0.3 s, so the screen is popped while the request is still pending.
// Neither an alert nor the HUD may remain afterwards.
TEST_F(Detail, APopDuringLoadingCancelsAndNoAlertFollows) {
  FakeBackend::Reply late;
  late.body = harness.server().encipher(R"({"status":404,"data":null})");
  late.delaySeconds = 0.3;
  harness.server().setReply("/detail.php", late);
  harness.show(UIViewController::create());
  detail = DetailViewController::create();
  detail->setVid("7");
  harness.navigation()->pushViewController(detail, false);
  harness.layout();
  detail->loadViewIfNeeded();
  // Waits for the request to reach the server before popping, so the pop hits a load already under
  // way.
  ASSERT_TRUE(harness.until([&] { return !harness.server().requests().empty(); }));
  harness.advance(UIViewController::kTransitionDuration);
  ASSERT_TRUE(harness.navigation()->popViewControllerAnimated(false));
  harness.advance(1);
  // The reply has come or was dropped.
  ASSERT_TRUE(harness.untilNoReplyIsOnItsWay());
  EXPECT_TRUE(AlertStack::shared().visibleAlerts().empty());
  EXPECT_FALSE(detail->hud_mask());
}

}  // namespace
