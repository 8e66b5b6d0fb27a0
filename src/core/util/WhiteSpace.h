#pragma once

#include <string_view>

// White space and line breaks as the phone's text trimming knows them (tab, the line breaks
// U+000A-U+000D, U+0085, U+2028, U+2029 and every Unicode space separator), over UTF-8 text.
// Backend texts may carry the wide spaces of Chinese input, not only ASCII ones.
class WhiteSpace {
 public:
  // The text without white space and line breaks at either end.
  static std::string_view trim(std::string_view text);
};
