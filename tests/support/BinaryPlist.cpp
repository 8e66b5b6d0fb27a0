#include "support/BinaryPlist.h"

#include <gtest/gtest.h>

namespace {

// A marker's low four bits hold a count below 15; a larger one follows as a one-byte integer.
std::string marker(uint8_t kind, size_t count) {
  EXPECT_LE(count, 0xFFu) << "counts above 255 are not written";
  if (count < 15) return std::string(1, static_cast<char>(kind | count));
  return std::string{static_cast<char>(kind | 0x0F), '\x10', static_cast<char>(count)};
}

void appendBigEndian(std::string& out, uint64_t value, int width) {
  for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

BinaryPlist::Ref BinaryPlist::add(std::string object) {
  EXPECT_LT(objects_.size(), 0xFFu) << "references are one byte";
  objects_.push_back(std::move(object));
  return static_cast<Ref>(objects_.size() - 1);
}

BinaryPlist::Ref BinaryPlist::boolean(bool value) { return add(value ? "\x09" : "\x08"); }

BinaryPlist::Ref BinaryPlist::integer(uint8_t value) { return add(std::string{'\x10', static_cast<char>(value)}); }

BinaryPlist::Ref BinaryPlist::text(std::string_view ascii) {
  return add(marker(0x50, ascii.size()) + std::string(ascii));
}

BinaryPlist::Ref BinaryPlist::text(std::u16string_view utf16) {
  std::string object = marker(0x60, utf16.size());
  for (const char16_t unit : utf16) appendBigEndian(object, unit, 2);
  return add(std::move(object));
}

BinaryPlist::Ref BinaryPlist::uid(uint8_t value) { return add(std::string{'\x80', static_cast<char>(value)}); }

BinaryPlist::Ref BinaryPlist::array(const std::vector<Ref>& items) {
  std::string object = marker(0xA0, items.size());
  for (const Ref item : items) object += static_cast<char>(item);
  return add(std::move(object));
}

BinaryPlist::Ref BinaryPlist::dictionary(const std::vector<std::pair<Ref, Ref>>& entries) {
  std::string object = marker(0xD0, entries.size());
  for (const auto& entry : entries) object += static_cast<char>(entry.first);
  for (const auto& entry : entries) object += static_cast<char>(entry.second);
  return add(std::move(object));
}

std::string BinaryPlist::bytes(Ref top) const {
  std::string out = "bplist00";
  std::vector<uint64_t> offsets;
  for (const auto& object : objects_) {
    offsets.push_back(out.size());
    out += object;
  }
  const uint64_t tableOffset = out.size();
  for (const uint64_t offset : offsets) appendBigEndian(out, offset, 2);
  // Trailer: six unused bytes, offset width 2, reference width 1, object count, top, table offset.
  out += std::string(6, '\0') + "\x02\x01";
  appendBigEndian(out, objects_.size(), 8);
  appendBigEndian(out, top, 8);
  appendBigEndian(out, tableOffset, 8);
  return out;
}
