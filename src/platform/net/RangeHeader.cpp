#include "platform/net/RangeHeader.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>

namespace {

using ByteRange = RangeHeader::ByteRange;

constexpr uint64_t kPastAnyEnd = std::numeric_limits<uint64_t>::max();

std::string_view withoutWhiteSpace(std::string_view text) {
  const auto isWhiteSpace = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && isWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool isBytesUnit(std::string_view unit) {
  constexpr std::string_view kBytes = "bytes";
  return std::equal(unit.begin(), unit.end(), kBytes.begin(), kBytes.end(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// One or more digits; a value past 64 bits stays at the largest one, which is past any file's end.
std::optional<uint64_t> numberOf(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<uint64_t>(c - '0');
    value = value > (kPastAnyEnd - digit) / 10 ? kPastAnyEnd : value * 10 + digit;
  }
  return value;
}

// One range as written ("first-last", "first-" or "-suffix"), read against the file.
struct Spec {
  bool wellFormed = false;
  // Nothing when the range starts at or past the end, or is a suffix of zero bytes.
  std::optional<ByteRange> servable;
};

Spec specOf(std::string_view text, uint64_t fileSize) {
  const size_t dash = text.find('-');
  if (dash == std::string_view::npos) return {};
  const std::string_view firstText = text.substr(0, dash);
  const std::string_view lastText = text.substr(dash + 1);
  if (firstText.empty()) {
    const auto suffix = numberOf(lastText);
    if (!suffix) return {};
    if (*suffix == 0 || fileSize == 0) return {true, std::nullopt};
    return {true, ByteRange{fileSize - std::min(*suffix, fileSize), fileSize - 1}};
  }
  const auto first = numberOf(firstText);
  const auto last = lastText.empty() ? std::optional<uint64_t>(kPastAnyEnd) : numberOf(lastText);
  if (!first || !last || *last < *first) return {};
  if (*first >= fileSize) return {true, std::nullopt};
  return {true, ByteRange{*first, std::min(*last, fileSize - 1)}};
}

std::vector<ByteRange> merged(std::vector<ByteRange> ranges) {
  std::sort(ranges.begin(), ranges.end(), [](const ByteRange& a, const ByteRange& b) { return a.first < b.first; });
  std::vector<ByteRange> result;
  for (const ByteRange& range : ranges) {
    // A range's last byte is inside the file, so last + 1 cannot wrap.
    if (!result.empty() && range.first <= result.back().last + 1) {
      result.back().last = std::max(result.back().last, range.last);
    } else {
      result.push_back(range);
    }
  }
  return result;
}

}  // namespace

RangeHeader RangeHeader::parse(std::string_view value, uint64_t fileSize) {
  const RangeHeader ignored(Verdict::WholeFile, {});
  value = withoutWhiteSpace(value);
  const size_t equals = value.find('=');
  if (equals == std::string_view::npos || !isBytesUnit(value.substr(0, equals))) return ignored;

  std::vector<ByteRange> servable;
  size_t written = 0;
  std::string_view rest = value.substr(equals + 1);
  while (true) {
    const size_t comma = rest.find(',');
    const std::string_view element = withoutWhiteSpace(rest.substr(0, comma));
    // A list may hold empty elements ("0-1,,5-9"); they are skipped, not counted.
    if (!element.empty()) {
      if (++written > kMaxRanges) return ignored;
      const Spec spec = specOf(element, fileSize);
      if (!spec.wellFormed) return ignored;
      if (spec.servable) servable.push_back(*spec.servable);
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (written == 0) return ignored;
  if (servable.empty()) return RangeHeader(Verdict::Unsatisfiable, {});
  return RangeHeader(Verdict::Partial, merged(std::move(servable)));
}
