#include "download/RegularExpression.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <stdexcept>

#include "platform/foundation/NSLog.h"

namespace {

// In ICU's steps of the match engine (each on the order of a millisecond): far beyond what a
// pattern needs over one playlist line, short enough that no hostile text holds the caller.
constexpr int32_t kMatchTimeLimit = 1000;

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// Walks the matches of a pattern in a text, handing each with its UTF-16 span to the visitor;
// stops when the visitor answers false.
template <class Visitor>
void forEachMatch(const icu::RegexPattern& pattern, const icu::UnicodeString& text, Visitor&& visit) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(text, status));
  if (U_FAILURE(status)) return;
  matcher->setTimeLimit(kMatchTimeLimit, status);
  while (matcher->find(status) && U_SUCCESS(status)) {
    RegularExpression::Match match;
    const int32_t groupCount = matcher->groupCount();
    for (int32_t group = 0; group <= groupCount; ++group) {
      const int32_t start = matcher->start(group, status);
      const int32_t end = matcher->end(group, status);
      match.groups.push_back(start < 0 ? std::string() : utf8(icu::UnicodeString(text, start, end - start)));
    }
    const int32_t start = matcher->start(status);
    const int32_t end = matcher->end(status);
    if (!visit(match, start, end)) return;
  }
  // A match cut off by the limit counts as none.
  if (status == U_REGEX_TIME_OUT)
    NSLog("Regular expression %@ gave up on a text of %d characters", utf8(pattern.pattern()), text.length());
}

}  // namespace

RegularExpression::RegularExpression(const std::string& pattern) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError{};
  pattern_.reset(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, parseError, status));
  if (U_FAILURE(status) || !pattern_) throw std::invalid_argument("bad regular expression: " + pattern);
}

RegularExpression::~RegularExpression() = default;

std::vector<RegularExpression::Match> RegularExpression::allMatches(const std::string& text) const {
  std::vector<Match> matches;
  forEachMatch(*pattern_, icu::UnicodeString::fromUTF8(text), [&](Match& match, int32_t, int32_t) {
    matches.push_back(std::move(match));
    return true;
  });
  return matches;
}

std::optional<RegularExpression::Match> RegularExpression::firstMatch(const std::string& text) const {
  std::optional<Match> first;
  forEachMatch(*pattern_, icu::UnicodeString::fromUTF8(text), [&](Match& match, int32_t, int32_t) {
    first = std::move(match);
    return false;
  });
  return first;
}

std::string RegularExpression::replaceMatches(const std::string& text, const Replacement& replacement) const {
  const icu::UnicodeString source = icu::UnicodeString::fromUTF8(text);
  std::string out;
  int32_t copied = 0;
  forEachMatch(*pattern_, source, [&](const Match& match, int32_t start, int32_t end) {
    out += utf8(icu::UnicodeString(source, copied, start - copied));
    out += replacement(match);
    copied = end;
    return true;
  });
  out += utf8(icu::UnicodeString(source, copied));
  return out;
}
