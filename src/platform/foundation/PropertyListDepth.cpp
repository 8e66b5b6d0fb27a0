#include "platform/foundation/PropertyListDepth.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

constexpr std::string_view kBinaryMagic = "bplist00";
constexpr size_t npos = std::string_view::npos;

// --- XML ---

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

size_t skipSpaces(std::string_view text, size_t at) {
  while (at < text.size() && isSpace(text[at])) ++at;
  return at;
}

// Where `name` ends when the text at `at` is an element named `name`; npos when it is not.
size_t afterName(std::string_view text, size_t at, std::string_view name) {
  if (text.substr(at, name.size()) != name) return npos;
  const size_t end = at + name.size();
  if (end == text.size()) return end;
  const char next = text[end];
  return isSpace(next) || next == '/' || next == '>' || next == '<' ? end : npos;
}

enum class Opening { None, Empty, Open };

// An opening <array> or <dict>. "<array/>" and "<array />" hold nothing: they take a level of
// their own but leave none open.
Opening openingAt(std::string_view text, size_t at) {
  for (const std::string_view name : {"<array", "<dict"}) {
    const size_t end = afterName(text, at, name);
    if (end != npos) return text.substr(skipSpaces(text, end), 2) == "/>" ? Opening::Empty : Opening::Open;
  }
  return Opening::None;
}

// Only the plain forms close: counting fewer closings than the parser sees errs on the safe side.
bool closesContainer(std::string_view text, size_t at) {
  for (const std::string_view name : {"</array", "</dict"}) {
    const size_t end = afterName(text, at, name);
    if (end != npos) return text.substr(skipSpaces(text, end), 1) == ">";
  }
  return false;
}

// Just past the first `terminator` from `at`, passing over quoted texts when asked; npos when none.
size_t pastTerminator(std::string_view text, size_t at, std::string_view terminator, bool skipQuotes) {
  while (at < text.size()) {
    if (text.substr(at, terminator.size()) == terminator) return at + terminator.size();
    if (skipQuotes && text[at] == '"') {
      at = text.find('"', at + 1);
      if (at == npos) return npos;
    }
    ++at;
  }
  return npos;
}

// Just past the markup that starts at `at`: a comment, CDATA, processing instruction, declaration
// (with its internal subset) or tag, whose content is no markup to the parser. npos when it never
// ends.
size_t pastMarkup(std::string_view text, size_t at) {
  const std::string_view rest = text.substr(at);
  if (rest.starts_with("<!--")) return pastTerminator(text, at + 4, "-->", false);
  if (rest.starts_with("<![CDATA[")) return pastTerminator(text, at + 9, "]]>", false);
  if (rest.starts_with("<?")) return pastTerminator(text, at + 2, "?>", true);
  const size_t tagEnd = pastTerminator(text, at + 1, ">", true);
  if (!rest.starts_with("<!")) return tagEnd;
  const size_t subset = pastTerminator(text, at + 2, "[", true);
  return subset < tagEnd ? pastTerminator(text, subset, "]>", true) : tagEnd;
}

bool xmlIsWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  size_t plainFrom = 0;  // before it lies the inside of a comment, a quote or the like
  for (size_t at = text.find('<'); at != npos; at = text.find('<', at + 1)) {
    const Opening opening = openingAt(text, at);
    if (opening != Opening::None && depth + 1 > maxDepth) return false;
    if (opening == Opening::Open) ++depth;
    if (at < plainFrom) continue;
    if (closesContainer(text, at)) {
      depth = std::max(depth - 1, 0);
      continue;
    }
    // Past markup that never ends, nothing closes any more, but openings still count.
    plainFrom = std::min(pastMarkup(text, at), text.size());
  }
  return true;
}

// --- Binary ---

uint64_t bigEndian(std::string_view bytes, size_t at, size_t width) {
  uint64_t value = 0;
  for (size_t index = 0; index < width; ++index) value = (value << 8) | static_cast<uint8_t>(bytes[at + index]);
  return value;
}

// The references of one object: an array's or set's items, a dictionary's keys and then its values;
// none for any other kind.
struct References {
  size_t start = 0;
  size_t count = 0;
  bool container = false;
};

// The objects of a binary property list as its trailer lays them out: an offset table indexed by
// object number, and containers that hold fixed-width object numbers.
class BinaryObjects {
 public:
  // Nothing when the trailer does not fit the file.
  static std::optional<BinaryObjects> open(std::string_view bytes) {
    constexpr size_t kTrailer = 32;
    if (bytes.size() < kBinaryMagic.size() + kTrailer || !bytes.starts_with(kBinaryMagic)) return std::nullopt;
    BinaryObjects objects(bytes);
    const size_t trailer = bytes.size() - kTrailer;
    objects.end_ = trailer;
    objects.offsetSize_ = static_cast<uint8_t>(bytes[trailer + 6]);
    objects.referenceSize_ = static_cast<uint8_t>(bytes[trailer + 7]);
    const uint64_t count = bigEndian(bytes, trailer + 8, 8);
    const uint64_t top = bigEndian(bytes, trailer + 16, 8);
    const uint64_t table = bigEndian(bytes, trailer + 24, 8);
    if (objects.offsetSize_ < 1 || objects.offsetSize_ > 8) return std::nullopt;
    if (objects.referenceSize_ < 1 || objects.referenceSize_ > 8) return std::nullopt;
    if (table < kBinaryMagic.size() || table > trailer) return std::nullopt;
    if (count == 0 || count > (trailer - table) / objects.offsetSize_ || top >= count) return std::nullopt;
    objects.count_ = count;
    objects.top_ = top;
    objects.table_ = table;
    return objects;
  }

