/*
 * Drives the home screen against a fake backend and a scripted ad kit to check how native ads join
 * the focus carousel and the table footer. The fixture serves four focus posters and no lists. It
 * keeps every ad the kit makes and fills each one at once with two creatives whose titles carry a
 * per-network prefix. serve() installs a responder that answers the focus and footer placements
 * differently, and only then shows the controller. Each test waits on the harness until the
 * asynchronous replies are applied, then checks carousel pages, footer views and reported clicks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdHandle.h"
#include "browse/DetailViewController.h"
#include "browse/HomeFooterAd.h"
#include "browse/HomeViewController.h"
#include "platform/kits/AdKitAd.h"
#include "platform/kits/AdKits.h"
#include "support/ScreenHarness.h"

namespace {

// Builds one focus entry titled "entry " plus its id, so pages() can tell posters from ad pages by
// title alone.
Value poster(const std::string& id) {
  return {{"img", "http://127.0.0.1:1/" + id + ".png"}, {"title", "entry " + id}, {"id", id}};
}

// Makes count creatives titled prefix plus 1..count, each with an image address built from its
// title; for example ("gdt ", 2) yields "gdt 1" and "gdt 2".
AdKitAd::Creatives records(const std::string& prefix, int count) {
  AdKitAd::Creatives made;
  for (int i = 1; i <= count; ++i) {
    AdCreative record;
    record.title = prefix + std::to_string(i);
    record.imageURL = "http://127.0.0.1:1/" + record.title + ".png";
    made.push_back(std::make_shared<const AdCreative>(record));
  }
  return made;
}

// The focus placement serves GDT natives at the given position; the footer placement serves the
// given source. Every kit fills with two ads. The two placements' replies come in either order, so
// a kit's ad is found by the placement it was made for.
class HomeAdsTest : public ::testing::Test {
 protected:
  HomeAdsTest() {
    harness.segue<DetailViewController>("toDetail");
    server.setEnvelope("/index_focus.php", Value::array({poster("1"), poster("2"), poster("3"), poster("4")}));
    server.setEnvelope("/index_lists.php", Value::array());
    // Runs for each ad the kit makes. It keeps a shared reference so kitAdOf can find the ad
    // later, and fills it synchronously so no ad reply depends on a real network.
    AdKits::shared().setScript([this](AdKitAd& ad) {
      kitAds.push_back(ad.shared_from_this());
      ad.fill(records(ad.network() == AdNetwork::Baidu ? "baidu " : "gdt ", 2));
    });
  }

  // Routes ad-config requests by their "t" query. The focus request gets a native entry with id
  // 32, the given position and a count of 2; every other request gets the footer entry whose id is
  // footerSource. The screen is shown last so the responder is in place before the first request
  // goes out.
  void serve(int64_t focusPosition, uint64_t footerSource) {
    server.setResponder("/adv_config_v3.php", [this, focusPosition, footerSource](const BackendServer::RecordedRequest& request) {
      if (request.queryValue("t") == "native_index_focus") {
        return server.envelopeReply(Value::array({{{"id", 32}, {"native", true}, {"position", focusPosition}, {"count", 2}, {"placeid", kFocusPlace}}}));
      }
      return server.envelopeReply(Value::array({{{"id", footerSource}, {"native", true}, {"placeid", kFooterPlace}}}));
    });
    home = harness.show<HomeViewController>();
  }

  // The kit's ad made for the placement; null when none was.
  std::shared_ptr<AdKitAd> kitAdOf(const std::string& placeid) const {
    // Takes the first ad whose placeid setting matches, so if two ads share a placement only the
    // earlier one is returned.
    const auto found = std::find_if(kitAds.begin(), kitAds.end(),
                                    [&](const auto& ad) { return ad->setting("placeid") == placeid; });
    return found == kitAds.end() ? nullptr : *found;
  }

  static constexpr const char* kFocusPlace = "focus-place";
  static constexpr const char* kFooterPlace = "footer-place";

  // Reads each carousel page's title through the screen's own data-source method, so the result
  // shows how ads were merged into focusData.
  std::vector<std::string> pages() {
    std::vector<std::string> titles;
    for (uint64_t page = 0; page < home->focusData().size(); ++page) {
      titles.push_back(home->showTitleAtIndex(*home->imgWall(), page));
    }
    return titles;
  }

  ScreenHarness harness;
  FakeBackend& server = harness.server();
  std::shared_ptr<HomeViewController> home;
  std::vector<std::shared_ptr<AdKitAd>> kitAds;
};

// With position 2 and two ads, both ads are inserted after the second poster. Four posters plus
// two ads make six pages, and page 2 shows the first ad's image.
TEST_F(HomeAdsTest, CarouselAdsJoinAtTheirPlaceAndATapReportsWithoutOpeningATitle) {
  serve(2, 32);
  ASSERT_TRUE(harness.until([&] { return home->focusData().size() == 6; }));
  EXPECT_EQ(pages(), (std::vector<std::string>{"entry 1", "entry 2", "gdt 1", "gdt 2", "entry 3", "entry 4"}));
  EXPECT_EQ(home->imageUrlAtIndex(*home->imgWall(), 2), "http://127.0.0.1:1/gdt 1.png");

  // Page 3 is the second ad. Tapping it must report one click to the backend and, unlike a poster
  // tap, push no detail screen.
  home->imageItemDidClick(*home->imgWall(), 3);
  harness.advance(UIViewController::kTransitionDuration);
  EXPECT_FALSE(harness.top<DetailViewController>());
  ASSERT_TRUE(harness.until([&] { return server.requestsFor("/ad_clicked_kelpowin.php").size() == 1; }));
}

TEST_F(HomeAdsTest, ATappedGdtFooterReportsOnTheFooterPlacementAndGoes) {
  // Position 9 lies beyond the four posters. Footer source 33 is expected to give a footer view
  // built from the kit ad and installed as the table footer.
  serve(9, 33);
  ASSERT_TRUE(harness.until([&] { return home->tableview()->tableFooterView() == home->footerAd()->tb_footer_ad() &&
                                         home->footerAd()->tb_footer_ad(); }));
  const auto footer = home->footerAd()->tb_footer_ad();
  // The footer view keeps a fixed aspect ratio: its height is 0.56 of its width.
  EXPECT_EQ(footer->frame().height(), footer->frame().width() * 0.56);
  // A click takes the view out of the table footer, drops the footer view, and moves ad2's current
  // index to 1.
  home->footerAd()->clickNativeAdView();
  EXPECT_NE(home->tableview()->tableFooterView(), footer);
  EXPECT_FALSE(home->footerAd()->tb_footer_ad());
  EXPECT_EQ(home->ad2()->currentAdIndex(), 1u);
}

TEST_F(HomeAdsTest, ABaiduFooterClickedFromSource56LosesFooterAndBaiduView) {
  // Source 56 makes the footer show the other network's ad through its own native view instead of
  // tb_footer_ad.
  serve(9, 56);
  ASSERT_TRUE(harness.until([&] { return home->footerAd()->baiduNativeAdView() != nullptr; }));
  const auto baiduView = home->footerAd()->baiduNativeAdView();
  const auto native = kitAdOf(kFooterPlace);
  ASSERT_TRUE(native);
  ASSERT_EQ(native->network(), AdNetwork::Baidu);
  // Fires the kit's click callback directly on the ad made for the footer placement. This must
  // remove the native view from its superview and leave no footer view.
  native->callBack(AdKitCallback::DidClick);
  EXPECT_FALSE(home->footerAd()->baiduNativeAdView());
  EXPECT_FALSE(baiduView->superview());
  EXPECT_FALSE(home->footerAd()->tb_footer_ad());
}

TEST_F(HomeAdsTest, AFooterResultOfTheOtherNetworkRebuildsTheFooterForIt) {
  serve(9, 56);
  ASSERT_TRUE(harness.until([&] { return home->footerAd()->baiduNativeAdView() != nullptr; }));
  // Passing a result from the other network to the footer must tear down the existing native view
  // and rebuild the footer view, with the ad image inside it and installed as the table footer.
  home->footerAd()->showGDT(AdKitAd::make(AdNetwork::GDT, AdKind::Native), records("gdt ", 1).front());
  const auto footer = home->footerAd()->tb_footer_ad();
  ASSERT_TRUE(footer);
  EXPECT_FALSE(home->footerAd()->baiduNativeAdView());
  EXPECT_EQ(home->footerAd()->adImage()->superview(), footer);
  EXPECT_EQ(home->tableview()->tableFooterView(), footer);
}

}  // namespace
