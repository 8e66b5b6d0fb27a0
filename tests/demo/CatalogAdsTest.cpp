/*
 * Checks CatalogAds against a small ad catalog. When enabled, each placement's list, each kit's
 * creatives, the start-up list in init.php and the splash reply come from the catalog; when
 * disabled, each of them is empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/context/AppSettings.h"
#include "core/crypto/NSString_DES.h"
#include "demo/BackendServer.h"
#include "demo/CatalogAds.h"
#include "platform/foundation/Base64.h"
#include "support/RawHttp.h"

namespace {

const Value kAds = Value::parse(R"({
  "enabled": true,
  "startup": [{"id": 69}],
  "placements": {"banner": [{"id": 21}]},
  "creatives": {"gdt/banner": [{"title": "t", "image": "http://127.0.0.1:1/b.png"}]},
  "splash": [{"image": "http://127.0.0.1:1/s.png", "landing": "http://127.0.0.1:1/l", "render": ["r"], "click": ["c"]}]
})");

class CatalogAdsTest : public ::testing::Test {
 protected:
  // Only the enabled flag differs between tests, and the init data passed in has no ads, so any
  // adv in init.php comes from the catalog.
  void serve(bool enabled) {
    Value ads = kAds;
    ads["enabled"] = enabled;
    CatalogAds::serve(ads, Value{{"inreview", 0}, {"adv", Value::array()}}, server);
    server.start();
  }

  // An enciphered reply gives its data, and a reply that does not decipher gives null.
  Value envelopeData(const std::string& target) {
    const auto plain = NSString_DES::decryptUseDESWithkey(RawHttp::bodyOf(RawHttp::get(server.port(), target)), key);
    return plain ? Value::parse(*plain).value("data", Value()) : Value();
  }

  // Kit and splash replies are plain JSON, not enciphered.
  Value plain(const std::string& target) { return Value::parse(RawHttp::bodyOf(RawHttp::get(server.port(), target))); }

  const std::string key = AppSettings::current().backendKey();
  BackendServer server{key};
};

TEST_F(CatalogAdsTest, OnEachPlacementHasItsListTheKitsTheirCreativesAndStartUpItsSplash) {
  serve(true);
  EXPECT_EQ(envelopeData("/adv_config_v3.php?t=banner&p=1"), Value::array({{{"id", 21}}}));
  // A placement type with no list gives an empty array.
  EXPECT_EQ(envelopeData("/adv_config_v3.php?t=vod&p=0"), Value::array());
  EXPECT_EQ(envelopeData("/init.php")["adv"], Value::array({{{"id", 69}}}));
  EXPECT_EQ(plain("/kit/gdt/banner?placeid=x")["ads"].size(), 1u);
  // A kit with no creatives gives an empty ads list.
  EXPECT_TRUE(plain("/kit/baidu/native?placeid=x")["ads"].empty());

  const Value splash = plain("/inmobi_splash_request.php?ifa=A");
  EXPECT_EQ(splash["status"], 200);
  // The splash data is JSON inside a string, and the ad's pubContent is Base64 of more JSON that
  // carries the splash image.
  const Value answer = Value::parse(splash["data"].get<std::string>());
  const Value ad = answer["ads"][0];
  EXPECT_EQ(Value::parse(*Base64::decode(ad["pubContent"].get<std::string>()))["screenshots"]["url"],
            "http://127.0.0.1:1/s.png");
  // Event key 8 carries the click list, and key 18 carries the render list.
  EXPECT_EQ(ad["eventTracking"]["8"]["urls"], Value::array({"c"}));
  EXPECT_EQ(ad["eventTracking"]["18"]["urls"], Value::array({"r"}));
}

TEST_F(CatalogAdsTest, OffNoPlacementNoKitAndNoSplashHasAnything) {
  serve(false);
  EXPECT_EQ(envelopeData("/adv_config_v3.php?t=banner&p=1"), Value::array());
  EXPECT_EQ(envelopeData("/init.php")["adv"], Value::array());
  EXPECT_TRUE(plain("/kit/gdt/banner?placeid=x")["ads"].empty());
  EXPECT_TRUE(Value::parse(plain("/inmobi_splash_request.php")["data"].get<std::string>())["ads"].empty());
}

}  // namespace
