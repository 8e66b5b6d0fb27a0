/*
 * Tests the printf-style format helper, including %@, which takes Values, strings and string
 * views. It checks exact output for texts the app builds, integer and real conversions, and what
 * happens when a format is malformed or the argument count is wrong.
 */
#include "platform/foundation/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

struct Case {
  std::string produced;
  std::string expected;
};

void expectAll(std::initializer_list<Case> cases) {
  int index = 0;
  for (const auto& c : cases) EXPECT_EQ(c.produced, c.expected) << "case " << index++;
}

TEST(FormatTest, AppTextsComeOutExactly) {
  expectAll({
      {format("更新至第%ld集 / 共%ld集", long{12}, long{40}), "更新至第12集 / 共40集"},
      {format("%.2fKB", 1023.5), "1023.50KB"},
      {format("V%@", std::string("1.0")), "V1.0"},
      {format("关于%@", "看片"), "关于看片"},
      {format("%@_%@_%lu", Value("123"), Value("siteA"), uint64_t{3}), "123_siteA_3"},
      {format("%@/%@/%@/%ld/%@", "http://127.0.0.1:12345", "siteA", "9", int64_t{2}, "playlist.m3u8"),
       "http://127.0.0.1:12345/siteA/9/2/playlist.m3u8"},
      {format("load ad error! source id: %ld", int64_t{26}), "load ad error! source id: 26"},
  });
}

// %@ prints a whole-number real without a decimal part (3.0 gives 3), a bool as 1, a null Value as
// nothing, and an object in its stored key order. A null const char* prints as empty text.
TEST(FormatTest, PercentAtTakesValuesAndTexts) {
  expectAll({
      {format("%@", Value(3.0)), "3"},
      {format("%@", Value(0.1)), "0.1"},
      {format("%@", Value(true)), "1"},
      {format("[%@]", Value()), "[]"},
      {format("%@", Value::parse(R"({"b":1,"a":2})")), R"({"b":1,"a":2})"},
      {format("%@-%@", std::string("文本"), std::string_view("view")), "文本-view"},
      {format("%@", static_cast<const char*>(nullptr)), ""},
      {format("%s", "plain"), "plain"},
  });
}

TEST(FormatTest, IntegerAndRealConversions) {
  expectAll({
      {format("%ld", int64_t{-5}), "-5"},
      {format("%d", 7), "7"},
      {format("%d", 2.9), "2"},
      {format("%ld", Value("42")), "42"},
      {format("%lu", std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
      {format("%lld", std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {format("%.2f", 3.14159), "3.14"},
      {format("%.1f", Value("2.25")), "2.2"},
      {format("%5.1f%%", 99.44), " 99.4%"},
      {format("%02x", uint8_t{10}), "0a"},
      {format("%02X", 255), "FF"},
      {format("%c", 'A'), "A"},
  });
}

// Unlike printf, which promotes int16_t to int, the helper reads the argument at its own size: -1
// gives ffff as int16_t, ffffffff as int, and sixteen f's as int64_t.
TEST(FormatTest, UnsignedConversionsUseTheArgumentsOwnWidth) {
  expectAll({
      {format("%x", -1), "ffffffff"},
      {format("%u", -1), "4294967295"},
      {format("%lx", int64_t{-1}), "ffffffffffffffff"},
      {format("%x", static_cast<int16_t>(-1)), "ffff"},
  });
}

// A NaN passed to an integer conversion prints 0. A real too large for int64_t prints the int64_t
// maximum.
TEST(FormatTest, OutOfRangeRealsPrintClampedIntegers) {
  expectAll({
      {format("%ld", std::nan("")), "0"},
      {format("%ld", 1e30), "9223372036854775807"},
  });
}

// A lone trailing % stays as text, and a conversion with no argument left prints nothing. Extra
// arguments are ignored, an unknown conversion such as %k is copied as written, and %n is echoed
// rather than consuming an argument.
TEST(FormatTest, MalformedFormatsNeitherCrashNorReadPastTheArguments) {
  expectAll({
      {format("%%"), "%"},
      {format("100%%"), "100%"},
      {format("50%"), "50%"},
      {format("%d and %d", 1), "1 and "},
      {format("%d", 1, 2), "1"},
      {format("%k%d", 5), "%k5"},
      {format("%n", 5), "%n"},
  });
}

}  // namespace
