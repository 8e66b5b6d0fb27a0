/*
 * Checks StartupSwitches::read, which turns the startup reply's data into the app's switches,
 * share records, notice, blacklist and ad sources, reading entries in order. fullReply builds a
 * reply whose every entry has a fitting type; each test then replaces one entry and looks at what
 * was set. An entry that does not fit stops the read, names its key in mismatch and leaves later
 * entries at their defaults, while some entries of another kind are only skipped. A reply that is
 * not an object is a mismatch named "data", and a null reply sets nothing.
 */
#include "core/model/StartupSwitches.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Every entry of the reply, each of a type that fits.
Value fullReply() {
  // The number 7 in openurl_blacklists and the second ad source without a name still fit: non-text
  // list items are dropped, and the first ad source becomes the current one.
  return {{"inreview", "1"},
          {"showshare", 1},
          {"pagead", {{"index", {{"link", "http://a"}}}}},
          {"share", {{"weibo", {{"id", "wb1"}}}, {"weixin", {{"id", "wx42"}}}}},
          {"notice", {{"message", "hello"}, {"noticeid", 3}}},
          {"openurl_blacklists", {"http://x", 7, "http://y"}},
          {"adv", {{{"id", 26}, {"name", "gdt"}}, {{"id", 5}}}}};
}

TEST(StartupSwitchesTest, AFittingReplySetsEverything) {
  const auto switches = StartupSwitches::read(fullReply());
  EXPECT_FALSE(switches.mismatch);
  // inreview is the text "1", and review mode still reads as on.
  EXPECT_TRUE(switches.reviewMode());
  EXPECT_TRUE(switches.showShare);
  EXPECT_EQ(switches.adWebPage["index"]["link"], "http://a");
  ASSERT_EQ(switches.share_list.size(), 2u);
  EXPECT_EQ(switches.share_list[0]->shareType, "weibo");
  // Each share key becomes one record in document order, with the key as shareType and its id as
  // appid.
  EXPECT_EQ(switches.share_list[1]->appid, "wx42");
  ASSERT_TRUE(switches.notice);
  EXPECT_EQ(switches.notice->noticeid, 3u);
  EXPECT_EQ(switches.app_black_list, (std::vector<std::string>{"http://x", "http://y"}));
  EXPECT_TRUE(switches.hasAdSources);
  EXPECT_EQ(switches.currentAdConfig["name"], "gdt");
  // The numeric ad id 26 is kept as the text "26".
  EXPECT_EQ(switches.adIdStr, "26");
}

TEST(StartupSwitchesTest, TheFirstEntryThatDoesNotFitStopsTheRead) {
  struct Case {
    const char* key;
    Value value;
    // What was read before the fault: switches, share records, ad sources.
    bool showShare;
    size_t shares;
    bool hasAdSources;
  };
  // What was read before the fault stays: a fault in share after weibo keeps one record, and an
  // adv list holding a non-record still marks that ad sources exist, though none becomes current.
  const std::vector<Case> cases{
      {"inreview", nullptr, false, 0, false},
      {"showshare", Value::array(), false, 0, false},
      {"share", "weixin", true, 0, false},
      {"share", {{"weibo", {{"id", "wb1"}}}, {"weixin", "wx42"}}, true, 1, false},
      {"adv", {{"id", 26}}, true, 2, false},
      {"adv", {"not a record"}, true, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
    Value reply = fullReply();
    reply[c.key] = c.value;
    const auto switches = StartupSwitches::read(reply);
    EXPECT_EQ(switches.mismatch, c.key);
    // Any mismatch turns review mode off, even when inreview had already been read as "1".
    EXPECT_FALSE(switches.reviewMode());
    EXPECT_EQ(switches.showShare, c.showShare);
    EXPECT_EQ(switches.share_list.size(), c.shares);
    EXPECT_EQ(switches.hasAdSources, c.hasAdSources);
    EXPECT_TRUE(switches.currentAdConfig.is_null());
    // The entries after the fault keep their defaults.
    if (std::string(c.key) != "adv") {
      EXPECT_FALSE(switches.notice);
      EXPECT_TRUE(switches.app_black_list.empty());
    }
  }
}

TEST(StartupSwitchesTest, EntriesOfAnotherKindThatAreNoFaultKeepTheirDefaults) {
  struct Case {
    const char* key;
    Value value;
  };
  // These values are of the wrong kind but no fault: the entry keeps its default and reading goes
  // on, so review mode stays on. An empty adv list sets no ad sources.
  for (const auto& c :
       {Case{"pagead", Value::array({"index"})}, Case{"notice", nullptr}, Case{"notice", "hello"},
        Case{"notice", Value::array({1})}, Case{"openurl_blacklists", "http://x"}, Case{"adv", Value::array()}}) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
    Value reply = fullReply();
    reply[c.key] = c.value;
    const auto switches = StartupSwitches::read(reply);
    EXPECT_FALSE(switches.mismatch);
    EXPECT_TRUE(switches.reviewMode());
    // Each line compares whether that switch kept its default with whether it was the entry
    // replaced.
    EXPECT_EQ(switches.adWebPage.is_null(), c.key == std::string("pagead"));
    EXPECT_EQ(!switches.notice, c.key == std::string("notice"));
    EXPECT_EQ(switches.app_black_list.empty(), c.key == std::string("openurl_blacklists"));
    EXPECT_EQ(switches.hasAdSources, c.key != std::string("adv"));
  }
}

TEST(StartupSwitchesTest, NoDataSetsNothingAndDataOfAnotherKindIsAFault) {
  const auto none = StartupSwitches::read(nullptr);
  EXPECT_FALSE(none.mismatch);
  EXPECT_FALSE(none.inReview);
  EXPECT_TRUE(none.share_list.empty());

  // A list at the top is a mismatch named "data", and review mode stays off.
  const auto list = StartupSwitches::read(Value::array({{{"inreview", true}}}));
  EXPECT_EQ(list.mismatch, "data");
  EXPECT_FALSE(list.reviewMode());
}

}  // namespace
