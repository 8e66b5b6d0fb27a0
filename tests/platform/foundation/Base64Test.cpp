/*
 * Checks Base64 against the standard test vectors in both directions, a round trip of all 256 byte
 * values, skipping of line breaks, and that malformed text decodes to nullopt rather than to
 * partial bytes.
 */
#include "platform/foundation/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Base64Test, KnownAnswers) {
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64::encode(c.bytes), c.text);
    EXPECT_EQ(Base64::decode(c.text), c.bytes) << c.text;
  }
}

TEST(Base64Test, EveryByteValueRoundTrips) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  EXPECT_EQ(Base64::decode(Base64::encode(bytes)), bytes);
}

TEST(Base64Test, WhiteSpaceIsSkipped) { EXPECT_EQ(Base64::decode("Zm9v\nYmFy\r\n"), "foobar"); }

TEST(Base64Test, BadTextGivesNothing) {
  // Each text breaks one rule: a length that is not a multiple of four, too much padding, a
  // character outside the alphabet, padding followed by more text, or nonzero leftover bits before
  // the padding.
  for (const char* text : {"Zg", "Zg=", "Zm8", "Zm9v!", "Zg==Zg==", "Z===", "QR==", "Zm9v YmF-"}) {
    EXPECT_EQ(Base64::decode(text), std::nullopt) << text;
  }
}

}  // namespace