  size_t count() const { return count_; }
  size_t top() const { return top_; }

  // Nothing when the object or its references run outside the object area.
  std::optional<References> referencesOf(size_t object) const {
    const uint64_t offset = bigEndian(bytes_, table_ + object * offsetSize_, offsetSize_);
    if (offset < kBinaryMagic.size() || offset >= end_) return std::nullopt;
    const auto marker = static_cast<uint8_t>(bytes_[offset]);
    const int kind = marker >> 4;
    const bool dictionary = kind == 0xD;
    if (kind != 0xA && kind != 0xB && kind != 0xC && !dictionary) return References{};
    References references{.start = offset + 1, .count = marker & 0x0Fu, .container = true};
    if (references.count == 0x0F) {
      // A count of 15 or more follows as an integer object of 1, 2, 4 or 8 bytes.
      if (references.start >= end_) return std::nullopt;
      const auto countMarker = static_cast<uint8_t>(bytes_[references.start]);
      const size_t width = size_t{1} << (countMarker & 0x0F);
      if ((countMarker & 0xF0) != 0x10 || width > 8 || width >= end_ - references.start) return std::nullopt;
      const uint64_t count = bigEndian(bytes_, references.start + 1, width);
      references.start += 1 + width;
      if (count > end_) return std::nullopt;
      references.count = count;
    }
    if (dictionary) references.count *= 2;
    if (references.start > end_ || references.count > (end_ - references.start) / referenceSize_) return std::nullopt;
    return references;
  }

  // Nothing when the reference names no object.
  std::optional<size_t> reference(const References& references, size_t index) const {
    const uint64_t object = bigEndian(bytes_, references.start + index * referenceSize_, referenceSize_);
    if (object >= count_) return std::nullopt;
    return object;
  }

 private:
  explicit BinaryObjects(std::string_view bytes) : bytes_(bytes) {}

  std::string_view bytes_;
  size_t end_ = 0;
  size_t offsetSize_ = 0;
  size_t referenceSize_ = 0;
  size_t count_ = 0;
  size_t top_ = 0;
  size_t table_ = 0;
};

// libplist builds a tree: an object that several containers share is copied once per reference.
// Real files share little (repeated keys), so a tree many times the number of objects can only come
// from a file made to blow up in memory.
constexpr uint64_t kMaxNodesPerObject = 16;

// A depth-first walk from the top object on a stack of its own, one frame per open container. Each
// object's height (how deep it nests) and the size of the tree it stands for are kept once known,
// so an object shared by many containers is walked once and the work stays linear in the size of
// the file.
bool binaryIsWithin(std::string_view bytes, int maxDepth) {
  const auto objects = BinaryObjects::open(bytes);
  if (!objects) return false;
  const uint64_t maxNodes = kMaxNodesPerObject * objects->count();
  constexpr int kUnseen = -1;
  constexpr int kOnPath = -2;
  std::vector<int> heights(objects->count(), kUnseen);
  std::vector<uint64_t> nodes(objects->count(), 0);
  struct Frame {
    size_t object;
    References references;
    size_t next = 0;
    int height = 1;
    uint64_t nodes = 1;
  };
  std::vector<Frame> path;

  // Records a child in the open container; false when that makes the whole too deep or too large.
  const auto raise = [&](int childHeight, uint64_t childNodes) {
    Frame& frame = path.back();
    frame.height = std::max(frame.height, childHeight + 1);
    frame.nodes += childNodes;
    return static_cast<int>(path.size()) - 1 + frame.height <= maxDepth && frame.nodes <= maxNodes;
  };
  // Opens a container, or settles a leaf; false when the object cannot be read or nests too deep.
  const auto enter = [&](size_t object) {
    const auto references = objects->referencesOf(object);
    if (!references) return false;
    if (!references->container) {
      heights[object] = 0;
      nodes[object] = 1;
      return path.empty() || raise(0, 1);
    }
    heights[object] = kOnPath;
    path.push_back({.object = object, .references = *references});
    return static_cast<int>(path.size()) <= maxDepth;
  };

  if (!enter(objects->top())) return false;
  while (!path.empty()) {
    Frame& frame = path.back();
    if (frame.next == frame.references.count) {
      const int height = frame.height;
      const uint64_t size = frame.nodes;
      heights[frame.object] = height;
      nodes[frame.object] = size;
      path.pop_back();
      if (!path.empty() && !raise(height, size)) return false;
      continue;
    }
    const auto child = objects->reference(frame.references, frame.next++);
    if (!child) return false;
    const int known = heights[*child];
    if (known == kOnPath) return false;
    if (known != kUnseen) {
      if (!raise(known, nodes[*child])) return false;
      continue;
    }
    if (!enter(*child)) return false;
  }
  return true;
}

}  // namespace

bool PropertyListDepth::isWithin(std::string_view document, int maxDepth) {
  if (document.starts_with(kBinaryMagic)) return binaryIsWithin(document, maxDepth);
  return xmlIsWithin(document, maxDepth);
}
