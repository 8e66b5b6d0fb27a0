/*
 * A table test for PlaylistAddress::absolute. A URI beginning with "/" takes the scheme, host and
 * port from the base, dropping user info and query. Any other relative URI is appended to the
 * base's directory once the base's query is cut, even a query that holds a slash. A full http or
 * https address is used as it is.
 */
#include "cache/PlaylistAddress.h"

#include <gtest/gtest.h>

namespace {

TEST(PlaylistAddressTest, ResolvesAddressLinesByTheThreeRules) {
  struct Case {
    const char* uri;
    const char* base;
    const char* expected;
  };
  const Case cases[] = {
      {"/hls/1.ts", "http://cdn.example.com:8080/a/b/index.m3u8", "http://cdn.example.com:8080/hls/1.ts"},
      {"/hls/1.ts", "http://cdn.example.com/a/b/index.m3u8", "http://cdn.example.com/hls/1.ts"},
      {"/hls/1.ts", "https://user:pw@cdn.example.com:8443/x.m3u8?k=1", "https://cdn.example.com:8443/hls/1.ts"},
      {"seg/1.ts", "http://cdn.example.com/a/index.m3u8?token=abc/def", "http://cdn.example.com/a/seg/1.ts"},
      {"1.ts?x=2", "http://cdn.example.com/a/index.m3u8", "http://cdn.example.com/a/1.ts?x=2"},
      {"../other/1.ts", "http://cdn.example.com/a/b/index.m3u8", "http://cdn.example.com/a/b/../other/1.ts"},
      {"./1.ts", "http://cdn.example.com/a/index.m3u8", "http://cdn.example.com/a/./1.ts"},
      {"http://other.example.com/1.ts", "http://cdn.example.com/a/index.m3u8", "http://other.example.com/1.ts"},
      {"https://other.example.com/1.ts", "http://cdn.example.com/a/index.m3u8", "https://other.example.com/1.ts"},
      {"1.ts", "http://cdn.example.com", "http://cdn.example.com/1.ts"},
      {"1.ts", "http://cdn.example.com?q=1", "http://cdn.example.com/1.ts"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlaylistAddress::absolute(c.uri, c.base), c.expected) << c.uri << " against " << c.base;
  }
}

}  // namespace
