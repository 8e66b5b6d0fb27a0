/*
 * Measures text with fixed advances in two passes. unitsOf splits the UTF-8 text into units (runs
 * of spaces, runs of narrow characters, single wide characters, line breaks), each carrying its
 * characters' advances. LineBuilder then lays the units greedily into lines and records each
 * line's width. Spaces wait as pending width and count only when a word follows on the same line.
 * lineWidths passes the text through TextPrefix::of with maxLines and caps the result at
 * TextPrefix::lineLimit.
 */
#include "platform/ui/FixedTextMeasurer.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <limits>

#include "platform/ui/TextPrefix.h"
#include "platform/ui/UIFont.h"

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
    // U8_NEXT gives a negative code point for a malformed sequence; it is measured as U+FFFD, one
    // narrow character.
    if (character < 0) character = 0xFFFD;
    if (character == '\n') {
      // A break is a unit of its own with no advances, so the newline takes no width.
      units.push_back({Unit::Kind::Break, {}});
      continue;
    }
    const auto code = static_cast<char32_t>(character);
    const CGFloat advance = FixedTextMeasurer::advanceOf(code, font);
    const Unit::Kind kind = code == U' '                    ? Unit::Kind::Space
                            : FixedTextMeasurer::isWideCharacter(code) ? Unit::Kind::Wide
                                                            : Unit::Kind::Word;
    // A wide character is a word of its own: lines may break on either side of it.
    if (kind == Unit::Kind::Wide || units.empty() || units.back().kind != kind) {
      // Characters of the same kind extend the last unit: "ab  cd" gives Word, Space, Word.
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
    // Recorded on every unit, so that finish knows whether the last one was a break.
    endedByBreak_ = unit.kind == Unit::Kind::Break;
    if (endedByBreak_) {
      endLine();
      return;
    }
    if (unit.kind == Unit::Kind::Space) {
      // Spaces at a line's start are dropped; the others count only if a word follows on the same
      // line.
      if (!atLineStart_) pendingSpace_ += unit.width();
      return;
    }
    // For example, at 10 pt each narrow character is 5.5. "abcd efgh" on width 45 needs 22 + 5.5 +
    // 22 = 49.5, so the first line ends at 22 and "efgh" starts the next.
    if (!atLineStart_ && width_ + pendingSpace_ + unit.width() > maxWidth_ + kSlack) endLine();
    // A unit wider than a whole line even on its own is cut between characters.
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
      // Each character gets the same fit test. For example, ten narrow 5.5 characters on width 20
      // give lines of 16.5, 16.5, 16.5 and 5.5.
      if (!atLineStart_ && width_ + advance > maxWidth_ + kSlack) endLine();
      width_ += advance;
      atLineStart_ = false;
    }
  }

  void endLine() {
    lines_.push_back(width_);
    width_ = 0;
    // Pending space is dropped when a line ends, so trailing spaces take no width.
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

bool FixedTextMeasurer::isWideCharacter(char32_t character) {
  const auto width =
      static_cast<UEastAsianWidth>(u_getIntPropertyValue(static_cast<UChar32>(character), UCHAR_EAST_ASIAN_WIDTH));
  return width == U_EA_WIDE || width == U_EA_FULLWIDTH;
}

CGFloat FixedTextMeasurer::advanceOf(char32_t character, const UIFont& font) {
  // One em is the font's point size.
  if (isWideCharacter(character)) return font.pointSize();
  return font.pointSize() * (font.isBold() ? 0.6 : 0.55);
}

// For example, a 20 pt font gives a 24 pt line.
CGFloat FixedTextMeasurer::lineHeight(const UIFont& font) const { return font.pointSize() * 1.2; }

std::vector<CGFloat> FixedTextMeasurer::lineWidths(std::string_view text, const UIFont& font, CGFloat maxWidth,
                                                   size_t maxLines) const {
  // Empty text gives no lines at all, not one empty line.
  if (text.empty()) return {};
  // A width of zero or less means no wrapping: the infinite limit ends lines only at breaks.
  LineBuilder builder(maxWidth > 0 ? maxWidth : std::numeric_limits<CGFloat>::infinity());
  for (const Unit& unit : unitsOf(TextPrefix::of(text, maxLines), font)) builder.add(unit);
  std::vector<CGFloat> lines = builder.finish();
  lines.resize(std::min(lines.size(), TextPrefix::lineLimit(maxLines)));
  return lines;
}
