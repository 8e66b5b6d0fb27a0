/*
 * Exercises the UTF-8 helpers: validity checking, counting UTF-16 units, splitting into
 * characters, widening Latin-1, and turning a UTF-16 unit count into a byte offset. Malformed
 * bytes never stop these helpers: each stray byte counts, splits and measures as one unit of its
 * own.
 */
#include "platform/foundation/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Utf8Test, ValidityRejectsMalformedSequences) {
  const struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain", true},
      {"更新至第12集", true},
      {"\xF0\x9F\x98\x80", true},          // an emoji, four bytes
      {"\xFF", false},                     // never a UTF-8 byte
      {"\xC0\x80", false},                 // overlong NUL
      {"\xE4\xB8", false},                 // cut short
      {"\xED\xA0\x80", false},             // a UTF-16 surrogate
      {"\xF4\x90\x80\x80", false},         // above U+10FFFF
      {"ok\x80", false},                   // stray continuation byte
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8::isValid(c.bytes), c.valid) << c.bytes;
}

// A four-byte character counts two units, as a surrogate pair; in the last case each byte of the
// cut-short sequence counts one.
TEST(Utf8Test, Utf16LengthCountsSurrogatePairsAndMalformedBytes) {
  const struct {
    std::string bytes;
    size_t units;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"中文", 2},
      {"\xF0\x9F\x98\x80", 2},
      {"a中\xF0\x9F\x98\x80", 4},
      {"\xFF", 1},
      {"\xE4\xB8", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8::utf16Length(c.bytes), c.units) << c.bytes;
}

TEST(Utf8Test, CharactersAreCodePointsAndMalformedBytesStandAlone) {
  using Characters = std::vector<std::string>;
  const struct {
    std::string bytes;
    Characters characters;
  } cases[] = {
      {"", {}},
      {"a b", {"a", " ", "b"}},
      {"频道", {"频", "道"}},
      {"a\xF0\x9F\x98\x80", {"a", "\xF0\x9F\x98\x80"}},
      {"\xE4\xB8z", {"\xE4", "\xB8", "z"}},  // cut short before another character
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8::characters(c.bytes), c.characters) << c.bytes;
}

TEST(Utf8Test, FromLatin1WritesTwoBytesAboveAscii) {
  EXPECT_EQ(Utf8::fromLatin1("caf\xE9"), "caf\xC3\xA9");
  EXPECT_EQ(Utf8::fromLatin1("\xFF"), "\xC3\xBF");
  // The explicit length of 3 keeps the embedded NUL, which a plain C string would end at; the
  // output must be valid UTF-8 even for 0x80 and 0xA0.
  EXPECT_TRUE(Utf8::isValid(Utf8::fromLatin1(std::string("\x80\x00\xA0", 3))));
}

TEST(Utf8Test, ByteOffsetOfUtf16UnitsTakesWholeCharacters) {
  struct Case {
    std::string text;
    size_t units;
    size_t offset;
  };
  // Offsets round up to whole characters: 2 units into a😀b land after the whole emoji at byte 5,
  // and a count past the end clamps, 9 units in ab giving 2.
  const Case cases[] = {
      {"ab", 1, 1},          {"电影", 1, 3},         {"电影", 2, 6},   {"a😀b", 3, 5},
      {"a😀b", 2, 5},         {"a😀b", 4, 6},         {"ab", 9, 2},     {std::string("\xFF") + "a", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " " + std::to_string(c.units));
    EXPECT_EQ(Utf8::byteOffsetOfUtf16(c.text, c.units), c.offset);
  }
}

}  // namespace
