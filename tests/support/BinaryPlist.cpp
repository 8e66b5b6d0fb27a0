/*
 * Builds the bytes of a binary property list by hand. Each builder call encodes one object and
 * returns its index. Containers keep their child indices apart from their encoded marker, so that
 * bytes() can write them at the width the final object count needs. bytes() then lays out the
 * header, every object in insertion order, an offset table and the trailer.
 */
#include "support/BinaryPlist.h"

namespace {

void appendBigEndian(std::string& out, uint64_t value, int width) {
  // Writes width bytes, most significant first; for example 0x1234 at width 2 gives 0x12 then
  // 0x34.
  for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// The fewest bytes, 1, 2 or 4, that hold the value.
int widthOf(uint64_t value) {
  if (value <= 0xFF) return 1;
  return value <= 0xFFFF ? 2 : 4;
}

// A marker's low four bits hold a count below 15; a larger one follows as an integer object.
std::string marker(uint8_t kind, size_t count) {
  if (count < 15) return std::string(1, static_cast<char>(kind | count));
  const int width = widthOf(count);
  // The integer marker's low bits give the count's byte width as a power of two, so widths 1, 2
  // and 4 map to 0, 1 and 2. For example, a count of 300 has width 2 and gives kind|0x0F, 0x11,
  // 0x01, 0x2C.
  std::string out{static_cast<char>(kind | 0x0F), static_cast<char>(0x10 | (width == 4 ? 2 : width - 1))};
  appendBigEndian(out, count, width);
  return out;
}

}  // namespace

BinaryPlist::Ref BinaryPlist::add(std::string head, std::vector<Ref> references) {
  objects_.push_back({std::move(head), std::move(references)});
  // An object's index is its position in objects_, which is also its position in the offset table
  // that bytes() writes.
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

BinaryPlist::Ref BinaryPlist::array(const std::vector<Ref>& items) { return add(marker(0xA0, items.size()), items); }

BinaryPlist::Ref BinaryPlist::dictionary(const std::vector<std::pair<Ref, Ref>>& entries) {
  std::vector<Ref> references;
  for (const auto& entry : entries) references.push_back(entry.first);
  for (const auto& entry : entries) references.push_back(entry.second);
  // All keys come first, then all values in the same order; for example entries (k1,v1),(k2,v2)
  // give references k1, k2, v1, v2.
  return add(marker(0xD0, entries.size()), std::move(references));
}

std::string BinaryPlist::bytes(Ref top) const {
  // The width comes from the object count, not the largest index; for example 256 objects give
  // widthOf(256) = 2 bytes per reference.
  const int referenceWidth = widthOf(objects_.size());
  std::string out = "bplist00";
  std::vector<uint64_t> offsets;
  for (const auto& object : objects_) {
    offsets.push_back(out.size());
    out += object.head;
    for (const Ref reference : object.references) appendBigEndian(out, reference, referenceWidth);
  }
  const uint64_t tableOffset = out.size();
  // The table starts after every object, so its own offset is the largest one and sets the width
  // for all entries.
  const int offsetWidth = widthOf(tableOffset);
  for (const uint64_t offset : offsets) appendBigEndian(out, offset, offsetWidth);
  // Trailer: six unused bytes, the offset and reference widths, object count, top, table offset.
  out += std::string(6, '\0') + static_cast<char>(offsetWidth) + static_cast<char>(referenceWidth);
  // The last three trailer fields are each 8 bytes, big-endian.
  appendBigEndian(out, objects_.size(), 8);
  appendBigEndian(out, top, 8);
  appendBigEndian(out, tableOffset, 8);
  return out;
}
