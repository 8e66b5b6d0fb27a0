/*
 * Checks how DetailReply::read turns decoded detail data into its list of sources and flags. It
 * covers which sources are offered and in what order, how the per-source agent and skip entries
 * become a redirect flag and a number, and when the rating prompt texts are kept. Each test builds
 * the data by hand and reads the result's fields directly, with no screen or server involved.
 */
#include "browse/DetailReply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds one group spanning min..max holding a single episode numbered min, which is enough for a
// source to count as having groups.
Value groupOf(int64_t min, int64_t max) {
  return {{"min", min}, {"max", max}, {"submovies", Value::array({{{"id", "e"}, {"number", min}}})}};
}

// Lists the reply's source keys in order; a source without a key shows as an empty string.
std::vector<std::string> keysOf(const DetailReply& reply) {
  std::vector<std::string> keys;
  for (const auto& site : reply.sites) keys.push_back(site->site.value_or(""));
  return keys;
}

// A source is offered only when sites names it and submovies holds a non-empty list under its key.
// The order follows sites, and data without sites offers nothing.
TEST(DetailReplyTest, SourcesWithoutGroupsAreLeftOutInOrder) {
  struct Case {
    std::string name;
    Value sites;
    Value submovies;
    std::vector<std::string> offered;
  };
  const Value two = Value::array({groupOf(1, 50), groupOf(51, 60)});
  const std::vector<Case> cases{
      {"first and third", {"a", "b", "c"}, {{"a", two}, {"b", Value::array()}, {"c", Value::array({groupOf(1, 1)})}},
       {"a", "c"}},
      {"order of sites, not of submovies", {"c", "a"}, {{"a", two}, {"c", two}}, {"c", "a"}},
      {"missing entry", {"a", "z"}, {{"a", two}}, {"a"}},
      {"entry not a list", {"a"}, {{"a", "1-50"}}, {}},
      {"no sites", Value::array(), {{"a", two}}, {}},
      {"sites missing", nullptr, {{"a", two}}, {}},
  };
  for (const Case& c : cases) {
    Value data = {{"id", "7"}, {"submovies", c.submovies}};
    // A null sites value in a case means the key is left out of the data entirely, not set to
    // null.
    if (!c.sites.is_null()) data["sites"] = c.sites;
    const auto reply = DetailReply::read(data);
    EXPECT_EQ(keysOf(reply), c.offered) << c.name;
  }
  // The groups keep their order and bounds, so the second group reads back as min 51 and max 60.
  const auto reply = DetailReply::read({{"sites", {"a"}}, {"submovies", {{"a", two}}}});
  ASSERT_EQ(reply.sites[0]->siteSubMovies.size(), 2u);
  EXPECT_EQ(reply.sites[0]->siteSubMovies[1]->min, 51);
  EXPECT_EQ(reply.sites[0]->siteSubMovies[1]->max, 60);
}

// The same value goes under both siteua and siteskip. For example, "1" both redirects and skips 1,
// "  +007" skips 7, "true" redirects but skips 0, "0" and "abc" do neither, and the number 15 acts
// like the string "15".
TEST(DetailReplyTest, TheAgentTextIsAlsoTheRedirectFlagAndSkipIsANumber) {
  struct Case {
    Value value;
    bool redirect;
    float skip;
  };
  const std::vector<Case> cases{
      {"Mozilla/5.0 (iPhone; CPU iPhone OS 7_0 like Mac OS X)", false, 0},
      {"1", true, 1},
      {"  +007", true, 7},
      {"0", false, 0},
      {"true", true, 0},
      {"", false, 0},
      {15, true, 15},
      {"15", true, 15},
      {"abc", false, 0},
  };
  for (const Case& c : cases) {
    const Value data = {{"sites", {"a"}},
                        {"siteua", {{"a", c.value}}},
                        {"siteskip", {{"a", c.value}}},
                        {"submovies", {{"a", Value::array({groupOf(1, 1)})}}}};
    const auto site = DetailReply::read(data).sites.at(0);
    const std::string name = describe(c.value);
    EXPECT_EQ(site->redirect, c.redirect) << name;
    EXPECT_EQ(site->execute_ua, name) << name;
    EXPECT_FLOAT_EQ(site->skip, c.skip) << name;
  }
  // With neither entry present, the source gets skip 0, no redirect and no agent at all.
  const auto bare = DetailReply::read({{"sites", {"a"}}, {"submovies", {{"a", Value::array({groupOf(1, 1)})}}}});
  EXPECT_EQ(bare.sites.at(0)->skip, 0);
  EXPECT_FALSE(bare.sites.at(0)->redirect);
  EXPECT_EQ(bare.sites.at(0)->execute_ua, std::nullopt);
}

// commentInfo is copied only when comment_force is true; a false or absent flag leaves it null.
TEST(DetailReplyTest, TheRatingTextsAreReadOnlyForAForcingTitle) {
  const Value info = {{"title", "t"}, {"cancel", "c"}, {"ok", "o"}};
  EXPECT_TRUE(DetailReply::read({{"comment_force", false}, {"comment_force_info", info}}).commentInfo.is_null());
  EXPECT_TRUE(DetailReply::read({{"comment_force_info", info}}).commentInfo.is_null());
  EXPECT_EQ(DetailReply::read({{"comment_force", true}, {"comment_force_info", info}}).commentInfo, info);
}

}  // namespace
