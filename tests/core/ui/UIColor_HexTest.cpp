/*
 * Checks that colorWithHexString reads six hex digits after trimming white space, an optional 0x
 * prefix and then an optional '#'. Any other length gives clear, and the result uses the opacity
 * passed in, or 1 when none is passed.
 */
#include "core/ui/UIColor_Hex.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Lets gtest print a failing colour as its four components.
void PrintTo(const UIColor& color, std::ostream* out) {
  *out << "(" << color.red() << ", " << color.green() << ", " << color.blue() << ", " << color.alpha() << ")";
}

namespace {

TEST(UIColor_HexTest, HexTextsReadAsColoursOrClear) {
  struct Case {
    const char* text;
    UIColor color;
  };
  // Each pair of digits is one byte over 255: ff gives 1, 88 gives 136/255 and 00 gives 0.
  const UIColor orange = UIColor::colorWithRed(1, 136 / 255.0, 0, 0.5);
  const std::vector<Case> cases = {
      {"  #ff8800 \n", orange},
      {"0X#FF8800", orange},
      {"0xff8800", orange},
      {"ff8800", orange},
      {"\u3000#Ff8800\u3000", orange},
      {"#fff", UIColor::clearColor()},
      {"#ff88", UIColor::clearColor()},
      {"#ff88001", UIColor::clearColor()},
      {"#0Xff8800", UIColor::clearColor()},
      {"", UIColor::clearColor()},
      // Six bytes but two characters.
      {"中文", UIColor::clearColor()},
      // A pair that is no hexadecimal number reads as 0.
      {"#GG8800", UIColor::colorWithRed(0, 136 / 255.0, 0, 0.5)},
      {"#ff1z00", UIColor::colorWithRed(1, 0, 0, 0.5)},
      {"#ff880中", UIColor::colorWithRed(1, 136 / 255.0, 0, 0.5)},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(UIColor_Hex::colorWithHexString(test.text, 0.5), test.color) << "\"" << test.text << "\"";
  }
}

TEST(UIColor_HexTest, WithoutAnOpacityTheColourIsOpaque) {
  EXPECT_EQ(UIColor_Hex::colorWithHexString("#2F2637"), UIColor::colorWithRed(47 / 255.0, 38 / 255.0, 55 / 255.0, 1));
}

}  // namespace
