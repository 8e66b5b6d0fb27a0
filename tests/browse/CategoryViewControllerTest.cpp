#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "browse/CategoryViewCell.h"
#include "browse/CategoryViewController.h"
#include "browse/ListViewController.h"
#include "platform/foundation/NSError.h"
#include "platform/ui/UIDevice.h"
#include "support/ScreenHarness.h"

namespace {

Value channel(const std::string& title, const std::optional<std::string>& apiurl) {
  Value entry = {
      {"title", title}, {"subtitle", title + " subtitle"}, {"icon_url", "http://127.0.0.1:1/" + title + ".png"}};
  if (apiurl) entry["apiurl"] = *apiurl;
  return entry;
}

class CategoryViewControllerTest : public ::testing::Test {
 protected:
  CategoryViewControllerTest() {
    harness.segue<ListViewController>("toListView");
    server.setEnvelope("/channel.php", Value::array({channel("电影", "http://127.0.0.1:1/list.php?cid=1"),
                                                     channel("动漫", std::nullopt)}));
  }

  void launch() {
    screen = harness.show<CategoryViewController>();
    ASSERT_TRUE(harness.until([&] { return screen->dataArray().size() == 2; }));
    harness.layout();
  }

  ScreenHarness harness;
  FakeBackend& server = harness.server();
  std::shared_ptr<CategoryViewController> screen;
};

TEST_F(CategoryViewControllerTest, ShowsOneRowPerChannelAndATapOpensItsListWithTitleAndAddressAsTheyCame) {
  launch();
  const auto& table = screen->tb_data();
  EXPECT_EQ(table->separatorStyle(), UITableViewCellSeparatorStyle::SingleLine);
  ASSERT_EQ(table->numberOfRowsInSection(0), 2);
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).size.height, 80);
  auto first = std::dynamic_pointer_cast<CategoryViewCell>(table->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->lb_title()->text(), "电影");
  EXPECT_EQ(first->lb_desc()->text(), "电影 subtitle");
  EXPECT_FALSE(first->showAd());
  EXPECT_EQ(first->img_icon()->frame(), CGRect::make(15, 10, 60, 60));
  EXPECT_EQ(first->lb_title()->frame().minX(), 90);
  EXPECT_EQ(first->lb_desc()->frame().minY(), first->lb_title()->frame().maxY() + 2);
  EXPECT_EQ(server.requestsFor("/channel.php").size(), 1u);

  ASSERT_FALSE(harness.touchScreen().tap("电影"));
  harness.advance(UIViewController::kTransitionDuration);
  auto list = harness.top<ListViewController>();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->showTitle(), "电影");
  EXPECT_EQ(list->apiUrl(), "http://127.0.0.1:1/list.php?cid=1");

  harness.touchScreen().back();
  harness.advance(UIViewController::kTransitionDuration);
  ASSERT_FALSE(harness.touchScreen().tap("动漫"));
  harness.advance(UIViewController::kTransitionDuration);
  list = harness.top<ListViewController>();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->apiUrl(), std::nullopt) << "a channel without an address passes none";
}

TEST_F(CategoryViewControllerTest, AFailedOrUnreadableReplyKeepsTheRowsAndEndsTheRefresh) {
  launch();
  struct Case {
    const char* name;
    std::function<void(FakeBackend&)> reply;
  };
  const Case cases[] = {
      {"failed", [](FakeBackend& backend) { backend.setEnvelope("/channel.php", Value::array(), 500); }},
      {"unreadable", [](FakeBackend& backend) { backend.setText("/channel.php", "not enciphered"); }},
      {"refused", [](FakeBackend& backend) { backend.setText("/channel.php", "", 503); }},
  };
  size_t asked = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.reply(server);
    screen->tb_data()->headerBeginRefreshing();
    ASSERT_TRUE(harness.until([&] { return server.requestsFor("/channel.php").size() == asked + 1; }));
    ++asked;
    ASSERT_TRUE(harness.until([&] { return !screen->tb_data()->isHeaderRefreshing(); }));
    EXPECT_EQ(screen->tb_data()->numberOfRowsInSection(0), 2);
  }
}

TEST_F(CategoryViewControllerTest, ABannerTakesTheSlotUnderTheGuideByTheDevicesIdiomAndGivesItBack) {
  launch();
  const CGFloat guide = screen->topLayoutLength();
  EXPECT_EQ(screen->tb_data()->frame().minY(), guide) << "no banner, no room";

  auto& slot = screen->bannerSlot();
  struct Case {
    std::optional<UIUserInterfaceIdiom> idiom;
    CGFloat height;
  };
  for (const Case c :
       {Case{UIUserInterfaceIdiom::Phone, 50}, Case{UIUserInterfaceIdiom::Pad, 90}, Case{std::nullopt, 50}}) {
    UIDevice::currentDevice().setUserInterfaceIdiom(c.idiom);
    auto banner = UIView::create();
    slot.bannerDidLoad(banner);
    harness.layout();
    EXPECT_EQ(banner->frame(), CGRect::make(0, guide, screen->view()->bounds().width(), c.height));
    EXPECT_EQ(screen->constraintTop()->constant(), c.height);
    EXPECT_EQ(screen->tb_data()->frame().minY(), guide + c.height);

    slot.bannerDidFail(NSError("ads", 1, "no fill"));
    harness.layout();
    EXPECT_EQ(banner->superview(), nullptr);
    EXPECT_EQ(slot.adView(), nullptr);
    EXPECT_EQ(screen->tb_data()->frame().minY(), guide);
  }

  auto banner = UIView::create();
  slot.bannerDidLoad(banner);
  slot.bannerDidClose();
  harness.layout();
  EXPECT_EQ(screen->tb_data()->frame().minY(), guide);
  EXPECT_EQ(banner->superview(), screen->view()) << "a closed banner is the ad handle's to remove";
}

}  // namespace
