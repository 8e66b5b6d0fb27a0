/*
 * Drives CategoryViewController through ScreenHarness against FakeBackend. The fixture serves two
 * channels on /channel.php and routes the toListView segue. launch() shows the screen and waits
 * for both channels, and each test then taps rows, refreshes, or feeds the banner slot and ad
 * handles. serveAds answers /adv_config_v3.php by its t query and makes every kit fill three
 * creatives, so a native placement turns into table rows at its configured position. ReplyGate and
 * the parameterized suite hold one reply back, to check that native ads and channels merge in
 * either arrival order.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "ads/AdHandle.h"
#include "browse/CategoryViewCell.h"
#include "browse/CategoryViewController.h"
#include "browse/ListViewController.h"
#include "platform/foundation/NSError.h"
#include "platform/kits/AdKitAd.h"
#include "platform/kits/AdKits.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDevice.h"
#include "support/ScreenHarness.h"

namespace {

// Builds one channel entry whose subtitle and icon address come from the title: "c1" gives
// subtitle "c1 subtitle" and icon .../c1.png. The apiurl key is added only when an address is
// given, so nullopt yields an entry without that key at all.
Value channel(const std::string& title, const std::optional<std::string>& apiurl) {
  Value entry = {
      {"title", title}, {"subtitle", title + " subtitle"}, {"icon_url", "http://127.0.0.1:1/" + title + ".png"}};
  if (apiurl) entry["apiurl"] = *apiurl;
  return entry;
}

class CategoryViewControllerTest : public ::testing::Test {
 protected:
  CategoryViewControllerTest() {
    // Registered before any tap, so a row tap pushes a ListViewController that the tests can read
    // back with top<>.
    harness.segue<ListViewController>("toListView");
    server.setEnvelope("/channel.php", Value::array({channel("电影", "http://127.0.0.1:1/list.php?cid=1"),
                                                     channel("动漫", std::nullopt)}));
  }

  void launch() {
    screen = harness.show<CategoryViewController>();
    // The fixture's reply holds two channels, so a size of 2 means the reply was applied. The
    // layout pass afterwards gives the cells the frames that the geometry checks read.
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
  // Rows are 80 points tall; the 60-point icon placed 10 points down leaves 10 points below it.
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).size.height, 80);
  auto first = std::dynamic_pointer_cast<CategoryViewCell>(table->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->lb_title()->text(), "电影");
  EXPECT_EQ(first->lb_desc()->text(), "电影 subtitle");
  EXPECT_FALSE(first->showAd());
  EXPECT_EQ(first->img_icon()->frame(), CGRect::make(15, 10, 60, 60));
  // The icon at x 15 and 60 wide ends at 75, so a title starting at 90 leaves a 15-point gap. The
  // description sits 2 points under the title's bottom edge.
  EXPECT_EQ(first->lb_title()->frame().minX(), 90);
  EXPECT_EQ(first->lb_desc()->frame().minY(), first->lb_title()->frame().maxY() + 2);
  // Still only the launch request: showing and laying out the screen must not fetch the channels
  // again.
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
  // Three reply shapes: an envelope with status 500, a plain body the client cannot decipher, and
  // an empty 503.
  const Case cases[] = {
      {"failed", [](FakeBackend& backend) { backend.setEnvelope("/channel.php", Value::array(), 500); }},
      {"unreadable", [](FakeBackend& backend) { backend.setText("/channel.php", "not enciphered"); }},
      {"refused", [](FakeBackend& backend) { backend.setText("/channel.php", "", 503); }},
  };
  // Starts at 1 to count the launch request, so each case waits for exactly one more request. It
  // then checks that the refresh control stopped and that the two earlier rows stayed.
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
  // Length of the top layout guide; the table starts exactly there while no banner is shown.
  const CGFloat guide = screen->topLayoutLength();
  EXPECT_EQ(screen->tb_data()->frame().minY(), guide) << "no banner, no room";

  auto& slot = screen->bannerSlot();
  struct Case {
    std::optional<UIUserInterfaceIdiom> idiom;
    CGFloat height;
  };
  // A nullopt idiom stands for a device that reports none and must get the phone height of 50; a
  // pad gets 90. Each pass fills the slot and then empties it, so the next case starts with no
  // banner.
  for (const Case c :
       {Case{UIUserInterfaceIdiom::Phone, 50}, Case{UIUserInterfaceIdiom::Pad, 90}, Case{std::nullopt, 50}}) {
    UIDevice::currentDevice().setUserInterfaceIdiom(c.idiom);
    auto banner = UIView::create();
    slot.bannerDidLoad(banner);
    harness.layout();
    EXPECT_EQ(banner->frame(), CGRect::make(0, guide, screen->view()->bounds().width(), c.height));
    // The top constraint's constant equals the banner height, and that pushes the table down by
    // the same amount.
    EXPECT_EQ(screen->constraintTop()->constant(), c.height);
    EXPECT_EQ(screen->tb_data()->frame().minY(), guide + c.height);

    // A failure after a load removes the banner view and clears the slot, and the table goes back
    // up to the guide.
    slot.bannerDidFail(NSError("ads", 1, "no fill"));
    harness.layout();
    EXPECT_EQ(banner->superview(), nullptr);
    EXPECT_EQ(slot.adView(), nullptr);
    EXPECT_EQ(screen->tb_data()->frame().minY(), guide);
  }

  auto banner = UIView::create();
  slot.bannerDidLoad(banner);
  // Closing gives the room back but leaves the view in place, unlike the failure path above.
  slot.bannerDidClose();
  harness.layout();
  EXPECT_EQ(screen->tb_data()->frame().minY(), guide);
  EXPECT_EQ(banner->superview(), screen->view()) << "a closed banner is the ad handle's to remove";
}

}  // namespace

namespace {

// The placements' lists by placement name; every kit fills with ads named after the source's id.
void serveAds(FakeBackend& server, const Value& banner, const Value& natives) {
  // Captures server by reference, so the responder must not outlive the fixture; banner and
  // natives are copied in. The t query picks the list: "banner" gets banner, and any other value
  // gets the native list.
  server.setResponder("/adv_config_v3.php", [&server, banner, natives](const BackendServer::RecordedRequest& request) {
    return server.envelopeReply(request.queryValue("t") == "banner" ? banner : natives);
  });
  // Every kit fills with three creatives titled ad 1 to ad 3, so a native placement with count 3
  // adds three rows.
  AdKits::shared().setScript([](AdKitAd& ad) {
    AdKitAd::Creatives records;
    for (int i = 1; i <= 3; ++i) {
      AdCreative record;
      record.title = "ad " + std::to_string(i);
      record.imageURL = "http://127.0.0.1:1/ad.png";
      records.push_back(std::make_shared<const AdCreative>(record));
    }
    ad.fill(records);
  });
}

}  // namespace

TEST_F(CategoryViewControllerTest, NativeAdsBecomeRowsAtTheirPositionAndATapTakesOnlyThatRowAway) {
  server.setEnvelope("/channel.php", Value::array({channel("c1", std::nullopt), channel("c2", std::nullopt),
                                                   channel("c3", std::nullopt)}));
  // Native source 32 at position 1 with count 3. c1 stays at row 0, the three ads take rows 1 to
  // 3, then c2 and c3 follow, which gives the six rows awaited below.
  serveAds(server, Value::array(), Value::array({{{"id", 32}, {"native", true}, {"position", 1}, {"count", 3}}}));
  screen = harness.show<CategoryViewController>();
  ASSERT_TRUE(harness.until([&] { return screen->tb_data()->numberOfRowsInSection(0) == 6; }));
  harness.layout();
  const auto titles = [&] {
    std::vector<std::string> out;
    for (long row = 0; row < screen->tb_data()->numberOfRowsInSection(0); ++row) {
      out.push_back(std::dynamic_pointer_cast<CategoryViewCell>(screen->tb_data()->cellForRowAtIndexPath({0, row}))
                        ->lb_title()
                        ->text());
    }
    return out;
  };
  EXPECT_EQ(titles(), (std::vector<std::string>{"c1", "ad 1", "ad 2", "ad 3", "c2", "c3"}));

  // Tapping the middle ad removes only its row, opens no list and reports one click. The handle's
  // currentAdIndex ends at 1, which is ad 2's zero-based place in the filled list.
  ASSERT_FALSE(harness.touchScreen().tap("ad 2"));
  EXPECT_EQ(titles(), (std::vector<std::string>{"c1", "ad 1", "ad 3", "c2", "c3"}));
  EXPECT_FALSE(harness.top<ListViewController>()) << "an ad opens no list";
  ASSERT_TRUE(harness.until([&] { return server.requestsFor("/ad_clicked_kelpowin.php").size() == 1; }));
  EXPECT_EQ(screen->ad2()->currentAdIndex(), 1u);
}

namespace {

// Holds a reply on the server's thread until the test opens it; bounded, so a fault cannot hang the run.
class ReplyGate {
 public:
  // Opening in the destructor releases any server thread still waiting when the test ends or fails
  // early.
  ~ReplyGate() { open(); }
  void open() {
    // exchange lets only the first call reach set_value, because a second set_value on the same
    // promise would throw.
    if (!opened_.exchange(true)) promise_.set_value();
  }
  // The shared future lets every waiting reply see the one opening; wait_for returns after 60
  // seconds even if the gate never opens.
  void wait() const { future_.wait_for(std::chrono::seconds(60)); }

 private:
  std::atomic<bool> opened_{false};
  std::promise<void> promise_;
  // Declared after promise_, so it is initialized from a promise that is already constructed.
  std::shared_future<void> future_ = promise_.get_future().share();
};

}  // namespace

// The banner's handle is asked at load, so its native ads may come before or after the channels.
class CategoryBannerNativeAdsTest : public CategoryViewControllerTest, public ::testing::WithParamInterface<bool> {
 protected:
  // True runs the ads-first order, false the channels-first order.
  bool adsFirst() const { return GetParam(); }
};

TEST_P(CategoryBannerNativeAdsTest, BecomeRowsWhicheverComesFirstAndLeaveTheSlotEmpty) {
  // Held by shared_ptr so the responder, which runs on the server's thread, keeps the gate alive
  // on its own.
  const auto gate = std::make_shared<ReplyGate>();
  const Value channels = Value::array({channel("c1", std::nullopt), channel("c2", std::nullopt)});
  const Value banner = Value::array({{{"id", 32}, {"native", true}, {"position", 1}, {"count", 3}}});
  serveAds(server, banner, Value::array());
  const auto filled = std::make_shared<std::atomic<bool>>(false);
  // Ads first: the channel reply blocks on the gate while the kit fill sets filled, so the ads
  // land before any channel.
  if (adsFirst()) {
    server.setResponder("/channel.php", [this, gate, channels](const BackendServer::RecordedRequest&) {
      gate->wait();
      return server.envelopeReply(channels);
    });
    AdKits::shared().setScript([filled](AdKitAd& ad) {
      AdCreative record;
      record.title = "ad 1";
      ad.fill({std::make_shared<const AdCreative>(record)});
      *filled = true;
    });
  } else {
    // Channels first: the channel reply comes at once and only the banner config waits on the
    // gate; any other t value gets an empty list immediately.
    server.setEnvelope("/channel.php", channels);
    server.setResponder("/adv_config_v3.php", [this, gate, banner](const BackendServer::RecordedRequest& request) {
      if (request.queryValue("t") != "banner") return server.envelopeReply(Value::array());
      gate->wait();
      return server.envelopeReply(banner);
    });
  }
  screen = harness.show<CategoryViewController>();
  // The gate opens only after the first side has landed, which fixes the order of arrival.
  ASSERT_TRUE(harness.until([&] { return adsFirst() ? filled->load() : screen->dataArray().size() == 2; }));
  gate->open();
  // In ads-first order the kit fills one creative, so two channels plus one ad make 3 rows.
  // Channels-first uses serveAds' three creatives, so 2 plus 3 make 5.
  const long rows = adsFirst() ? 3 : 5;
  ASSERT_TRUE(harness.until([&] { return screen->tb_data()->numberOfRowsInSection(0) == rows; }));
  harness.layout();
  EXPECT_EQ(NativeAdRows::entry(screen->dataArray()[0])->at("title"), "c1");
  EXPECT_TRUE(NativeAdRows::record(screen->dataArray()[1]));
  // A banner config that holds only a native source must leave the banner slot with no view and no
  // top offset.
  EXPECT_EQ(screen->bannerSlot().contentTop(), 0);
  EXPECT_FALSE(screen->bannerSlot().adView());
}

INSTANTIATE_TEST_SUITE_P(Order, CategoryBannerNativeAdsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& order) {
                           return order.param ? "AdsFirst" : "ChannelsFirst";
                         });

TEST_F(CategoryViewControllerTest, TheBannerPlacementFillsTheSlotAndItsCloseButtonEmptiesIt) {
  // Banner source 21, with no native flag, fills the slot with a view.
  serveAds(server, Value::array({{{"id", 21}}}), Value::array());
  launch();
  ASSERT_TRUE(harness.until([&] { return screen->bannerSlot().adView() != nullptr; }));
  harness.layout();
  const CGFloat guide = screen->topLayoutLength();
  // The table sits 50 points below the guide, which is the banner's height.
  EXPECT_EQ(screen->tb_data()->frame().minY(), guide + 50);
  const auto request = server.requestsFor("/adv_config_v3.php");
  ASSERT_FALSE(request.empty());
  // The config request for this screen carries p=1.
  EXPECT_EQ(request.front().queryValue("p"), "1");

  // The close button is the banner view's last subview; its touch-up empties the slot and returns
  // the table to the guide.
  const auto close = std::dynamic_pointer_cast<UIButton>(screen->bannerSlot().adView()->subviews().back());
  ASSERT_TRUE(close);
  close->sendActionsForControlEvents(UIControlEventTouchUpInside);
  harness.layout();
  EXPECT_EQ(screen->tb_data()->frame().minY(), guide);
}

TEST_F(CategoryViewControllerTest, TheNativePlacementsOutcomesLeaveTheBannerAsItIs) {
  serveAds(server, Value::array({{{"id", 21}}}), Value::array());
  launch();
  ASSERT_TRUE(harness.until([&] { return screen->bannerSlot().adView() != nullptr; }));
  const auto banner = screen->bannerSlot().adView();
  // What the "native_typelist" handle tells its delegate when a source of it fails or closes.
  AdHandleDelegate& nativeDelegate = *screen;
  // Both native-handle callbacks go straight to the screen as its AdHandleDelegate, and neither
  // may touch the banner slot's view or offset.
  nativeDelegate.loadAdCompleted(*screen->ad2(), NSError("ads", 1, "no fill"));
  nativeDelegate.adViewDidClose(*screen->ad2());
  harness.layout();
  EXPECT_EQ(screen->bannerSlot().adView(), banner);
  EXPECT_EQ(banner->superview(), screen->view());
  EXPECT_EQ(screen->tb_data()->frame().minY(), screen->topLayoutLength() + 50);
}
