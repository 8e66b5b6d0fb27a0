/*
 * Checks UrlReference::absolute, which resolves a playlist line against the playlist's address,
 * and UrlReference::isHttp, which decides whether an address is a usable http or https one. The
 * table pairs each line and base with its expected result, covering ports, queries on the base,
 * absolute and protocol-relative lines, dot segments, and other schemes, which pass through
 * untouched.
 */
#include "platform/foundation/UrlReference.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlReferenceTest, ResolvesAddressLinesAsRfc3986Does) {
  struct Case {
    const char* uri;
    const char* base;
    const char* expected;
  };
  // The base's query never counts as path, so the slash in token=abc/def is ignored; a base with
  // no path puts the line after a single slash, and surplus .. segments stop at the root.
  const Case cases[] = {
      {"/hls/1.ts", "http://cdn.example.com:8080/a/b/index.m3u8", "http://cdn.example.com:8080/hls/1.ts"},
      {"/hls/1.ts", "http://cdn.example.com/a/b/index.m3u8", "http://cdn.example.com/hls/1.ts"},
      {"seg/1.ts", "http://cdn.example.com/a/index.m3u8?token=abc/def", "http://cdn.example.com/a/seg/1.ts"},
      {"1.ts?x=2", "http://cdn.example.com/a/index.m3u8", "http://cdn.example.com/a/1.ts?x=2"},
      {"http://other.example.com/1.ts", "http://cdn.example.com/a/index.m3u8", "http://other.example.com/1.ts"},
      {"https://other.example.com/1.ts", "http://cdn.example.com/a/index.m3u8", "https://other.example.com/1.ts"},
      {"1.ts", "http://cdn.example.com", "http://cdn.example.com/1.ts"},
      {"1.ts", "http://cdn.example.com?q=1", "http://cdn.example.com/1.ts"},
      // Protocol-relative: the base's scheme, the line's host.
      {"//media.example.com/hls/1.ts", "https://cdn.example.com/a/index.m3u8", "https://media.example.com/hls/1.ts"},
      // Dot segments go; "http" at the start of a path is no scheme.
      {"../other/1.ts", "http://cdn.example.com/a/b/index.m3u8", "http://cdn.example.com/a/other/1.ts"},
      {"./1.ts", "http://cdn.example.com/a/index.m3u8", "http://cdn.example.com/a/1.ts"},
      {"../../../1.ts", "http://cdn.example.com/a/index.m3u8", "http://cdn.example.com/1.ts"},
      {"httpseg/1.ts", "http://cdn.example.com/a/index.m3u8", "http://cdn.example.com/a/httpseg/1.ts"},
      {"?part=2", "http://cdn.example.com/a/index.m3u8?part=1", "http://cdn.example.com/a/index.m3u8?part=2"},
      // RFC 3986's own examples (section 5.4).
      {"g;x?y#s", "http://a/b/c/d;p?q", "http://a/b/c/g;x?y#s"},
      {"../../g", "http://a/b/c/d;p?q", "http://a/g"},
      {"g/..", "http://a/b/c/d;p?q", "http://a/b/c/"},
      // Other schemes stay as written, for whoever reads them to refuse.
      {"file:/etc/passwd", "http://127.0.0.1:1/cache/index.m3u8", "file:/etc/passwd"},
      {"tcp://127.0.0.1:1?listen=1", "http://127.0.0.1:1/cache/index.m3u8", "tcp://127.0.0.1:1?listen=1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UrlReference::absolute(c.uri, c.base), c.expected) << c.uri << " against " << c.base;
  }
}

// Upper-case scheme letters pass, but a trailing or inner space, a carriage return, an empty host,
// another scheme, a data address or a bare path all fail.
TEST(UrlReferenceTest, OnlyHttpAddressesWithAHostAndNoSpacesAreHttp) {
  for (const char* good : {"http://cdn.example.com/1.ts", "HTTPS://cdn.example.com:8443/a/1.ts?x=1"}) {
    EXPECT_TRUE(UrlReference::isHttp(good)) << good;
  }
  for (const char* bad : {"http://cdn.example.com/1.ts ", "http://cdn.example.com/a b.ts", "ftp://cdn.example.com/1.ts",
                          "http:///1.ts", "http://cdn.example.com/1.ts\r", "data:video/mp2t,abc", "/1.ts"}) {
    EXPECT_FALSE(UrlReference::isHttp(bad)) << bad;
  }
}

}  // namespace
