#include "platform/ui/UIFont.h"

#include <unicode/uchar.h>

UIFont UIFont::systemFontOfSize(CGFloat size) { return UIFont("System", size, false); }

UIFont UIFont::boldSystemFontOfSize(CGFloat size) { return UIFont("System-Bold", size, true); }

UIFont UIFont::fontWithName(const std::string& name, CGFloat size) {
  return UIFont(name, size, name.ends_with("-Bold"));
}

bool UIFont::isWideCharacter(char32_t character) {
  const auto width =
      static_cast<UEastAsianWidth>(u_getIntPropertyValue(static_cast<UChar32>(character), UCHAR_EAST_ASIAN_WIDTH));
  return width == U_EA_WIDE || width == U_EA_FULLWIDTH;
}

CGFloat UIFont::advanceOf(char32_t character) const {
  if (isWideCharacter(character)) return size_;
  return size_ * (bold_ ? 0.6 : 0.55);
}
