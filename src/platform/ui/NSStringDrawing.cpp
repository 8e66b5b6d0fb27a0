#include "platform/ui/NSStringDrawing.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Floating sums of advances must not push a line that fits exactly onto the next one.
constexpr CGFloat kSlack = 1e-9;

// A piece of a line that is kept whole where it fits.
struct Unit {
  enum class Kind { Space, Word, Wide, Break } kind = Kind::Word;
  std::vector<CGFloat> advances;  // one per character
  CGFloat width() const {
    CGFloat total = 0;
    for (CGFloat advance : advances) total += advance;
    return total;
  }
};

std::vector<Unit> unitsOf(std::string_view text, const UIFont& font) {
  std::vector<Unit> units;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t offset = 0;
  while (offset < length) {
    UChar32 character = 0;
    U8_NEXT(bytes, offset, length, character);
    if (character < 0) character = 0xFFFD;
    if (character == '\n') {
      units.push_back({Unit::Kind::Break, {}});
      continue;
    }
    const auto code = static_cast<char32_t>(character);
    const CGFloat advance = font.advanceOf(code);
    const Unit::Kind kind = code == U' '                    ? Unit::Kind::Space
                            : UIFont::isWideCharacter(code) ? Unit::Kind::Wide
                                                            : Unit::Kind::Word;
    // A wide character is a word of its own: lines may break on either side of it.
    if (kind == Unit::Kind::Wide || units.empty() || units.back().kind != kind) {
      units.push_back({kind, {advance}});
    } else {
      units.back().advances.push_back(advance);
    }
  }
  return units;
}

// Builds lines one unit at a time.
class LineBuilder {
 public:
  explicit LineBuilder(CGFloat maxWidth) : maxWidth_(maxWidth) {}

  void add(const Unit& unit) {
    endedByBreak_ = unit.kind == Unit::Kind::Break;
    if (endedByBreak_) {
      endLine();
      return;
    }
    if (unit.kind == Unit::Kind::Space) {
      if (!atLineStart_) pendingSpace_ += unit.width();
      return;
    }
    if (!atLineStart_ && width_ + pendingSpace_ + unit.width() > maxWidth_ + kSlack) endLine();
    if (atLineStart_ && unit.width() > maxWidth_ + kSlack) {
      addCharacters(unit);
      return;
    }
    width_ += pendingSpace_ + unit.width();
    pendingSpace_ = 0;
    atLineStart_ = false;
  }

  std::vector<CGFloat> finish() {
    // A text of spaces is one empty line; a final line break opens one more.
    if (!atLineStart_ || endedByBreak_ || lines_.empty()) lines_.push_back(width_);
    return lines_;
  }

 private:
  void addCharacters(const Unit& unit) {
    for (CGFloat advance : unit.advances) {
      if (!atLineStart_ && width_ + advance > maxWidth_ + kSlack) endLine();
      width_ += advance;
      atLineStart_ = false;
    }
  }

  void endLine() {
    lines_.push_back(width_);
    width_ = 0;
    pendingSpace_ = 0;
    atLineStart_ = true;
  }

  CGFloat maxWidth_;
  std::vector<CGFloat> lines_;
  CGFloat width_ = 0;
  CGFloat pendingSpace_ = 0;
  bool atLineStart_ = true;
  bool endedByBreak_ = false;
};

}  // namespace

std::vector<CGFloat> NSStringDrawing::lineWidths(std::string_view text, const UIFont& font, CGFloat maxWidth) {
  if (text.empty()) return {};
  LineBuilder builder(maxWidth > 0 ? maxWidth : std::numeric_limits<CGFloat>::infinity());
  for (const Unit& unit : unitsOf(text, font)) builder.add(unit);
  return builder.finish();
}

CGSize NSStringDrawing::sizeWithFont(std::string_view text, const UIFont& font) {
  return boundingRectWithSize(text, font, {0, 0});
}

CGSize NSStringDrawing::boundingRectWithSize(std::string_view text, const UIFont& font, CGSize maxSize,
                                             size_t numberOfLines) {
  std::vector<CGFloat> lines = lineWidths(text, font, maxSize.width);
  size_t limit = numberOfLines > 0 ? numberOfLines : lines.size();
  if (maxSize.height > 0 && font.lineHeight() > 0) {
    const auto fitting = static_cast<size_t>(std::floor(maxSize.height / font.lineHeight() + kSlack));
    limit = std::min(limit, std::max<size_t>(fitting, 1));
  }
  if (lines.size() > limit) lines.resize(limit);
  if (lines.empty()) return {0, 0};
  const CGFloat widest = *std::max_element(lines.begin(), lines.end());
  return {widest, font.lineHeight() * static_cast<CGFloat>(lines.size())};
}
