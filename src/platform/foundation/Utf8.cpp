/*
 * Walks text one UTF-8 sequence at a time: sequenceLength judges the sequence at the front, and
 * each public function steps forward by that length. isValid stops at the first malformed
 * sequence, while the counting and cutting functions step over a malformed one a single byte at a
 * time. fromLatin1 goes the other way and widens each byte.
 */
#include "platform/foundation/Utf8.h"

#include <algorithm>

namespace {

// Length of the well-formed UTF-8 sequence at the start of bytes, or 0 when it is malformed
// (overlong forms, surrogates and code points above U+10FFFF are malformed).
size_t sequenceLength(std::string_view bytes) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  // This is the allowed range of the second byte. E0, ED, F0 and F4 narrow it to rule out overlong
  // forms, surrogates and code points past U+10FFFF; for example, E0 80 80 fails because 80 is
  // below A0.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text is malformed.
  if (bytes.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

bool Utf8::isValid(std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t length = sequenceLength(bytes);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

size_t Utf8::utf16Length(std::string_view bytes) {
  size_t units = 0;
  while (!bytes.empty()) {
    const size_t length = sequenceLength(bytes);
    // A four-byte character needs a surrogate pair, so "a" followed by a four-byte emoji is 5
    // bytes and 3 units.
    units += length == 4 ? 2 : 1;
    bytes.remove_prefix(length == 0 ? 1 : length);
  }
  return units;
}

size_t Utf8::byteOffsetOfUtf16(std::string_view bytes, size_t units) {
  size_t offset = 0;
  while (units > 0 && offset < bytes.size()) {
    const size_t length = sequenceLength(bytes.substr(offset));
    const size_t taken = length == 4 ? 2 : 1;
    offset += length == 0 ? 1 : length;
    // Subtracting at most what is left lets a count of 1 on a four-byte character end after all 4
    // bytes.
    units -= std::min(units, taken);
  }
  return offset;
}

std::vector<std::string> Utf8::characters(std::string_view bytes) {
  std::vector<std::string> characters;
  while (!bytes.empty()) {
    const size_t length = std::max<size_t>(sequenceLength(bytes), 1);
    characters.emplace_back(bytes.substr(0, length));
    bytes.remove_prefix(length);
  }
  return characters;
}

std::string Utf8::fromLatin1(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text += c;
    } else {
      // Latin-1 bytes from 0x80 up take two bytes: 0xE9 becomes 0xC3 0xA9.
      text += static_cast<char>(0xC0 | (byte >> 6));
      text += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return text;
}
