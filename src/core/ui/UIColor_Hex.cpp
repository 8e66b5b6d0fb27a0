/*
 * Parses a colour text in three steps: trim it, turn it into one upper-case character per UTF-16
 * unit, then drop the prefixes and read three hexadecimal pairs as red, green and blue, each
 * scaled to 0 to 1.
 */
#include "core/ui/UIColor_Hex.h"

#include <string_view>

#include "core/util/WhiteSpace.h"
#include "platform/foundation/Utf8.h"

namespace {

bool isAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// One character per UTF-16 unit, ASCII upper-cased and every other unit as a placeholder that
// is no digit, so that lengths count as the phone counted them ("中文" is 2 long, not 6).
std::string characters(std::string_view text) {
  std::string units;
  size_t i = 0;
  while (i < text.size()) {
    if (isAscii(text[i])) {
      units += upper(text[i++]);
      continue;
    }
    size_t end = i;
    while (end < text.size() && !isAscii(text[end])) ++end;
    units.append(Utf8::utf16Length(text.substr(i, end - i)), '?');
    i = end;
  }
  return units;
}

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

double channel(std::string_view pair) {
  const int high = digitValue(pair[0]);
  const int low = digitValue(pair[1]);
  if (high < 0 || low < 0) return 0;
  // For example, "FF" gives (15 * 16 + 15) / 255 = 1.0 and "80" gives 128 / 255, about 0.502.
  return (high * 16 + low) / 255.0;
}

}  // namespace

UIColor UIColor_Hex::colorWithHexString(const std::string& text, double alpha) {
  const std::string units = characters(WhiteSpace::trim(text));
  // The length test runs before the prefixes are dropped. "#FFF" is clear at this point, while
  // "0X#FF8800" loses both prefixes and then passes the six-digit check.
  if (units.size() < 6) return UIColor::clearColor();
  std::string_view digits = units;
  if (digits.starts_with("0X")) digits.remove_prefix(2);
  if (digits.starts_with("#")) digits.remove_prefix(1);
  if (digits.size() != 6) return UIColor::clearColor();
  return UIColor::colorWithRed(channel(digits.substr(0, 2)), channel(digits.substr(2, 2)), channel(digits.substr(4, 2)),
                               alpha);
}

UIColor UIColor_Hex::colorWithHexString(const std::string& text) { return colorWithHexString(text, 1); }
