/*
 * Checks CatalogTitles on four titles: paging a channel by order, offset and limit, prefix
 * suggestions, contained-text search, and the detail record built for a host.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo/CatalogTitles.h"

namespace {

std::vector<std::string> ids(const Value& titles) {
  std::vector<std::string> found;
  for (const auto& title : titles) found.push_back(title["id"].get<std::string>());
  return found;
}

const CatalogTitles catalog(Value::parse(R"([
  {"id": "1", "channel": "movie", "title": "Night Ferry", "rating": "7.1", "hits": 30},
  {"id": "2", "channel": "movie", "title": "青石之夏", "rating": "9.0", "hits": 10},
  {"id": "3", "channel": "movie", "title": "青石来信", "rating": "6.5", "hits": 50},
  {"id": "4", "channel": "anime", "title": "night kite", "rating": "8.0", "hits": 99}
])"));

}  // namespace

TEST(CatalogTitles, AChannelsPagesFollowTheOrderOffsetAndLimit) {
  struct Case {
    const char* order;
    size_t offset;
    size_t limit;
    std::vector<std::string> ids;
  };
  // orders sorts by hits, most first (50, 30, 10); id sorts by id, highest first; rating sorts by
  // rating, highest first (9.0, 7.1, 6.5). An unknown order acts as orders, and an offset past the
  // end gives an empty page.
  const Case cases[] = {
      {"orders", 0, 20, {"3", "1", "2"}}, {"id", 0, 20, {"3", "2", "1"}},
      {"rating", 0, 20, {"2", "1", "3"}}, {"rating", 1, 1, {"1"}},
      {"other", 0, 2, {"3", "1"}},        {"orders", 3, 20, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.order) + " " + std::to_string(c.offset));
    EXPECT_EQ(ids(catalog.page("movie", c.order, c.offset, c.limit)), c.ids);
  }
  EXPECT_TRUE(catalog.page("none", "orders", 0, 20).empty());
}

TEST(CatalogTitles, SuggestionsStartWithTheTextAndSearchesContainIt) {
  // Suggestions match the start of a title without regard to case and keep catalog order. Search
  // matches anywhere, so t f is found inside Night Ferry and i is found in both English titles.
  EXPECT_EQ(catalog.suggestions("青石"), Value::array({"青石之夏", "青石来信"}));
  EXPECT_EQ(catalog.suggestions("NIGHT"), Value::array({"Night Ferry", "night kite"}));
  EXPECT_EQ(catalog.suggestions("Ferry"), Value::array());
  EXPECT_EQ(ids(catalog.search("t f")), std::vector<std::string>{"1"});
  EXPECT_EQ(ids(catalog.search("来信")), std::vector<std::string>{"3"});
  EXPECT_EQ(ids(catalog.search("i")), (std::vector<std::string>{"1", "4"}));
}

TEST(CatalogTitles, ATitlesDetailIsItsRecordWithOneSourceOfOneEpisodeOnTheHost) {
  const Value detail = catalog.detail("4", "127.0.0.1:9");
  EXPECT_EQ(detail["title"], "night kite");
  EXPECT_EQ(detail["type"], "anime");
  // The channel becomes type, with a single source demo_hls holding one group of one episode whose
  // m3u8 is on the given host. An unknown id gives null.
  EXPECT_EQ(detail["sites"], Value::array({"demo_hls"}));
  const Value& groups = detail["submovies"]["demo_hls"];
  ASSERT_EQ(groups.size(), 1u);
  ASSERT_EQ(groups[0]["submovies"].size(), 1u);
  EXPECT_EQ(groups[0]["submovies"][0]["m3u8"], "http://127.0.0.1:9/media/hls/a/index.m3u8");
  EXPECT_TRUE(catalog.detail("5", "127.0.0.1:9").is_null());
}
