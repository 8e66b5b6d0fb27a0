/*
 * Tests that NSURL::URLWithString accepts only text made of URL characters, relative paths
 * included, and that a parsed URL gives its text back unchanged. Empty text, spaces, non-ASCII
 * letters, quotes, control characters and a % not followed by two hex digits all give nullopt.
 */
#include "platform/foundation/NSURL.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NSURLTest, OnlyTextsMadeOfAddressCharactersAreAddresses) {
  struct Case {
    std::string text;
    bool parses;
  };
  for (const Case& check : {Case{"http://127.0.0.1:8888/files/promo.html?a=1&b=%E4%B8%AD#top", true},
                            Case{"promo.html", true},
                            Case{"", false},
                            Case{"http://127.0.0.1/a page", false},
                            Case{"http://例子.cn/", false},
                            Case{"http://127.0.0.1/%zz", false},
                            Case{"http://127.0.0.1/%4", false},
                            Case{"http://127.0.0.1/a\"b", false},
                            Case{"http://127.0.0.1/a\nb", false}}) {
    SCOPED_TRACE(check.text);
    const auto url = NSURL::URLWithString(check.text);
    EXPECT_EQ(url.has_value(), check.parses);
    if (url) {
      EXPECT_EQ(url->absoluteString(), check.text);
    }
  }
}

}  // namespace
