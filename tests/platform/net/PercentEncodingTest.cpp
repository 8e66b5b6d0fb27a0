/*
 * Checks PercentEncoding's query building: each value must stay one value whatever characters it
 * holds, and decoding an encoded value must give it back. addressWithQuery must choose '?' or '&'
 * by whether the address already has a query.
 */
#include "platform/net/PercentEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PercentEncodingTest, AQueryKeepsEveryValueOneValueWhateverItHolds) {
  struct Case {
    PercentEncoding::QueryItems items;
    std::string query;
  };
  // '&', '=', '#', space, '+' and '/' are encoded, while '-', '.', '_' and '~' pass through. '%'
  // itself becomes %25, so "%41" is not read back as "A".
  const std::vector<Case> cases{
      {{{"sid", "2001p2&o=aW5q#x y"}}, "sid=2001p2%26o%3DaW5q%23x%20y"},
      {{{"o", "aHR0cDovL3gvPz4+Pj8/"}, {"v", "1.0"}}, "o=aHR0cDovL3gvPz4%2BPj8%2F&v=1.0"},
      {{{"q", "你好"}, {"a b", ""}}, "q=%E4%BD%A0%E5%A5%BD&a%20b="},
      {{{"k", "%41-._~"}}, "k=%2541-._~"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PercentEncoding::query(c.items), c.query);
    for (const auto& [key, value] : c.items) {
      EXPECT_EQ(PercentEncoding::decodeQueryComponent(PercentEncoding::encodeQueryComponent(value)), value) << key;
    }
  }
}

TEST(PercentEncodingTest, AnAddressGetsItsQueryAfterTheMarkItNeeds) {
  const PercentEncoding::QueryItems items{{"id", "4 2"}};
  EXPECT_EQ(PercentEncoding::addressWithQuery("http://h/detail.php", items), "http://h/detail.php?id=4%202");
  EXPECT_EQ(PercentEncoding::addressWithQuery("http://h/list.php?page=2", items), "http://h/list.php?page=2&id=4%202");
  // With no items the address stays unchanged, and no '?' is added.
  EXPECT_EQ(PercentEncoding::addressWithQuery("http://h/list.php", {}), "http://h/list.php");
}

}  // namespace
