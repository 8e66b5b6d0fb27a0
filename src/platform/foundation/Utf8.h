#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// UTF-8 facts the app needs where the phone's texts were UTF-16.
class Utf8 {
 public:
  static bool isValid(std::string_view bytes);
  // The number of UTF-16 code units of the text; each byte of a malformed sequence counts as one.
  static size_t utf16Length(std::string_view bytes);
  // The byte offset where the first `units` UTF-16 code units end; the text's size when it has
  // fewer. A unit count that splits a surrogate pair takes the whole character.
  static size_t byteOffsetOfUtf16(std::string_view bytes, size_t units);
  // The text cut into its characters (code points), as a keyboard types them; each byte of a
  // malformed sequence stands alone.
  static std::vector<std::string> characters(std::string_view bytes);
  // The text read as Latin-1, written as UTF-8.
  static std::string fromLatin1(std::string_view bytes);
};
