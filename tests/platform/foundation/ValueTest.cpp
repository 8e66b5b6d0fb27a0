/*
 * Fixes the loose conversions on Value: boolValue, integerValue, doubleValue and floatValue read a
 * leading number from text and also accept numbers, booleans and null; describe renders any kind
 * as text; isPresent tests for content; the require helpers and valueForKey read dictionary
 * entries, throwing or yielding null when the entry is missing or of another kind.
 */
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// After optional blanks, a sign and any zeros, the next character decides: Y, y, T, t or a digit 1
// to 9 means true, so 0.5 stops at the dot and is false; numbers are true when nonzero, containers
// and null false.
TEST(ValueTest, BoolValueFollowsTheLeadingCharacterRule) {
  const struct {
    Value value;
    bool expected;
  } cases[] = {
      {"YES", true},      {"yes", true},   {"true", true},    {"T", true},     {" \t+007", true},
      {"-1", true},       {"00Y", true},   {"9 lives", true}, {"NO", false},   {"false", false},
      {"0", false},       {"000", false},  {"+0", false},     {"0.5", false},  {"", false},
      {"   ", false},     {"+", false},    {"x1", false},     {"中1", false},  {0, false},
      {2, true},          {-1, true},      {0.0, false},      {0.25, true},    {true, true},
      {false, false},     {Value(), false}, {Value::array({1}), false}, {Value::object(), false},
      {uint64_t{0}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(boolValue(c.value), c.expected) << c.value.dump();
}

// Digits are read up to the first other character, so 12.9 gives 12 and 1e3 gives 1; results
// beyond int64 clamp to its bounds, reals truncate toward zero and NaN gives 0.
TEST(ValueTest, IntegerValueReadsALeadingNumberAndClamps) {
  const struct {
    Value value;
    int64_t expected;
  } cases[] = {
      {"42", 42},
      {"  -17abc", -17},
      {"+5", 5},
      {"12.9", 12},
      {"1e3", 1},
      {"abc", 0},
      {"", 0},
      {"9223372036854775807", kMax},
      {"9223372036854775808", kMax},
      {"-9223372036854775808", kMin},
      {"-99999999999999999999", kMin},
      {3.99, 3},
      {-3.99, -3},
      {1e30, kMax},
      {-1e30, kMin},
      {std::nan(""), 0},
      {true, 1},
      {std::numeric_limits<uint64_t>::max(), kMax},
      {Value(), 0},
      {Value::array({7}), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(integerValue(c.value), c.expected) << c.value.dump();
}

// Text is read as decimal only, so a comma, a hex prefix, inf and nan end the reading, giving 1,
// 0, 0 and 0.
TEST(ValueTest, DoubleValueReadsOnlyDecimalText) {
  const struct {
    Value value;
    double expected;
  } cases[] = {
      {"3.5", 3.5}, {" -2.25e2x", -225.0}, {".5", 0.5},   {"1,5", 1.0}, {"0x10", 0.0},   {"inf", 0.0},
      {"nan", 0.0}, {"abc", 0.0},          {"", 0.0},     {7, 7.0},     {true, 1.0},     {Value(), 0.0},
  };
  for (const auto& c : cases) EXPECT_EQ(doubleValue(c.value), c.expected) << c.value.dump();
}

TEST(ValueTest, FloatValueIsSinglePrecision) {
  EXPECT_EQ(floatValue("0.1"), 0.1f);
  // Present-day epoch seconds land on a multiple of 128 in single precision.
  EXPECT_EQ(floatValue(1462091400.0), 1462091392.0f);
}

// Whole reals drop their fraction, large ones use exponent form, booleans print as 1 and 0, null
// as nothing, containers as compact JSON in their own key order, and bytes as hex in groups of
// four.
TEST(ValueTest, DescribeWritesWhatPercentAtShows) {
  const struct {
    Value value;
    std::string expected;
  } cases[] = {
      {3.0, "3"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {1e20, "1e+20"},
      {42, "42"},
      {-7, "-7"},
      {std::numeric_limits<uint64_t>::max(), "18446744073709551615"},
      {true, "1"},
      {false, "0"},
      {Value(), ""},
      {"更新", "更新"},
      {Value::array({1, "a"}), "[1,\"a\"]"},
      {Value::parse(R"({"b":1,"a":{"z":2,"c":3}})"), R"({"b":1,"a":{"z":2,"c":3}})"},
      {Value::binary({0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f}), "<0a1b2c3d 4e5f>"},
      {Value::binary({}), "<>"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(c.value), c.expected) << c.value.type_name();
}

// Only the start of the text is checked, leaving open how the bad byte is rendered.
TEST(ValueTest, DescribeOfMalformedUtf8InsideAContainerDoesNotThrow) {
  const Value list = Value::array({std::string("ok\xff")});
  std::string text;
  EXPECT_NO_THROW(text = describe(list));
  EXPECT_EQ(text.rfind("[\"ok", 0), 0u);
}

TEST(ValueTest, IsPresentMeansNotNullAndNotEmpty) {
  const struct {
    Value value;
    bool expected;
  } cases[] = {
      {Value(), false}, {"", false},  {Value::array(), false}, {Value::object(), false},
      {" ", true},      {"a", true},  {0, true},               {false, true},
      {Value::array({Value()}), true},
  };
  for (const auto& c : cases) EXPECT_EQ(isPresent(c.value), c.expected) << c.value.dump();
}

// Each helper throws std::runtime_error for a missing key, a value of the wrong kind, or a
// container that is not a dictionary.
TEST(ValueTest, RequiredEntriesThrowWhenMissingOrOfAnotherType) {
  const Value dictionary = Value::parse(R"({"text":"a","object":{},"array":[],"number":1})");
  EXPECT_EQ(requireString(dictionary, "text"), "a");
  EXPECT_TRUE(requireObject(dictionary, "object").is_object());
  EXPECT_TRUE(requireArray(dictionary, "array").is_array());

  EXPECT_THROW(requireString(dictionary, "number"), std::runtime_error);
  EXPECT_THROW(requireString(dictionary, "missing"), std::runtime_error);
  EXPECT_THROW(requireObject(dictionary, "array"), std::runtime_error);
  EXPECT_THROW(requireArray(dictionary, "object"), std::runtime_error);
  EXPECT_THROW(requireString(Value::array({"text"}), "text"), std::runtime_error);
}

TEST(ValueTest, ValueForKeyOfANonDictionaryIsNull) {
  EXPECT_TRUE(valueForKey(Value("text"), "a").is_null());
  EXPECT_TRUE(valueForKey(Value(), "a").is_null());
  EXPECT_EQ(valueForKey(Value::parse(R"({"a":5})"), "a"), 5);
}

}  // namespace
